// SPDX-License-Identifier: MIT
#include "platform/Environment.h"

#include <QStringList>
#include <QtGlobal>

namespace platform {

// Reads environment variables and reduces the locale settings among them to a two-letter interface
// language. UserUiLanguage fetches four values and passes them to UiLanguageFromValues, which
// picks one candidate and has LanguageOfLocaleName cut it down to its language code.
QString EnvironmentValue(const QString& name) {
    if (name.isEmpty()) return {};
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

namespace {

// "de_DE.UTF-8@euro" gives "de"; anything but a two-letter language gives "".
QString LanguageOfLocaleName(const QString& name) {
    qsizetype end = 0;
    while (end < name.size() && name[end] != u'_' && name[end] != u'.' && name[end] != u'@') ++end;
    const QString code = name.left(end).toLower();
    if (code.size() != 2) return {};
    for (QChar c : code)
        if (c < u'a' || c > u'z') return {};
    return code;
}

}  // namespace

QString UiLanguageFromValues(const QString& language, const QString& lcAll, const QString& lcMessages,
                             const QString& lang) {
    QString first;
    // Empty items of the colon list are skipped, so ":fr:de" gives "fr".
    for (const QString& entry : language.split(u':', Qt::SkipEmptyParts)) {
        first = entry;
        break;
    }
    for (const QString* value : {&lcAll, &lcMessages, &lang}) {
        if (!first.isEmpty()) break;
        first = *value;
    }
    const QString code = LanguageOfLocaleName(first.trimmed());
    // A candidate without a two-letter code ends in English and is not followed by the next
    // variable: LC_ALL "C" with LANG "de_DE" gives "en".
    return code.isEmpty() ? QStringLiteral("en") : code;
}

QString UserUiLanguage() {
    return UiLanguageFromValues(
        EnvironmentValue(QStringLiteral("LANGUAGE")), EnvironmentValue(QStringLiteral("LC_ALL")),
        EnvironmentValue(QStringLiteral("LC_MESSAGES")), EnvironmentValue(QStringLiteral("LANG")));
}

}  // namespace platform
