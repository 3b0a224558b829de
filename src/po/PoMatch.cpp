// SPDX-License-Identifier: MIT
// Matching template messages with old translations: exact, other forms, obsolete records, similar.
#include "po/PoMatch.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

QStringView PoSingular(const QString& msgId) {
    const qsizetype nul = msgId.indexOf(QChar(0));
    return nul < 0 ? QStringView(msgId) : QStringView(msgId).first(nul);
}

bool PoIsPlural(const QString& msgId) {
    return msgId.contains(QChar(0));
}

double PoSimilarityThreshold(int measure) {
    return 0.60 + 0.04 * (std::clamp(measure, 4, 12) - 5);
}

double PoSimilarity(QStringView a, QStringView b, double lowerBound) {
    const qsizetype total = a.size() + b.size();
    if (total == 0) return 1.0;
    // A shared beginning and end are matches whatever lies between them.
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const QStringView x = a.sliced(head, a.size() - head - tail);
    const QStringView y = b.sliced(head, b.size() - head - tail);
    const int n = int(x.size()), m = int(y.size());
    auto value = [total](qsizetype edits) { return double(total - edits) / double(total); };
    if (n == 0 || m == 0) return value(n + m);
    // Edits (insertions and deletions) the bound allows; Myers' greedy search for the shortest edit
    // script stops after that many.
    const double allowed = std::floor(double(total) * (1.0 - std::max(lowerBound, 0.0)) + 1e-9);
    const int maxD = int(std::min<double>(allowed, n + m));
    if (std::abs(n - m) > maxD) return 0.0;
    QVarLengthArray<int, 512> frontier(2 * maxD + 3);
    int* v = frontier.data() + maxD + 1;  // v[k]: the furthest x on diagonal k = x - y; -1 none
    std::fill(frontier.begin(), frontier.end(), -1);
    for (int d = 0; d <= maxD; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int px = -1;
            if (d == 0) {
                px = 0;
            } else {
                // Down (an insertion from y) keeps x; right (a deletion from x) adds one.
                if (k + 1 <= d - 1 && v[k + 1] >= 0 && v[k + 1] - (k + 1) + 1 <= m) px = v[k + 1];
                if (k - 1 >= -(d - 1) && v[k - 1] >= 0 && v[k - 1] + 1 <= n) px = std::max(px, v[k - 1] + 1);
            }
            if (px < 0 || px - k < 0 || px - k > m) {
                v[k] = -1;
                continue;
            }
            int px2 = px, py = px - k;
            while (px2 < n && py < m && x[px2] == y[py]) ++px2, ++py;
            v[k] = px2;
            if (px2 >= n && py >= m) return value(d);
        }
    }
    return 0.0;
}

QString PoTranslationForNumber(const TPoEntry& from, bool toPlural, int forms) {
    const bool fromPlural = PoIsPlural(from.MsgId) || from.MsgStr.contains(QChar(0));
    if (fromPlural == toPlural) return from.MsgStr;
    if (!toPlural) return from.MsgStr.section(QChar(0), 0, 0);
    QString text = from.MsgStr;
    for (int k = 1; k < std::max(forms, 1); ++k) text += QChar(0) + from.MsgStr;
    return text;
}

// ---- similarity index ----

namespace {

// The GNU tools index 4-grams: two texts are only compared when they share one, so that a short
// text is not guessed from another that merely holds it ("n/a" for "n/a.", "Loop" for "loop").
constexpr int kGram = 4;
// A text too short for a 4-gram is compared with every translated text whose length can reach the
// threshold, lengths counted in bytes of UTF-8 as the GNU tools count them: at most 12 bytes, and
// at the lowest threshold (0.56) a text of up to 12 (2 - 0.56) / 0.56 bytes can reach it.
constexpr int kShortMaxBytes = 31;

quint64 GramAt(QStringView s, qsizetype i) {
    return (quint64(s[i].unicode()) << 48) | (quint64(s[i + 1].unicode()) << 32) |
           (quint64(s[i + 2].unicode()) << 16) | s[i + 3].unicode();
}

qsizetype Utf8Length(QStringView s) {
    qsizetype n = 0;
    for (const QChar c : s) n += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return n;
}

bool Translated(const TPoEntry& e) {
    return !e.IsHeader() && !e.Block && !e.IsUntranslated();
}

}  // namespace

