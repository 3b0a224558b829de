// SPDX-License-Identifier: MIT
#include "workbench/PoStatistics.h"

#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoEntryState.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

// Turns a translation file into entry counts, character sums and a list of filled header fields. A
// loaded catalogue is walked by CountStatistics, while the second ReadStatistics takes entries
// straight from the reader and loads a catalogue only when two identity hashes agree. Both routes
// feed the entries to CountEntry and finish with AddHeaderRows, so they count by the same rules.
// Read failures leave as EStatError with a text ready to show.
void CountEntry(const TPoEntry& po, TPoStatistics& s) {
    switch (EntryState(po)) {
        case TEntryState::NoMessage:
            return;
        case TEntryState::Translated:
            ++s.Translated;
            break;
        case TEntryState::Fuzzy:
            ++s.Fuzzy;
            break;
        case TEntryState::Untranslated:
            ++s.Untranslated;
            break;
    }
    // Reached only by the three counted states, so Entries stays the sum of Translated, Fuzzy and
    // Untranslated.
    ++s.Entries;
    s.IdChars += po.MsgId.size();
    s.StrChars += po.MsgStr.size();
}

namespace {

// The header fields that have a value, each read through item(id).
template <class Item>
void AddHeaderRows(Item item, TPoStatistics& s) {
    for (int i = 0; i < PoHeaderCount; ++i) {
        const QString& value = item(TPoHeaderIds(i));
        if (!value.isEmpty()) s.HeaderRows.append({PoHeaderNames[i], value});
    }
}

[[noreturn]] void ThrowReadError(const QString& poFileName, const std::exception& e) {
    throw EStatError(poFileName + QStringLiteral(": ") + _("Error reading po file!") + u' ' + QString::fromUtf8(e.what()));
}

}  // namespace

TPoStatistics CountStatistics(const TPoEntryList& list) {
    TPoStatistics s;
    // Counting needs no order: the entries are walked as stored.
    for (int i = 0; i < list.StoredCount(); ++i) CountEntry(*list.Stored(i), s);
    AddHeaderRows([&list](TPoHeaderIds id) -> const QString& { return list.Header(id); }, s);
    return s;
}

// Ties go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. So 199 of
// 200 gives 100; test the counts, not the percentage, to learn whether work remains.
int StatPercent(int part, int whole) {
    if (whole <= 0) return 0;
    // nearbyint rounds halves to the even neighbour under the default rounding mode.
    return int(std::nearbyint(double(part) * 100.0 / double(whole)));
}

QString StatCountText(int part, int whole) {
    return QStringLiteral("%1 (%2%)").arg(part).arg(StatPercent(part, whole));
}

QString StatCharsText(const TPoStatistics& stats) {
    return _("Template = ") + QString::number(stats.IdChars) + QStringLiteral("\r\n") + _("Translation = ") +
           QString::number(stats.StrChars);
}

namespace {

// Runs before any reading, so that a missing file and a thing that is not a regular file each get
// their own message instead of a general read error.
void RequireStatInput(const QString& poFileName) {
    if (IsThereButNotRegular(poFileName)) throw EStatError(EFileNotRegular(poFileName, false).Message());
    if (!QFileInfo::exists(poFileName)) throw EStatError(SafeFormat(_("File not found: %s"), {poFileName}));
}

}  // namespace

TPoStatistics ReadStatistics(TPoEntryList& list, const QString& poFileName) {
    RequireStatInput(poFileName);
    try {
        if (list.LoadFromFile(poFileName) == 0) return CountStatistics(list);
    } catch (const std::exception& e) {
        ThrowReadError(poFileName, e);
    }
    // Thrown outside the try on purpose of type: EStatError is itself a std::exception, and inside
    // it would be caught and wrapped a second time.
    throw EStatError(PoLoadErrorText(poFileName, list.LoadError()));
}

TPoStatistics ReadStatistics(const QString& poFileName, const std::function<void(const TPoEntry&)>& each) {
    RequireStatInput(poFileName);
    TPoStatistics s;
    TPoHeader header;
    bool headerSeen = false;
    // The identities' hashes stand in for the catalogue's duplicate check; only when two agree is
    // the file read again as a catalogue, which tells a duplicate from two hashes that meet.
    std::vector<size_t> identities;
    try {
        TPoReader reader(poFileName);
        while (const TPoEntry* e = reader.ReadNextEntry()) {
            if (e->Block) continue;  // numbered by the reader: never a duplicate
            identities.push_back(PoIdentityHash(e->MsgCtxt.Get(), e->MsgId));
            if (e->IsHeader() && !headerSeen) {
                header.GetFromString(e->MsgStr);
                headerSeen = true;
            }
            CountEntry(*e, s);
            if (each) each(*e);
        }
    } catch (const EPoLoadError& e) {
        throw EStatError(PoLoadErrorText(poFileName, e.Error));
    } catch (const std::exception& e) {
        // Covers Each as well: a std::exception it throws during this pass is reported as a read
        // error of the file.
        ThrowReadError(poFileName, e);
    }
    // Sorting puts equal hashes side by side, so one pass over neighbours finds them: 7, 3, 7
    // becomes 3, 7, 7.
    std::sort(identities.begin(), identities.end());
    if (std::adjacent_find(identities.begin(), identities.end()) != identities.end()) {
        TPoEntryList list;
        // The first counts are dropped for the catalogue's, so nothing is added up twice. Each
        // sees the entries again only after this load has succeeded.
        const TPoStatistics counted = ReadStatistics(list, poFileName);
        if (each)
            for (int i = 0; i < list.StoredCount(); ++i) each(*list.Stored(i));
        return counted;
    }
    AddHeaderRows([&header](TPoHeaderIds id) -> const QString& { return header.Item(id); }, s);
    return s;
}
