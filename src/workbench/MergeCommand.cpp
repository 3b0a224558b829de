// SPDX-License-Identifier: MIT
#include "workbench/MergeCommand.h"

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/TextDomain.h"
#include "common/Translate.h"
#include "po/PoEntryState.h"
#include "po/PoFormatFit.h"
#include "po/PoIdentifier.h"
#include "po/PoMatch.h"
#include "po/PoParser.h"
#include "po/PoText.h"
#include "workbench/ProjectLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// A message has one previous msgid at most: lines the template brought, or a guess's earlier ones,
// give way to those of the translation the entry is made from.
void DropPreviousLines(TPoEntry& entry) {
    QStringList kept = entry.AutoCommentList;
    if (kept.removeIf([](const QString& line) { return line.startsWith(u"#|"); }) > 0) entry.AutoCommentList = kept;
}

// "#| msgid" lines showing what a fuzzy guess was made from.
void AddPreviousLines(TPoEntry& entry, const TPoEntry& from) {
    DropPreviousLines(entry);
    if (from.MsgCtxt) entry.AutoCommentList << QStringLiteral("#| msgctxt ") + EscapePoString(*from.MsgCtxt, true);
    const QStringView singular = PoSingular(from.MsgId);
    entry.AutoCommentList << QStringLiteral("#| msgid ") + EscapePoString(singular, true);
    if (PoIsPlural(from.MsgId))
        entry.AutoCommentList << QStringLiteral("#| msgid_plural ")
                                     + EscapePoString(QStringView(from.MsgId).sliced(singular.size() + 1), true);
}

// The "#~" lines of a translation that left the template, plural entries as the GNU tools write them.
void AppendObsoleteLines(TPoEntry& e) {
    auto add = [&e](const QString& keyword, QStringView value) {
        e.HistCommentList << QStringLiteral("#~ ") + keyword + u' ' + EscapePoString(value, true);
    };
    if (e.MsgCtxt) add(QStringLiteral("msgctxt"), *e.MsgCtxt);
    const QStringView singular = PoSingular(e.MsgId);
    add(QStringLiteral("msgid"), singular);
    if (!PoIsPlural(e.MsgId) && !e.MsgStr.contains(QChar(0))) {
        add(QStringLiteral("msgstr"), e.MsgStr);
        return;
    }
    if (PoIsPlural(e.MsgId)) add(QStringLiteral("msgid_plural"), QStringView(e.MsgId).sliced(singular.size() + 1));
    const QStringList forms = e.MsgStr.split(QChar(0));
    for (int k = 0; k < forms.size(); ++k) add(QStringLiteral("msgstr[%1]").arg(k), forms[k]);
}

// The header text with the fields of updates set: a field present keeps its place (every line of
// it, when it is there twice), a missing one goes after the known fields before it. Lines of other
// fields stay as they are, and so do those that hold their value already.
QString UpdateHeaderFields(const QString& text, const std::vector<std::pair<QString, QString>>& updates) {
    QStringList lines = text.split(u'\n');
    const bool finalBreak = text.endsWith(u'\n');
    if (finalBreak) lines.removeLast();
    auto fieldAt = [&lines](qsizetype i, const QString& name) {
        return lines[i].startsWith(name, Qt::CaseInsensitive);
    };
    bool changed = false;
    for (size_t u = 0; u < updates.size(); ++u) {
        const auto& [name, value] = updates[u];
        bool found = false;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (fieldAt(i, name)) {
                found = true;
                if (lines[i].sliced(name.size()).trimmed() == value) continue;
                lines[i] = name + u' ' + value;
                changed = true;
            }
        if (found || value.isEmpty()) continue;
        changed = true;
        // After the last line of a field that comes before this one in the usual order.
        static const QStringList order = [] {
            QStringList names;
            for (const QString& known : PoHeaderNames) names << known;
            names.insert(1, QStringLiteral("Report-Msgid-Bugs-To:"));
            return names;
        }();
        qsizetype at = 0;
        const qsizetype rank = order.indexOf(name);
        for (qsizetype before = 0; before < rank; ++before)
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (fieldAt(i, order[before])) at = std::max(at, i + 1);
        lines.insert(at, name + u' ' + value);
    }
    // A header that already holds every value stays as it is, written as it was read.
    if (!changed) return text;
    QString result = lines.join(u'\n');
    if (finalBreak || !result.isEmpty()) result += u'\n';
    return result;
}

