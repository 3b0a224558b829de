// SPDX-License-Identifier: MIT
// wordmill-cli check: the quality gate a build server runs on translations before a release, with
// reports in the forms CI systems read.
#include "cli/Commands.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlVersion.h"
#include "po/PoBaseline.h"
#include "po/PoCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <thread>
#include <optional>

namespace cli {

namespace {

// The values --format accepts, in the order the usage error lists them. RunCheck picks the writer
// by comparing with these same strings, and one without a branch there would fall through to the
// plain text lines.
const QStringList kFormats = {QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("github"),
                              QStringLiteral("gitlab"), QStringLiteral("sarif")};

// The JSON, GitHub and SARIF forms share these two words, since both GitHub's commands and SARIF's
// levels know them. GitLab has a severity scale of its own and maps it separately.
QString SeverityName(const TCheckReport& r) {
    return r.Severity == TCheckSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

// One finding becomes one self-contained JSON object, so a reader can take the output line by
// line.
QString JsonLine(const TCheckReport& r) {
    const QJsonObject o{{QStringLiteral("file"), r.File},       {QStringLiteral("line"), r.Line},
                        {QStringLiteral("severity"), SeverityName(r)}, {QStringLiteral("check"), r.Check},
                        {QStringLiteral("text"), r.Text},       {QStringLiteral("msgid"), r.MsgId},
                        {QStringLiteral("msgstr"), r.MsgStr}, {QStringLiteral("fingerprint"), ReportFingerprint(r, r.File)}};
    // Compact form holds no line breaks, and a line break inside a text is escaped by JSON, so the
    // object stays on one line.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A workflow command of GitHub Actions: "::error file=F,line=L,title=T::MESSAGE", with the
// characters that would end a value or the command percent-encoded.
QString GithubLine(const TCheckReport& r) {
    // The percent sign goes first: encoded later, it would also hit the percent signs that the
    // other two replacements bring in, and a line break would arrive as "%250A".
    const auto data = [](QString s) {
        return s.replace(u'%', QStringLiteral("%25")).replace(u'\r', QStringLiteral("%0D")).replace(u'\n', QStringLiteral("%0A"));
    };
    // Properties are separated by commas and end at a colon, so these two are encoded on top of
    // what data does. "a,b:50%" becomes "a%2Cb%3A50%25". The message itself may keep both
    // characters.
    const auto property = [&](const QString& s) {
        return data(s).replace(u':', QStringLiteral("%3A")).replace(u',', QStringLiteral("%2C"));
    };
    // The five values go in through a single arg call, which replaces the markers in one pass.
    // Chained calls would take an encoded "%3A" in a file name for marker 3.
    return QStringLiteral("::%1 file=%2,line=%3,title=%4::%5")
        .arg(SeverityName(r), property(r.File), QString::number(r.Line), property(r.Check), data(r.Text));
}

// GitLab's Code Quality report: one JSON array of findings.
QByteArray GitlabReport(const std::vector<TCheckReport>& reports) {
    // With no findings this still gives an empty array, which is a valid report.
    QJsonArray findings;
    for (const TCheckReport& r : reports)
        findings.append(QJsonObject{
            {QStringLiteral("description"), r.Text},
            {QStringLiteral("check_name"), r.Check},
            {QStringLiteral("fingerprint"), ReportFingerprint(r, r.File)},
            {QStringLiteral("severity"),
             r.Severity == TCheckSeverity::Error ? QStringLiteral("critical") : QStringLiteral("minor")},
            {QStringLiteral("location"),
             QJsonObject{{QStringLiteral("path"), r.File},
                         {QStringLiteral("lines"), QJsonObject{{QStringLiteral("begin"), r.Line}}}}}});
    return QJsonDocument(findings).toJson(QJsonDocument::Indented);
}

// A file name as a URI reference: relative names stay relative (to the folder the check ran in).
QString FileUri(const QString& file) {
    // An absolute name becomes a file: URL, with characters a URI can't hold encoded.
    if (QFileInfo(file).isAbsolute()) return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    // The slash is exempt from encoding so that the folders stay readable as a path: "po/de at.po"
    // gives "po/de%20at.po".
    return QString::fromLatin1(QUrl::toPercentEncoding(QDir::fromNativeSeparators(file), "/"));
}

// SARIF 2.1.0: one run of the tool, a rule per check, a result per finding.
QByteArray SarifReport(const std::vector<TCheckReport>& reports) {
    // The rules follow the order of CheckNames(), and each result's ruleIndex is a position in
    // that same list. Filtering or sorting one without the other would point results at the wrong
    // rule.
    QJsonArray rules;
    for (const QString& name : CheckNames())
        rules.append(QJsonObject{{QStringLiteral("id"), name},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("defaultConfiguration"),
                                  QJsonObject{{QStringLiteral("level"), IsErrorCheck(name) ? QStringLiteral("error")
                                                                                           : QStringLiteral("warning")}}}});
    QJsonArray results;
    for (const TCheckReport& r : reports) {
        QJsonObject physical{{QStringLiteral("artifactLocation"), QJsonObject{{QStringLiteral("uri"), FileUri(r.File)}}}};
        // SARIF counts lines from 1, so a finding without a line number names just its file and
        // has no region.
        if (r.Line > 0) physical.insert(QStringLiteral("region"), QJsonObject{{QStringLiteral("startLine"), r.Line}});
        results.append(QJsonObject{
            {QStringLiteral("ruleId"), r.Check},
            {QStringLiteral("ruleIndex"), int(CheckNames().indexOf(r.Check))},
            {QStringLiteral("level"), SeverityName(r)},
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("text"), r.Text}}},
            {QStringLiteral("locations"), QJsonArray{QJsonObject{{QStringLiteral("physicalLocation"), physical}}}},
            {QStringLiteral("partialFingerprints"),
             QJsonObject{{QStringLiteral("wordmillFinding/v1"), ReportFingerprint(r, r.File)}}}});
    }
    const QJsonObject driver{{QStringLiteral("name"), QStringLiteral("wordmill-cli")},
                             {QStringLiteral("version"), QStringLiteral(WM_VERSION_STRING)},
                             {QStringLiteral("rules"), rules}};
    const QJsonObject log{{QStringLiteral("$schema"), QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json")},
                          {QStringLiteral("version"), QStringLiteral("2.1.0")},
                          {QStringLiteral("runs"), QJsonArray{QJsonObject{
                                                       {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
                                                       {QStringLiteral("results"), results}}}}};
    return QJsonDocument(log).toJson(QJsonDocument::Indented);
}

}  // namespace

// Runs in stages: options, baseline, parallel checking, baseline writing or filtering, report,
// exit status. Reports go to stdout, while the summary and failures go to stderr, so redirected
// output holds just the report.
int RunCheck(const QStringList& args) {
    ArgReader reader(args);
    const bool strict = reader.Flag(QStringLiteral("--strict"));
    QString only, format = QStringLiteral("text"), baselineFile, writeBaseline;
    reader.Value(QStringLiteral("--only"), only);
    reader.Value(QStringLiteral("--format"), format);
    reader.Value(QStringLiteral("--baseline"), baselineFile);
    reader.Value(QStringLiteral("--write-baseline"), writeBaseline);
    // Comes after the options have been consumed, because an option still left over here is a
    // usage error.
    const QStringList files = reader.Positional();
    if (files.isEmpty()) throw UsageError{_("At least one PO file is needed.")};
    if (!kFormats.contains(format))
        throw UsageError{SafeFormat(_("--format takes one of %s, not \"%s\"."), {kFormats.join(QStringLiteral(", ")), format})};
    const QStringList checks = only.split(u',', Qt::SkipEmptyParts);
    for (const QString& c : checks)
        if (!CheckNames().contains(c))
            throw UsageError{SafeFormat(_("Unknown check \"%s\"; the checks are: %s"),
                                        {c, CheckNames().join(QStringLiteral(", "))})};
    // "--only ," names no check at all. It is refused here because an empty list is also what
    // CheckFile gets when --only is absent.
    if (!only.isNull() && checks.isEmpty()) throw UsageError{_("--only needs at least one check.")};
    if (!baselineFile.isEmpty() && !writeBaseline.isEmpty())
        throw UsageError{_("--baseline and --write-baseline exclude each other.")};

    // Read before the checking starts, so a baseline that can't be read ends the command without
    // the work being done first.
    std::optional<TCheckBaseline> baseline;
    if (!baselineFile.isEmpty()) {
        try {
            baseline = TCheckBaseline::Read(baselineFile);
        } catch (const EPoError& e) {
            Err(e.Message);
            return ecFailed;
        }
    }

    // The files are checked side by side, as many at once as there are cores; what each found is
    // reported in the order the files were named.
    struct TFileResult {
        std::vector<TCheckReport> reports;
        QString refused;  // why the file cannot be read
    };
    // Sized in full before the threads start. Each thread writes just the elements whose index it
    // drew, so the vector needs no lock and never moves.
    std::vector<TFileResult> results(size_t(files.size()));
    TSiblingTexts siblings;  // shared: the files of one project are one another's siblings
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // The atomic increment hands every index to exactly one thread. A thread that finishes a
        // short file draws the next one at once, and stops when the index reaches the number of
        // files.
        for (qsizetype i = next++; i < files.size(); i = next++) {
            const QString& file = files[i];
            try {
                results[size_t(i)].reports = CheckFile(file, checks, &siblings);
            } catch (const EPoError& e) {
                // The file name is put in front unless the message already has it, so the user can
                // tell which of several files was refused.
                results[size_t(i)].refused = e.Message.contains(file) ? e.Message : file + QStringLiteral(": ") + e.Message;
            }
        }
    };
    std::vector<std::thread> workers;
    // One less than the wanted number, as the calling thread works too: 3 files on 8 cores give 2
    // extra threads, and a single file gives none.
    const qsizetype threads = std::min<qsizetype>(files.size(), std::max(1, QThread::idealThreadCount())) - 1;
    for (qsizetype t = 0; t < threads; ++t) workers.emplace_back(work);
    work();
    // The results may be read only after the joins, which wait for the last file and make the
    // other threads' writes visible here.
    for (std::thread& w : workers) w.join();

