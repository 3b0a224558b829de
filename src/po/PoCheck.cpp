// SPDX-License-Identifier: MIT
// The checks of a translation, entry by entry.
#include "po/PoCheck.h"

#include "po/PoFormatFit.h"
#include "po/PoMatch.h"

#include "common/StringUtils.h"
#include "common/LanguageCode.h"
#include "common/Translate.h"
#include "po/PoEntryState.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

const QString kNewlines = QStringLiteral("newlines");
const QString kPluralForms = QStringLiteral("plural-forms");
const QString kDuplicates = QStringLiteral("duplicates");
const QString kBadFormat = QStringLiteral("badformat");
const QString kHeader = QStringLiteral("header");
const QString kMissingHeader = QStringLiteral("missing-header");
const QString kAccelerators = QStringLiteral("accelerators");
const QString kBlanks = QStringLiteral("blanks");
const QString kLineBreaks = QStringLiteral("line-breaks");
const QString kPunctuation = QStringLiteral("punctuation");
const QString kUntranslated = QStringLiteral("untranslated");
const QString kInstallerBreaks = QStringLiteral("installer-line-breaks");

// A line feed is not a blank here, so "text \n" has no trailing blanks; the no-break space does
// count.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == QChar(0xA0);
}

// "&" marks the next character as the keyboard accelerator; "&&" is an ampersand.
int Accelerators(QStringView s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'&') continue;
        // Stepping over the second "&" keeps pairs from overlapping: "&&&File" is one pair and one
        // accelerator, so 1. A lone "&" at the very end counts as well.
        if (i + 1 < s.size() && s[i + 1] == u'&')
            ++i;
        else
            ++n;
    }
    return n;
}

// The result is a view into s, so it is valid only as long as the caller's text. A text of blanks
// alone is returned whole here and by TrailingBlanks.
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
    // The blanks are cut first so that "Name: " still ends in ":". The emptiness test must follow
    // the cut, since back() needs at least one character.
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
        // The character after "%" is skipped whatever it is, so in "%%n" the second percent sign
        // cannot start a break: the count is 0, while "%n%n" gives 2.
        ++i;
    }
    return n;
}

// A word a translator would translate: letters only (an inner apostrophe or hyphen aside), two or
// more, not all capitals (an acronym, a constant) and no capital after a small letter (an
// identifier such as nsDate).
bool IsPlainWord(QStringView w) {
    if (w.size() < 2) return false;
    bool lower = false, upperAfterLower = false, allUpper = true;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QChar c = w[i];
        if ((c == u'\'' || c == u'-') && i > 0 && i + 1 < w.size()) continue;
        if (!c.isLetter()) return false;
        if (c.isLower()) {
            lower = true;
            allUpper = false;
        } else if (c.isUpper() && lower) {
            upperAfterLower = true;
        }
    }
    return !allUpper && !upperAfterLower;
}

// A chunk between blanks that reads as code: a path, a URL, an identifier, an expression.
bool IsCodeChunk(QStringView chunk) {
    static const QStringView kCode = u"_/\\=<>{}[]@#$|~^";
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const QChar c = chunk[i];
        if (kCode.contains(c)) return true;
        // "file.txt", "a.b": a dot or colon between letters
        if ((c == u'.' || c == u':') && i > 0 && i + 1 < chunk.size() && chunk[i - 1].isLetterOrNumber() &&
            chunk[i + 1].isLetterOrNumber())
            return true;
    }
    return false;
}

// At least two plain words, format directives and code aside: a text that was meant to be
// translated. Names, identifiers, paper sizes and the like are often kept on purpose.
bool HasWordsToTranslate(QStringView s) {
    int words = 0;
    for (qsizetype start = 0; start < s.size();) {
        qsizetype end = start;
        while (end < s.size() && !s[end].isSpace()) ++end;
        const QStringView chunk = s.sliced(start, end - start);
        start = end + 1;
        if (chunk.isEmpty() || IsCodeChunk(chunk)) continue;
        QString word;
        const auto flush = [&] {
            if (IsPlainWord(word)) ++words;
            word.clear();
        };
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const QChar c = chunk[i];
            if (c == u'%') {  // a directive: "%s", "%0:d", "%-5.2f"
                flush();
                ++i;
                while (i < chunk.size() && (chunk[i].isDigit() || QStringView(u":.-*").contains(chunk[i]))) ++i;
                continue;
            }
            if (c == u'&') continue;  // an accelerator mark
            if (c.isLetter() || ((c == u'\'' || c == u'-') && !word.isEmpty()))
                word += c;
            else if (c.isDigit())
                word += c;  // a letter-digit mix is no plain word
            else
                flush();
        }
        flush();
        if (words >= 2) return true;
    }
    return false;
}

