// SPDX-License-Identifier: MIT
// The catalogue: entries by identity, key order, lookups and loading.
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoCatalogue.h"
#include "po/PoText.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <limits>
#include <numeric>
#include <string_view>

namespace {

// Keys sort by the user's locale collation, case-sensitive; keys it finds equal fall back to
// code-unit order, so the order is total and written files never depend on chance.
struct KeyCollation {
    QCollator collator{QLocale::system()};
    bool plain = QLocale::system().language() == QLocale::C;  // the C locale is code-unit order

    KeyCollation() { collator.setCaseSensitivity(Qt::CaseSensitive); }
};

const KeyCollation& Collation() {
    static const KeyCollation c;
    return c;
}

int CompareCodeUnits(QStringView a, QStringView b) {
    const std::u16string_view x(reinterpret_cast<const char16_t*>(a.utf16()), size_t(a.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t*>(b.utf16()), size_t(b.size()));
    return x.compare(y);
}

int CompareKeys(QStringView a, QStringView b) {
    const KeyCollation& c = Collation();
    if (!c.plain)
        if (const int r = c.collator.compare(a, b)) return r;
    return CompareCodeUnits(a, b);
}

// A block's identity hashes apart from a message's with the same msgid.
size_t IdentityHash(const QString* ctxt, QStringView msgId, bool block = false) {
    const size_t h = PoIdentityHash(ctxt, msgId);
    return block ? h ^ 0x5BD1E9955BD1E995ULL : h;
}

const QString* ContextOf(const std::optional<QString>& ctxt) {
    return ctxt ? &*ctxt : nullptr;
}

}  // namespace

size_t PoIdentityHash(const QString* ctxt, QStringView msgId) {
    size_t h = qHash(msgId);
    if (ctxt) h ^= qHash(QStringView(*ctxt)) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

TPoEntryList::TPoEntryList() = default;
TPoEntryList::~TPoEntryList() = default;

void TPoEntryList::Clear() {
    store_.clear();
    slots_.clear();
    emptyKeyEntries_ = 0;
    emptyKeyHeaderFirst_ = false;
    order_.clear();
    rank_.clear();
    keyStarts_.clear();
    ordered_ = 0;
    soundEntries_ = 0;
    soundBuilt_ = false;
    soundIndex_.clear();
    bytes_ = QByteArray();
    spans_.clear();
}

QStringView TPoEntryList::KeyOf(const TPoEntry& e) {
    const qsizetype lf = e.MsgId.indexOf(u'\n');
    return lf < 0 ? QStringView(e.MsgId) : QStringView(e.MsgId).first(lf);
}

int TPoEntryList::FindIndex(const QString* ctxt, QStringView msgId, bool block, size_t hash) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.index < 0) return -1;
        if (slot.hash == quint32(hash)) {
            const TPoEntry& e = store_[size_t(slot.index)];
            const QString* c = e.MsgCtxt.Get();
            if (e.MsgId == msgId && e.Block == block && (c ? ctxt && *c == *ctxt : !ctxt)) return slot.index;
        }
    }
}

void TPoEntryList::Rehash(size_t slots) {
    // The slots keep each identity's hash: moving them needs neither the texts nor the entries.
    std::vector<Slot> old(slots, Slot{0, -1});
    old.swap(slots_);
    const size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.index < 0) continue;
        size_t i = slot.hash & mask;
        while (slots_[i].index >= 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void TPoEntryList::AddEntry(TPoEntry& entry) {
    if (entry.IdEntry < 0) entry.IdEntry = TotalEntries() + 1;
    Add(TPoEntry(entry));
}

void TPoEntryList::Add(TPoEntry&& entry) {
    const size_t hash = IdentityHash(entry.MsgCtxt.Get(), entry.MsgId, entry.Block);
    if (FindIndex(entry.MsgCtxt.Get(), entry.MsgId, entry.Block, hash) >= 0)
        throw EPoError(SafeFormat(_("This list of translations cannot handle MsgId duplicates. "
                                    "Please remove the duplicate of \"%s\"."),
                                  {entry.MsgId}));
    const size_t index = store_.size();
    if ((index + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(64, slots_.size() * 2));
    if (entry.IsHeader()) FHeader.GetFromString(entry.MsgStr);
    if (!entry.MsgCtxt && KeyOf(entry).isEmpty() && emptyKeyEntries_++ == 0) emptyKeyHeaderFirst_ = entry.IsHeader();
    TPoEntry& stored = store_.emplace_back();
    stored = std::move(entry);
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].index >= 0) i = (i + 1) & mask;
    slots_[i] = Slot{quint32(hash), qint32(index)};
    if (soundBuilt_) AddToSoundIndex(int(index));
}

TPoEntry* TPoEntryList::FindEntry(const std::optional<QString>& MsgCtxt, const QString& MsgId) const {
    const int i = FindIndex(ContextOf(MsgCtxt), MsgId, false, IdentityHash(ContextOf(MsgCtxt), MsgId));
    return i < 0 ? nullptr : &store_[size_t(i)];
}

