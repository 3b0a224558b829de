// SPDX-License-Identifier: MIT
#pragma once
// The quality checks of a translation: format strings that no longer fit (errors, as GNU msgfmt -c
// finds them) and slips a reviewer would catch (warnings). Each report names the entry's msgstr line,
// so that editors and build servers can point at it.
#include "po/PoFormat.h"
#include "po/PoParser.h"

#include <QString>
#include <QStringList>
#include <vector>

enum class TCheckSeverity { Error, Warning };

struct TCheckReport {
    QString File;
    int Line = 0;  // the entry's msgstr line
    TCheckSeverity Severity = TCheckSeverity::Warning;
    QString Check;  // one of CheckNames()
    QString Text;
    QString MsgId;   // the msgid the form was compared with (msgid_plural for the plural forms)
    QString MsgStr;  // the form checked
};

// Every check by name: the two format checks (errors), then the warnings.
const QStringList& CheckNames();
bool IsErrorCheck(const QString& name);

// The checks of one catalogue, in file order. Only: the names of the checks to make (all when empty).
// Translated entries that are not fuzzy are checked, the plural forms each.
std::vector<TCheckReport> CheckCatalogue(const TPoEntryList& list, const QString& fileName,
                                         const QStringList& only = {});

// Reads the file as the rest of the suite does and checks it. A file that cannot be read, or that the
// reader refuses, leaves as EPoError naming the file (and the line).
std::vector<TCheckReport> CheckFile(const QString& fileName, const QStringList& only = {});

struct TCheckCounts {
    int Errors = 0;
    int Warnings = 0;
};
TCheckCounts CountReports(const std::vector<TCheckReport>& reports);

// "FILE:LINE: error: TEXT [CHECK]", the form compilers use and editors and CI annotate.
QString ReportLine(const TCheckReport& report);
