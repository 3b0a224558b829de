// SPDX-License-Identifier: MIT
// The catalogue: entries grouped by search key, key order, lookups and loading.
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoParser.h"
#include "po/PoText.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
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

int CompareCodeUnits(const QString& a, const QString& b) {
    const std::u16string_view x(reinterpret_cast<const char16_t*>(a.utf16()), size_t(a.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t*>(b.utf16()), size_t(b.size()));
    return x.compare(y);
}

int CompareKeys(const QString& a, const QString& b) {
    const KeyCollation& c = Collation();
    if (!c.plain)
        if (const int r = c.collator.compare(a, b)) return r;
    return CompareCodeUnits(a, b);
}

[[noreturn]] void ThrowEmptySublist() {
    throw EPoError(_("Internal error in TPoEntryList data structure. Sublist for searchkey was empty."));
}

}  // namespace

TPoEntryList::TPoEntryList() = default;
TPoEntryList::~TPoEntryList() = default;

void TPoEntryList::Clear() {
    recs_.clear();
    slots_.clear();
    store_.clear();
    entryCount_ = 0;
    order_.clear();
    rank_.clear();
    orderedRecs_ = 0;
    soundRecs_ = 0;
    soundBuilt_ = false;
    soundIndex_.clear();
}

int TPoEntryList::FindKey(QStringView key, size_t hash) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.rec < 0) return -1;
        if (slot.hash == quint32(hash) && recs_[size_t(slot.rec)].key == key) return slot.rec;
    }
}

void TPoEntryList::InsertKey(int rec) {
    auto place = [this](int r) {
        const size_t hash = recs_[size_t(r)].hash;
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].rec >= 0) i = (i + 1) & mask;
        slots_[i] = Slot{quint32(hash), r};
    };
    if (recs_.size() * 2 <= slots_.size()) return place(rec);
    slots_.assign(std::max<size_t>(64, slots_.size() * 2), Slot{0, -1});
    for (size_t r = 0; r < recs_.size(); ++r) place(int(r));
}

int TPoEntryList::FindRec(const QString& msgId) const {
    const qsizetype lf = msgId.indexOf(u'\n');
    const QStringView key = lf < 0 ? QStringView(msgId) : QStringView(msgId).first(lf);
    return FindKey(key, qHash(key));
}

TPoEntry* TPoEntryList::FirstOf(int rec) const {
    const KeyRec& r = recs_[size_t(rec)];
    if (r.entries.isEmpty()) ThrowEmptySublist();
    return r.entries.first();
}

void TPoEntryList::AddEntry(TPoEntry& entry) {
    if (entry.IdEntry < 0) entry.IdEntry = TotalEntries() + 1;
    Add(TPoEntry(entry));
}

void TPoEntryList::Add(TPoEntry&& entry) {
    const qsizetype lf = entry.MsgId.indexOf(u'\n');
    const QStringView key = lf < 0 ? QStringView(entry.MsgId) : QStringView(entry.MsgId).first(lf);
    const size_t hash = qHash(key);
    int r = FindKey(key, hash);
    if (r >= 0) {
        for (const TPoEntry* e : recs_[size_t(r)].entries)
            if (e->SameIdentity(entry.MsgCtxt, entry.MsgId))
                throw EPoError(SafeFormat(_("This list of translations cannot handle MsgId duplicates. "
                                            "Please remove the duplicate of \"%s\"."),
                                          {entry.MsgId}));
    } else {
        r = int(recs_.size());
        KeyRec& rec = recs_.emplace_back();
        rec.key = lf < 0 ? entry.MsgId : entry.MsgId.left(lf);  // shares the msgid's text when it is the key
        rec.hash = hash;
        InsertKey(r);
    }
    if (key.isEmpty() && !entry.MsgCtxt) FHeader.GetFromString(entry.MsgStr);
    TPoEntry& stored = store_.emplace_back();
    stored = std::move(entry);
    recs_[size_t(r)].entries.append(&stored);
    ++entryCount_;
}

TPoEntry* TPoEntryList::FindEntry(const std::optional<QString>& MsgCtxt, const QString& MsgId) const {
    const int r = FindRec(MsgId);
    if (r >= 0)
        for (TPoEntry* e : recs_[size_t(r)].entries)
            if (e->SameIdentity(MsgCtxt, MsgId)) return e;
    return nullptr;
}

int TPoEntryList::TotalEntries() const {
    // Only the empty key can hold the header, and its sublist is left out when the header comes first
    // in it (msgids beginning with LF go with it). Entries with a context are counted all the same.
    const int r = FindKey(QStringView(), qHash(QStringView()));
    if (r < 0) return entryCount_;
    int withoutContext = 0;
    bool headerFirst = false;
    for (const TPoEntry* e : recs_[size_t(r)].entries) {
        if (e->MsgCtxt) continue;
        if (withoutContext++ == 0) headerFirst = e->IsHeader();
    }
    return headerFirst ? entryCount_ - withoutContext : entryCount_;
}

bool TPoEntryList::RecLess(int a, int b) const {
    return CompareKeys(recs_[size_t(a)].key, recs_[size_t(b)].key) < 0;
}

