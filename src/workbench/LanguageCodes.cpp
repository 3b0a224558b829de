// SPDX-License-Identifier: MIT
#include "workbench/LanguageCodes.h"

#include "common/History.h"

#include <QLocale>

QString LanguageEntryText(const QString& code) {
    const std::optional<TLanguageCodeParts> parts = SplitLanguageCode(code);
    QString name = code;
    if (parts) {
        const QString language = parts->Language.toLower();
        const QString& country = parts->Country;
        const QLocale locale(country.isEmpty() ? language : language + u'_' + country.toUpper());
        // QLocale falls back to another language for a code it does not know: take only a match.
        if (locale.language() != QLocale::C && QLocale::languageToCode(locale.language()) == language) {
            name = QLocale::languageToString(locale.language());
            if (!country.isEmpty() &&
                QLocale::territoryToCode(locale.territory()).compare(country, Qt::CaseInsensitive) == 0)
                name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + u')';
            else if (!country.isEmpty())
                name += QStringLiteral(" (") + country.toUpper() + u')';
            if (!parts->Variant.isEmpty()) name += QStringLiteral(" (") + parts->Variant + u')';
        }
    }
    return code + QStringLiteral(" - ") + name;
}

int FindOrAddLanguage(QStringList& names, const QString& given) {
    const QString code = given.trimmed();
    if (code.isEmpty()) return -1;
    const int index = FindByName(names, code, u'-');
    if (index >= 0) return index;
    if (!IsLanguageCode(code)) return -1;
    // The code names a folder: "SR@LATIN" from a settings file must give the folder sr@latin.
    names << LanguageEntryText(NormalizedLanguageCode(code));
    return int(names.size()) - 1;
}
