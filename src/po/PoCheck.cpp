// SPDX-License-Identifier: MIT
// The checks of a translation, entry by entry.
#include "po/PoCheck.h"

#include "po/PoFormatFit.h"

#include "common/StringUtils.h"
#include "common/Translate.h"

#include <algorithm>

namespace {

const QString kAccelerators = QStringLiteral("accelerators");
const QString kBlanks = QStringLiteral("blanks");
const QString kLineBreaks = QStringLiteral("line-breaks");
const QString kPunctuation = QStringLiteral("punctuation");
const QString kUntranslated = QStringLiteral("untranslated");
const QString kInstallerBreaks = QStringLiteral("installer-line-breaks");

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == QChar(0xA0);
}

// "&" marks the next character as the keyboard accelerator; "&&" is an ampersand.
int Accelerators(QStringView s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') continue;
        if (i + 1 < s.size() && s[i + 1] == u'&')
            ++i;
        else
            ++n;
    }
    return n;
}

QStringView LeadingBlanks(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.first(i);
}

QStringView TrailingBlanks(QStringView s) {
    qsizetype i = s.size();
    while (i > 0 && IsBlank(s[i - 1])) --i;
    return s.sliced(i);
}

// The final punctuation mark of s (blanks after it ignored), or none. Full-width and other scripts'
// marks count as the same kind of ending.
QChar FinalPunctuation(QStringView s) {
    s = s.first(s.size() - TrailingBlanks(s).size());
    if (s.isEmpty()) return QChar();
    const QChar c = s.back();
    static const QStringView marks = u".:\u2026?!\u3002\uFF1A\uFF1F\uFF01\uFF0E\u061F\u037E\u0964";
    return marks.contains(c) ? c : QChar();
}

// "%n" is the installer's line break; "%%" a percent sign.
int InstallerBreaks(QStringView s) {
    int n = 0;
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != u'%') continue;
        if (s[i + 1] == u'n') ++n;
        ++i;
    }
    return n;
}

bool MoreThanOneWord(QStringView s) {
    s = s.trimmed();
    for (const QChar c : s)
        if (c.isSpace()) return true;
    return false;
}

bool HasFormatFlag(const QStringList& flags) {
    for (const QString& f : flags)
        if (f.endsWith(QLatin1String("-format"))) return true;
    return false;
}

class TEntryChecker {
public:
    TEntryChecker(const QString& fileName, const QStringList& only, std::vector<TCheckReport>& out)
        : file_(fileName), only_(only), out_(out) {}

