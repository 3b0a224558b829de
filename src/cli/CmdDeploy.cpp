// SPDX-License-Identifier: MIT
// wordmill-cli deploy: the workbench's "Copy mo files to binary folder of project" without its window.
#include "cli/CliIo.h"
#include "cli/Commands.h"
#include "common/Translate.h"
#include "workbench/DeployCommand.h"
#include "workbench/ProjectLanguages.h"
#include "workbench/ProjectLayout.h"

#include <QFileInfo>

namespace cli {

int RunDeploy(const QStringList& args) {
    ArgReader reader(args);
    QString project, codes, target;
    const bool hasProject = reader.Value(QStringLiteral("--project"), project);
    reader.Value(QStringLiteral("--lang"), codes);
    const bool hasTarget = reader.Value(QStringLiteral("--target"), target);
    const bool multi = reader.Flag(QStringLiteral("--multi"));
    if (!hasProject || !reader.Positional().isEmpty()) throw UsageError{_("--project with the project directory is needed.")};
    const TCliProject loaded = LoadCliProject(project, codes);
    const QString& projectDir = loaded.Dir;
    const TProjectSettings& settings = loaded.Settings;
    QList<TDeployLanguage> langs;
    for (const TProjectLanguageRef& lang : loaded.Languages)
        langs.append({lang.Code, TranslationFile(lang.TranslationDir, DomainName(settings))});
    if ((hasTarget ? target : settings.CopyPath).isEmpty())
        throw UsageError{_("The project names no folder of executables: give --target.")};
    // --target is a path of the command line; the project's own setting is read from its folder.
    const TDeployTarget where{
        hasTarget ? QFileInfo(target).absoluteFilePath() : ExecutablesFolder(projectDir, settings.CopyPath),
        multi || settings.MultiCopy};

    TCliLog log;
    TCliPrompter ask;
    const TDeployCounts n = DeployLanguages(langs, where, CliCompileEnv(), log, ask);
    return QFileInfo(where.Folder).isDir() && n.Failed == 0 ? ecOk : ecFailed;
}

}  // namespace cli
