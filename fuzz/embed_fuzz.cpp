// SPDX-License-Identifier: MIT
// The embedding engine on any executable bytes: it either refuses and leaves the file exactly as it
// was, or patches every empty marker slot with the table's position and appends what the layout
// says. Checked against a plain byte-by-byte search of the input.
#include "FuzzSupport.h"
#include "embed/AssembleEngine.h"

#include <QDir>
#include <cstdlib>
#include <cstring>

namespace {

QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString base = FuzzFolder().filePath(QStringLiteral("base"));
    static const bool prepared =
        QDir().mkpath(base) && FuzzWriteFile(base + QStringLiteral("/a.mo"), "catalogue", 9);
    if (!prepared) return 0;
    const QString exe = FuzzFolder().filePath(QStringLiteral("app.exe"));
    if (!FuzzWriteFile(exe, data, size)) return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    TAssembleEngine engine(base);
    engine.SetGnuGettextPatchCode();
    engine.exefilename = exe;
    bool embedded = true;
    try {
        engine.Execute();
    } catch (const std::exception&) {
        embedded = false;
    }
    const QByteArray output = ReadAll(exe);

    // The slots a plain search finds: a marker with 8 bytes after it, searched on after the slot.
    const QByteArray& marker = engine.patchcode;
    QList<qsizetype> slots;
    bool anySet = false;
    for (qsizetype p = 0; p + marker.size() + 8 <= input.size();) {
        if (std::memcmp(input.constData() + p, marker.constData(), size_t(marker.size())) != 0) {
            ++p;
            continue;
        }
        const qsizetype slot = p + marker.size();
        slots << slot;
        anySet = anySet || input.mid(slot, 8) != QByteArray(8, '\0');
        p = slot + 8;
    }
    Check(embedded == (!slots.isEmpty() && !anySet));
    if (!embedded) {
        Check(output == input);
        return 0;
    }
    // Data after the input, the table at the next multiple of 256 (one record of 256 bytes), the terminator.
    const qint64 tableStart = (qint64(size) + 9 + 255) / 256 * 256;
    Check(output.size() == tableStart + 256 + 8);
    QByteArray expected = input;
    for (const qsizetype slot : slots)
        for (int i = 0; i < 8; ++i) expected[slot + i] = char(quint64(tableStart) >> (8 * i));
    Check(output.startsWith(expected));
    Check(output.mid(qsizetype(size), 9) == "catalogue");
    return 0;
}
