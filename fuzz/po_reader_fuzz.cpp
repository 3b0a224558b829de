// Feeds arbitrary bytes to the PO reader through a file, as LoadFromFile reads real catalogues,
// then writes what was read and reads that back.
#include "po/PoParser.h"

#include "FuzzSupport.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir& dir = FuzzFolder();
    static const QString in = dir.filePath(QStringLiteral("in.po"));
    static const QString out = dir.filePath(QStringLiteral("out.po"));

    if (!FuzzWriteFile(in, data, size)) return 0;
    TPoEntryList list;
    try {
        if (list.LoadFromFile(in) != 0) return 0;
    } catch (const EPoError&) {
        return 0;  // a duplicate msgid
    }
    for (TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) list.FindSoundEntry(e->MsgId);
    list.SaveToFile(out, true);
    TPoEntryList again;
    try {
        again.LoadFromFile(out);
    } catch (const EPoError&) {
    }
    return 0;
}
