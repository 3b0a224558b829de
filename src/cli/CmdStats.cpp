// SPDX-License-Identifier: MIT
// wordmill-cli stats: the statistics of one translation, for build servers.
#include "cli/Commands.h"
#include "common/Translate.h"
#include "workbench/PoStatistics.h"

namespace cli {

int RunStats(const QStringList& args) {
    ArgReader reader(args);
    const QStringList files = reader.Positional();
    if (files.size() != 1) throw UsageError{_("Exactly one PO file is needed.")};
    if (!RequireInputFile(files.first())) return ecFailed;
    TPoStatistics s;
    try {
        s = ReadStatistics(files.first());
    } catch (const EStatError& e) {
        // A script that checks many files needs the file named, not only the line.
        Err(e.Message.contains(files.first()) ? e.Message : files.first() + QStringLiteral(": ") + e.Message);
        return ecFailed;
    }
    Out(_("File:") + u' ' + files.first());
    Out(_("Number of entries:") + u' ' + QString::number(s.Entries));
    Out(_("Translated:") + u' ' + StatCountText(s.Translated, s.Entries));
    Out(_("Not translated:") + u' ' + StatCountText(s.Untranslated, s.Entries));
    Out(_("Needs revision:") + u' ' + QString::number(s.Fuzzy));
    Out(_("Number of characters:"));
    for (const QString& line : StatCharsText(s).split(QStringLiteral("\r\n"))) Out(line);
    Out(_("Header:"));
    for (const auto& row : s.HeaderRows) Out(row.first + u' ' + row.second);
    return s.InComplete() ? ecIncomplete : ecOk;
}

}  // namespace cli
