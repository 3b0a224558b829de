// SPDX-License-Identifier: MIT
#pragma once
// The catalogue: the entries of one PO file with their lookups, loaded and saved whole.
#include "po/PoEntry.h"
#include "po/PoLayout.h"
#include "po/PoReader.h"
#include "po/PoWriter.h"

class TPoEntryList {
public:
    TPoEntryList();
    ~TPoEntryList();
    TPoEntryList(const TPoEntryList&) = delete;
    TPoEntryList& operator=(const TPoEntryList&) = delete;

    // 0 on success, else the number of the line the reader failed on (LoadError() says why; a
    // duplicate is refused at its second occurrence). A file that cannot be opened or read leaves as
    // EPoError. With replaceInvalid, bytes the charset does not know are read as U+FFFD. With
    // keepLayout the catalogue keeps the file's bytes and layout: entries that do not change are
    // written back as they were read, the others in the file's wrapping (Format().Wrap). Without it
    // nothing of the file is kept but its entries, which are written in the suite's layout.
    // An obsolete entry with the identity of another message, which GNU's tools refuse, is taken as a
    // block of its own unless refuseObsoleteTwins: the merge reads such a translation to clean it up.
    int LoadFromFile(const QString& filename, bool replaceInvalid = false, bool keepLayout = true,
                     bool refuseObsoleteTwins = false);
    const TPoLoadError& LoadError() const { return loadError_; }
    // The charset and line ends the file was read with; SaveToFile writes them back.
    const TPoFileFormat& Format() const { return format_; }
    void SetFormat(const TPoFileFormat& format) { format_ = format; }
    // An entry to write in this catalogue's layout, and the position (StoredIndex) of the entry of
    // this catalogue it takes the place of, or -1 for a new one. It is written as that entry was
    // read when it holds what that entry held then, whatever object it is.
    struct TPlaced {
        const TPoEntry* Entry = nullptr;
        int Read = -1;
        bool Comments = true;
        const QString* SourceName = nullptr;  // when set, the writer's SourceName from this entry on
    };
    // The position of the stored entry with the identity of e (context, msgid, message or block).
    int StoredIndex(const TPoEntry& e) const;
    // Writes the entries in the order given: each that still holds what its entry held when read as
    // those bytes, the others in the file's wrapping; between entries that followed each other in
    // the file what stood between them, the file's lead and end as they were. A writer in another
    // charset or with other line ends than the file's gets every entry written anew.
    void WriteInLayout(TPoWriter& writer, const std::vector<TPlaced>& entries) const;
    // Writing these entries in this catalogue's layout would give its file byte for byte.
    bool WritesAsRead(const std::vector<TPlaced>& entries, const TPoFileFormat& format) const;
    // Writes beside the file and renames over it, so an existing file stays whole until the new one
    // is complete and keeps its permissions; a new file gets those of the umask. Fails with EPoError.
    // The file read, still as it was, is not written again when nothing changed.
    void SaveToFile(const QString& filename, bool OrgOrder);
    // The same with the replace rules of Replace (backup, the version read, read-only files).
    void SaveToFile(const QString& filename, bool OrgOrder, const TReplaceOptions& replace);
    void Clear();
    // Adds a copy; numbers entry.IdEntry first when it is negative. An entry with the same context
    // and msgid as one already present fails with EPoError (the message names the msgid).
    void AddEntry(TPoEntry& entry);
    // The entry with this msgid and no context.
    TPoEntry* FindEntry(const QString& MsgId) const { return FindEntry(std::nullopt, MsgId); }
    // The message with this context and msgid; std::nullopt looks for the one without context. Blocks
    // are not messages and are never found.
    TPoEntry* FindEntry(const std::optional<QString>& MsgCtxt, const QString& MsgId) const;
    bool IsEntry(const QString& MsgId) const { return FindEntry(MsgId) != nullptr; }
    bool IsEntry(const std::optional<QString>& MsgCtxt, const QString& MsgId) const {
        return FindEntry(MsgCtxt, MsgId) != nullptr;
    }
    // A translated entry without context whose key has the Soundex code of MsgId, among the keys of
    // the last load.
    TPoEntry* FindSoundEntry(const QString& MsgId) const { return FindSoundEntry(std::nullopt, MsgId); }
    // The same among the entries with this context: the key the code leads to is searched for a
    // translated entry of MsgCtxt only; other keys with the same code are not tried.
    TPoEntry* FindSoundEntry(const std::optional<QString>& MsgCtxt, const QString& MsgId) const;
    TPoEntry* FindFirst() const;
    TPoEntry* FindNext(const TPoEntry* po) const;
    void UpdateHeader(TPoEntry& pe);

