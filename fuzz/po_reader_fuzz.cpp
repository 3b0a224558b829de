// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the PO reader through a file, as LoadFromFile reads real catalogues,
// then writes what was read and reads that back: what the writer made must read again, in the same
// charset and line-end style, with the same entries. Kept in its own layout the file must come back
// byte for byte, and with entries changed it must read back with the changes.
#include "common/FileUtils.h"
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
    {
        TPoEntryList kept;
        if (kept.LoadFromFile(in) != 0) return 0;
        kept.SaveToFile(out, true);
        if (FuzzReadFile(out) != QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))) {
            std::fprintf(stderr, "a file kept in its layout is not written as read\n");
            std::abort();
        }
        int n = 0;
        for (int i = 0; i < kept.StoredCount(); ++i)
            if (!kept.Stored(i)->Block && !kept.Stored(i)->IsHeader() && n++ % 2 == 0) kept.Stored(i)->MsgStr += u" x";
        kept.SaveToFile(out, true);
        TPoEntryList changed;
        if (changed.LoadFromFile(out) != 0 || changed.StoredCount() != kept.StoredCount()) {
            std::fprintf(stderr, "changed entries written in the file's layout do not read back\n");
            std::abort();
        }
        for (int i = 0; i < kept.StoredCount(); ++i) {
            const TPoEntry* e = kept.Stored(i);
            if (e->Block) continue;
            const TPoEntry* r = changed.FindEntry(e->MsgCtxt, e->MsgId);
            if (!r || r->MsgStr != e->MsgStr) {
                std::fprintf(stderr, "entry of line %d differs after a change in the file's layout\n", e->IdLine);
                std::abort();
            }
        }
    }
    TPoEntryList list;
    if (list.LoadFromFile(in, false, false) != 0) return 0;
    for (TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) list.FindSoundEntry(e->MsgId);
    list.SaveToFile(out, true);
    // Formatted entry by entry, the file is what the catalogue wrote, or left to the catalogue.
    static const QString streamed = dir.filePath(QStringLiteral("streamed.po"));
    TPoLoadError error;
    if (PoFormatStreamed(in, streamed, false, TReplaceOptions{}, error) == TPoStreamed::Written &&
        FuzzReadFile(streamed) != FuzzReadFile(out)) {
        std::fprintf(stderr, "formatted entry by entry, the file differs from the catalogue's\n");
        std::abort();
    }
    TPoEntryList again;
    if (again.LoadFromFile(out, false, false) != 0) {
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
