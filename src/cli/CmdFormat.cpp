// wordmill-cli format: read a PO file and write it back in the suite's layout.
#include "cli/Commands.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoParser.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace cli {

namespace {

// Writes the catalogue beside the target and renames it over, so the target is never half-written.
void SaveReplacing(TPoEntryList& list, const QString& target, bool orgOrder) {
    const QFileInfo info(target);
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) throw std::runtime_error(SafeFormat(_("Cannot create file \"%s\". %s"), {tmp.fileTemplate(), tmp.errorString()}).toStdString());
    const QString tmpName = tmp.fileName();
    tmp.close();
    list.SaveToFile(tmpName, orgOrder);
    if (info.exists()) QFile::setPermissions(tmpName, QFile::permissions(target));
    if (std::rename(QFile::encodeName(tmpName).constData(), QFile::encodeName(target).constData()) != 0)
        throw std::runtime_error(SafeFormat(_("Could not rename \"%s\" to \"%s\""), {tmpName, target}).toStdString());
    tmp.setAutoRemove(false);
}

}  // namespace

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
    SaveReplacing(list, out, !sort);
    return ecOk;
}

}  // namespace cli