// The charset of a Content-Type value replaced; the value itself when it names none.
QString WithCharset(const QString& contentType, const QString& charset) {
    static const QRegularExpression name(QStringLiteral("(charset\\s*=\\s*)[^;\\s]*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString value = contentType;
    if (value.contains(name)) return value.replace(name, QStringLiteral("\\1") + charset);
    return value.isEmpty() ? QStringLiteral("text/plain; charset=") + charset
                           : value + QStringLiteral("; charset=") + charset;
}

// The texts of an entry as written, for asking whether a charset holds them.
bool CharsetHolds(po_detail::TCharset& charset, const TPoEntry& e) {
    QByteArray scratch;
    auto holds = [&](QStringView s) {
        scratch.resize(0);
        return charset.Encode(s, scratch, false) < 0;
    };
    if (!holds(e.MsgId) || !holds(e.MsgStr) || (e.MsgCtxt && !holds(*e.MsgCtxt))) return false;
    for (const TPoLines* list : {&e.UserCommentList, &e.AutoCommentList, &e.HistCommentList, &e.Flags})
        for (const QString& line : *list)
            if (!holds(line)) return false;
    return true;
}

// The template's messages by identity (context and singular msgid), to find one met twice: a set
// of positions in the merged messages, which builds no key text for each.
class TIdentitySet {
public:
    explicit TIdentitySet(const std::vector<TPoEntry>& entries) : entries_(entries) {}
    // The line of an earlier message with e's identity; else 0, and e is taken as the message that
    // will stand at position.
    int Insert(const TPoEntry& e, size_t position) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        const size_t hash = Hash(e);
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.position < 0) {
                slot = Slot{quint32(hash), qint64(position)};
                ++used_;
                return 0;
            }
            const TPoEntry& other = entries_[size_t(slot.position)];
            if (slot.hash == quint32(hash) && other.MsgCtxt == e.MsgCtxt && PoSingular(other.MsgId) == PoSingular(e.MsgId))
                return other.IdLine;
        }
    }

