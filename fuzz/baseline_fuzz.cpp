// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reader of check baselines, then lets what it read filter a report.
#include "po/PoBaseline.h"

#include "FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder();
    try {
        const TCheckBaseline baseline = TCheckBaseline::FromBytes(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("baseline.json"));
        std::vector<TCheckReport> reports = {
            {QStringLiteral("de.po"), 3, TCheckSeverity::Warning, QStringLiteral("punctuation"), QStringLiteral("t"),
             QStringLiteral("a."), QStringLiteral("b")}};
        baseline.Filter(reports);
    } catch (const EPoError&) {
        // Refused with its reason: what a reader of outside files must do.
    }
    return 0;
}
