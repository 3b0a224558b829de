// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the catalogue tests.
#include "po/PoParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace potest {

// Reads the lines, joined with LF as UTF-8, and keeps a copy of every entry returned.
std::vector<TPoEntry> ParseLines(const QStringList& lines);
// "LINE REASON" of the error the lines raise, or an empty text when they parse.
QString ParseError(const QStringList& lines);
// The bytes an entry writes.
QByteArray EntryBytes(const TPoEntry& entry, bool writeComments = true);

}  // namespace potest
