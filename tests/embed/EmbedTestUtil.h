// SPDX-License-Identifier: MIT
#pragma once
// Executables made up for the tests, and a reader of the table written into them that follows the
// layout the translation runtime expects, independent of the engine's own code.
#include <QByteArray>
#include <QList>
#include <QString>

namespace embedtest {

inline const QByteArray kMarker = QByteArrayLiteral("6637DB2E-62E1-4A60-AC19-C23867046A89");

// Size bytes that hold no marker, with a marker and 8 zero bytes at each of Markers.
QByteArray MakeExe(qint64 size, const QList<qint64>& markers);

// A compiled catalogue (MO file, no hash table) holding only the header entry Header.
QByteArray MakeMo(const QByteArray& header);

qint64 Int64At(const QByteArray& bytes, qint64 position);

struct Record {
    qint64 position = 0;
    qint64 next = 0;
    qint64 offset = 0;
    qint64 size = 0;
    QByteArray name;  // without the padding
    qint64 padding = 0;
};

struct Table {
    qint64 start = 0;
    QList<Record> records;
    QString problem;  // what breaks the layout, empty when it holds
};

// Reads the table at Start and checks every rule of the layout: records at multiples of 256,
// each next field the first multiple of 256 above the name's end, padding of blanks, data inside
// the file, and the file ending with the 8 zero bytes of the terminator.
Table ReadTable(const QByteArray& exe, qint64 start);

}  // namespace embedtest
