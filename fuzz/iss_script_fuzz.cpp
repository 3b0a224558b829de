// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the installer-script reader and the conversion to a Pascal unit, then
// checks what every script must give: each message taken is a value of the section, and the
// unit holds one line per message between its fixed header and footer.
#include "FuzzSupport.h"
#include "tools/sifter/IssScript.h"
#include "tools/sifter/IssTools.h"
#include "tools/sifter/SifterCore.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TIssScript script;
    script.Parse(DecodeIssText(bytes));

    const QList<TIssScript::TValue> values = script.Values(kCustomMessages);
    if (script.ReadSection(kCustomMessages).size() != values.size()) abort();
    for (const TIssScript::TValue& v : values) {
        if (v.Line < 1) abort();
        // Names and values are trimmed and single lines.
        for (const QString& s : {v.Name, v.Value})
            if (s.contains(u'\n') || s.contains(u'\r') ||
                (!s.isEmpty() && (s.front() <= u' ' || s.back() <= u' ')))
                abort();
    }
    for (const QString& prefix : {QStringLiteral("de"), QString()}) {
        const QList<TIssMessage> messages = LanguageMessages(script, prefix);
        const QString unit = PascalUnitText(QStringLiteral("U"), messages);
        if (unit.count(QStringLiteral("\r\n")) != messages.size() + 8) abort();
        for (const bool utf8Unit : {false, true}) {
            bool utf8 = false;
            const QByteArray encoded = EncodeUnit(unit, utf8Unit, utf8);
            if (utf8Unit && !utf8) abort();
            if (utf8 ? !encoded.startsWith("\xEF\xBB\xBF") : encoded.size() != unit.size()) abort();
        }
    }
    return 0;
}
