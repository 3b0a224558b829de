// wordmill-cli format: read a PO file and write it back in the suite's layout.
#include "cli/Commands.h"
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

    if (!QFileInfo(in).isFile()) {
        Err(SafeFormat(_("File not found: %s"), {in}));
        return ecFailed;
    }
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
    // an existing one keeps its own.
    list.SaveToFile(out, !sort);
    return ecOk;
}

}  // namespace cli