struct TPoSimilarIndex::Scratch {
    std::vector<quint16> counts;  // per text: query 4-grams it holds
    std::vector<int> touched;
    std::vector<quint64> grams;
    std::vector<std::pair<quint32, quint32>> lists;
    std::vector<std::pair<int, int>> ranked;
    std::array<int, 256> histogram;
    std::array<int, 256> used;
};

TPoSimilarIndex::TPoSimilarIndex(const TPoEntryList& catalogue) : catalogue_(catalogue) {
    std::vector<std::pair<int, TPoEntry*>> byText;  // text number, entry
    for (int i = 0; i < catalogue.StoredCount(); ++i) {
        TPoEntry* e = catalogue.Stored(i);
        if (!Translated(*e)) continue;
        const QStringView text = PoSingular(e->MsgId);
        auto it = byText_.constFind(text);
        if (it == byText_.constEnd()) {
            it = byText_.insert(text, int(texts_.size()));
            texts_.push_back(Text{text, 0, 0});
        }
        byText.emplace_back(*it, e);
    }
    std::stable_sort(byText.begin(), byText.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    entries_.reserve(byText.size());
    for (size_t k = 0; k < byText.size(); ++k) {
        Text& t = texts_[size_t(byText[k].first)];
        if (t.entryCount++ == 0) t.firstEntry = int(k);
        entries_.push_back(byText[k].second);
    }

    // Postings grouped by 4-gram, each text once per 4-gram and in ascending order: the 4-grams are
    // numbered as met, counted, and the texts then dealt into their places.
    std::vector<quint32> ids;     // per text, its distinct 4-gram numbers; texts_ order
    std::vector<quint32> starts;  // per text, where its numbers begin in ids
    std::vector<quint32> sizes;   // per 4-gram number, its postings
    std::unordered_map<quint64, quint32> number;
    number.reserve(texts_.size() * 8 + 16);
    std::vector<quint64> grams;
    shortTexts_.resize(kShortMaxBytes + 1);
    starts.reserve(texts_.size() + 1);
    for (size_t t = 0; t < texts_.size(); ++t) {
        starts.push_back(quint32(ids.size()));
        const QStringView s = texts_[t].text;
        if (const qsizetype bytes = Utf8Length(s); bytes <= kShortMaxBytes) shortTexts_[size_t(bytes)].push_back(int(t));
        grams.clear();
        for (qsizetype i = 0; i + kGram <= s.size(); ++i) grams.push_back(GramAt(s, i));
        std::sort(grams.begin(), grams.end());
        grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
        for (const quint64 g : grams) {
            const auto [it, added] = number.try_emplace(g, quint32(sizes.size()));
            if (added) sizes.push_back(0);
            ++sizes[it->second];
            ids.push_back(it->second);
        }
    }
    starts.push_back(quint32(ids.size()));
    std::vector<quint32> offsets(sizes.size() + 1, 0);
    for (size_t g = 0; g < sizes.size(); ++g) offsets[g + 1] = offsets[g] + sizes[g];
    postings_.resize(ids.size());
    std::vector<quint32> fill(offsets.begin(), offsets.end() - 1);
    for (size_t t = 0; t < texts_.size(); ++t)
        for (quint32 k = starts[t]; k < starts[t + 1]; ++k) postings_[fill[ids[k]]++] = quint32(t);
    grams_.reserve(number.size());
    for (const auto& [gram, g] : number) grams_.emplace(gram, std::make_pair(offsets[g], sizes[g]));
    lengths_.reserve(texts_.size());
    for (const Text& t : texts_) lengths_.push_back(int(t.text.size()));
    // As many candidates as the GNU tools weigh, at least: the square root of the messages.
    firstFew_ = std::max<size_t>(10, size_t(std::sqrt(double(texts_.size()))));
}

TPoEntry* TPoSimilarIndex::BestEntryOf(int text, const TPoContext* ctxt, bool* sameContext) const {
    const Text& t = texts_[size_t(text)];
    const QString msgId = t.text.toString();
    // The same context, then none, found by identity: a text under many contexts costs no search.
    const std::optional<QString> wanted = ctxt && *ctxt ? std::optional<QString>(**ctxt) : std::nullopt;
    if (TPoEntry* e = catalogue_.FindEntry(wanted, msgId); e && Translated(*e)) {
        *sameContext = true;
        return e;
    }
    if (TPoEntry* e = catalogue_.FindEntry(std::nullopt, msgId); e && Translated(*e)) {
        *sameContext = true;
        return e;
    }
    for (int k = 0; k < t.entryCount; ++k) {
        TPoEntry* e = entries_[size_t(t.firstEntry + k)];
        if (!e->MsgCtxt || (ctxt && e->MsgCtxt == *ctxt)) {
            *sameContext = true;
            return e;
        }
        if (k >= 8) break;  // plural entries are rare; a text under many contexts is not searched
    }
    *sameContext = false;
    return entries_[size_t(t.firstEntry)];
}

namespace {

int Bucket(QChar c) {
    return (c.unicode() ^ (c.unicode() >> 8)) & 0xFF;
}

}  // namespace

TPoEntry* TPoSimilarIndex::Search(const Query& q, double threshold, Scratch& scratch) const {
    if (texts_.empty()) return nullptr;
    bool same = false;
    if (const auto it = byText_.constFind(q.Text); it != byText_.constEnd())
        return BestEntryOf(*it, q.Context, &same);

    const qsizetype len = q.Text.size();
    // Two lengths l <= l' can be at most 2l / (l + l') alike.
    auto lengthBound = [len](qsizetype other) {
        return len + other == 0 ? 1.0 : 2.0 * double(std::min(len, other)) / double(len + other);
    };
    // The lengths that can reach the threshold: l' from l t / (2 - t) to l (2 - t) / t.
    const qsizetype minLen = qsizetype(std::ceil(double(len) * threshold / (2.0 - threshold) - 1e-9));
    const qsizetype maxLen = qsizetype(std::floor(double(len) * (2.0 - threshold) / threshold + 1e-9));
    std::vector<int>& candidates = scratch.touched;
    candidates.clear();
    if (len >= kGram) {
        if (scratch.counts.size() < texts_.size()) scratch.counts.assign(texts_.size(), 0);
        std::vector<quint64>& grams = scratch.grams;
        grams.clear();
        for (qsizetype i = 0; i + kGram <= len; ++i) grams.push_back(GramAt(q.Text, i));
        std::sort(grams.begin(), grams.end());
        grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
        std::vector<std::pair<quint32, quint32>>& lists = scratch.lists;  // length, first posting
        lists.clear();
        for (const quint64 g : grams)
            if (const auto it = grams_.find(g); it != grams_.end())
                lists.emplace_back(it->second.second, it->second.first);
        // Rare 4-grams first: they name the candidates. Once there are plenty, a 4-gram only adds to
        // the counts of those found; the commonest, which would add to nearly every count and cost
        // the most, are left out.
        std::sort(lists.begin(), lists.end());
        const size_t plenty = 8 * firstFew_;
        int taken = 0;  // the 4-grams whose texts were all taken
        int most = 0;   // of them, the most one candidate holds
        for (const auto& [count, first] : lists) {
            const quint32* p = postings_.data() + first;
            // A 4-gram that would bring in many times plenty (a number's first digits) adds no one
            // worth weighing once a candidate holds every 4-gram taken so far.
            const bool whole = candidates.size() < firstFew_ || candidates.size() + count <= 2 * plenty || most < taken;
            if (candidates.size() < plenty && whole) {
                for (quint32 n = 0; n < count; ++n) {
                    quint16& c = scratch.counts[p[n]];
                    if (c == 0) candidates.push_back(int(p[n]));
                    if (c < 0xFFFF) most = std::max(most, int(++c));
                }
                ++taken;
            } else if (count <= 2 * candidates.size()) {
                for (quint32 n = 0; n < count; ++n)
                    if (quint16& c = scratch.counts[p[n]]; c != 0 && c < 0xFFFF) ++c;
            } else {
                break;
            }
        }
    }
    // The texts sharing most 4-grams first; the ones whose length cannot reach the threshold go.
    std::vector<std::pair<int, int>>& ranked = scratch.ranked;  // -count, text
    ranked.clear();
    for (const int t : candidates) {
        const qsizetype l = lengths_[size_t(t)];
        if (l >= minLen && l <= maxLen) ranked.emplace_back(-int(scratch.counts[size_t(t)]), t);
        scratch.counts[size_t(t)] = 0;
    }
    if (ranked.size() > firstFew_) {
        std::nth_element(ranked.begin(), ranked.begin() + qsizetype(firstFew_), ranked.end());
        ranked.resize(firstFew_);
    }
    std::sort(ranked.begin(), ranked.end());
    if (len < kGram) {
        // The lengths that can reach the threshold, in bytes as above.
        const qsizetype bytes = Utf8Length(q.Text);
        const qsizetype fewest = qsizetype(std::ceil(double(bytes) * threshold / (2.0 - threshold) - 1e-9));
        const qsizetype most = std::min<qsizetype>(kShortMaxBytes, qsizetype(std::floor(double(bytes) * (2.0 - threshold) / threshold + 1e-9)));
        for (qsizetype l = fewest; l <= most; ++l)
            for (const int t : shortTexts_[size_t(l)]) ranked.emplace_back(0, t);
    }
    if (ranked.empty()) return nullptr;

    // The characters both texts hold bound their common subsequence: a candidate that cannot beat
    // the best so far is not compared.
    std::array<int, 256>& histogram = scratch.histogram;
    std::array<int, 256>& used = scratch.used;
    histogram.fill(0);
    used.fill(0);
    for (const QChar c : q.Text) ++histogram[size_t(Bucket(c))];
    int best = -1;
    double bestScore = threshold;
    bool bestSame = false;
    for (const auto& [negCount, t] : ranked) {
        const QStringView other = texts_[size_t(t)].text;
        if (lengthBound(other.size()) < bestScore) continue;
        int common = 0;
        for (const QChar c : other) {
            int& u = used[size_t(Bucket(c))];
            if (u < histogram[size_t(Bucket(c))]) ++u, ++common;
        }
        for (const QChar c : other) used[size_t(Bucket(c))] = 0;
        if (2.0 * common / double(len + other.size()) < bestScore) continue;
        const double score = PoSimilarity(q.Text, other, bestScore);
        if (score < bestScore) continue;
        BestEntryOf(t, q.Context, &same);
        // The GNU tools give a message of the same context (or of none) a tiny bonus and want more
        // than the threshold: without the bonus a text just at the threshold is no guess.
        if (best < 0 && !same && score <= threshold) continue;
        // Of equals the first met wins, as in the GNU tools: the one sharing more 4-grams, then the
        // one earlier in the file.
        const bool better = best < 0 || score > bestScore || (same && !bestSame);
        if (better) {
            best = t;
            bestScore = score;
            bestSame = same;
        }
    }
    return best < 0 ? nullptr : BestEntryOf(best, q.Context, &same);
}

TPoEntry* TPoSimilarIndex::Find(const Query& query, double threshold) const {
    Scratch scratch;
    return Search(query, threshold, scratch);
}

std::vector<TPoEntry*> TPoSimilarIndex::FindAll(const std::vector<Query>& queries, double threshold) const {
    std::vector<TPoEntry*> found(queries.size(), nullptr);
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // Threads pay off once there are enough lookups among enough candidates.
    const size_t workers = queries.size() * texts_.size() < 2'000'000 ? 1 : std::min(cores, queries.size() / 64 + 1);
    auto run = [&](size_t from, size_t step) {
        Scratch scratch;
        for (size_t i = from; i < queries.size(); i += step) found[i] = Search(queries[i], threshold, scratch);
    };
    if (workers <= 1) {
        run(0, 1);
        return found;
    }
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w) threads.emplace_back(run, w, workers);
    run(0, workers);
    for (std::thread& t : threads) t.join();
    return found;
}

