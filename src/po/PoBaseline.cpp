// SPDX-License-Identifier: MIT
#include "po/PoBaseline.h"

#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Keeps a JSON list of accepted check reports, so that a later run can drop them and leave the new
// ones. Write stores each report with a fingerprint, Read and FromBytes load the file and count
// equal fingerprints, and Filter uses up those counts. Writing and filtering must both name a
// report's file through NameFrom against the baseline's own path, or the fingerprints would not
// match. The line number is stored but not hashed, so a finding that merely moves within its file
// stays accepted.
const QString kFormat = QStringLiteral("wordmill-check-baseline");

// The file of a report as the baseline names it: relative to the baseline's folder, so that the
// project checks the same from wherever it is run.
QString NameFrom(const QString& baselineFile, const QString& reportFile) {
    const QDir base = QFileInfo(baselineFile).absoluteDir();
    // With the baseline in /p/ci, a report on /p/po/de.po is named ../po/de.po.
    return QDir::fromNativeSeparators(base.relativeFilePath(QFileInfo(reportFile).absoluteFilePath()));
}

[[noreturn]] void NoBaseline(const QString& fileName, const QString& why) {
    throw EPoError(SafeFormat(_("\"%s\" is no check baseline: %s"), {fileName, why}));
}

}  // namespace

QString ReportFingerprint(const TCheckReport& r, const QString& fileName) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // These parts and their order belong to the file format: changing them would make the
    // fingerprints of existing baselines match nothing. The NUL after each part keeps "ab" and "c"
    // from hashing like "a" and "bc".
    for (const QString* part : {&fileName, &r.Check, &r.Text, &r.MsgId, &r.MsgStr}) {
        hash.addData(part->toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

TCheckBaseline TCheckBaseline::Read(const QString& fileName) {
    QByteArray bytes;
    try {
        bytes = ReadFileBytes(fileName);
    } catch (const EExtFileStreamError& e) {
        throw EPoError(e.Message());
    }
    return FromBytes(bytes, fileName);
}

TCheckBaseline TCheckBaseline::FromBytes(const QByteArray& bytes, const QString& fileName) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const int line = int(bytes.left(error.offset).count('\n')) + 1;
        throw EPoError(SafeFormat(_("Error in line %u of file \"%s\": %s"), {line, fileName, error.errorString()}));
    }
    // A document that is a list gives an empty object here and is then refused by the format test.
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        NoBaseline(fileName, SafeFormat(_("\"format\" is not \"%s\""), {kFormat}));
    // A missing or non-numeric version reads as 0 and is refused too.
    if (root.value(QStringLiteral("version")).toInt() != 1)
        NoBaseline(fileName, _("only version 1 is known"));
    const QJsonValue findings = root.value(QStringLiteral("findings"));
    if (!findings.isArray()) NoBaseline(fileName, _("\"findings\" is not a list"));
    TCheckBaseline baseline(fileName);
    for (const QJsonValue& f : findings.toArray()) {
        // An item that is no object gives an empty fingerprint, so the next test catches it as
        // well.
        const QString fingerprint = f.toObject().value(QStringLiteral("fingerprint")).toString();
        if (fingerprint.isEmpty()) NoBaseline(fileName, _("a finding has no fingerprint"));
        // Equal findings add up instead of merging, because Filter accepts only as many as were
        // recorded.
        ++baseline.accepted_[fingerprint];
        ++baseline.size_;
    }
    return baseline;
}

void TCheckBaseline::Write(const QString& fileName, const std::vector<TCheckReport>& reports) {
    QJsonArray findings;
    for (const TCheckReport& r : reports) {
        const QString file = NameFrom(fileName, r.File);
        // Everything but the fingerprint is for the reviewer who reads the file.
        findings.append(QJsonObject{{QStringLiteral("file"), file},
                                    {QStringLiteral("line"), r.Line},
                                    {QStringLiteral("check"), r.Check},
                                    {QStringLiteral("text"), r.Text},
                                    {QStringLiteral("msgid"), r.MsgId},
                                    {QStringLiteral("msgstr"), r.MsgStr},
                                    {QStringLiteral("fingerprint"), ReportFingerprint(r, file)}});
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("findings"), findings}};
    try {
        AtomicFile::Replace(fileName, QJsonDocument(root).toJson(QJsonDocument::Indented));
    } catch (const EExtFileStreamError& e) {
        throw EPoError(e.Message());
    }
}

int TCheckBaseline::Filter(std::vector<TCheckReport>& reports) const {
    // Counting down on a copy lets each call start again from the full counts.
    QHash<QString, int> left = accepted_;
    const auto kept = std::remove_if(reports.begin(), reports.end(), [&](const TCheckReport& r) {
        const auto it = left.find(ReportFingerprint(r, NameFrom(fileName_, r.File)));
        // With a count of 2 and three equal reports, two are removed and one stays as new.
        if (it == left.end() || it.value() == 0) return false;
        --it.value();
        return true;
    });
    // The count must be taken before erase, which invalidates kept.
    const int removed = int(reports.end() - kept);
    reports.erase(kept, reports.end());
    return removed;
}
