// SPDX-License-Identifier: MIT
// wordmill-cli po2iss: Ferrule without its window.
#include "cli/CliIo.h"
#include "cli/Commands.h"
#include "common/Translate.h"
#include "tools/ferrule/FerruleCore.h"
#include "tools/sifter/IssTools.h"

namespace cli {

// Settles the language prefix and the output name for one PO file, then leaves the conversion to
// ConvertPoFile and maps its outcome to the exit code.
int RunPo2Iss(const QStringList& args) {
    ArgReader reader(args);
    QString prefix;
    QString out;
    const bool hasPrefix = reader.Value(QStringLiteral("--prefix"), prefix);
    reader.Value(QStringLiteral("--out"), out);
    const QStringList files = reader.Positional();
    if (files.size() != 1) throw UsageError{_("One PO file is needed.")};

    // Expanded first, because a bare file name does not show the folder that may give the prefix.
    const QString poFile = ExpandFileName(files[0]);
    // As the window does: a folder named after a language gives the prefix.
    if (const QString folderId = LanguageOfFile(poFile); !folderId.isEmpty()) prefix = folderId;
    // Checked after the folder has been asked, so an empty --prefix is accepted when the folder
    // names a language.
    if (prefix.trimmed().isEmpty())
        throw UsageError{
            hasPrefix ? _("The language prefix is empty.")
                      : _("No language prefix: the PO file's folder does not name one; give --prefix.")};
    if (out.isEmpty()) out = DefaultOutName(poFile);

    TCliLog log;
    TCliPrompter ask;
    TPoEntryList list;
    const TFerruleOutcome outcome = ConvertPoFile(poFile, prefix, out, list, log, ask, false);
    // A result with a count of zero fails, even if the file was written.
    return (outcome.Written || outcome.UpToDate) && outcome.Count > 0 ? ecOk : ecFailed;
}

}  // namespace cli