// ---- matcher ----

std::optional<TPoEntry> ReadObsoleteRecord(const TPoEntry& block) {
    QString text;
    for (const QString& line : block.HistCommentList) {
        const QStringView t = QStringView(line).sliced(2);
        if (t.startsWith(u'|')) continue;  // the previous msgid of an obsolete fuzzy entry
        text += t;
        text += u'\n';
    }
    if (text.isEmpty()) return std::nullopt;
    std::optional<TPoEntry> found;
    try {
        TPoReader reader(text.toUtf8(), QString());
        if (TPoEntry* e = reader.ReadNextEntry()) found = *e;
    } catch (const EPoError&) {
        return std::nullopt;
    }
    if (!found || found->MsgId.isEmpty() || found->Block) return std::nullopt;
    return found;
}

QString TPoMatcher::MessageKey(const TPoContext& ctxt, QStringView singular) {
    return PoMessageKey(ctxt, singular);
}

QString PoMessageKey(const TPoContext& ctxt, QStringView singular) {
    QString key;
    key.reserve((ctxt ? ctxt->size() : 0) + singular.size() + 2);
    key += ctxt ? QChar(u'1') + *ctxt : QStringLiteral("0");
    key += QChar(4);
    key += singular;
    return key;
}

TPoMatcher::TPoMatcher(TPoEntryList& old) : old_(old) {
    for (int i = 0; i < old.StoredCount(); ++i) {
        TPoEntry* e = old.Stored(i);
        if (e->Block) {
            if (std::optional<TPoEntry> m = ReadObsoleteRecord(*e)) {
                const QString key = MessageKey(m->MsgCtxt, PoSingular(m->MsgId));
                if (records_.contains(key)) {
                    e->Merged = true;  // a record repeating an earlier one is not written again
                } else {
                    m->UserCommentList = e->UserCommentList;
                    records_.insert(key, Record{e, std::move(*m)});
                }
            }
        } else if (PoIsPlural(e->MsgId)) {
            // A singular message is found by the catalogue's own lookup; only plural ones need a key.
            const QString key = MessageKey(e->MsgCtxt, PoSingular(e->MsgId));
            if (!plural_.contains(key)) plural_.insert(key, e);
        }
    }
}

