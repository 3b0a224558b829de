// SPDX-License-Identifier: MIT
#pragma once
// The suite's own user-interface translation: English texts in the code are the msgids.
// `_()` looks a text up in the default domain, `dgettext()` in a named one ("dialogs",
// "delphi10", "units"). One language holds for the whole run (UseLanguage).
//
// Catalogues are MO files locale/<language>/LC_MESSAGES/<domain>.mo below the catalogue folders
// (beside the program, then the installed data folder). The suite ships all its texts in the
// catalogue of the default domain, so a text a named domain lacks is looked up there as well.
#include <QString>
#include <QStringList>

#if __has_include(<libintl.h>)
// The C library declares a dgettext of its own (and the standard headers pull it in): it comes
// first, so that the name below stands for ours wherever this header is seen.
#include <libintl.h>
#endif

QString _(const char* msgid);
QString _(const QString& msgid);
// The form of a text with a count that the language's plural rule gives N ("%u file processed" and
// "%u files processed" in English: Singular for 1, Plural otherwise), looked up in the default domain.
QString NGetText(const char* singular, const char* plural, qint64 n);

namespace translate {

QString DGetText(const char* domain, const char* msgid);
QString DGetText(const QString& domain, const QString& msgid);

// Name of the default domain, and of its catalogue file (default.mo).
inline constexpr const char* kDefaultDomain = "default";

// Chooses the language of the run (a two-letter code such as "de"); "en" or "" switch
// translation off. Catalogues already loaded for another language are dropped.
void UseLanguage(const QString& language);
QString CurrentLanguage();
// True for the languages the texts are written in ("en", or none given): nothing to translate.
bool TranslationOff(const QString& language);

// Adds a text domain in which resource texts are looked up as well, after the default domain;
// a domain already added is not added twice.
void AddDomain(const QString& domain);
QStringList ExtraDomains();

// Folders that hold the locale/ trees, in look-up order. SetCatalogueFolders replaces them
// (an empty list restores the standard ones) and drops the catalogues loaded so far.
QStringList CatalogueFolders();
void SetCatalogueFolders(const QStringList& folders);

// The catalogue file that serves Domain in the current language, or "" when there is none.
QString CatalogueFile(const QString& domain);

}  // namespace translate

// N_(text): marks a text for the catalogue where it cannot be translated yet (a table built before
// the language is chosen); _() translates it where it is shown.
#define N_(msgid) msgid

// dgettext(domain, text): the text looked up in the named domain.
#define dgettext(domain, msgid) ::translate::DGetText(domain, msgid)
