// SPDX-License-Identifier: MIT
#pragma once
// The quality checks of a translation: what GNU msgfmt -c refuses (errors: format strings that no
// longer fit, line breaks at the ends, the plural rule and the plural forms, a message defined twice)
// and what it lets through but the Lazarus runtime or a reviewer would not (warnings). Each report
// names the line msgfmt names (an entry's msgstr line, the header's for the header), so that editors
// and build servers can point at it.
#include "po/PoFormat.h"
#include "po/PoParser.h"

#include <QString>
#include <QStringList>
#include <memory>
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

// Every check by name: the errors, then the warnings. A flag "ignore-NAME" on an entry silences a
// warning there.
const QStringList& CheckNames();
bool IsErrorCheck(const QString& name);

// What the other languages of a catalogue do with its texts: the translations of the same text
// domain beside it ("unit.fr.po" beside "unit.de.po") and in the other language folders of its
// project ("../fr/default.po" beside "de/default.po", also below LC_MESSAGES). A text most of them
// keep as it is (a name, a unit, a paper size) draws no "untranslated" warning. Each sibling is
// read once, when first needed, and kept for the files checked after it; files may be checked
// side by side with one of these.
class TSiblingTexts {
public:
    TSiblingTexts();
    ~TSiblingTexts();
    TSiblingTexts(const TSiblingTexts&) = delete;
    TSiblingTexts& operator=(const TSiblingTexts&) = delete;

    // Most of the siblings that translate the message (not fuzzy) keep this form as its msgid.
    bool MostKeep(const QString& fileName, const TPoContext& ctxt, const QString& msgId, int form);
    // The sibling catalogues of a file, as found on disk; never the file itself.
    static QStringList SiblingsOf(const QString& fileName);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The checks of one catalogue, in file order. Only: the names of the checks to make (all when empty).
// Translated entries that are not fuzzy are checked, the plural forms each.
// Siblings: where to look for texts the other languages keep (none: no such look).
std::vector<TCheckReport> CheckCatalogue(const TPoEntryList& list, const QString& fileName,
                                         const QStringList& only = {}, TSiblingTexts* siblings = nullptr);

// Reads the file as the rest of the suite does and checks it. A file that cannot be read leaves as
// EPoError naming the file; one the reader refuses as EPoLoadError with the line and the reason.
std::vector<TCheckReport> CheckFile(const QString& fileName, const QStringList& only = {},
                                    TSiblingTexts* siblings = nullptr);

struct TCheckCounts {
    int Errors = 0;
    int Warnings = 0;
};
TCheckCounts CountReports(const std::vector<TCheckReport>& reports);

// "FILE:LINE: error: TEXT [CHECK]", the form compilers use and editors and CI annotate.
QString ReportLine(const TCheckReport& report);