bool HasFormatFlag(const QStringList& flags) {
    for (const QString& f : flags)
        if (f.endsWith(QLatin1String("-format"))) return true;
    return false;
}

// ---- The Lazarus runtime's own format rule ----

// The type letters of a Pascal format string in order, upper case, as the Lazarus runtime reads
// them: after each "%" the characters ":-.0123456789" are skipped and the next one is the letter.
// Error: the position (from 1) of the first letter that is no format type, or one past the end
// when the text ends right after a "%"; 0 when every letter is one.
QString LazarusFormatLetters(QStringView s, int& error) {
    static const QStringView kLetters = u"DEFGMNPSUX";
    static const QStringView kSpecs = u":-.0123456789";
    QString letters;
    error = 0;
    qsizetype i = s.indexOf(u'%');
    while (i >= 0 && error == 0) {
        ++i;
        if (i >= s.size()) {
            error = int(letters.size()) + 1;
            break;
        }
        while (i + 1 < s.size() && kSpecs.contains(s[i])) ++i;
        const QChar letter = s[i].toUpper();
        if (letter != u'%') {
            letters += letter;
            if (!kLetters.contains(letter)) error = int(letters.size());
        }
        i = s.indexOf(u'%', i + 1);
    }
    return letters;
}

// The runtime skips (and flags badformat) a translation whose letters differ from the msgid's;
// what it forgives is forgiven here: letters after the msgid's first bad one, a dangling "%" at the
// end of the translation.
bool LazarusSkips(QStringView msgId, QStringView msgStr, QString& idLetters, QString& strLetters) {
    if (msgId == msgStr || (!msgId.contains(u'%') && !msgStr.contains(u'%'))) return false;
    int idError = 0, strError = 0;
    idLetters = LazarusFormatLetters(msgId, idError);
    strLetters = LazarusFormatLetters(msgStr, strError);
    QString a = idLetters, b = strLetters;
    if (idError == 0) {
        if (strError != 0 && strError == a.size() + 1 && strError <= b.size()) b.truncate(strError - 1);
    } else {
        if (idError == a.size()) a.chop(1);
        if (b.size() > a.size()) b.truncate(a.size());
    }
    return a != b;
}

// ---- The header ----

// The header's "Name: value" lines; a line without a colon names nothing.
QList<QPair<QString, QString>> HeaderFields(const QString& header) {
    QList<QPair<QString, QString>> fields;
    for (const QStringView line : QStringView(header).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0) continue;
        fields.append({line.first(colon).trimmed().toString(), line.sliced(colon + 1).trimmed().toString()});
    }
    return fields;
}

// ---- One catalogue ----

class TCatalogueChecker {
public:
    TCatalogueChecker(const TPoEntryList& list, const QString& fileName, const QStringList& only,
                      TSiblingTexts* siblings, std::vector<TCheckReport>& out)
        : list_(list), file_(fileName), only_(only), siblings_(siblings), out_(out) {}

    void Run() {
        const TPoEntry* header = list_.FindEntry(std::nullopt, QString());
        if (header && header->Block) header = nullptr;
        if (header) CheckHeader(*header);
        // msgfmt -c wants a header with content, even in a file of no messages.
        if (!header) {
            static const TPoEntry none;
            Add(none, 1, kMissingHeader, _("the catalogue has no header entry (msgid \"\" without msgctxt)"));
        } else if (header->MsgStr.isEmpty()) {
            Add(*header, LineOf(*header), kMissingHeader, _("the header entry is empty"));
        }
        // One pass sorts the entries for the checks: each is looked at once more by those it concerns.
        for (int i = 0; i < list_.StoredCount(); ++i) {
            const TPoEntry& e = *list_.Stored(i);
            if (e.Block) {
                blocks_.push_back(&e);
                continue;
            }
            const bool plural = PoIsPlural(e.MsgId);
            if (plural) plurals_.push_back(&e);
            if (TFormatJudge::Checked(e)) {
                checked_.push_back(&e);
                if (plural) checkedPlurals_.push_back(&e);
            }
        }
        CheckPlurals(header, TPluralDistribution(header ? header->MsgStr : QString()));
        CheckDuplicates();
        TFormatJudge formats(list_.Header(hiPluralForms));
        for (const TPoEntry* e : checkedPlurals_) formats.Consider(*e);
        for (const TPoEntry* e : checked_) CheckEntry(*e, formats);
    }

private:
    bool Wanted(const QString& check) const { return only_.isEmpty() || only_.contains(check); }

