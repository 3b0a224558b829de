// SPDX-License-Identifier: MIT
// wordmill-cli iss2pas: Sifter without its window.
#include "cli/CliIo.h"
#include "cli/Commands.h"
#include "common/Translate.h"
#include "tools/sifter/IssTools.h"
#include "tools/sifter/SifterCore.h"

namespace cli {

// Hands one installer script to ExtractMessages, with "en" as the prefix unless --prefix gives
// another, and turns the outcome into the exit code.
int RunIss2Pas(const QStringList& args) {
    ArgReader reader(args);
    QString prefix = QStringLiteral("en");
    QString out;
    reader.Value(QStringLiteral("--prefix"), prefix);
    reader.Value(QStringLiteral("--out"), out);
    const bool utf8 = reader.Flag(QStringLiteral("--utf8"));
    const QStringList files = reader.Positional();
    if (files.size() != 1) throw UsageError{_("One installer script is needed.")};

    TCliLog log;
    TCliPrompter ask;
    const TSifterOutcome outcome = ExtractMessages(ExpandFileName(files[0]), prefix, out, utf8, log, ask);
    // An output that is already up to date is a success too, so repeating the command does not
    // fail a build.
    return outcome.Written || outcome.UpToDate ? ecOk : ecFailed;
}

}  // namespace cli