    int unreadable = 0;
    std::vector<TCheckReport> all;
    for (TFileResult& r : results) {
        if (!r.refused.isEmpty()) {
            Err(r.refused);
            ++unreadable;
        }
        // A refused file adds nothing, since its reports were never assigned.
        all.insert(all.end(), r.reports.begin(), r.reports.end());
    }

    if (!writeBaseline.isEmpty()) {
        // Only warnings can be accepted: an error is refused by msgfmt whatever a review decided.
        std::vector<TCheckReport> warnings;
        for (const TCheckReport& r : all)
            if (r.Severity == TCheckSeverity::Warning) warnings.push_back(r);
        try {
            TCheckBaseline::Write(writeBaseline, warnings);
        } catch (const EPoError& e) {
            Err(e.Message);
            return ecFailed;
        }
        Err(SafeFormat(_("%u warnings recorded in \"%s\""), {int(warnings.size()), writeBaseline}));
    }

    int accepted = 0;
    if (baseline) {
        std::vector<TCheckReport> errors, warnings;
        // Errors are set aside first, so the baseline is applied to warnings alone.
        for (const TCheckReport& r : all) (r.Severity == TCheckSeverity::Error ? errors : warnings).push_back(r);
        accepted = baseline->Filter(warnings);
        all = std::move(errors);
        all.insert(all.end(), warnings.begin(), warnings.end());
        std::stable_sort(all.begin(), all.end(), [&](const TCheckReport& a, const TCheckReport& b) {
            return a.File != b.File ? files.indexOf(a.File) < files.indexOf(b.File) : a.Line < b.Line;
        });
    }

