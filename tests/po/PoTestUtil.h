#pragma once
// Helpers shared by the catalogue tests.
#include "po/PoParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace potest {

// Feeds lines to a parser, then the end-of-input line, and keeps a copy of every entry returned.
std::vector<TPoEntry> ParseLines(const QStringList& lines);
// The message of the error the lines raise, or an empty text when they parse.
QString ParseError(const QStringList& lines);
// The bytes an entry writes.
QByteArray EntryBytes(const TPoEntry& entry, bool writeComments = true);
// Turns "\n" line ends into the CR LF the writer uses.
QByteArray CrLf(QByteArray text);

}  // namespace potest
