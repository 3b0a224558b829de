// SPDX-License-Identifier: MIT
// wordmill-cli merge: the workbench's "Merge translation with template" without its window, for one
// pair of files or for the languages of a project.
#include "cli/CliIo.h"
#include "cli/Commands.h"
#include "common/FileUtils.h"
#include "common/InitProg.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoParser.h"
#include "workbench/ExtractConfig.h"
#include "workbench/LanguageList.h"
#include "workbench/ExistingTranslations.h"
#include "workbench/MergeCommand.h"
#include "workbench/ProjectLanguages.h"
#include "workbench/ProjectLayout.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>
#include <stdexcept>

namespace cli {

TCompileEnv CliCompileEnv() {
    TCompileEnv env;
    env.ProgramFolder = QCoreApplication::applicationDirPath();
    // Called with a failure message and the output lines that belong to it; both go to stderr, the
    // output indented by two blanks below its message.
    env.Failed = [](const QString& message, const QStringList& output) {
        Err(message);
        for (const QString& line : output) Err(QStringLiteral("  ") + line);
    };
    return env;
}

QStringList CliLanguageNames() {
    return LoadLanguageNames(platform::DataFolders(), UiLanguage());
}

TCliProject LoadCliProject(const QString& dir, const QString& codes) {
    TCliProject project;
    project.Dir = CliProjectDir(dir);
    QStringList names = CliLanguageNames();
    project.Settings = LoadProjectSettings(project.Dir, names);
    // The window starts a new project with German; a command must not ship a language nobody chose.
    if (project.Settings.LanguagesDefaulted)
        throw std::runtime_error(
            SafeFormat(_("The project names no usable language: %s"), {ProjectSettingsFile(project.Dir)}).toStdString());
    // Codes the project lacks are collected here, so that one error names them all instead of
    // stopping at the first.
    QStringList unknown;
    // Empty parts are dropped: "de,,fr" gives "de" and "fr", and an empty text gives an empty
    // list, which selects every language of the project.
    const QStringList wanted = codes.split(u',', Qt::SkipEmptyParts);
    project.Languages = ProjectLanguages(project.Dir, project.Settings, names, wanted, unknown);
    if (!unknown.isEmpty())
        throw UsageError{SafeFormat(_("The project has no language \"%s\"."), {unknown.join(QStringLiteral(", "))})};
    return project;
}

// The path is made absolute before the check, so later steps do not depend on the working
// directory. The error shows the folder as the user typed it.
QString CliProjectDir(const QString& dir) {
    const QString projectDir = QFileInfo(dir).absoluteFilePath();
    if (!QFileInfo(projectDir).isDir())
        throw UsageError{SafeFormat(_("Project directory not found: %s"), {dir})};
    return projectDir;
}

namespace {

int MergeProject(const QString& dir, const QString& codes, bool importExisting) {
    const TCliProject project = LoadCliProject(dir, codes);
    const QString& projectDir = project.Dir;
    const TProjectSettings& settings = project.Settings;
    const QList<TProjectLanguageRef>& langs = project.Languages;
    // A missing template is the merge's own error; a FIFO or device must not be waited on.
    const QString templ = TemplateFile(projectDir, DomainName(settings));
    if (QFileInfo::exists(templ) && !RequireInputFile(templ)) return ecFailed;
    // Read once: every language is merged against the same template, whatever an extraction writes
    // meanwhile. A missing template stays the merge's own error.
    std::shared_ptr<const QByteArray> templateText;
    if (QFileInfo::exists(templ)) templateText = std::make_shared<const QByteArray>(ReadFileBytes(templ));
    TCliLog log;
    TCliPrompter ask;
    bool all = true;
    for (const TProjectLanguageRef& lang : langs) {
        TMergeJob job;
        job.TemplateFile = templ;
        job.TemplateText = templateText;
        job.TranslationDir = lang.TranslationDir;
        job.Domain = DomainName(settings);
        job.LanguageName = lang.Name;
        // The stored options are the language entry's option bits, as the window reads them.
        const quint32 word = quint32(lang.Options) * lwOptionsUnit;
        job.Backup = word & lwBackup;
        job.Options.AutoComments = word & lwAutoComments;
        job.Options.Obsolete = word & lwHistory;
        job.Options.Similar = settings.MergeSimilar;
        job.Options.SimMeasure = settings.SimMeasure;
        job.Options.Previous = settings.MergePrevious;
        job.Options.LanguageCode = lang.Code;
        job.Options.Generator = ProgramGeneratorName();
        job.Compile = CliCompileEnv();
        if (importExisting)
            job.AfterMerge = [&, dir = lang.TranslationDir](const QString& translation, bool created) {
                if (!created) return;
                const QStringList found = ExistingTranslations(projectDir, lang.Code, dir);
                if (!found.isEmpty()) TakeExistingTranslations(translation, found, log, ask);
            };
        // A catalogue or file error ends the command: the dispatcher prints it and exits 1.
        const TMergeResult result = MergeTranslation(job, log, ask);
        all = all && result.Merged && result.Compiled;
    }
    return all ? ecOk : ecFailed;
}

}  // namespace

int RunMerge(const QStringList& args) {
    ArgReader reader(args);
    QString project, codes, out, similar;
    const bool hasProject = reader.Value(QStringLiteral("--project"), project);
    const bool hasLang = reader.Value(QStringLiteral("--lang"), codes);
    const bool hasOut = reader.Value(QStringLiteral("-o"), out);
    const bool hasSimilar = reader.Value(QStringLiteral("--similar"), similar);
    TMergeOptions opt;
    opt.Obsolete = reader.Flag(QStringLiteral("--keep-obsolete"));
    // The template's references and extracted comments are kept, as msgmerge keeps them; the older
    // --keep-comments asks for what is now the default.
    const bool keepComments = reader.Flag(QStringLiteral("--keep-comments"));
    const bool dropComments = reader.Flag(QStringLiteral("--drop-comments"));
    opt.AutoComments = !dropComments;
    opt.Previous = reader.Flag(QStringLiteral("--previous"));
    const bool importExisting = reader.Flag(QStringLiteral("--import-existing"));
    const QStringList files = reader.Positional();
    if (hasProject) {
        if (!files.isEmpty() || hasOut || hasSimilar || opt.Obsolete || keepComments || dropComments || opt.Previous)
            throw UsageError{_("With --project the options come from the project's settings.")};
        return MergeProject(project, codes, importExisting);
    }
    if (importExisting) throw UsageError{_("--import-existing needs --project.")};
    if (hasLang) throw UsageError{_("--lang needs --project.")};
    if (keepComments && dropComments) throw UsageError{_("--keep-comments and --drop-comments exclude each other.")};
    if (files.size() != 2 || !hasOut || out.isEmpty())
        throw UsageError{_("The old translation, the template and -o with the output file are needed.")};
    if (hasSimilar) {
        bool number = false;
        opt.SimMeasure = similar.toInt(&number);
        if (!number || opt.SimMeasure < 4 || opt.SimMeasure > 12)
            throw UsageError{_("--similar takes a similarity measure from 4 to 12.")};
        opt.Similar = true;
    }
    // The old translation is only read: the result never goes in its place.
    if (QFileInfo(out).absoluteFilePath() == QFileInfo(files[0]).absoluteFilePath()
        || (QFileInfo::exists(out) && QFileInfo(out).canonicalFilePath() == QFileInfo(files[0]).canonicalFilePath()))
        throw UsageError{_("The output file must not be the old translation.")};
    opt.Generator = ProgramGeneratorName();

    if (!RequireInputFile(files[0]) || !RequireInputFile(files[1])) return ecFailed;
    TCliPrompter ask;
    TMergeCounts n;
    if (!MergeCatalogue(files[0], files[1], out, opt, ask, &n)) return ecFailed;
    Out(SafeFormat(_("%u translated, %u fuzzy, %u untranslated, %u obsolete"),
                   {n.Exact, n.Fuzzy, n.Untranslated, n.Obsolete}));
    for (const QString& line : MergeNotes(n)) Out(line);
    return ecOk;
}

}  // namespace cli