    // A flag "ignore-CHECK" on the entry silences a warning there; errors stay, as msgfmt refuses
    // the file whatever the entry says.
    void Add(const TPoEntry& e, int line, const QString& check, const QString& text, QStringView id = {},
             QStringView str = {}) {
        if (!Wanted(check)) return;
        const bool error = IsErrorCheck(check);
        if (!error && !e.Flags.isEmpty() && e.Flags.List().contains(QStringLiteral("ignore-") + check)) return;
        out_.push_back({file_, line, error ? TCheckSeverity::Error : TCheckSeverity::Warning, check, text,
                        id.toString(), str.toString()});
    }
    static int LineOf(const TPoEntry& e) { return e.StrLine ? e.StrLine : e.IdLine; }

    void CheckHeader(const TPoEntry& header) {
        if (!Wanted(kHeader)) return;
        const auto fields = HeaderFields(header.MsgStr);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            bool first = true, differs = false;
            for (qsizetype k = 0; k < i && first; ++k) first = fields[k].first != fields[i].first;
            if (!first) continue;
            int times = 1;
            for (qsizetype k = i + 1; k < fields.size(); ++k) {
                if (fields[k].first != fields[i].first) continue;
                ++times;
                differs = differs || fields[k].second != fields[i].second;
            }
            if (times == 1) continue;
            Add(header, LineOf(header), kHeader,
                SafeFormat(differs ? _("the header names \"%s\" %u times with different values; the tools read the first")
                                   : _("the header names \"%s\" %u times"),
                           {fields[i].first, times}));
        }
    }

    // The header's plural rule against the plural messages msgfmt compiles.
    void CheckPlurals(const TPoEntry* header, const TPluralDistribution& plurals) {
        const TPoEntry* firstPlural = checkedPlurals_.empty() ? nullptr : checkedPlurals_.front();
        int errors = 0;
        auto add = [&](const TPoEntry& at, const QString& text) {
            ++errors;
            Add(at, LineOf(at), kPluralForms, text);
        };
        if (!header) {
            if (firstPlural)
                add(*firstPlural, _("the catalogue has plural translations, but no header with "
                                    "\"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\""));
            return;
        }
        if (firstPlural && !plurals.NamesExpression())
            add(*header, _("the catalogue has plural translations, but the header has no \"plural=EXPRESSION\""));
        if (firstPlural && !plurals.NamesCount())
            add(*header, _("the catalogue has plural translations, but the header has no \"nplurals=INTEGER\""));
        for (const QString& problem : plurals.Problems()) add(*header, problem);
        if (errors > 0 || !plurals.Valid()) return;
        for (const TPoEntry* at : checkedPlurals_) {
            const TPoEntry& e = *at;
            const int forms = int(e.MsgStr.count(QChar(0))) + 1;
            if (forms != plurals.Forms())
                add(e, SafeFormat(_("the message has %u plural forms, the header's nplurals is %u"),
                                  {forms, plurals.Forms()}));
        }
    }

    // The line of an obsolete record's msgid: the record is read from the block's "#~" lines without
    // the "#~|" ones, which stand in the file all the same.
    static int RecordLine(const TPoEntry& block, const TPoEntry& record) {
        int kept = 0;
        for (qsizetype i = 0; i < block.HistCommentList.size(); ++i) {
            if (QStringView(block.HistCommentList[i]).sliced(2).startsWith(u'|')) continue;
            if (++kept == record.IdLine) return block.IdLine + int(i);
        }
        return block.IdLine;
    }

    // msgfmt knows a message by its context and singular msgid, obsolete ones too: the same msgid
    // once singular and once plural, plural twice with different plurals, or an obsolete entry beside
    // a live one or another obsolete one, is one message defined twice. The reader has refused the
    // other duplicates already.
    void CheckDuplicates() {
        struct TDefinition {
            const TPoEntry* at;  // the entry (the block, for an obsolete one) reported
            int line;
        };
        QHash<QString, std::vector<TDefinition>> defined;
        for (const TPoEntry* e : plurals_) defined[PoMessageKey(e->MsgCtxt, PoSingular(e->MsgId))].push_back({e, e->IdLine});
        for (const TPoEntry* e : blocks_)
            if (const std::optional<TPoEntry> record = ReadObsoleteRecord(*e))
                defined[PoMessageKey(record->MsgCtxt, PoSingular(record->MsgId))].push_back({e, RecordLine(*e, *record)});
        for (auto it = defined.begin(); it != defined.end(); ++it) {
            std::vector<TDefinition>& entries = it.value();
            const TPoEntry& any = *entries.front().at;
            QString singular;
            if (any.Block) {
                const std::optional<TPoEntry> record = ReadObsoleteRecord(any);
                singular = PoSingular(record->MsgId).toString();
                if (const TPoEntry* live = list_.FindEntry(record->MsgCtxt, singular)) entries.push_back({live, live->IdLine});
            } else {
                singular = PoSingular(any.MsgId).toString();
                if (const TPoEntry* live = list_.FindEntry(any.MsgCtxt, singular)) entries.push_back({live, live->IdLine});
            }
            if (entries.size() < 2) continue;
            std::sort(entries.begin(), entries.end(),
                      [](const TDefinition& a, const TDefinition& b) { return a.line < b.line; });
            for (size_t k = 1; k < entries.size(); ++k)
                Add(*entries[k].at, entries[k].line, kDuplicates,
                    SafeFormat(_("the message \"%s\" is already defined in line %u (msgfmt knows a message by "
                                 "its context and msgid alone, plural and obsolete ones too)"),
                               {singular, entries.front().line}));
        }
    }

    void CheckEntry(const TPoEntry& e, const TFormatJudge& formats) {
        const qsizetype nul = e.MsgId.indexOf(QChar(0));
        // Views into the entry's texts: most entries draw no report, and need no copy.
        const QStringView singular = nul < 0 ? QStringView(e.MsgId) : QStringView(e.MsgId).first(nul);
        const QStringView plural = nul < 0 ? QStringView(e.MsgId) : QStringView(e.MsgId).sliced(nul + 1);
        QVarLengthArray<QStringView, 4> forms;
        if (nul < 0)
            forms.append(QStringView(e.MsgStr));
        else
            for (const QStringView form : QStringView(e.MsgStr).split(QChar(0))) forms.append(form);
        const int line = LineOf(e);
        if (!singular.isEmpty()) CheckNewlines(e, line, singular, nul < 0 ? nullptr : &plural, forms);
        bool misfit = false;
        if (Wanted(FormatFlag(TFormatKind::C)) || Wanted(FormatFlag(TFormatKind::Pascal)) ||
            Wanted(FormatFlag(TFormatKind::Python)) || Wanted(FormatFlag(TFormatKind::Shell)) ||
            Wanted(FormatFlag(TFormatKind::PythonBrace)) || Wanted(kBadFormat)) {
            for (const TFormatProblem& p : formats.Problems(e)) {
                misfit = true;
                Add(e, line, FormatFlag(p.Kind), p.Text, nul < 0 ? singular : plural,
                    p.Form >= 0 && p.Form < forms.size() ? forms[p.Form] : QStringView());
            }
        }
        // What msgfmt already refuses needs no second report; this one is for what it lets through.
        if (nul < 0 && !misfit && Wanted(kBadFormat) && LazarusChecks(e.Flags)) {
            QString a, b;
            if (LazarusSkips(singular, e.MsgStr, a, b))
                Add(e, line, kBadFormat,
                    SafeFormat(_("the format letters of the translation (%s) differ from the msgid's (%s): the "
                                 "Lazarus runtime flags it badformat and shows the msgid"),
                               {b.isEmpty() ? _("none") : b, a.isEmpty() ? _("none") : a}),
                    singular, e.MsgStr);
        }
        const bool formatted = HasFormatFlag(e.Flags);
        for (int k = 0; k < forms.size(); ++k) {
            const QStringView str = forms[k];
            if (str.isEmpty()) continue;
            const QStringView id = k == 0 ? singular : plural;
            auto add = [&](const QString& check, const QString& text) { Add(e, line, check, text, id, str); };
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
            if (Wanted(kUntranslated) && str == id && HasWordsToTranslate(id) &&
                !(siblings_ && siblings_->MostKeep(file_, e.MsgCtxt, e.MsgId, k)))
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

    // The line breaks at the ends of a message, which even plain msgfmt refuses when they differ:
    // every form (empty ones too) must begin and end as the msgid does.
    void CheckNewlines(const TPoEntry& e, int line, QStringView singular, const QStringView* plural,
                       const QVarLengthArray<QStringView, 4>& forms) {
        if (!Wanted(kNewlines)) return;
        const auto begins = [](QStringView s) { return s.startsWith(u'\n'); };
        const auto ends = [](QStringView s) { return s.endsWith(u'\n'); };
        for (const bool atEnd : {false, true}) {
            const auto test = atEnd ? +ends : +begins;
            const bool want = test(singular);
            auto add = [&](const QString& other) {
                const QString text = atEnd ? (want ? _("the msgid ends with a line break, %s does not")
                                                   : _("%s ends with a line break, the msgid does not"))
                                           : (want ? _("the msgid begins with a line break, %s does not")
                                                   : _("%s begins with a line break, the msgid does not"));
                Add(e, line, kNewlines, SafeFormat(text, {other}));
            };
            if (plural && test(*plural) != want) add(QStringLiteral("msgid_plural"));
            for (int k = 0; k < forms.size(); ++k)
                if (test(forms[k]) != want) add(plural ? QStringLiteral("msgstr[%1]").arg(k) : QStringLiteral("msgstr"));
        }
    }

    // Entries the Lazarus runtime compares: all but those marked as no Pascal format string, and here
    // also not those marked as another language's format string, whose reordering is legitimate.
    static bool LazarusChecks(const QStringList& flags) {
        for (const QString& f : flags) {
            if (f == QLatin1String("no-object-pascal-format")) return false;
            if (f.endsWith(QLatin1String("-format")) && !f.endsWith(QLatin1String("object-pascal-format")) &&
                !f.startsWith(QLatin1String("no-")))
                return false;
        }
        return true;
    }

    const TPoEntryList& list_;
    const QString& file_;
    const QStringList& only_;
    TSiblingTexts* siblings_;
    std::vector<TCheckReport>& out_;
    std::vector<const TPoEntry*> checked_;         // what msgfmt checks: translated, not fuzzy
    std::vector<const TPoEntry*> checkedPlurals_;  // the plural ones among them
    std::vector<const TPoEntry*> plurals_;         // every live plural message
    std::vector<const TPoEntry*> blocks_;          // obsolete entries and stray comments
};

}  // namespace

