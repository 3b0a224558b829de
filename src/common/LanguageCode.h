// SPDX-License-Identifier: MIT
#pragma once
// The form of a language code, as every tool takes one: from a settings file, a box, a folder name
// or the command line. A code names a folder, so nothing else is taken.
#include <QString>
#include <optional>

struct TLanguageCodeParts {
    QString Language;  // two or three letters
    QString Country;   // two letters, or empty
    QString Variant;   // letters and digits, or empty
};

// The parts of ll, ll_CC, ll@variant or ll_CC@variant, in the case they were given; none for
// anything else.
std::optional<TLanguageCodeParts> SplitLanguageCode(const QString& code);

// Whether Code has one of the forms above.
bool IsLanguageCode(const QString& code);

// Code in its usual spelling: the language in lower case, the country in upper case, the variant
// in lower case ("PT_br" gives "pt_BR"). Anything else is given back as it is.
QString NormalizedLanguageCode(const QString& code);
