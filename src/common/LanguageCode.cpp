// SPDX-License-Identifier: MIT
#include "common/LanguageCode.h"

#include <QRegularExpression>

// Checks a language code against one pattern and splits it into parts; the test and the normalized
// spelling both rest on that split, so they accept the same codes.
std::optional<TLanguageCodeParts> SplitLanguageCode(const QString& code) {
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z]{2,3})(?:_([A-Za-z]{2}))?(?:@([A-Za-z0-9]+))?$"));
    const QRegularExpressionMatch m = form.match(code);
    if (!m.hasMatch()) return std::nullopt;
    // An optional group that took no part is captured as empty: "sr@Latin" gives "sr", "" and
    // "Latin".
    return TLanguageCodeParts{m.captured(1), m.captured(2), m.captured(3)};
}

bool IsLanguageCode(const QString& code) {
    return SplitLanguageCode(code).has_value();
}

QString NormalizedLanguageCode(const QString& code) {
    const std::optional<TLanguageCodeParts> parts = SplitLanguageCode(code);
    if (!parts) return code;
    QString result = parts->Language.toLower();
    if (!parts->Country.isEmpty()) result += u'_' + parts->Country.toUpper();
    if (!parts->Variant.isEmpty()) result += u'@' + parts->Variant.toLower();
    return result;
}
