// SPDX-License-Identifier: MIT
// wordmill-cli check: the quality gate a build server runs on translations before a release.
#include "cli/Commands.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoCheck.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// Gives one compact object per report, so the output is one JSON document per line and not an
// array. Line breaks inside the texts are escaped and cannot split a record.
QString JsonLine(const TCheckReport& r) {
    const QJsonObject o{
        {QStringLiteral("file"), r.File},
        {QStringLiteral("line"), r.Line},
        {QStringLiteral("severity"),
         r.Severity == TCheckSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning")},
        {QStringLiteral("check"), r.Check},
        {QStringLiteral("text"), r.Text},
        {QStringLiteral("msgid"), r.MsgId},
        {QStringLiteral("msgstr"), r.MsgStr}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace

// Checks the whole command line before the first file is read, so a usage error never follows half
// a report.
int RunCheck(const QStringList& args) {
    ArgReader reader(args);
    const bool strict = reader.Flag(QStringLiteral("--strict"));
    QString only, format = QStringLiteral("text");
    reader.Value(QStringLiteral("--only"), only);
    reader.Value(QStringLiteral("--format"), format);
    const QStringList files = reader.Positional();
    if (files.isEmpty()) throw UsageError{_("At least one PO file is needed.")};
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        throw UsageError{SafeFormat(_("--format takes text or json, not \"%s\"."), {format})};
    const QStringList checks = only.split(u',', Qt::SkipEmptyParts);
    for (const QString& c : checks)
        if (!CheckNames().contains(c))
            throw UsageError{SafeFormat(_("Unknown check \"%s\"; the checks are: %s"),
                                        {c, CheckNames().join(QStringLiteral(", "))})};
    // A value such as "," is given but leaves no name after the split; unrefused, it would reach
    // CheckFile as the same empty list a run without --only passes.
    if (!only.isNull() && checks.isEmpty()) throw UsageError{_("--only needs at least one check.")};

    bool unreadable = false;
    TCheckCounts total;
    for (const QString& file : files) {
        std::vector<TCheckReport> reports;
        // A file that cannot be read does not end the run: the remaining files are still checked,
        // and the failure is kept for the exit status.
        try {
            reports = CheckFile(file, checks);
        } catch (const EPoError& e) {
            // The file name is put in front only where the message does not hold it already.
            Err(e.Message.contains(file) ? e.Message : file + QStringLiteral(": ") + e.Message);
            unreadable = true;
            continue;
        }
        for (const TCheckReport& r : reports)
            Out(format == QLatin1String("json") ? JsonLine(r) : ReportLine(r));
        const TCheckCounts n = CountReports(reports);
        total.Errors += n.Errors;
        total.Warnings += n.Warnings;
    }
    // The totals go to stderr, which leaves stdout to the reports alone.
    if (format == QLatin1String("text"))
        Err(SafeFormat(_("%u errors, %u warnings"), {total.Errors, total.Warnings}));
    // An unreadable file outranks what the checks found: with three errors elsewhere the status is
    // still 1, not 4. Two warnings and no error give 0, or 4 under --strict.
    if (unreadable) return ecFailed;
    return total.Errors > 0 || (strict && total.Warnings > 0) ? ecCheckFailed : ecOk;
}

}  // namespace cli
