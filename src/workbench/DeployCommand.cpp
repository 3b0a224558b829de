// SPDX-License-Identifier: MIT
#include "workbench/DeployCommand.h"

#include "common/FileUtils.h"
#include "common/MoFile.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/Translate.h"
#include "platform/ExecuteApp.h"
#include "platform/FileSystem.h"
#include "workbench/ProjectLayout.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

bool CompileToMo(const QString& poFile, const QString& dir, const TCompileEnv& env, TCommandLog& log,
                 TPrompter& prompter) {
    const auto fail = [&](const QString& message, const QStringList& output) {
        if (env.Failed)
            env.Failed(message, output);
        else
            prompter.Error(QString(), message);
        log.ErrorLine(SafeFormat(_("  *** Error compiling to MO file: %s"), {poFile}));
        return false;
    };
    // Said as it is: a language never merged has no translation, and the tool may be missing.
    if (!QFileInfo(poFile).isFile()) return fail(SafeFormat(_("File not found: %s"), {poFile}), {});
    const QString toolName = QStringLiteral("msgfmt");
    const QString program = platform::FindConsoleTool(toolName, env.ProgramFolder);
    if (program.isEmpty())
        return fail(SafeFormat(_("%s was found neither beside the program (%s) nor on PATH."),
                               {toolName, QDir::toNativeSeparators(env.ProgramFolder)}),
                    {});
    const QString moFile = CompiledFile(poFile);
    // The compiler writes into a hidden temporary beside the MO file, which takes the MO file's name
    // only once it reads back whole: a link planted at that name is replaced, never written through.
    TReplaceOptions own;
    own.FollowLink = false;
    std::unique_ptr<AtomicFile> mo;
    // The compiler takes a byte order mark for a syntax error: it reads a copy without the mark, and
    // the translation itself stays as it is.
    std::unique_ptr<AtomicFile> withoutMark;
    QString input = poFile;
    try {
        mo = std::make_unique<AtomicFile>(moFile, own);
        if (HasUtf8Bom(poFile) == -1) {
            TReplaceOptions scratch;
            scratch.RefuseReadOnly = false;
            withoutMark = std::make_unique<AtomicFile>(poFile, scratch);
            const QByteArray text = ReadFileBytes(poFile).sliced(3);
            if (const int error = withoutMark->Write(text.constData(), text.size()))
                throw EExtFileStreamError(SafeFormat(_("Error writing to \"%s\""), {withoutMark->TempName()}) +
                                              QStringLiteral(". ") + SystemErrorText(error),
                                          error);
            input = withoutMark->TempName();
        }
    } catch (const EExtFileStreamError& e) {
        return fail(e.Message(), {});
    }
    QStringList output;
    const int result =
        platform::RunConsoleApp(program, {input, QStringLiteral("-o"), mo->TempName()}, dir, &output,
                                platform::ConsoleAppWaitPeriods(QFileInfo(poFile).size()));
    // The compiler's messages name the files the user knows.
    for (QString& line : output) line.replace(input, poFile).replace(mo->TempName(), moFile);
    if (env.ErrorOutput && result != platform::ConsoleAppTimeout) *env.ErrorOutput = output;
    if (result != 0) {
        const QString message =
            result < 0 ? SafeFormat(_("Execution of \"%s\" failed:"), {program}) + u'\n' + ConsoleAppErrorText(result)
                       : SafeFormat(_("Compiling to MO file failed:\r\n\"%s\" reports exitcode %u"), {program, result});
        return fail(message, result == platform::ConsoleAppTimeout ? QStringList() : output);
    }
    // A compiler that ran out of disk space may still exit 0 with a cut file.
    QByteArray bytes;
    int error = mo->ReadBack(bytes);
    if (error == 0) {
        try {
            TMoFile().LoadFromData(bytes, moFile);
        } catch (const EMoFileError& e) {
            return fail(SafeFormat(_("%s wrote a MO file that cannot be read; the previous one stays."), {program}) +
                            u'\n' + e.Message(),
                        output);
        }
        error = mo->Commit();
    }
    if (error != 0)
        return fail(SafeFormat(_("Cannot create file \"%s\". %s"), {moFile, SystemErrorText(error)}), output);
    log.Line(SafeFormat(_("Compiled to MO file: %s"), {moFile}));
    return true;
}

QString DeploySubDir(const QString& code) {
    return QStringLiteral("locale/") + code + QStringLiteral("/LC_MESSAGES/");
}