private:
    struct Slot {
        quint32 hash;
        qint64 position;  // -1 free
    };
    static size_t Hash(const TPoEntry& e) { return PoIdentityHash(e.MsgCtxt.Get(), PoSingular(e.MsgId)); }
    void Grow() {
        std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2), Slot{0, -1});
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.position < 0) continue;
            size_t i = slot.hash & mask;
            while (slots_[i].position >= 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
    const std::vector<TPoEntry>& entries_;
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

// One merge: the old translation C, the template read entry by entry, the result built in memory
// and then written. Each pass is a function of its own.
class TMerge {
public:
    TMerge(const TMergeOptions& opt, TMergeCounts& n) : opt_(opt), n_(n) {}

    bool Load(const QString& translation, TPrompter& prompter) {
        if (C_.LoadFromFile(translation) > 0) {
            prompter.Error(QString(), PoLoadErrorText(translation, C_.LoadError()));
            return false;
        }
        matcher_.emplace(C_);
        if (opt_.Similar) matcher_->PrepareSimilar();
        const TPluralDistribution plurals(C_.Header(hiPluralForms));
        headerForms_ = plurals.Valid() ? plurals.Forms() : 0;
        forms_ = plurals.Valid() ? plurals.Forms() : 2;
        return true;
    }

    void MatchTemplate(const QString& templ, const QByteArray* text);
    void MatchSimilar();
    // The old translation's match of a template message, by identifier where the template names one.
    TPoMatch MatchByIdentifier(const TPoEntry& E);
    void JudgeFormats();
    void KeepObsolete();
    void Write(const QString& translation, const QString& templ, const QString& output,
               const TReplaceOptions* replace);

private:
    void MergeHeader(TPoEntry& E, TPoEntry& F, const std::optional<QString>& created);
    void TakeComments(TPoEntry& E, const TPoEntry& from) const { E.UserCommentList = from.UserCommentList; }
    // A translation taken for review: fuzzy, with the previous msgid when asked for.
    void TakeFuzzy(TPoEntry& E, const TPoEntry& from) const {
        TakeComments(E, from);
        if (from.IsUntranslated()) return;
        E.MsgStr = PoTranslationForNumber(from, PoIsPlural(E.MsgId), forms_);
        E.Fuzzy = true;
        if (opt_.Previous) AddPreviousLines(E, from);
    }
    void TakeExact(TPoEntry& E, const TPoEntry& F) const;

    const TMergeOptions& opt_;
    TMergeCounts& n_;
    TPoEntryList C_;
    std::optional<TPoMatcher> matcher_;
    std::optional<TTranslationSource> identified_;
    int forms_ = 2;        // plural forms of a translation made plural
    int headerForms_ = 0;  // the forms the translation's header names; 0 when it names none
    std::vector<TPoEntry> out_;          // the merged messages in template order, the header first
    std::vector<size_t> similarWanted_;  // entries of out_ that found no match of their own
    std::vector<std::pair<TPoEntry, bool>> obsolete_;  // blocks written after the messages, with comments?
    std::optional<QString> created_;  // the template's creation date, when it has one
    // The fields that say when and by what the translation was written: set only when the merged
    // translation differs from the one read in something else.
    std::vector<std::pair<QString, QString>> stamp_;
};

void TMerge::TakeExact(TPoEntry& E, const TPoEntry& F) const {
    E.MsgStr = F.MsgStr;
    E.Fuzzy = F.Fuzzy;
    TakeComments(E, F);
    // A guess still waiting for review keeps showing what it was made from.
    if (opt_.Previous && F.Fuzzy) {
        DropPreviousLines(E);
        for (const QString& line : F.AutoCommentList)
            if (line.startsWith(u"#|")) E.AutoCommentList << line;
    }
    // The numbers a plural message is used for decide its forms: a changed range needs a review.
    const std::optional<QString> was = PoRangeFlag(F.Flags);
    if (!E.Fuzzy && !F.IsUntranslated() && was && PoRangeFlag(E.Flags) != was) {
        E.Fuzzy = true;
        if (opt_.Previous) AddPreviousLines(E, F);
    }
}

void TMerge::MergeHeader(TPoEntry& E, TPoEntry& F, const std::optional<QString>& created) {
    // The translation's header with every field in its place; the known fields brought up to date.
    std::vector<std::pair<QString, QString>> updates;
    if (created) updates.emplace_back(PoHeaderNames[hiCreationDate], *created);
    if (opt_.LanguageCode) updates.emplace_back(PoHeaderNames[hiLanguage], *opt_.LanguageCode);
    stamp_ = {{PoHeaderNames[hiRevisionDate], PoDateStamp()}, {PoHeaderNames[hiXGenerator], opt_.Generator}};
    // Where to report a bug in the messages is the template's to say, as the GNU tools take it.
    if (&E != &F) {
        const QString bugs = QStringLiteral("Report-Msgid-Bugs-To:");
        for (const QString& line : E.MsgStr.split(u'\n'))
            if (line.startsWith(bugs, Qt::CaseInsensitive) && !line.sliced(bugs.size()).trimmed().isEmpty())
                updates.emplace_back(bugs, line.sliced(bugs.size()).trimmed());
    }
    F.MsgStr = UpdateHeaderFields(F.MsgStr, updates);
    F.Merged = true;
    if (&E != &F) E.Assign(F);
}

void TMerge::MatchTemplate(const QString& templ, const QByteArray* text) {
    const std::unique_ptr<TPoReader> read =
        text ? std::make_unique<TPoReader>(*text, templ) : std::make_unique<TPoReader>(templ);
    TPoReader& reader = *read;
    // Room for the messages a template of this size holds (100 to 200 bytes each), so that a large
    // one is not moved again and again while it is read.
    out_.reserve(size_t((text ? text->size() : QFileInfo(templ).size()) / 128) + 16);
    // A message twice in the template would make a translation nothing can read again.
    TIdentitySet seen(out_);
    int headerLine = 0;
    bool first = true;
    bool headerWritten = false;
    while (TPoEntry* E = reader.ReadNextEntry()) {
        if (E->Block) continue;  // the template's own obsolete entries and loose comments
        auto refuseTwice = [&](int earlier) {
            if (earlier > 0)
                throw EPoLoadError(templ, TPoLoadError{E->IdLine, SafeFormat(_("duplicate message definition "
                                                                               "(the first is in line %u)"),
                                                                             {earlier})});
        };
        if (E->IsHeader()) {
            refuseTwice(headerLine);
            headerLine = E->IdLine;
        }
        if (first && !E->IsHeader()) {
            // A template without a header: the translation's header goes first, brought up to date.
            if (TPoEntry* H = C_.FindEntry(QString())) {
                MergeHeader(*H, *H, std::nullopt);
                out_.push_back(*H);
                headerWritten = true;
            }
        }
        first = false;
        if (E->IsHeader()) {
            if (headerWritten) continue;
            headerWritten = true;
            TPoHeader h;
            h.GetFromString(E->MsgStr);
            // A template without a creation date leaves the translation's own.
            if (!h.Item(hiCreationDate).isEmpty()) created_ = h.Item(hiCreationDate);
            if (TPoEntry* F = C_.FindEntry(QString())) MergeHeader(*E, *F, created_);
            out_.push_back(std::move(*E));
            continue;
        }
        refuseTwice(seen.Insert(*E, out_.size()));  // the position E takes below
        const TPoMatch match = MatchByIdentifier(*E);  // the identifiers are among the references
        // Off, no entry gets them, matched or new: kept on a new one, they would be dropped by the next
        // merge, which finds it matched, and a translation nothing changed in would be written again.
        if (!opt_.AutoComments) {
            E->AutoCommentList.clear();
            E->HistCommentList.clear();
        }
        if (match.Kind == TPoMatchKind::Exact)
            TakeExact(*E, *match.From);
        else if (match.Kind != TPoMatchKind::None)
            TakeFuzzy(*E, *match.From);
        else if (opt_.Similar)
            similarWanted_.push_back(out_.size());
        // A plural message with nothing translated gets as many empty forms as the translation's
        // language has, as msgmerge writes it.
        if (match.Kind != TPoMatchKind::Exact && headerForms_ > 0 && PoIsPlural(E->MsgId) && E->IsUntranslated())
            E->MsgStr = QString(headerForms_ - 1, QChar(0));
        out_.push_back(std::move(*E));
    }
}

TPoMatch TMerge::MatchByIdentifier(const TPoEntry& E) {
    // Only a template that names identifiers needs the old translation's (a file the Lazarus IDE
    // wrote is keyed by them); other merges never make the index.
    if (!identified_ && !EntryIdentifiers(E).isEmpty()) identified_.emplace(C_);
    if (!identified_) return matcher_->Match(E.MsgCtxt, E.MsgId);
    // The translation of the entry's own identifier first, then the entry's text, then a translation
    // its identifier had under an earlier text (a guess).
    TTranslationSource::TMatch found = identified_->FindByIdentifier(E);
    if (found.kind != TTranslationSource::mkIdentifier) {
        const TPoMatch byText = matcher_->Match(E.MsgCtxt, E.MsgId);
        if (byText.Kind != TPoMatchKind::None) return byText;
        found = identified_->Find(E);
    }
    if (!found.entry) return {};
    // Taken: the old entry is no obsolete translation.
    const_cast<TPoEntry*>(found.entry)->Merged = true;
    return {found.kind == TTranslationSource::mkOtherText ? TPoMatchKind::OtherForms : TPoMatchKind::Exact,
            found.entry};
}

void TMerge::MatchSimilar() {
    if (!opt_.Similar) return;
    const TPoSimilarIndex& index = matcher_->Similar();  // made meanwhile
    if (similarWanted_.empty()) return;
    std::vector<TPoSimilarIndex::Query> queries;
    queries.reserve(similarWanted_.size());
    for (const size_t i : similarWanted_) queries.push_back({&out_[i].MsgCtxt, PoSingular(out_[i].MsgId)});
    const std::vector<TPoEntry*> found = index.FindAll(queries, PoSimilarityThreshold(opt_.SimMeasure));
    for (size_t k = 0; k < found.size(); ++k) {
        if (!found[k]) continue;
        TakeFuzzy(out_[similarWanted_[k]], *found[k]);
        found[k]->Merged = true;
    }
}

void TMerge::JudgeFormats() {
    // A translation msgfmt -c would refuse under the template's format flags goes back for review. A
    // misfit made fuzzy can change the judgement of the others (it no longer counts for the
    // distribution of plural forms), so the judgement is made again until nothing changes.
    QString pluralForms;
    if (!out_.empty() && out_.front().IsHeader()) {
        TPoHeader h;
        h.GetFromString(out_.front().MsgStr);
        pluralForms = h.Item(hiPluralForms);
    }
    for (bool changed = true; changed;) {
        changed = false;
        TFormatJudge judge(pluralForms);
        for (const TPoEntry& e : out_) judge.Consider(e);
        for (TPoEntry& e : out_)
            if (!judge.Fits(e)) {
                e.Fuzzy = true;
                ++n_.FormatMisfits;
                changed = true;
            }
    }
}

void TMerge::KeepObsolete() {
    matcher_->DropStaleRecords();
    // Written in the catalogue's key order; only what is left over needs sorting.
    std::vector<int> left;
    for (int i = 0; i < C_.StoredCount(); ++i)
        if (!C_.Stored(i)->Merged && !C_.Stored(i)->IsHeader()) left.push_back(i);
    C_.SortInKeyOrder(left);
    for (const int i : left) {
        TPoEntry* e = C_.Stored(i);
        if (e->Block) {
            // Comments that belong to no message are the translator's too: they stay where they
            // stood, as the obsolete records do.
            obsolete_.emplace_back(*e, true);
        } else {
            TPoEntry F = *e;
            AppendObsoleteLines(F);
            F.Block = true;
            // A translation that left the template keeps only its fuzzy mark and its "#~" lines.
            obsolete_.emplace_back(std::move(F), false);
        }
    }
}

void TMerge::Write(const QString& translation, const QString& templ, const QString& output,
                   const TReplaceOptions* replace) {
    // The merged file keeps the translation's charset and line ends; a new translation gets LF. A
    // template whose texts that charset cannot hold makes it UTF-8, which holds every one.
    TPoFileFormat format = C_.Format();
    if (opt_.NewTranslation) format.CrLf = false;
    po_detail::TCharset charset(format.Charset);
    if (charset.Valid() && !charset.IsUtf8()) {
        const bool holds = std::all_of(out_.begin(), out_.end(),
                                       [&](const TPoEntry& e) { return CharsetHolds(charset, e); });
        if (!holds) {
            n_.WrittenAsUtf8 = format.Charset;
            format.Charset = QStringLiteral("UTF-8");
            if (!out_.empty() && out_.front().IsHeader())
                out_.front().MsgStr = HeaderWithCharset(out_.front().MsgStr, format.Charset);
        }
    }
    for (const TPoEntry& e : out_) {
        switch (EntryState(e)) {
            case TEntryState::Translated: ++n_.Exact; break;
            case TEntryState::Fuzzy: ++n_.Fuzzy; break;
            case TEntryState::Untranslated: ++n_.Untranslated; break;
            case TEntryState::NoMessage: break;
        }
    }
    // A comment block holds no message: it is no obsolete one.
    n_.Obsolete = int(std::count_if(obsolete_.begin(), obsolete_.end(),
                                    [](const auto& o) { return !o.first.HistCommentList.isEmpty(); }));
    // Each entry in the place of the one of the translation it stands for, when there is one.
    std::vector<TPoEntryList::TPlaced> placed;
    placed.reserve(out_.size() + obsolete_.size());
    // A comment block that stood before a message the merge keeps goes before it again; the others
    // stay among the obsolete records, where they stood too.
    std::vector<std::vector<size_t>> leading;  // per entry of out_, the blocks of obsolete_ before it
    std::vector<bool> moved(obsolete_.size(), false);
    if (std::any_of(obsolete_.begin(), obsolete_.end(), [](const auto& o) { return o.first.HistCommentList.isEmpty(); })) {
        QHash<int, size_t> outAt;  // the stored entry a merged message stands for -> its place in out_
        for (size_t k = 0; k < out_.size(); ++k)
            if (const int read = C_.StoredIndex(out_[k]); read >= 0) outAt.insert(read, k);
        leading.resize(out_.size());
        for (size_t k = 0; k < obsolete_.size(); ++k) {
            if (!obsolete_[k].first.HistCommentList.isEmpty()) continue;
            const int read = C_.StoredIndex(obsolete_[k].first);
            if (const auto it = outAt.constFind(read + 1); read >= 0 && it != outAt.constEnd()) {
                leading[*it].push_back(k);
                moved[k] = true;
            }
        }
    }
    // A character the charset cannot hold is named with the file it came from.
    for (size_t k = 0; k < out_.size(); ++k) {
        const bool blocks = !leading.empty() && !leading[k].empty();
        if (blocks)
            for (const size_t b : leading[k])
                placed.push_back({&obsolete_[b].first, C_.StoredIndex(obsolete_[b].first), true, &translation});
        placed.push_back({&out_[k], C_.StoredIndex(out_[k]), true, blocks ? &templ : nullptr});
    }
    bool first = true;
    for (size_t k = 0; k < obsolete_.size(); ++k) {
        if (moved[k]) continue;
        const auto& [e, comments] = obsolete_[k];
        placed.push_back({&e, C_.StoredIndex(e), comments, first ? &translation : nullptr});
        first = false;
    }
    n_.UpToDate = C_.WritesAsRead(placed, format);
    const bool inPlace = QFileInfo(output).absoluteFilePath() == QFileInfo(translation).absoluteFilePath() ||
                         (QFileInfo::exists(output) &&
                          QFileInfo(output).canonicalFilePath() == QFileInfo(translation).canonicalFilePath());
    if (n_.UpToDate && inPlace) return;
    if (!n_.UpToDate && !out_.empty() && out_.front().IsHeader())
        out_.front().MsgStr = UpdateHeaderFields(out_.front().MsgStr, stamp_);
    TPoWriter out(output, format, replace ? *replace : TReplaceOptions{});
    out.SetSourceName(templ);
    C_.WriteInLayout(out, placed);
    out.Commit();
}

}  // namespace

