// wordmill-cli format: read a PO file and write it back in the suite's layout.
#include "cli/Commands.h"
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoParser.h"

#include <QFileInfo>

namespace cli {

int RunFormat(const QStringList& args) {
    ArgReader reader(args);
    const bool sort = reader.Flag(QStringLiteral("--sort"));
    const bool force = reader.Flag(QStringLiteral("--force"));
    QString out;
    if (!reader.Value(QStringLiteral("-o"), out)) reader.Value(QStringLiteral("--output"), out);
    const QStringList files = reader.Positional();
    if (files.size() != 1) throw UsageError{_("Exactly one input file is needed.")};
    const QString in = files.first();
    if (out.isEmpty()) out = in;

    if (!RequireInputFile(in)) return ecFailed;
    // Taken before reading: a file another program writes meanwhile is not replaced.
    const platform::FileStamp read = platform::StampOf(in);
    TPoEntryList list;
    const int line = list.LoadFromFile(in);
    if (line != 0) {
        Err(SafeFormat(_("Error in line %u of file \"%s\""), {line, in}));
        return ecFailed;
    }
    if (list.InvalidUtf8() && !force) {
        Err(SafeFormat(_("File \"%s\" holds bytes that are not valid UTF-8; writing it would replace them. "
                         "Use --force to write it anyway."),
                       {in}));
        return ecFailed;
    }
    // The catalogue writes beside the target and renames: a new file gets the mode the umask gives,
    // an existing one keeps its own; one without any write bit is not replaced.
    TReplaceOptions replace;
    replace.RefuseReadOnly = true;
    const QFileInfo inInfo(in), outInfo(out);
    if (inInfo.absoluteFilePath() == outInfo.absoluteFilePath() ||
        (outInfo.exists() && outInfo.canonicalFilePath() == inInfo.canonicalFilePath()))
        replace.Expected = read;
    list.SaveToFile(out, !sort, replace);
    return ecOk;
}

}  // namespace cli