int TPoEntryList::TotalEntries() const {
    // Only the empty key can hold the header, and its entries are left out when the header came first
    // among them (msgids beginning with LF go with it). Entries with a context are counted all the same.
    const int total = int(store_.size());
    return emptyKeyHeaderFirst_ ? total - emptyKeyEntries_ : total;
}

bool TPoEntryList::KeyLess(int a, int b) const {
    if (const int r = CompareKeys(KeyOf(store_[size_t(a)]), KeyOf(store_[size_t(b)]))) return r < 0;
    return a < b;
}

void TPoEntryList::SortByKey(std::vector<int>& indices) const {
    const KeyCollation& c = Collation();
    if (indices.size() < 2) return;
    // Each key is found once (and made a sort key once): the comparisons of the sort only compare,
    // which is far cheaper than finding two keys, or collating them, for every pair.
    std::vector<QStringView> keys;
    keys.reserve(indices.size());
    for (const int i : indices) keys.push_back(KeyOf(store_[size_t(i)]));
    std::vector<QCollatorSortKey> sortKeys;
    if (!c.plain) {
        sortKeys.reserve(indices.size());
        for (const QStringView key : keys) sortKeys.push_back(c.collator.sortKey(key.toString()));
    }
    std::vector<int> perm(indices.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::sort(perm.begin(), perm.end(), [&](int x, int y) {
        if (!c.plain)
            if (const int d = sortKeys[size_t(x)].compare(sortKeys[size_t(y)])) return d < 0;
        if (const int d = CompareCodeUnits(keys[size_t(x)], keys[size_t(y)])) return d < 0;
        return indices[size_t(x)] < indices[size_t(y)];
    });
    std::vector<int> sorted(indices.size());
    for (size_t k = 0; k < perm.size(); ++k) sorted[k] = indices[size_t(perm[k])];
    indices.swap(sorted);
}

void TPoEntryList::EnsureOrder() const {
    if (ordered_ == store_.size()) return;
    const size_t added = store_.size() - ordered_;
    if (order_.empty() || (added > 32 && added > store_.size() / 16)) {
        order_.resize(store_.size());
        std::iota(order_.begin(), order_.end(), 0);
        SortByKey(order_);
    } else {
        for (size_t i = ordered_; i < store_.size(); ++i) {
            const auto pos = std::upper_bound(order_.begin(), order_.end(), int(i),
                                              [this](int a, int b) { return KeyLess(a, b); });
            order_.insert(pos, int(i));
        }
    }
    rank_.resize(store_.size());
    keyStarts_.clear();
    for (size_t k = 0; k < order_.size(); ++k) {
        rank_[size_t(order_[k])] = int(k);
        if (k == 0 || KeyOf(store_[size_t(order_[k])]) != KeyOf(store_[size_t(order_[k - 1])]))
            keyStarts_.push_back(int(k));
    }
    ordered_ = store_.size();
}

TPoEntry* TPoEntryList::FindFirst() const {
    EnsureOrder();
    walked_ = 0;
    return order_.empty() ? nullptr : &store_[size_t(order_.front())];
}

TPoEntry* TPoEntryList::FindNext(const TPoEntry* po) const {
    if (!po) return nullptr;
    EnsureOrder();
    // A walk from FindFirst asks for the entry it was given last: no lookup needed.
    size_t at = walked_;
    if (at >= order_.size() || &store_[size_t(order_[at])] != po) {
        const int i = FindIndex(po->MsgCtxt.Get(), po->MsgId, po->Block,
                                IdentityHash(po->MsgCtxt.Get(), po->MsgId, po->Block));
        if (i < 0) return nullptr;
        if (&store_[size_t(i)] != po) throw EPoError(_("Error: Specified TPoEntry was not found in list."));
        at = size_t(rank_[size_t(i)]);
    }
    walked_ = at + 1;
    return walked_ < order_.size() ? &store_[size_t(order_[walked_])] : nullptr;
}

TPoEntry* TPoEntryList::Items(int Index) const {
    if (Index < 0) return nullptr;
    EnsureOrder();
    if (size_t(Index) >= keyStarts_.size()) return nullptr;
    return &store_[size_t(order_[size_t(keyStarts_[size_t(Index)])])];
}

void TPoEntryList::AddToSoundIndex(int index) const {
    // Entries added after the load join the key of theirs that is in the index; keys of their own
    // take no part.
    const QStringView key = KeyOf(store_[size_t(index)]);
    const auto it = soundIndex_.find(PoSoundex(key, soundMeasure_).toCaseFolded());
    if (it != soundIndex_.end() && it->key == key) it->entries.push_back(index);
}

void TPoEntryList::EnsureSoundIndex() const {
    if (soundBuilt_) return;
    soundBuilt_ = true;
    // Among keys with one code the first in key order wins.
    for (int i = 0; i < soundEntries_; ++i) {
        const QStringView key = KeyOf(store_[size_t(i)]);
        const QString code = PoSoundex(key, soundMeasure_).toCaseFolded();
        auto it = soundIndex_.find(code);
        if (it == soundIndex_.end()) {
            soundIndex_.insert(code, SoundKey{key.toString(), {i}});
        } else if (it->key == key) {
            it->entries.push_back(i);
        } else if (CompareKeys(key, it->key) < 0) {
            *it = SoundKey{key.toString(), {i}};
        }
    }
    for (int i = soundEntries_; i < int(store_.size()); ++i) AddToSoundIndex(i);
}

TPoEntry* TPoEntryList::FindSoundEntry(const std::optional<QString>& MsgCtxt, const QString& MsgId) const {
    EnsureSoundIndex();
    if (soundIndex_.isEmpty()) return nullptr;
    const auto it = soundIndex_.constFind(PoSoundex(MsgId, FSimMeasure).toCaseFolded());
    if (it == soundIndex_.constEnd()) return nullptr;
    for (const int i : it->entries) {
        TPoEntry* e = &store_[size_t(i)];
        if (e->MsgCtxt == MsgCtxt && !e->IsUntranslated()) return e;
    }
    return nullptr;
}

void TPoEntryList::UpdateHeader(TPoEntry& pe) {
    pe.MsgStr = FHeader.ToString();
    HdChanged = false;
}

void TPoEntryList::SetHeader(TPoHeaderIds id, const QString& value) {
    if (FHeader.Item(id) == value) return;
    FHeader.SetItem(id, value);
    HdChanged = true;
}

const TPoSpan* TPoEntryList::Unchanged(const TPoEntry& e, int index) const {
    if (index < 0 || size_t(index) >= spans_.size()) return nullptr;
    const TPoSpan& span = spans_[size_t(index)];
    return span.Size > 0 && e.Fingerprint() == span.Print ? &span : nullptr;
}

int TPoEntryList::StoredIndex(const TPoEntry& e) const {
    return FindIndex(e.MsgCtxt.Get(), e.MsgId, e.Block, IdentityHash(e.MsgCtxt.Get(), e.MsgId, e.Block));
}

bool TPoEntryList::KeepsLayout(const TPoFileFormat& format) const {
    return !bytes_.isNull() && format.Charset == readFormat_.Charset && format.CrLf == readFormat_.CrLf;
}

int TPoEntryList::LoadFromFile(const QString& filename, bool replaceInvalid, bool keepLayout, bool refuseObsoleteTwins) {
    Clear();
    FHeader = TPoHeader();
    HdChanged = false;
    FLoaded = false;
    invalidBytes_ = false;
    loadError_ = TPoLoadError();
    format_ = TPoFileFormat();
    sourceName_ = filename;
    TPoReader reader(filename, replaceInvalid, keepLayout);
    if (!refuseObsoleteTwins) reader.AcceptObsoleteTwins();
    // Room for the entries a file of this size holds (real catalogues take 100 to 200 bytes for
    // one), so a large file is not rehashed again and again while it is read.
    const qint64 expected = QFileInfo(filename).size() / 128;
    size_t slots = 64;
    while (qint64(slots) < expected * 2) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
    qint32 number = 0;
    // Each entry's span ends where the next one begins; the last one's at the end of the file.
    auto endSpan = [this](qint64 next) {
        if (spans_.empty()) return;
        TPoSpan& last = spans_.back();
        const qint64 gap = next - last.Begin - qint64(last.Size);
        if (gap >= 0 && gap <= qint64(std::numeric_limits<quint32>::max()))
            last.Gap = quint32(gap);
        else
            last = TPoSpan();
    };
    try {
        while (TPoEntry* e = reader.ReadNextEntry()) {
            e->IdEntry = number++;
            const int line = e->IdLine;
            TPoSpan span = reader.Span();
            if (keepLayout) span.Print = e->Fingerprint();
            try {
                Add(std::move(*e));  // the reader clears its entry before the next one anyway
            } catch (const EPoError& duplicate) {
                loadError_ = TPoLoadError{line, duplicate.Message};
                break;
            }
            if (keepLayout) {
                endSpan(span.Begin);
                spans_.push_back(span);
            }
        }
    } catch (const EPoLoadError& error) {
        loadError_ = error.Error;
    }
    invalidBytes_ = reader.InvalidBytes();
    format_ = reader.Format();
    FLoaded = loadError_.Line == 0;
    if (!keepLayout || !FLoaded) {
        spans_.clear();
    } else {
        bytes_ = reader.Bytes();
        endSpan(bytes_.size());
        format_.Wrap = DetectWrap(bytes_);
        // The file's own place for fuzzy: after the format flags when each fuzzy entry that has
        // format flags puts it after them, and at least one does.
        bool afterFormat = false;
        for (size_t i = 0; i < store_.size(); ++i) {
            const TPoEntry& e = store_[i];
            if (!e.Fuzzy || e.FuzzyAt < 0 || e.FormatFlagsEnd() == 0) continue;
            afterFormat = e.FuzzyAt >= e.FormatFlagsEnd();
            if (!afterFormat) break;
        }
        format_.FuzzyPlace = afterFormat ? TPoFuzzyPlace::AsReadAfterFormat : TPoFuzzyPlace::AsRead;
        readFormat_ = format_;
    }
    if (FLoaded) {
        soundEntries_ = int(store_.size());
        soundMeasure_ = FSimMeasure;
    }
    return loadError_.Line;
}