    // The entries in the order they were added (a loaded file's order), the header and blocks included;
    // walking them needs no key order.
    int StoredCount() const { return int(store_.size()); }
    TPoEntry* Stored(int index) const { return &store_[size_t(index)]; }

    // Positions of Stored put in key order, as FindFirst and FindNext would meet them.
    void SortInKeyOrder(std::vector<int>& positions) const { SortByKey(positions); }

    // The first entry of the Index-th key in key order; nullptr outside.
    TPoEntry* Items(int Index) const;
    int TotalEntries() const;
    bool Loaded() const { return FLoaded; }
    int SimMeasure() const { return FSimMeasure; }
    void SetSimMeasure(int value) { FSimMeasure = value; }
    const QString& Header(TPoHeaderIds id) const { return FHeader.Item(id); }
    void SetHeader(TPoHeaderIds id, const QString& value);
    // The last LoadFromFile met bytes that are not valid in the file's charset (read as U+FFFD).
    bool InvalidBytes() const { return invalidBytes_; }

    bool HdChanged = false;

private:
    // Items that never move once added, allocated a block at a time.
    template <class T>
    class Blocks {
    public:
        size_t size() const { return size_; }
        T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
        T& emplace_back() {
            if (size_ == blocks_.size() * kBlock) blocks_.emplace_back(new T[kBlock]);
            return (*this)[size_++];
        }
        void clear() {
            blocks_.clear();
            size_ = 0;
        }

    private:
        static constexpr size_t kBlock = 256;
        std::vector<std::unique_ptr<T[]>> blocks_;
        size_t size_ = 0;
    };

    // The search key of an entry: its msgid up to the first line feed.
    static QStringView KeyOf(const TPoEntry& e);
    void Add(TPoEntry&& entry);
    // The position in store_ of the entry with this identity, or -1.
    int FindIndex(const QString* ctxt, QStringView msgId, bool block, size_t hash) const;
    void Rehash(size_t slots);
    void EnsureOrder() const;
    void SortByKey(std::vector<int>& indices) const;
    bool KeyLess(int a, int b) const;
    void EnsureSoundIndex() const;
    void AddToSoundIndex(int index) const;

    Blocks<TPoEntry> store_;  // owns the entries, in the order added
    // Open-addressing hash of store_ positions by identity (context and msgid): one probe sequence
    // finds an entry or the place for a new one.
    struct Slot {
        quint32 hash;
        qint32 index;  // -1 = free
    };
    std::vector<Slot> slots_;
    // Entries without context whose msgid begins with a line feed or is empty, and whether the
    // header came first among them (TotalEntries leaves them out then).
    int emptyKeyEntries_ = 0;
    bool emptyKeyHeaderFirst_ = false;

    // Key order, built only when asked for and kept up to date lazily: store_ positions sorted by
    // key, entries of one key in the order added.
    mutable std::vector<int> order_;
    mutable std::vector<int> rank_;       // store_ position -> position in order_
    mutable std::vector<int> keyStarts_;  // positions in order_ where a key begins
    mutable size_t ordered_ = 0;          // entries of store_ that order_ holds
    mutable size_t walked_ = 0;           // position in order_ of the entry FindFirst/FindNext gave last

    // Similarity index over the keys present at the end of the last successful load: the code leads
    // to the first of its keys in key order and to that key's entries.
    struct SoundKey {
        QString key;
        std::vector<int> entries;
    };
    int soundEntries_ = 0;
    int soundMeasure_ = 0;
    mutable bool soundBuilt_ = false;
    mutable QHash<QString, SoundKey> soundIndex_;  // case-folded code -> key

    int FSimMeasure = 5;
    TPoHeader FHeader;
    bool FLoaded = false;
    bool invalidBytes_ = false;
    TPoLoadError loadError_;
    TPoFileFormat format_;
    // The file's bytes while the layout is kept, the format they are in, and the key that marks the
    // spans of this catalogue's entries.
    // spans_[i] tells where store_[i] was read; entries added later have none. Kept by the catalogue,
    // not by the entry, so that an entry copied into another catalogue, or one that outlives this,
    // never takes bytes of this file along.
    QByteArray bytes_;
    TPoFileFormat readFormat_;
    std::vector<TPoSpan> spans_;

    bool KeepsLayout(const TPoFileFormat& format) const;
    // The span of the entry read at index when e holds what it held then; nullptr otherwise.
    const TPoSpan* Unchanged(const TPoEntry& e, int index) const;
    QString sourceName_;  // the file read last: the lines a refused write names are its lines
};