const QStringList& CheckNames() {
    static const QStringList names = {FormatFlag(TFormatKind::Pascal),
                                      FormatFlag(TFormatKind::C),
                                      FormatFlag(TFormatKind::Python),
                                      FormatFlag(TFormatKind::Shell),
                                      FormatFlag(TFormatKind::PythonBrace),
                                      kNewlines,
                                      kPluralForms,
                                      kDuplicates,
                                      kMissingHeader,
                                      kBadFormat,
                                      kHeader,
                                      kAccelerators,
                                      kBlanks,
                                      kLineBreaks,
                                      kPunctuation,
                                      kUntranslated,
                                      kInstallerBreaks};
    return names;
}

bool IsErrorCheck(const QString& name) {
    return name == FormatFlag(TFormatKind::Pascal) || name == FormatFlag(TFormatKind::C) ||
           name == FormatFlag(TFormatKind::Python) || name == FormatFlag(TFormatKind::Shell) ||
           name == FormatFlag(TFormatKind::PythonBrace) || name == kNewlines ||
           name == kPluralForms || name == kDuplicates || name == kMissingHeader;
}

std::vector<TCheckReport> CheckCatalogue(const TPoEntryList& list, const QString& fileName,
                                         const QStringList& only, TSiblingTexts* siblings) {
    std::vector<TCheckReport> reports;
    TCatalogueChecker(list, fileName, only, siblings, reports).Run();
    std::stable_sort(reports.begin(), reports.end(),
                     [](const TCheckReport& a, const TCheckReport& b) { return a.Line < b.Line; });
    return reports;
}

