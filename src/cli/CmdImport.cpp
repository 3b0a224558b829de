// SPDX-License-Identifier: MIT
// wordmill-cli import: Gleaner without its window.
#include "cli/CliIo.h"
#include "cli/Commands.h"
#include "common/Translate.h"
#include "tools/gleaner/GleanerCore.h"

namespace cli {

int RunImport(const QStringList& args) {
    ArgReader reader(args);
    const bool force = reader.Flag(QStringLiteral("--force"));
    const QStringList files = reader.Positional();
    if (files.size() != 2) throw UsageError{_("The edited file and the file to import from are needed.")};

    TCliLog log;
    TCliPrompter ask(force);
    TPoEntryList edited;
    TPoEntryList source;
    // The same order as the window: the import file is not read when the edited one fails.
    platform::FileStamp read;
    if (!LoadPoFile(files[0], edited, ask, &read) || !LoadPoFile(files[1], source, ask)) return ecFailed;
    return ImportAndSave(edited, source, files[0], log, ask, &read).Saved ? ecOk : ecFailed;
}

}  // namespace cli