    void Check(const TPoEntry& e, const TFormatJudge& formats) {
        const qsizetype nul = e.MsgId.indexOf(QChar(0));
        const QString singular = nul < 0 ? e.MsgId : e.MsgId.left(nul);
        const QString plural = nul < 0 ? e.MsgId : e.MsgId.mid(nul + 1);
        const QStringList forms = e.MsgStr.split(QChar(0));
        line_ = e.StrLine ? e.StrLine : e.IdLine;
        if (Wanted(FormatFlag(TFormatKind::C)) || Wanted(FormatFlag(TFormatKind::Pascal))) {
            for (const TFormatProblem& p : formats.Problems(e)) {
                const QString name = FormatFlag(p.Kind);
                if (Wanted(name))
                    Add(TCheckSeverity::Error, name, p.Text, nul < 0 ? singular : plural,
                        forms.value(p.Form));
            }
        }
        const bool formatted = HasFormatFlag(e.Flags);
        for (int k = 0; k < forms.size(); ++k) {
            const QString& str = forms[k];
            if (str.isEmpty()) continue;
            const QString& id = k == 0 ? singular : plural;
            auto add = [&](const QString& check, const QString& text) {
                Add(TCheckSeverity::Warning, check, text, id, str);
            };
            if (Wanted(kAccelerators)) {
                const int a = Accelerators(id), b = Accelerators(str);
                if (a != b)
                    add(kAccelerators,
                        SafeFormat(_("the msgid has %u accelerators (&), the translation %u"), {a, b}));
            }
            if (Wanted(kBlanks)) {
                if (LeadingBlanks(id) != LeadingBlanks(str))
                    add(kBlanks, _("leading blanks differ from the msgid's"));
                if (TrailingBlanks(id) != TrailingBlanks(str))
                    add(kBlanks, _("trailing blanks differ from the msgid's"));
            }
            if (Wanted(kLineBreaks)) {
                const int a = int(id.count(u'\n')), b = int(str.count(u'\n'));
                if (a != b)
                    add(kLineBreaks,
                        SafeFormat(_("the msgid has %u line breaks, the translation %u"), {a, b}));
            }
            if (Wanted(kPunctuation)) {
                const QChar a = FinalPunctuation(id), b = FinalPunctuation(str);
                if (!a.isNull() && b.isNull())
                    add(kPunctuation,
                        SafeFormat(_("the msgid ends with \"%s\", the translation does not"), {QString(a)}));
                else if (a.isNull() && !b.isNull())
                    add(kPunctuation,
                        SafeFormat(_("the translation ends with \"%s\", the msgid does not"), {QString(b)}));
            }
            if (Wanted(kUntranslated) && str == id && MoreThanOneWord(id))
                add(kUntranslated, _("the translation is the msgid itself (left untranslated?)"));
            if (Wanted(kInstallerBreaks) && !formatted) {
                const int a = InstallerBreaks(id), b = InstallerBreaks(str);
                if (a != b)
                    add(kInstallerBreaks,
                        SafeFormat(_("the msgid has %u installer line breaks (%%n), the translation %u"),
                                   {a, b}));
            }
        }
    }

private:
    bool Wanted(const QString& check) const { return only_.isEmpty() || only_.contains(check); }
    void Add(TCheckSeverity severity, const QString& check, const QString& text, const QString& id,
             const QString& str) {
        out_.push_back({file_, line_, severity, check, text, id, str});
    }

    const QString& file_;
    const QStringList& only_;
    std::vector<TCheckReport>& out_;
    int line_ = 0;
};

}  // namespace

const QStringList& CheckNames() {
    static const QStringList names = {FormatFlag(TFormatKind::Pascal),
                                      FormatFlag(TFormatKind::C),
                                      kAccelerators,
                                      kBlanks,
                                      kLineBreaks,
                                      kPunctuation,
                                      kUntranslated,
                                      kInstallerBreaks};
    return names;
}

bool IsErrorCheck(const QString& name) {
    return name == FormatFlag(TFormatKind::Pascal) || name == FormatFlag(TFormatKind::C);
}

std::vector<TCheckReport> CheckCatalogue(const TPoEntryList& list, const QString& fileName,
                                         const QStringList& only) {
    std::vector<TCheckReport> reports;
    TFormatJudge formats(list.Header(hiPluralForms));
    for (int i = 0; i < list.StoredCount(); ++i) formats.Consider(*list.Stored(i));
    TEntryChecker checker(fileName, only, reports);
    for (int i = 0; i < list.StoredCount(); ++i)
        if (TFormatJudge::Checked(*list.Stored(i))) checker.Check(*list.Stored(i), formats);
    std::stable_sort(reports.begin(), reports.end(),
                     [](const TCheckReport& a, const TCheckReport& b) { return a.Line < b.Line; });
    return reports;
}

std::vector<TCheckReport> CheckFile(const QString& fileName, const QStringList& only) {
    TPoEntryList list;
    if (const int line = list.LoadFromFile(fileName); line > 0)
        throw EPoError(SafeFormat(_("Error in line %u of file \"%s\""), {line, fileName}));
    return CheckCatalogue(list, fileName, only);
}

TCheckCounts CountReports(const std::vector<TCheckReport>& reports) {
    TCheckCounts n;
    for (const TCheckReport& r : reports) ++(r.Severity == TCheckSeverity::Error ? n.Errors : n.Warnings);
    return n;
}

QString ReportLine(const TCheckReport& r) {
    return QStringLiteral("%1:%2: %3: %4 [%5]")
        .arg(r.File, QString::number(r.Line),
             r.Severity == TCheckSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning"),
             r.Text, r.Check);
}
