// SPDX-License-Identifier: MIT
#pragma once
// The process environment: variables and the user's interface language.
#include <QString>

namespace platform {

// The value of the environment variable Name; "" when it is not set.
QString EnvironmentValue(const QString& name);

// Two-letter code of the user's first interface language, taken from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG (the first one set and not empty); "C" and "POSIX" give "en".
QString UserUiLanguage();

// The same rule on given values (LANGUAGE, LC_ALL, LC_MESSAGES, LANG in this order).
QString UiLanguageFromValues(const QString& language, const QString& lcAll, const QString& lcMessages,
                             const QString& lang);

}  // namespace platform
