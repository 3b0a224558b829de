// Feeds arbitrary bytes to the PO reader through a file, as LoadFromFile reads real catalogues,
// then writes what was read and reads that back.
#include "po/PoParser.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char arg0[] = "po_reader_fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static const QString in = dir.filePath(QStringLiteral("in.po"));
    static const QString out = dir.filePath(QStringLiteral("out.po"));

    if (FILE* f = std::fopen(QFile::encodeName(in).constData(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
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
