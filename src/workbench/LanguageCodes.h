// SPDX-License-Identifier: MIT
#pragma once
// Language codes beyond the shipped name lists: a project or the user may name any language by its
// code, and the workbench gives it an entry "code - name" of its own.
#include <QString>
#include <QStringList>

// Whether Code has the form of a language code: ll (two or three letters), ll_CC, ll@variant or
// ll_CC@variant (letters and digits). It names a folder, so nothing else is taken.
bool IsLanguageCode(const QString& code);

// Code in its usual spelling: the language in lower case, the country in upper case, the variant
// in lower case ("PT_br" gives "pt_BR"). Only for a code of the form above.
QString NormalizedLanguageCode(const QString& code);

// "code - name" with the name of the language from Qt's locale data ("pt_BR - Portuguese
// (Brazil)"); the code stands for the name where the locale data does not know the language.
QString LanguageEntryText(const QString& code);

// The index of Code in Names (compared without regard to case); a code of the form above that
// Names lacks is appended to Names as its own entry, in its usual spelling. -1 for anything else.
int FindOrAddLanguage(QStringList& names, const QString& code);