std::vector<TCheckReport> CheckFile(const QString& fileName, const QStringList& only, TSiblingTexts* siblings) {
    TPoEntryList list;
    if (list.LoadFromFile(fileName) > 0) throw EPoLoadError(fileName, list.LoadError());
    return CheckCatalogue(list, fileName, only, siblings);
}

TCheckCounts CountReports(const std::vector<TCheckReport>& reports) {
    TCheckCounts n;
    // The conditional picks one of the two counters itself, not a copy, and the increment applies
    // to it.
    for (const TCheckReport& r : reports) ++(r.Severity == TCheckSeverity::Error ? n.Errors : n.Warnings);
    return n;
}

QString ReportLine(const TCheckReport& r) {
    // All arguments go into a single arg() call, so a "%1" inside the file name or message text is
    // left as it is; chained calls would replace it.
    return QStringLiteral("%1:%2: %3: %4 [%5]")
        .arg(r.File, QString::number(r.Line),
             r.Severity == TCheckSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning"),
             r.Text, r.Check);
}

// ---- The other languages ----

struct TSiblingTexts::Data {
    std::mutex lock;  // files of one run are checked side by side
    // Per sibling file: its translated messages (context and msgid) and which forms keep the msgid.
    std::map<QString, QHash<QString, quint64>> kept;
    std::map<QString, QStringList> siblings;
};

