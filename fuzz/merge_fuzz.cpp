// SPDX-License-Identifier: MIT
// Merges an arbitrary translation with an arbitrary template (the input split at the first line
// "====", or used for both), with the options taken from the first byte, and reads the result back.
#include "common/FileUtils.h"
#include "po/PoParser.h"
#include "workbench/MergeCommand.h"

#include "FuzzSupport.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class TSilentPrompter : public TPrompter {
public:
    bool Confirm(const QString&, const QString&) override { return false; }
    void Error(const QString&, const QString&) override {}
    int Choose(const QString&, const QString&, const QStringList&) override { return -1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir& dir = FuzzFolder();
    static const QString old = dir.filePath(QStringLiteral("old.po"));
    static const QString pot = dir.filePath(QStringLiteral("t.pot"));
    static const QString out = dir.filePath(QStringLiteral("out.po"));
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype cut = input.indexOf("\n====\n");
    const QByteArray first = cut < 0 ? input : input.left(cut + 1);
    const QByteArray second = cut < 0 ? input : input.mid(cut + 6);
    if (!FuzzWriteFile(old, first.constData(), size_t(first.size()))
        || !FuzzWriteFile(pot, second.constData(), size_t(second.size())))
        return 0;

    TMergeOptions opt;
    opt.AutoComments = flags & 1;
    opt.Obsolete = flags & 2;
    opt.Similar = flags & 4;
    opt.Previous = flags & 8;
    opt.SimMeasure = 4 + (flags >> 4) % 9;
    TSilentPrompter prompter;
    try {
        if (!MergeCatalogue(old, pot, out, opt, prompter)) return 0;
    } catch (const EPoError&) {
        return 0;  // a refused template line or a duplicated msgid
    } catch (const EExtFileStreamError&) {
        return 0;
    }
    // What the merge wrote, the suite must read again.
    TPoEntryList merged;
    if (merged.LoadFromFile(out) > 0) {
        fprintf(stderr, "the merged file is refused: %s\n", qPrintable(merged.LoadError().Reason));
        abort();
    }
    return 0;
}