void TPoEntryList::SortRecs(std::vector<int>& recs) const {
    const KeyCollation& c = Collation();
    if (recs.size() < 2) return;
    if (c.plain || recs.size() < 64) {
        std::sort(recs.begin(), recs.end(), [this](int a, int b) { return RecLess(a, b); });
        return;
    }
    // Sort keys are made once per key; comparing them is far cheaper than collating each pair.
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(recs.size());
    for (const int r : recs) sortKeys.push_back(c.collator.sortKey(recs_[size_t(r)].key));
    std::vector<int> perm(recs.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::sort(perm.begin(), perm.end(), [&](int i, int j) {
        if (const int d = sortKeys[size_t(i)].compare(sortKeys[size_t(j)])) return d < 0;
        return CompareCodeUnits(recs_[size_t(recs[size_t(i)])].key, recs_[size_t(recs[size_t(j)])].key) < 0;
    });
    std::vector<int> sorted(recs.size());
    for (size_t k = 0; k < perm.size(); ++k) sorted[k] = recs[size_t(perm[k])];
    recs.swap(sorted);
}

void TPoEntryList::EnsureOrder() const {
    if (orderedRecs_ == recs_.size()) return;
    const size_t added = recs_.size() - orderedRecs_;
    if (order_.empty() || (added > 32 && added > recs_.size() / 16)) {
        order_.resize(recs_.size());
        std::iota(order_.begin(), order_.end(), 0);
        SortRecs(order_);
    } else {
        for (size_t r = orderedRecs_; r < recs_.size(); ++r) {
            const auto pos = std::upper_bound(order_.begin(), order_.end(), int(r),
                                              [this](int a, int b) { return RecLess(a, b); });
            order_.insert(pos, int(r));
        }
    }
    rank_.resize(recs_.size());
    for (size_t k = 0; k < order_.size(); ++k) rank_[size_t(order_[k])] = int(k);
    orderedRecs_ = recs_.size();
}

TPoEntry* TPoEntryList::FindFirst() const {
    EnsureOrder();
    return order_.empty() ? nullptr : FirstOf(order_.front());
}

TPoEntry* TPoEntryList::FindNext(const TPoEntry* po) const {
    if (!po) return nullptr;
    const int r = FindRec(po->MsgId);
    if (r < 0) return nullptr;
    const auto& entries = recs_[size_t(r)].entries;
    const auto it = std::find(entries.begin(), entries.end(), po);
    if (it == entries.end()) throw EPoError(_("Error: Specified TPoEntry was not found in list."));
    if (it + 1 != entries.end()) return *(it + 1);
    EnsureOrder();
    const size_t next = size_t(rank_[size_t(r)]) + 1;
    return next < order_.size() ? FirstOf(order_[next]) : nullptr;
}

TPoEntry* TPoEntryList::Items(int Index) const {
    if (Index < 0 || size_t(Index) >= recs_.size()) return nullptr;
    EnsureOrder();
    return FirstOf(order_[size_t(Index)]);
}

void TPoEntryList::EnsureSoundIndex() const {
    if (soundBuilt_) return;
    soundBuilt_ = true;
    // The code maps to the key itself, so keys added later cannot shift what it points at; among
    // keys with one code the first in key order wins.
    for (int r = 0; r < soundRecs_; ++r) {
        const QString code = PoSoundex(recs_[size_t(r)].key, soundMeasure_).toCaseFolded();
        const auto it = soundIndex_.find(code);
        if (it == soundIndex_.end())
            soundIndex_.insert(code, r);
        else if (RecLess(r, *it))
            *it = r;
    }
}

TPoEntry* TPoEntryList::FindSoundEntry(const std::optional<QString>& MsgCtxt, const QString& MsgId) const {
    EnsureSoundIndex();
    if (soundIndex_.isEmpty()) return nullptr;
    const auto it = soundIndex_.constFind(PoSoundex(MsgId, FSimMeasure).toCaseFolded());
    if (it == soundIndex_.constEnd()) return nullptr;
    for (TPoEntry* e : recs_[size_t(*it)].entries)
        if (e->MsgCtxt == MsgCtxt && !e->IsUntranslated()) return e;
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

int TPoEntryList::LoadFromFile(const QString& filename, bool replaceInvalid) {
    Clear();
    FHeader = TPoHeader();
    HdChanged = false;
    FLoaded = false;
    invalidBytes_ = false;
    loadError_ = TPoLoadError();
    format_ = TPoFileFormat();
    TPoReader reader(filename, replaceInvalid);
    qint32 number = 0;
    try {
        while (TPoEntry* e = reader.ReadNextEntry()) {
            e->IdEntry = number++;
            const int line = e->IdLine;
            try {
                Add(std::move(*e));  // the reader clears its entry before the next one anyway
            } catch (const EPoError& duplicate) {
                loadError_ = TPoLoadError{line, duplicate.Message};
                break;
            }
        }
    } catch (const EPoLoadError& error) {
        loadError_ = error.Error;
    }
    invalidBytes_ = reader.InvalidBytes();
    format_ = reader.Format();
    FLoaded = loadError_.Line == 0;
    if (FLoaded) {
        soundRecs_ = int(recs_.size());
        soundMeasure_ = FSimMeasure;
    }
    return loadError_.Line;
}
