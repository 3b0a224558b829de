// SPDX-License-Identifier: MIT
// wordmill-cli stats: the statistics of translations, for build servers: one file in full, several
// files or a whole project as one row each, and a completeness gate.
#include "cli/Commands.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "workbench/PoStatistics.h"
#include "workbench/ProjectLanguages.h"
#include "workbench/ProjectLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace cli {

namespace {

// Collects one row for each translation, fills the rows with statistics, prints them as full text,
// a table or JSON, and then derives the exit code. Rows come from the files named or from
// ProjectRows. A file that cannot be read is reported and left out, and the others are still
// printed. A project's missing translation stays in the list with its counts at their defaults, so
// that the output and the final check both see it.
struct TStatsRow {
    QString File;
    QString Language;  // with --project
    QString Domain;    // with --project
    bool Missing = false;  // a language of the project without this translation yet
    TPoStatistics Stats;
};

// The rows of a project: each language in list order, its domain's translation first, then the
// translations of any other text domain in its folder.
QList<TStatsRow> ProjectRows(const QString& dir, const QString& codes) {
    const TCliProject project = LoadCliProject(dir, codes);
    const QString domain = DomainName(project.Settings);
    QList<TStatsRow> rows;
    for (const TProjectLanguageRef& lang : project.Languages) {
        const QString main = TranslationFile(lang.TranslationDir, domain);
        // The main translation gets a row even when its file does not exist; the flag keeps
        // RunStats from trying to read it.
        rows.append({main, lang.Code, domain, !QFileInfo::exists(main), {}});
        QStringList others = QDir(lang.TranslationDir).entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name);
        for (const QString& name : others) {
            const QString file = QDir(lang.TranslationDir).filePath(name);
            // The listing finds the main translation as well, if it exists; without this check it
            // would be counted twice.
            if (QFileInfo(file).absoluteFilePath() == QFileInfo(main).absoluteFilePath()) continue;
            // Only the last suffix is cut off, so "my.app.po" gives the domain "my.app".
            rows.append({file, lang.Code, QFileInfo(name).completeBaseName(), false, {}});
        }
    }
    return rows;
}

// Translated share below the gate, compared exactly: 95 passes 19 of 20, not 18.99 of 20.
bool Below(const TPoStatistics& s, double percent) {
    // Multiplied out instead of divided, so no rounded percentage decides: 949 of 1000 at 95
    // compares 94900 with 95000 and is below. A file without entries is never below the gate.
    return s.Entries > 0 && double(s.Translated) * 100.0 < percent * double(s.Entries);
}

void PrintFull(const TStatsRow& row) {
    const TPoStatistics& s = row.Stats;
    Out(_("File:") + u' ' + row.File);
    Out(_("Number of entries:") + u' ' + QString::number(s.Entries));
    Out(_("Translated:") + u' ' + StatCountText(s.Translated, s.Entries));
    Out(_("Not translated:") + u' ' + StatCountText(s.Untranslated, s.Entries));
    Out(_("Needs revision:") + u' ' + QString::number(s.Fuzzy));
    Out(_("Number of characters:"));
    // The text parts its lines with CR LF; each goes out as a line of its own, without a stray CR.
    for (const QString& line : StatCharsText(s).split(QStringLiteral("\r\n"))) Out(line);
    Out(_("Header:"));
    for (const auto& header : s.HeaderRows) Out(header.first + u' ' + header.second);
}

// The "incomplete" value does not depend on --fail-under: a row can carry true while the command
// still passes its gate.
QJsonObject JsonRow(const TStatsRow& row) {
    const TPoStatistics& s = row.Stats;
    QJsonObject o{{QStringLiteral("file"), row.File},
                  {QStringLiteral("entries"), s.Entries},
                  {QStringLiteral("translated"), s.Translated},
                  {QStringLiteral("fuzzy"), s.Fuzzy},
                  {QStringLiteral("untranslated"), s.Untranslated},
                  {QStringLiteral("percent"), StatPercent(s.Translated, s.Entries)},
                  {QStringLiteral("incomplete"), row.Missing || s.InComplete()}};
    // Files named on the command line have no language, so their objects lack these three keys.
    if (!row.Language.isEmpty()) {
        o.insert(QStringLiteral("language"), row.Language);
        o.insert(QStringLiteral("domain"), row.Domain);
        o.insert(QStringLiteral("missing"), row.Missing);
    }
    return o;
}

}  // namespace