bool MergeCatalogue(const QString& translation, const QString& templ, const QString& output,
                    const TMergeOptions& opt, TPrompter& prompter, TMergeCounts* counts,
                    const TReplaceOptions* replace, const QByteArray* templateText) {
    TMergeCounts local;
    TMergeCounts& n = counts ? *counts : local;
    // A FIFO or a device would be waited on for ever.
    for (const QString& input : {translation, templ})
        if (IsThereButNotRegular(input)) throw EPoError(EFileNotRegular(input, false).Message());
    TMerge merge(opt, n);
    if (!merge.Load(translation, prompter)) return false;
    merge.MatchTemplate(templ, templateText);
    merge.MatchSimilar();
    merge.JudgeFormats();
    if (opt.Obsolete) merge.KeepObsolete();
    merge.Write(translation, templ, output, replace);
    return true;
}

QString HeaderWithCharset(const QString& header, const QString& charset) {
    TPoHeader h;
    h.GetFromString(header);
    return UpdateHeaderFields(header, {{PoHeaderNames[hiContentType], WithCharset(h.Item(hiContentType), charset)}});
}

QStringList MergeNotes(const TMergeCounts& n) {
    QStringList lines;
    if (n.FormatMisfits > 0)
        lines << SafeFormat(_("  Marked fuzzy because their format specifiers no longer fit: %u"), {n.FormatMisfits});
    if (!n.WrittenAsUtf8.isEmpty())
        lines << SafeFormat(_("  written as UTF-8: the template holds characters that %s cannot"), {n.WrittenAsUtf8});
    return lines;
}

