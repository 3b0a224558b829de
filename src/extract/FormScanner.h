#pragma once
// Line helpers of the form scanner.
#include <QString>
#include <QStringList>

class QIODevice;

// Reads the bytes up to the next LF into Line, dropping CR bytes and decoding them in the ANSI code
// page. False when the stream ended before a LF; Line then holds what was read. Throws EExtractError
// when Stream is null.
bool StreamReadln(QIODevice* stream, QString& line);

// Number of U+0020 characters at the start of S; a tab is not counted.
int CountLeadingBlanks(const QString& s);

// The non-empty Names joined by ".", then "." when anything was joined, then Property.
QString JoinPropertyPath(const QStringList& names, const QString& property);