namespace {

// Bit k: form k of the translation is its msgid (the singular for form 0, msgid_plural after).
quint64 KeptForms(const TPoEntry& e) {
    const qsizetype nul = e.MsgId.indexOf(QChar(0));
    const QStringView singular = nul < 0 ? QStringView(e.MsgId) : QStringView(e.MsgId).first(nul);
    const QStringView plural = nul < 0 ? singular : QStringView(e.MsgId).sliced(nul + 1);
    quint64 mask = 0;
    int k = 0;
    for (const QStringView form : QStringView(e.MsgStr).split(QChar(0))) {
        if (k < 64 && form == (k == 0 ? singular : plural)) mask |= quint64(1) << k;
        ++k;
    }
    return mask;
}

QHash<QString, quint64> ReadKept(const QString& fileName) {
    QHash<QString, quint64> kept;
    try {
        TPoReader reader(fileName);
        while (const TPoEntry* e = reader.ReadNextEntry())
            if (EntryState(*e) == TEntryState::Translated) kept.insert(PoMessageKey(e->MsgCtxt, e->MsgId), KeptForms(*e));
    } catch (const EPoError&) {
        // A sibling that cannot be read says nothing about the texts.
    }
    return kept;
}

}  // namespace

TSiblingTexts::TSiblingTexts() : d(std::make_unique<Data>()) {}
TSiblingTexts::~TSiblingTexts() = default;

bool TSiblingTexts::MostKeep(const QString& fileName, const TPoContext& ctxt, const QString& msgId, int form) {
    const std::lock_guard<std::mutex> hold(d->lock);
    auto found = d->siblings.find(fileName);
    if (found == d->siblings.end()) found = d->siblings.emplace(fileName, SiblingsOf(fileName)).first;
    if (found->second.isEmpty()) return false;
    const QString key = PoMessageKey(ctxt, msgId);  // the whole msgid: the forms are compared too
    int translated = 0, keep = 0;
    for (const QString& sibling : found->second) {
        auto kept = d->kept.find(sibling);
        if (kept == d->kept.end()) kept = d->kept.emplace(sibling, ReadKept(sibling)).first;
        const auto it = kept->second.constFind(key);
        if (it == kept->second.constEnd()) continue;
        ++translated;
        if (form < 64 && (it.value() >> form & 1)) ++keep;
    }
    return translated > 0 && 2 * keep > translated;
}

QStringList TSiblingTexts::SiblingsOf(const QString& fileName) {
    const QFileInfo file(fileName);
    const QString self = file.absoluteFilePath();
    QStringList found;
    const auto add = [&](const QString& candidate) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.absoluteFilePath() != self && !found.contains(info.absoluteFilePath()))
            found << info.absoluteFilePath();
    };
    // NAME.<code>.po beside it
    const QString name = file.fileName();
    const QStringList parts = name.split(u'.');
    const QDir dir = file.absoluteDir();
    if (parts.size() >= 3 && parts.last() == QLatin1String("po") && IsLanguageCode(parts[parts.size() - 2])) {
        const QString base = parts.mid(0, parts.size() - 2).join(u'.');
        for (const QString& other : dir.entryList({base + QStringLiteral(".*.po")}, QDir::Files)) {
            const QStringList o = other.split(u'.');
            if (o.size() == parts.size() && IsLanguageCode(o[o.size() - 2])) add(dir.filePath(other));
        }
    }
    // <root>/<code>/[LC_MESSAGES/]NAME
    QDir language = dir;
    QString below = name;
    if (language.dirName() == QLatin1String("LC_MESSAGES")) {
        below = QStringLiteral("LC_MESSAGES/") + name;
        language.cdUp();
    }
    if (IsLanguageCode(language.dirName())) {
        QDir root = language;
        if (root.cdUp())
            for (const QString& code : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (IsLanguageCode(code)) add(root.filePath(code + u'/' + below));
    }
    found.sort();
    return found;
}
