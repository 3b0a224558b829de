// SPDX-License-Identifier: MIT
#include "embed/EmbedCommand.h"

#include "common/LanguageCode.h"
#include "common/MoFile.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "embed/AssembleEngine.h"
#include "platform/Executables.h"

#include <QFileInfo>
#include <exception>

// Runs the embed command from folder check to status line. One TAssembleEngine carries the work:
// PrepareTranslations fills its file list, the user's first choice narrows that list, and
// EmbedInto then runs the same engine on each chosen executable, changing just exefilename. The
// list must therefore be ready before EmbedInto is called. A result of -1 means the command ended
// early, while 0 can also mean that embedding failed for each chosen executable.
QStringList OfferedExecutables(const QString& folder) {
    return platform::EmbeddablePrograms(folder);
}

QStringList OfferedExecutables(const QString& folder, TPrompter& ask) {
    const QStringList programs = OfferedExecutables(folder);
    if (programs.isEmpty()) ask.Error(QString(), SafeFormat(_("No executables found in \"%s\""), {folder}));
    return programs;
}

QString ShownTranslationName(const QString& tableName) {
    return QString(tableName).replace(u'\\', PathDelim);
}

namespace {

// The runtime finds an embedded catalogue only under locale\<language>\LC_MESSAGES\: a .mo file
// elsewhere (the project's languages folder, say) would be carried along unused.
bool InRuntimeLayout(const QString& tableName) {
    const QStringList parts = tableName.split(u'\\');
    return parts.size() == 4 && parts[0].compare(u"locale", Qt::CaseInsensitive) == 0 && IsLanguageCode(parts[1]) &&
           parts[2].compare(u"LC_MESSAGES", Qt::CaseInsensitive) == 0;
}

}  // namespace

bool PrepareTranslations(TAssembleEngine& engine, TPrompter& ask) {
    engine.SetGnuGettextPatchCode();
    engine.filemask = QStringLiteral("*.mo");
    // A list cut short by a name that cannot be stored would embed less than the user saw.
    if (!engine.PrepareFileList()) {
        ask.Error(QString(), engine.RefusedNameMessage());
        return false;
    }
    for (const QString& name : engine.filelist.Texts())
        if (!InRuntimeLayout(name)) engine.SkipFile(name);
    if (engine.filelist.IsEmpty()) {
        ask.Error(QString(), _("No translations (.mo files) found"));
        return false;
    }
    return true;
}

bool TranslationsReadable(const TAssembleEngine& engine, TCommandLog& log) {
    // The runtime would find a cut or foreign file in the executable and load no translation at
    // all; the check is the one a compiled catalogue passes before deploy counts it.
    bool readable = true;
    for (int i = 0; i < engine.filelist.Count(); ++i) {
        QString why;
        if (IsReadableMo(engine.basedirectory() + engine.filelist.Info(i).path, &why)) continue;
        if (readable) log.ErrorLine(_("  *** Error on embedding translations:"));
        log.ErrorLine(QStringLiteral("  ") + why);
        readable = false;
    }
    return readable;
}

// exeFiles and names run in parallel, so names needs an entry for each index of exeFiles. A
// failure is logged and the loop goes on: three files with one failure give 2.
int EmbedInto(TAssembleEngine& engine, const QStringList& exeFiles, const QStringList& names,
              TCommandLog& log) {
    int count = 0;
    for (qsizetype i = 0; i < exeFiles.size(); ++i) {
        log.Line(SafeFormat(_("Embedding translation in %s"), {names[i]}));
        engine.exefilename = exeFiles[i];
        try {
            engine.Execute();
            ++count;
        } catch (const std::exception& e) {
            log.ErrorLine(_("  *** Error on embedding translations:"));
            // EAssembleError builds its what() text with toStdString(), which yields UTF-8, hence
            // fromUtf8.
            log.ErrorLine(QStringLiteral("  ") + QString::fromUtf8(e.what()));
        }
    }
    return count;
}

void ReportProcessed(int count, TCommandLog& log) {
    log.Status(count < 1 ? _("No files processed")
                         : SafeFormat(NGetText("%u file processed", "%u files processed", count), {count}));
}

namespace {

// The command from the scan to the last executable; -1 when it ended before the executables
// were confirmed.
int ChooseAndEmbed(const QString& folder, TCommandLog& log, TPrompter& ask, TItemChooser& choose) {
    TAssembleEngine engine(folder);
    if (!PrepareTranslations(engine, ask)) return -1;

    const QStringList translations = engine.filelist.Texts();
    QStringList shown;
    for (const QString& name : translations) shown << ShownTranslationName(name);
    QList<bool> selected(translations.size(), true);
    if (!choose.ChooseItems(_("Embed translations"),
                            _("Select the translations you want to embed into your executables"), folder,
                            shown, selected))
        return -1;
    for (qsizetype i = 0; i < translations.size(); ++i)
        if (!selected[i]) engine.SkipFile(translations[i]);
    // An empty list would make the engine scan again and embed everything.
    if (engine.filelist.IsEmpty()) return -1;
    if (!TranslationsReadable(engine, log)) return -1;

    const QStringList programs = OfferedExecutables(folder, ask);
    if (programs.isEmpty()) return -1;
    QList<bool> chosen(programs.size(), true);
    if (!choose.ChooseItems(_("Executable files"),
                            _("Select all executables where you want to embed the translations"), folder,
                            programs, chosen))
        return -1;
    QStringList files;
    QStringList names;
    for (qsizetype i = 0; i < programs.size(); ++i) {
        if (!chosen[i]) continue;
        files << SetDirName(folder) + programs[i];
        names << programs[i];
    }
    return EmbedInto(engine, files, names, log);
}

}  // namespace

// A missing folder returns before any status line; a later cancel still reports, since
// ReportProcessed treats -1 like 0.
int EmbedTranslations(const QString& folder, TCommandLog& log, TPrompter& ask, TItemChooser& choose) {
    if (!QFileInfo(folder).isDir()) {
        ask.Error(QString(), _("Folder for executables not found: ") + folder);
        return -1;
    }
    const int count = ChooseAndEmbed(folder, log, ask, choose);
    ReportProcessed(count, log);
    log.Line(QString());
    return count;
}