void WriteMergeRecord(const QString& base, bool autoComments, bool backup, bool obsolete) {
    IniFile ini(DomainFileName(base, QStringLiteral("ini")));
    const QString section = QStringLiteral("ggmerge");
    ini.WriteBool(section, QStringLiteral("createbackup"), backup);
    ini.WriteBool(section, QStringLiteral("MergeAutoComments"), autoComments);
    ini.WriteBool(section, QStringLiteral("ObsoleteTranslations"), obsolete);
    // The record is the suite's own file: a link found there is replaced, not written through.
    ini.UpdateFile(false);
}

namespace {

// The record already says what WriteMergeRecord would write: it stays untouched.
bool MergeRecordHolds(const QString& base, bool autoComments, bool backup, bool obsolete) {
    const QString name = DomainFileName(base, QStringLiteral("ini"));
    if (!platform::StampOf(name).exists) return false;
    IniFile ini(name);
    const QString section = QStringLiteral("ggmerge");
    return ini.ValueExists(section, QStringLiteral("createbackup")) &&
           ini.ReadBool(section, QStringLiteral("createbackup"), !backup) == backup &&
           ini.ReadBool(section, QStringLiteral("MergeAutoComments"), !autoComments) == autoComments &&
           ini.ReadBool(section, QStringLiteral("ObsoleteTranslations"), !obsolete) == obsolete;
}

}  // namespace