bool CopyToLocaleDirs(const QString& dir, const QString& sub, const QString& mo, int& errors, int& copies,
                      TCommandLog& log) {
    bool result = true;
    // Links to folders are not followed: a loop must not make the walk endless.
    const QFileInfoList subDirs =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    // A folder whose name is not UTF-8 cannot be reached by name: its locale folders go without.
    for (const QString& name : platform::UndecodableEntries(dir, true)) {
        log.ErrorLine(QStringLiteral("  *** ") + InvalidFileNameText(SetDirName(dir) + name));
        ++errors;
        result = false;
    }
    for (const QFileInfo& d : subDirs) {
        // Every folder gets its copy, whatever happened in the ones before.
        const bool done = CopyToLocaleDirs(d.filePath(), sub, mo, errors, copies, log);
        result = result && done;
    }
    const QString withDelimiter = SetDirName(dir);
    if (withDelimiter.endsWith(u'/' + sub, Qt::CaseInsensitive)) {
        log.Line(QStringLiteral("  ==> ") + withDelimiter);
        const QString dest = withDelimiter + QFileInfo(mo).fileName();
        try {
            CopyFileTS(mo, dest);
            ++copies;
        } catch (const EExtFileStreamError& e) {
            log.ErrorLine(_("  *** Error copying file:") + QStringLiteral("      ") + dest);
            log.ErrorLine(QStringLiteral("  ") + e.Message());
            ++errors;
            return false;
        }
    }
    return result;
}

bool MoFileIsCurrent(const QString& translationFile) {
    const QString mo = CompiledFile(translationFile);
    // Only a MO file written after its translation holds it: one of the same instant (a file system
    // that keeps whole seconds, or a translation changed right after the compile) is compiled again,
    // as is one that cannot be read (cut by a full disk). It is never shipped as it is.
    return IsFileNewer(mo, translationFile) && IsReadableMo(mo);
}

bool CopyMoFile(const QString& translationFile, const QString& code, const TDeployTarget& target,
                const TCompileEnv& env, int& copies, int& errors, TCommandLog& log, TPrompter& prompter,
                int* notCompiled) {
    const QString mo = CompiledFile(translationFile);
    const QString dir = QFileInfo(translationFile).path();
    bool ok = MoFileIsCurrent(translationFile) || CompileToMo(translationFile, dir, env, log, prompter);
    if (!ok && notCompiled) ++*notCompiled;
    if (ok) {
        log.Line(SafeFormat(_("Copying MO file %s"), {mo}));
        const QString sub = DeploySubDir(code);
        if (!target.Multi) {
            const QString folder = SetDirName(target.Folder) + sub;
            QDir().mkpath(folder);
            if (QFileInfo::exists(mo)) {
                const QString dest = folder + QFileInfo(mo).fileName();
                log.Line(QStringLiteral("  ==> ") + dest);
                try {
                    CopyFileTS(mo, dest);
                    ++copies;
                    ok = true;
                } catch (const EExtFileStreamError& e) {
                    log.ErrorLine(_("  *** Error copying file:") + QStringLiteral("  ") + e.Message());
                    ++errors;
                    ok = false;
                }
            } else {
                log.ErrorLine(_("  *** Error file not found:") + QStringLiteral("      ") + mo);
                ok = false;
            }
        } else {
            ok = CopyToLocaleDirs(target.Folder, sub, mo, errors, copies, log);
        }
    }
    log.Status(ok ? _("MO file was copied") : _("Copying of MO file failed"));
    return ok;
}

TDeployCounts DeployLanguages(const QList<TDeployLanguage>& languages, const TDeployTarget& target,
                              const TCompileEnv& env, TCommandLog& log, TPrompter& prompter) {
    TDeployCounts n;
    if (platform::IsMangledName(target.Folder)) {
        // Folders made under that name would be other folders than the user's.
        prompter.Error(QString(), InvalidFileNameText(target.Folder));
    } else if (!QFileInfo(target.Folder).isDir()) {
        prompter.Error(QString(), _("Folder for executables not found: ") + target.Folder);
    } else {
        for (const TDeployLanguage& lang : languages) {
            if (!CopyMoFile(lang.TranslationFile, lang.Code, target, env, n.Copies, n.Errors, log, prompter,
                            &n.NotCompiled))
                ++n.Failed;
            ++n.Processed;
        }
        // A count line without the failed compile would read as a success.
        log.Status(n.Processed < 1      ? _("No files processed")
                   : n.NotCompiled > 0 ? SafeFormat(_("%u files processed (%u copies - %u errors - compiling failed for %u)"),
                                                    {n.Processed, n.Copies, n.Errors, n.NotCompiled})
                                       : SafeFormat(_("%u files processed (%u copies - %u errors)"),
                                                    {n.Processed, n.Copies, n.Errors}));
    }
    log.Line(QString());
    return n;
}
