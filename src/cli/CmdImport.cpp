// SPDX-License-Identifier: MIT
// wordmill-cli import: Gleaner without its window.
#include "cli/CliIo.h"
#include "cli/Commands.h"
#include "common/Translate.h"
#include "tools/gleaner/GleanerCore.h"

#include <memory>
#include <vector>

namespace cli {

int RunImport(const QStringList& args) {
    ArgReader reader(args);
    const bool force = reader.Flag(QStringLiteral("--force"));
    const QStringList files = reader.Positional();
    if (files.size() < 2) throw UsageError{_("The edited file and the file to import from are needed.")};

    TCliLog log;
    TCliPrompter ask(force);
    TPoEntryList edited;
    // The same order as the window: the import files are not read when the edited one fails.
    platform::FileStamp read;
    if (!LoadPoFile(files[0], edited, ask, &read)) return ecFailed;
    std::vector<std::unique_ptr<TPoEntryList>> sources;
    std::vector<const TPoEntryList*> order;
    for (const QString& file : files.mid(1)) {
        sources.push_back(std::make_unique<TPoEntryList>());
        if (!LoadPoFile(file, *sources.back(), ask)) return ecFailed;
        order.push_back(sources.back().get());
    }
    return ImportAndSave(edited, order, files[0], log, ask, &read).Saved ? ecOk : ecFailed;
}

}  // namespace cli