TPoMatch TPoMatcher::Match(const TPoContext& ctxt, const QString& msgId) {
    const std::optional<QString> context = ctxt;
    TPoEntry* exact = old_.FindEntry(context, msgId);
    // Nearly every message is found as it was, or is new with nothing else to look for: neither
    // needs the key of the other lookups.
    if (exact && (!exact->IsUntranslated() || records_.isEmpty())) {
        exact->Merged = true;
        return TPoMatch{TPoMatchKind::Exact, exact};
    }
    if (!exact && records_.isEmpty() && plural_.isEmpty() && !PoIsPlural(msgId)) return TPoMatch{};
    const QStringView singular = PoSingular(msgId);
    const QString key = MessageKey(ctxt, singular);
    const auto record = records_.find(key);
    auto fromRecord = [&]() -> TPoMatch {
        record->block->Merged = true;
        return TPoMatch{TPoMatchKind::Returning, &record->message};
    };
    if (exact) {
        exact->Merged = true;
        if (exact->IsUntranslated() && record != records_.end() && !record->block->Merged &&
            !record->message.IsUntranslated())
            return fromRecord();
        return TPoMatch{TPoMatchKind::Exact, exact};
    }
    TPoEntry* other = PoIsPlural(msgId) ? old_.FindEntry(context, singular.toString()) : nullptr;
    if (!other) other = plural_.value(key);
    if (other && !other->Merged) {
        // One message for the GNU tools, so the old entry must not stay beside it as obsolete (nor a
        // stale record of it).
        other->Merged = true;
        if (record != records_.end()) record->block->Merged = true;
        return TPoMatch{TPoMatchKind::OtherForms, other};
    }
    if (record != records_.end() && !record->block->Merged) return fromRecord();
    return TPoMatch{};
}

TPoMatcher::~TPoMatcher() {
    if (building_.joinable()) building_.join();
}

void TPoMatcher::PrepareSimilar() {
    // The index reads only the old messages' texts; the matching meanwhile marks entries Merged.
    if (!similar_ && !building_.joinable()) building_ = std::thread([this] { similar_.emplace(old_); });
}

const TPoSimilarIndex& TPoMatcher::Similar() {
    if (building_.joinable()) building_.join();
    if (!similar_) similar_.emplace(old_);
    return *similar_;
}

void TPoMatcher::DropStaleRecords() {
    for (const Record& r : records_) {
        if (r.block->Merged) continue;
        const QStringView singular = PoSingular(r.message.MsgId);
        TPoEntry* live = old_.FindEntry(r.message.MsgCtxt, singular.toString());
        if (!live) live = plural_.value(MessageKey(r.message.MsgCtxt, singular));
        if (!live) continue;
        // Of a live entry without a translation and a record with one, the record is what to keep.
        if (!live->Merged && live->IsUntranslated() && !r.message.IsUntranslated())
            live->Merged = true;
        else
            r.block->Merged = true;
    }
}
