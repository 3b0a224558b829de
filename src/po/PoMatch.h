// SPDX-License-Identifier: MIT
#pragma once
// Finding the old translation of a template message: by its identity, by the same message with
// another number (singular or plural), by an obsolete record of it, and by similarity. Used by the
// merge; anything that fills a catalogue from another one can use it the same way.
#include "po/PoFormat.h"
#include "po/PoParser.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

// How alike two texts are, 0 to 1: twice the characters they share in order (their longest common
// subsequence) over the sum of their lengths. A value below lowerBound may come back as 0: the
// comparison stops once it cannot reach the bound.
double PoSimilarity(QStringView a, QStringView b, double lowerBound = 0.0);

// The least similarity a guess needs, for a similarity measure of 4 to 12: 0.60 at 5, each step
// 0.04 (4 gives 0.56, 12 gives 0.88).
double PoSimilarityThreshold(int measure);

// The message an obsolete block holds, read from its "#~" lines as PO text, so that a msgid wrapped
// over several lines or holding escapes is seen as what it is. None when the lines are not PO text
// or hold an empty msgid.
std::optional<TPoEntry> ReadObsoleteRecord(const TPoEntry& block);

// What msgfmt knows a message by: its context and its singular msgid.
QString PoMessageKey(const TPoContext& ctxt, QStringView singular);

// The singular msgid of an entry (the msgid up to the NUL before msgid_plural).
QStringView PoSingular(const QString& msgId);
bool PoIsPlural(const QString& msgId);

// The translation of from for a message with another number: a singular gives every one of forms
// plural forms its text, a plural gives a singular its first form. Unchanged when both agree.
QString PoTranslationForNumber(const TPoEntry& from, bool toPlural, int forms);

// The translated messages of a catalogue, indexed by the 4-grams of their singular msgids, so that
// the message most similar to a text is found among a few candidates instead of all of them. As
// in the GNU tools, a text of four characters or more is only compared with texts sharing a 4-gram
// with it, a shorter one with the texts whose length can reach the threshold.
// The catalogue must stay as it is (no entries added) while the index is in use.
class TPoSimilarIndex {
public:
    explicit TPoSimilarIndex(const TPoEntryList& catalogue);

    struct Query {
        const TPoContext* Context;
        QStringView Text;  // the singular msgid looked for
    };
    // The translated message whose singular msgid is most similar to the text, at least threshold
    // alike; on a tie one under the same context (or none) wins, then the one sharing more 4-grams,
    // then the one earlier in the file.
    // nullptr when none reaches the threshold.
    TPoEntry* Find(const Query& query, double threshold) const;
    // The same for many texts, on every core when the work is large.
    std::vector<TPoEntry*> FindAll(const std::vector<Query>& queries, double threshold) const;

private:
    struct Scratch;
    struct Text {
        QStringView text;
        int firstEntry;  // in entries_
        int entryCount;
    };
    TPoEntry* Search(const Query& query, double threshold, Scratch& scratch) const;
    TPoEntry* BestEntryOf(int text, const TPoContext* ctxt, bool* sameContext) const;

    const TPoEntryList& catalogue_;
    std::vector<Text> texts_;  // distinct singular msgids, in file order of their first entry
    std::vector<int> lengths_;  // of texts_, packed for the candidate filter
    std::vector<TPoEntry*> entries_;
    QHash<QStringView, int> byText_;
    // 4-gram -> the texts holding it (ascending), as a range of postings_.
    std::unordered_map<quint64, std::pair<quint32, quint32>> grams_;
    std::vector<quint32> postings_;
    std::vector<std::vector<int>> shortTexts_;  // short texts by their length in UTF-8
    size_t firstFew_ = 10;
};

// What a template message found in the old translation.
enum class TPoMatchKind {
    None,
    Exact,       // the same context and msgid
    OtherForms,  // the same singular under the same context, with another plural text or number
    Returning,   // an obsolete record of the same message
};

struct TPoMatch {
    TPoMatchKind Kind = TPoMatchKind::None;
    // The old message (for Returning the record read as a message, owned by the matcher, with the
    // record's translator comments).
    const TPoEntry* From = nullptr;
};

// The lookups of one old translation for a template read entry by entry. Entries found are marked
// Merged (an obsolete record through its block), and each is handed out once except exact matches.
class TPoMatcher {
public:
    explicit TPoMatcher(TPoEntryList& old);
    ~TPoMatcher();
    TPoMatcher(const TPoMatcher&) = delete;
    TPoMatcher& operator=(const TPoMatcher&) = delete;

    // The exact message, else the same message with other forms, else its obsolete record. An exact
    // match without a translation gives way to a translated record of the same message.
    TPoMatch Match(const TPoContext& ctxt, const QString& msgId);
    // Starts making the similarity index on a thread of its own, while the matching goes on.
    void PrepareSimilar();
    // The similarity index of the translated messages, made on first use.
    const TPoSimilarIndex& Similar();
    // Marks as Merged the records of messages the old translation also holds as live entries: such a
    // record is stale and is not written again, unless only the record holds a translation; then
    // the live entry, left over, is not written instead.
    void DropStaleRecords();

private:
    struct Record {
        TPoEntry* block;
        TPoEntry message;
    };
    static QString MessageKey(const TPoContext& ctxt, QStringView singular);

    TPoEntryList& old_;
    QHash<QString, TPoEntry*> plural_;  // plural messages by context and singular
    QHash<QString, Record> records_;    // obsolete records by context and singular
    std::optional<TPoSimilarIndex> similar_;
    std::thread building_;
};
