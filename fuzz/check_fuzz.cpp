// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the checks of a whole catalogue, read as `check` reads a file: the
// header's plural rule, the plural messages against it, duplicates and every entry's checks.
#include "po/PoCheck.h"

#include "FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir& dir = FuzzFolder();
    static const QString in = dir.filePath(QStringLiteral("in.po"));
    if (!FuzzWriteFile(in, data, size)) return 0;
    try {
        const std::vector<TCheckReport> reports = CheckFile(in);
        CountReports(reports);
        for (const TCheckReport& r : reports) ReportLine(r);
    } catch (const EPoError&) {
        // A file the reader refuses is reported as such; nothing to check.
    }
    return 0;
}
