// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the PO reader through a file, as LoadFromFile reads real catalogues,
// then writes what was read and reads that back: what the writer made must read again, in the same
// charset and line-end style, with the same entries.
#include "po/PoParser.h"

#include "FuzzSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir& dir = FuzzFolder();
    static const QString in = dir.filePath(QStringLiteral("in.po"));
    static const QString out = dir.filePath(QStringLiteral("out.po"));

    if (!FuzzWriteFile(in, data, size)) return 0;
    TPoEntryList list;
    if (list.LoadFromFile(in) != 0) return 0;
    for (TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) list.FindSoundEntry(e->MsgId);
    list.SaveToFile(out, true);
    TPoEntryList again;
    if (again.LoadFromFile(out) != 0) {
        std::fprintf(stderr, "written file refused in line %d: %s\n", again.LoadError().Line,
                     again.LoadError().Reason.toUtf8().constData());
        std::abort();
    }
    // A file of no entries is written empty, and an empty file has no line ends to keep.
    const bool lineEnds = QFileInfo(out).size() > 0;
    if (again.TotalEntries() != list.TotalEntries() || again.Format().Charset != list.Format().Charset ||
        (lineEnds && again.Format().CrLf != list.Format().CrLf)) {
        std::fprintf(stderr, "the written file reads differently\n");
        std::abort();
    }
    for (TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) {
        if (e->Block) continue;  // kept as lines; the count above covers them
        const TPoEntry* r = again.FindEntry(e->MsgCtxt, e->MsgId);
        if (!r || r->MsgStr != e->MsgStr) {
            std::fprintf(stderr, "entry of line %d differs after writing\n", e->IdLine);
            std::abort();
        }
    }
    return 0;
}
