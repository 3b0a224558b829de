// SPDX-License-Identifier: MIT
#pragma once
// Bringing a translation up to date with its template, without a window: the merge itself (old
// translation + template -> new catalogue) and the whole command for one language of a project
// (paths, backup, merge record, then compile or edit).
#include "common/CommandIo.h"
#include "workbench/DeployCommand.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct TMergeOptions {
    bool AutoComments = false;  // keep the template's automatic comments and references
    bool Obsolete = false;      // keep translations whose msgid left the template as "#~" records
    bool Similar = false;       // accept a translation of a similar msgid, marked fuzzy
    int SimMeasure = 5;         // how alike a similar msgid must be, 4 to 12 (PoSimilarityThreshold)
    bool Previous = false;      // a similar match gets "#| msgid" lines with its old msgid
    // Header fields of the merged file; no language code keeps the translation's own.
    std::optional<QString> LanguageCode;
    QString Generator;
    bool NewTranslation = false;  // the translation was just made from the template: LF line ends
};

// How many template entries found what kind of match; for the log of a single merge.
struct TMergeCounts {
    int Exact = 0;
    int Fuzzy = 0;  // similar, returning or changed-plural matches
    int Untranslated = 0;
    int Obsolete = 0;  // "#~" records written
    int FormatMisfits = 0;  // translations made fuzzy because their format specifiers no longer fit
    // The translation's charset when the merged file had to be written as UTF-8 instead.
    QString WrittenAsUtf8;
    // Nothing changed: the merged translation is the one read, byte for byte, and is not written in
    // its own place (its revision date and generator stay too).
    bool UpToDate = false;
};

// The lines a merge adds to its log beside the counts: entries its format check made fuzzy, and a
// charset given up for UTF-8.
QStringList MergeNotes(const TMergeCounts& counts);

struct TReplaceOptions;

// A header text (the header entry's msgstr) whose Content-Type names Charset, every other line kept.
QString HeaderWithCharset(const QString& header, const QString& charset);

// Merges the translation Translation with the template Template into Output, which is written
// beside its name and renamed into place only when complete, by the rules of Replace when given
// (the version of Output read, its backup, read-only files). Translation and Template are only
// read. A translation the reader refuses is reported as "Error in line %u of file "%s": %s" and gives
// false with nothing written; a template that cannot be read, a refused template line, a message the
// template holds twice or a failed write leave as EPoError or EExtFileStreamError, with Output
// unchanged. The merged file takes the translation's charset and line ends; when that charset cannot
// hold the template's texts it is written as UTF-8 (Counts->WrittenAsUtf8 names the charset).
// TemplateText, when given, is the template's content read beforehand; Template then only names it.
// Entries that come out as they were are written as they were read; the revision date and the
// generator change only when something else did, and a translation merged into itself with nothing
// changed is not written at all (Counts->UpToDate).
bool MergeCatalogue(const QString& translation, const QString& templ, const QString& output,
                    const TMergeOptions& options, TPrompter& prompter, TMergeCounts* counts = nullptr,
                    const TReplaceOptions* replace = nullptr, const QByteArray* templateText = nullptr);

// Writes Base + ".ini", section "ggmerge": createbackup, MergeAutoComments, ObsoleteTranslations.
void WriteMergeRecord(const QString& base, bool autoComments, bool backup, bool obsolete);

// One language of a project.
struct TMergeJob {
    QString TemplateFile;    // the project's template
    // The template as read once for every language of one command, so that an extraction meanwhile
    // cannot give the languages different templates; none: TemplateFile is read.
    std::shared_ptr<const QByteArray> TemplateText;
    QString TranslationDir;  // with a trailing separator; created when missing
    QString Domain;
    QString LanguageName;  // for the log
    bool Backup = false;
    TMergeOptions Options;
    // Called with the merged translation instead of compiling it (the window's "edit after merging").
    std::function<void(const QString& translationFile)> Edit;
    // Called once the translation is merged, before it is compiled or edited; Created tells that this
    // merge made it (a new language, whose existing translations may be taken in here).
    std::function<void(const QString& translationFile, bool created)> AfterMerge;
    TCompileEnv Compile;
};

struct TMergeResult {
    bool Merged = false;
    bool Incomplete = false;  // the merged translation has untranslated or fuzzy entries
    bool Compiled = false;
};

// The merge of one language with its log lines and status texts, then the compile (or Edit). The
// old translation is never missing: a backup is a new name of it, and the merged file replaces the
// old one by one rename. A translation without any write bit ("%s is read-only; the merge was not
// written") or one another program changed during the merge is reported and left as it was; the
// translation keeps its permissions. Errors that stop the whole command (missing template, refused template line, duplicated
// msgid) leave as exceptions after the translation was left as it was.
TMergeResult MergeTranslation(const TMergeJob& job, TCommandLog& log, TPrompter& prompter);
