#pragma once
// The suite's own user-interface translation: English texts in the code are the msgids.
// `_()` looks a text up in the default domain, `dgettext()` in a named one ("dialogs",
// "delphi10", "units"). One language holds for the whole run (UseLanguage).
#include <QString>

QString _(const char* msgid);
QString _(const QString& msgid);
QString dgettext(const char* domain, const char* msgid);
QString dgettext(const QString& domain, const QString& msgid);

namespace translate {

// Chooses the language of the run (a two-letter code such as "de"); "en" or "" switch
// translation off. Catalogues already loaded for another language are dropped.
void UseLanguage(const QString& language);
QString CurrentLanguage();

// Adds a text domain in which resource texts are looked up as well.
void AddDomain(const QString& domain);

}  // namespace translate