TMergeResult MergeTranslation(const TMergeJob& job, TCommandLog& log, TPrompter& prompter) {
    TMergeResult result;
    const QString T = TranslationFile(job.TranslationDir, job.Domain);
    const QString bak = SetDirName(job.TranslationDir) + DomainFileName(job.Domain, QStringLiteral("~po"));
    QDir().mkpath(job.TranslationDir);
    TMergeOptions options = job.Options;
    options.NewTranslation = !platform::StampOf(T).exists;
    if (options.NewTranslation) {
        if (job.TemplateText)
            AtomicFile::Replace(T, *job.TemplateText);
        else
            CopyFileTS(job.TemplateFile, T);
    }
    log.Line(SafeFormat(_("Merging with %s template"), {job.LanguageName}));

    // The merged catalogue goes straight beside T and replaces it in one rename, once T is known to
    // be still the version read and its backup is made.
    TReplaceOptions replace;
    replace.Expected = platform::StampOf(T);
    replace.RefuseReadOnly = true;
    if (job.Backup) replace.BackupName = bak;
    bool ok = false;
    TMergeCounts counts;
    try {
        if (platform::HasNoWriteBit(replace.Expected->mode)) throw EFileReadOnly(T);
        ok = MergeCatalogue(T, job.TemplateFile, T, options, prompter, &counts, &replace, job.TemplateText.get());
    } catch (const EFileReadOnly&) {
        prompter.Error(QString(), SafeFormat(_("%s is read-only; the merge was not written"), {T}));
    } catch (const EFileChanged& e) {
        prompter.Error(QString(), e.Message());
    } catch (const ECopyError& e) {
        // The backup could not be made: the translation stays as it was.
        prompter.Error(QString(), SafeFormat(_("Cannot rename %s to %s"), {T, bak}) + u'\n' + e.Message());
    } catch (...) {
        log.Status(_("Merging of template failed"));
        log.Line(QString());
        throw;
    }
    if (ok)
        for (const QString& line : MergeNotes(counts)) log.Line(line);
    if (ok) {
        result.Merged = true;
        if (counts.UpToDate) {
            // Nothing was written: no backup, and a compiled file only where it is behind.
            log.Status(_("The translation is up to date"));
        } else {
            // Without the backup option no backup remains; a link found there goes, never its target.
            if (!job.Backup && platform::StampOf(bak, false).exists && platform::RemoveName(bak) != 0)
                prompter.Error(QString(), SafeFormat(_("Cannot delete %s"), {bak}));
            log.Status(_("The template was merged into the translation file"));
        }
        if (job.AfterMerge) job.AfterMerge(T, options.NewTranslation);
        result.Incomplete = IsIncomplete(T);
        if (!MergeRecordHolds(job.TranslationDir + job.Domain, job.Options.AutoComments, job.Backup,
                              job.Options.Obsolete)) {
            try {
                WriteMergeRecord(job.TranslationDir + job.Domain, job.Options.AutoComments, job.Backup,
                                 job.Options.Obsolete);
            } catch (const EExtFileStreamError& e) {
                // The translation is merged all the same; only the record of its options is missing.
                prompter.Error(QString(), e.Message());
            }
        }
        if (job.Edit) {
            job.Edit(T);
            result.Incomplete = IsIncomplete(T);
        } else {
            result.Compiled = (counts.UpToDate && MoFileIsCurrent(T)) ||
                              CompileToMo(T, job.TranslationDir, job.Compile, log, prompter);
        }
    } else {
        log.Status(_("Merging of template failed"));
    }
    log.Line(QString());
    return result;
}
