// SPDX-License-Identifier: MIT
// Feeds arbitrary text to the format-string parsers and to the check of a translated entry: the
// input is a Plural-Forms value, a msgid (with an optional plural part) and a translation (forms
// apart by NUL), separated by 0x01 bytes; the first byte chooses the entry's flags.
#include "po/PoCheck.h"
#include "po/PoFormat.h"
#include "po/PoFormatFit.h"

#include <QString>
#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const QStringList parts =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)).split(QChar(1));
    const QString pluralForms = parts.value(0);
    const QString msgId = parts.value(1);
    const QString msgStr = parts.value(2);

    QStringList flags;
    if (selector & 1) flags << QStringLiteral("object-pascal-format");
    if (selector & 2) flags << QStringLiteral("c-format");
    if (selector & 4) flags << QStringLiteral("no-c-format");
    if (selector & 8) flags << QStringLiteral("range:") << parts.value(3);
    if (selector & 32) flags << QStringLiteral("python-format");
    if (selector & 64) flags << QStringLiteral("sh-format");
    if (selector & 128) flags << QStringLiteral("python-brace-format");

    for (const TFormatKind kind :
         {TFormatKind::Pascal, TFormatKind::C, TFormatKind::Python, TFormatKind::Shell, TFormatKind::PythonBrace}) {
        QString reason;
        const auto id = ParseFormat(kind, msgId, &reason);
        const auto str = ParseFormat(kind, msgStr, &reason);
        if (id && str) CompareFormats(kind, *id, *str, (selector & 16) != 0, QStringLiteral("msgid"), QStringLiteral("msgstr"));
    }
    IsPascalFormatString(msgId);
    const TPluralDistribution plurals(pluralForms);
    CheckEntryFormats(flags, msgId, msgStr, plurals.Valid() ? &plurals : nullptr);
    TPoEntry entry;
    entry.MsgId = msgId;
    entry.MsgStr = msgStr;
    entry.Flags = flags;
    TFormatJudge judge(pluralForms);
    judge.Consider(entry);
    judge.Problems(entry);
    return 0;
}
