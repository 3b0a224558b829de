// SPDX-License-Identifier: MIT
// wordmill-cli embed: the embed command of the workbench, with flags instead of the two check lists.
#include "cli/CliIo.h"
#include "cli/Commands.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "embed/EmbedCommand.h"
#include "embed/AssembleEngine.h"

#include <QFileInfo>

namespace cli {

namespace {

// Keeps only the translations named by --only (table names; "/" is taken for "\").
bool KeepOnly(TAssembleEngine& engine, const QString& only, const QString& folder) {
    QStringList wanted;
    for (const QString& name : only.split(u',', Qt::SkipEmptyParts)) {
        wanted << QString(name.trimmed()).replace(PathDelim, u'\\');
        if (engine.filelist.IndexOf(wanted.last()) < 0) {
            Err(SafeFormat(_("No translation \"%s\" below \"%s\""), {name.trimmed(), folder}));
            return false;
        }
    }
    for (const QString& name : engine.filelist.Texts()) {
        if (!wanted.contains(name, Qt::CaseInsensitive)) engine.SkipFile(name);
    }
    return true;
}

}  // namespace

int RunEmbed(const QStringList& args) {
    ArgReader reader(args);
    QString only;
    const bool hasOnly = reader.Value(QStringLiteral("--only"), only);
    QStringList names = reader.Positional();
    if (names.isEmpty()) throw UsageError{_("The folder of the translations and executables is needed.")};
    if (hasOnly && only.trimmed().isEmpty()) throw UsageError{_("--only needs at least one translation.")};
    const QString folder = names.takeFirst();

    TCliLog log;
    TCliPrompter ask;
    if (!QFileInfo(folder).isDir()) {
        ask.Error(QString(), _("Folder for executables not found: ") + folder);
        return ecFailed;
    }
    TAssembleEngine engine(folder);
    // Every refusal comes before the first executable is touched.
    if (!PrepareTranslations(engine, ask) || (hasOnly && !KeepOnly(engine, only, folder)) ||
        !TranslationsReadable(engine, log)) {
        ReportProcessed(-1, log);
        return ecFailed;
    }

    QStringList files;
    if (names.isEmpty()) {
        names = OfferedExecutables(folder, ask);
        if (names.isEmpty()) {
            ReportProcessed(-1, log);
            return ecFailed;
        }
        for (const QString& name : names) files << SetDirName(folder) + name;
    } else {
        // A name that is not a file here is looked for in the folder.
        for (const QString& name : names)
            files << (QFileInfo::exists(name) ? name : SetDirName(folder) + name);
    }
    const int count = EmbedInto(engine, files, names, log);
    ReportProcessed(count, log);
    return count == files.size() ? ecOk : ecFailed;
}

}  // namespace cli