    // GitLab and SARIF need one document for the whole run, while the other formats print one line
    // per finding. The document's closing line break is trimmed because Out ends the line itself.
    if (format == QLatin1String("gitlab"))
        Out(QString::fromUtf8(GitlabReport(all)).trimmed());
    else if (format == QLatin1String("sarif"))
        Out(QString::fromUtf8(SarifReport(all)).trimmed());
    else
        for (const TCheckReport& r : all)
            Out(format == QLatin1String("json") ? JsonLine(r) : format == QLatin1String("github") ? GithubLine(r) : ReportLine(r));

    // Counted after the baseline was applied, so accepted warnings don't make --strict fail.
    const TCheckCounts total = CountReports(all);
    if (format == QLatin1String("text")) {
        QString summary = SafeFormat(_("%u errors, %u warnings"), {total.Errors, total.Warnings});
        if (baseline) summary += SafeFormat(_(" (%u accepted by the baseline)"), {accepted});
        // "0 errors" alone would read as a clean result for files that were never checked.
        if (unreadable > 0)
            summary += SafeFormat(NGetText(", %u file could not be read", ", %u files could not be read", unreadable),
                                  {unreadable});
        Err(summary);
    }
    // Takes precedence over the findings: a file that couldn't be read gives status 1 even when
    // others have errors.
    if (unreadable > 0) return ecFailed;
    // --strict has no effect when a baseline is written, since the warnings were just recorded.
    // Errors still give status 4.
    if (!writeBaseline.isEmpty()) return total.Errors > 0 ? ecCheckFailed : ecOk;
    // Two warnings and no errors give 0, or 4 with --strict.
    return total.Errors > 0 || (strict && total.Warnings > 0) ? ecCheckFailed : ecOk;
}

}  // namespace cli
