// SPDX-License-Identifier: MIT
#include "PoTestUtil.h"

#include <QBuffer>

namespace potest {

std::vector<TPoEntry> ParseLines(const QStringList& lines) {
    // The text is handed over in memory; "t.po" serves as its file name.
    TPoReader reader(lines.join(u'\n').toUtf8(), QStringLiteral("t.po"));
    std::vector<TPoEntry> entries;
    while (TPoEntry* e = reader.ReadNextEntry()) entries.push_back(*e);
    return entries;
}

QString ParseError(const QStringList& lines) {
    try {
        // The entries are dropped, since the error is what counts. Exceptions of other kinds pass
        // through to the calling test instead of becoming text.
        ParseLines(lines);
    } catch (const EPoLoadError& e) {
        return QString::number(e.Error.Line) + u' ' + e.Error.Reason;
    }
    return {};
}

QByteArray EntryBytes(const TPoEntry& entry, bool writeComments) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    entry.WriteToStream(buffer, writeComments);
    return buffer.data();
}

}  // namespace potest
