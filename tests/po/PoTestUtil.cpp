#include "PoTestUtil.h"

#include <QBuffer>

namespace potest {

std::vector<TPoEntry> ParseLines(const QStringList& lines) {
    TPoParser parser;
    std::vector<TPoEntry> entries;
    for (const QString& line : lines)
        if (TPoEntry* e = parser.AddLine(line)) entries.push_back(*e);
    if (TPoEntry* e = parser.AddLine(QString())) entries.push_back(*e);
    return entries;
}

QString ParseError(const QStringList& lines) {
    try {
        ParseLines(lines);
    } catch (const EPoError& e) {
        return e.Message;
    }
    return {};
}

QByteArray EntryBytes(const TPoEntry& entry, bool writeComments) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    entry.WriteToStream(buffer, writeComments);
    return buffer.data();
}

QByteArray CrLf(QByteArray text) {
    return text.replace("\n", "\r\n");
}

}  // namespace potest
