// SPDX-License-Identifier: MIT
#pragma once
// Findings a project has reviewed and accepts: a baseline file records them, and a later check
// leaves out what it holds, so that a project can gate on warnings without first fixing every old
// one. A finding is known by its fingerprint, which a moved entry keeps.
#include "po/PoCheck.h"

#include <QHash>
#include <QString>
#include <vector>

// What identifies a finding across runs: the file as named, the check, the message, the msgid and
// the translation; not the line, which moves as entries come and go.
QString ReportFingerprint(const TCheckReport& report, const QString& fileName);

class TCheckBaseline {
public:
    // Reads a baseline written by Write. A file that cannot be read or is no baseline leaves as
    // EPoError naming the file (and the line, for text that is no JSON).
    static TCheckBaseline Read(const QString& fileName);
    static TCheckBaseline FromBytes(const QByteArray& bytes, const QString& fileName);
    // Records every report, files named relative to the baseline's folder, in one piece.
    static void Write(const QString& fileName, const std::vector<TCheckReport>& reports);

    // Leaves out of reports the findings the baseline accepts, each as often as it was recorded;
    // returns how many were left out.
    int Filter(std::vector<TCheckReport>& reports) const;
    int Size() const { return size_; }

private:
    explicit TCheckBaseline(const QString& fileName) : fileName_(fileName) {}
    QString fileName_;
    QHash<QString, int> accepted_;  // fingerprint -> times recorded
    int size_ = 0;
};