int RunStats(const QStringList& args) {
    ArgReader reader(args);
    QString project, codes, format = QStringLiteral("text"), failUnder;
    const bool hasProject = reader.Value(QStringLiteral("--project"), project);
    reader.Value(QStringLiteral("--lang"), codes);
    reader.Value(QStringLiteral("--format"), format);
    const bool gate = reader.Value(QStringLiteral("--fail-under"), failUnder);
    const QStringList files = reader.Positional();
    // The two sides are equal when both kinds of input are given and when neither is; exactly one
    // is accepted.
    if (hasProject == !files.isEmpty()) throw UsageError{_("Give PO files or --project with the project directory.")};
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        throw UsageError{SafeFormat(_("--format takes text or json, not \"%s\"."), {format})};
    bool ok = !gate;
    const double percent = gate ? failUnder.toDouble(&ok) : 0.0;
    if (!ok || percent < 0 || percent > 100)
        throw UsageError{SafeFormat(_("--fail-under takes a percentage from 0 to 100, not \"%s\"."), {failUnder})};

    QList<TStatsRow> rows;
    if (hasProject)
        rows = ProjectRows(project, codes);
    else
        for (const QString& f : files) rows.append({f, {}, {}, false, {}});

    bool failed = false;
    QList<TStatsRow> read;
    for (TStatsRow& row : rows) {
        if (!row.Missing) {
            if (!RequireInputFile(row.File)) {
                // Remembered instead of returned at once, so one unreadable file does not hide the
                // results of the rest.
                failed = true;
                continue;
            }
            try {
                row.Stats = ReadStatistics(row.File);
            } catch (const EStatError& e) {
                // A script that checks many files needs the file named, not only the line.
                Err(e.Message.contains(row.File) ? e.Message : row.File + QStringLiteral(": ") + e.Message);
                failed = true;
                continue;
            }
        }
        read.append(row);
    }

    if (format == QLatin1String("json")) {
        QJsonArray array;
        for (const TStatsRow& row : read) array.append(JsonRow(row));
        // The indented JSON ends with a line end of its own, which is trimmed before printing.
        Out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)).trimmed());
    } else if (!hasProject && files.size() == 1) {
        // The list is empty if the single file could not be read, and first() needs an element.
        if (!read.isEmpty()) PrintFull(read.first());
    } else {
        // One row each: the counts, then what the row is.
        Out(_("Translated\tNeeds revision\tNot translated\tPercent\tFile"));
        for (const TStatsRow& row : read) {
            const TPoStatistics& s = row.Stats;
            QString what = row.Language.isEmpty() ? row.File
                                                  : row.Language + u' ' + row.Domain + QStringLiteral(": ") + row.File;
            if (row.Missing) what += u' ' + _("(not made yet)");
            // The name goes in with the last arg(): a "%1" within a file name would otherwise be
            // filled by a later call.
            Out(QStringLiteral("%1\t%2\t%3\t%4%\t%5")
                    .arg(s.Translated).arg(s.Fuzzy).arg(s.Untranslated).arg(StatPercent(s.Translated, s.Entries)).arg(what));
        }
    }

    // A read failure outranks incompleteness: with one unreadable and one unfinished file the
    // result is ecFailed.
    if (failed) return ecFailed;
    // With a gate, a half-translated file passes at 50, but a missing translation fails even at 0.
    // Without one, any incomplete row is enough.
    for (const TStatsRow& row : read)
        if (gate ? row.Missing || Below(row.Stats, percent) : row.Missing || row.Stats.InComplete()) return ecIncomplete;
    return ecOk;
}

}  // namespace cli
