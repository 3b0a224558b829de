// SPDX-License-Identifier: MIT
#pragma once
// Language codes beyond the shipped name lists: a project or the user may name any language by its
// code, and the workbench gives it an entry "code - name" of its own.
#include "common/LanguageCode.h"

#include <QString>
#include <QStringList>

// "code - name" with the name of the language from Qt's locale data ("pt_BR - Portuguese
// (Brazil)"); the code stands for the name where the locale data does not know the language.
QString LanguageEntryText(const QString& code);

// The index of Code in Names (compared without regard to case); a code of a language code's form that
// Names lacks is appended to Names as its own entry, in its usual spelling. -1 for anything else.
int FindOrAddLanguage(QStringList& names, const QString& code);
