// SPDX-License-Identifier: MIT
#include "EmbedTestUtil.h"

namespace embedtest {

// Builds fake programs and reads back the table an embed leaves in them. MakeExe overwrites filler
// bytes with markers and zeroed 8-byte fields, then cuts the result to size, as a marker close to
// the end would lengthen it. ReadTable follows the records from a given start and stops at the
// first broken rule, returning the records read so far with the problem text.
QByteArray MakeExe(qint64 size, const QList<qint64>& markers) {
    QByteArray exe(size, Qt::Uninitialized);
    // Bytes above 0x7f never form the ASCII marker.
    for (qint64 i = 0; i < size; ++i) exe[i] = char(0x80 + (i * 7) % 0x7f);
    for (const qint64 at : markers) {
        exe.replace(at, kMarker.size(), kMarker);
        exe.replace(at + kMarker.size(), 8, QByteArray(8, '\0'));
    }
    exe.truncate(size);
    return exe;
}

QByteArray MakeMo(const QByteArray& header) {
    QByteArray mo;
    const auto word = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) mo += char((v >> (8 * i)) & 0xff);
    };
    // Magic, revision, one entry, the two string tables, no hash table, then the strings.
    for (const quint32 v : {0x950412deu, 0u, 1u, 28u, 36u, 0u, 44u}) word(v);
    word(0), word(44);
    word(quint32(header.size())), word(45);
    return mo + '\0' + header + '\0';
}

// Little-endian, built from the highest byte down: the bytes 0, 1 and six zeros give 256. The
// caller must ensure that 8 bytes exist at position.
qint64 Int64At(const QByteArray& bytes, qint64 position) {
    quint64 value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | quint8(bytes[position + i]);
    return qint64(value);
}

Table ReadTable(const QByteArray& exe, qint64 start) {
    Table table;
    table.start = start;
    auto fail = [&](const QString& text) {
        table.problem = text;
        return table;
    };
    if (start % 256 != 0) return fail(QStringLiteral("table start %1 not aligned").arg(start));
    qint64 at = start;
    for (;;) {
        if (at + 8 > exe.size()) return fail(QStringLiteral("record %1 outside the file").arg(at));
        Record r;
        r.position = at;
        r.next = Int64At(exe, at);
        if (r.next == 0) break;
        // Requiring next to lie beyond the 24 header bytes keeps the reads below inside the file
        // and makes the loop advance.
        if (r.next % 256 != 0 || r.next <= at + 24 || r.next > exe.size())
            return fail(QStringLiteral("bad next %1 at %2").arg(r.next).arg(at));
        r.offset = Int64At(exe, at + 8);
        r.size = Int64At(exe, at + 16);
        const QByteArray rest = exe.mid(at + 24, r.next - at - 24);
        qsizetype end = rest.size();
        while (end > 0 && rest[end - 1] == ' ') --end;
        r.name = rest.left(end);
        r.padding = rest.size() - end;
        // For at 4096 and a 32-character name, 4408 rounds down to 4352. A name ending exactly on
        // a multiple moves on by another 256.
        if (r.next != ((at + 24 + r.name.size() + 256) & ~qint64(255)))
            return fail(
                QStringLiteral("next %1 is not the first multiple of 256 above the name").arg(r.next));
        if (r.offset < 0 || r.size < 0 || r.offset + r.size > start)
            return fail(QStringLiteral("data of %1 outside the file").arg(QString::fromLatin1(r.name)));
        table.records << r;
        at = r.next;
    }
    if (at + 8 != exe.size()) return fail(QStringLiteral("the file does not end with the terminator"));
    return table;
}

}  // namespace embedtest
