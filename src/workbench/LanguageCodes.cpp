// SPDX-License-Identifier: MIT
#include "workbench/LanguageCodes.h"

#include "common/History.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QRegularExpression& CodeForm() {
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z]{2,3})(?:_([A-Za-z]{2}))?(?:@([A-Za-z0-9]+))?$"));
    return form;
}

}  // namespace

bool IsLanguageCode(const QString& code) {
    return CodeForm().match(code).hasMatch();
}

QString NormalizedLanguageCode(const QString& code) {
    const QRegularExpressionMatch m = CodeForm().match(code);
    if (!m.hasMatch()) return code;
    QString result = m.captured(1).toLower();
    if (m.hasCaptured(2) && !m.captured(2).isEmpty()) result += u'_' + m.captured(2).toUpper();
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) result += u'@' + m.captured(3).toLower();
    return result;
}

QString LanguageEntryText(const QString& code) {
    const QRegularExpressionMatch m = CodeForm().match(code);
    QString name = code;
    if (m.hasMatch()) {
        const QString language = m.captured(1).toLower();
        const QString country = m.captured(2);
        const QLocale locale(country.isEmpty() ? language : language + u'_' + country.toUpper());
        // QLocale falls back to another language for a code it does not know: take only a match.
        if (locale.language() != QLocale::C && QLocale::languageToCode(locale.language()) == language) {
            name = QLocale::languageToString(locale.language());
            if (!country.isEmpty() &&
                QLocale::territoryToCode(locale.territory()).compare(country, Qt::CaseInsensitive) == 0)
                name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + u')';
            else if (!country.isEmpty())
                name += QStringLiteral(" (") + country.toUpper() + u')';
            if (!m.captured(3).isEmpty()) name += QStringLiteral(" (") + m.captured(3) + u')';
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
