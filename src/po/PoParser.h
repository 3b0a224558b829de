// SPDX-License-Identifier: MIT
#pragma once
// The PO catalogue: one entry, the whole catalogue with its lookups, the reader and the writer.
// In memory a plural msgid is the msgid, one NUL and the msgid_plural; plural translations are the
// forms joined by single NULs. A block (Block set) is kept as its lines: an obsolete entry ("#~"
// lines) or comments that belong to no message; the reader numbers blocks with msgids "#*1", "#*2"...
// which only order them among the keys, as a block is never a message, whatever its msgid. A message
// whose msgid begins with "##" is written after every other entry.
//
// Contexts: an entry is identified by its context (msgctxt) and its msgid together. "No context" and
// "the empty context" are two different identities, as in the GNU tools and in compiled catalogues,
// so the context is a std::optional<QString>: std::nullopt is no context, QString() the empty one.
// Every lookup that takes a msgid alone (FindEntry, IsEntry, FindSoundEntry) finds only entries
// without context, so callers written before contexts existed see exactly what they saw then. The
// overloads that take a context first look up by the full identity; pass an entry's own MsgCtxt to
// find its counterpart in another catalogue:
//     if (TPoEntry* old = translation.FindEntry(tmpl.MsgCtxt, tmpl.MsgId)) ...
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QDateTime;

// Every failure of the catalogue, the reader and the writer: an English, translated message.
class EPoError : public std::runtime_error {
public:
    explicit EPoError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// A list of comment lines or flags that costs one pointer while it is empty, as it nearly always
// is: an entry of a large catalogue would otherwise spend most of its size on empty lists. Reads as
// a QStringList.
class TPoLines {
public:
    TPoLines() = default;
    TPoLines(const QStringList& lines) { *this = lines; }
    TPoLines(std::initializer_list<QString> lines) { *this = QStringList(lines); }
    TPoLines(const TPoLines& other) { *this = other.List(); }
    TPoLines(TPoLines&&) noexcept = default;
    TPoLines& operator=(const TPoLines& other) { return *this = other.List(); }
    TPoLines& operator=(TPoLines&&) noexcept = default;
    TPoLines& operator=(const QStringList& lines) {
        if (lines.isEmpty())
            lines_.reset();
        else if (lines_)
            *lines_ = lines;
        else
            lines_ = std::make_unique<QStringList>(lines);
        return *this;
    }

    const QStringList& List() const {
        static const QStringList none;
        return lines_ ? *lines_ : none;
    }
    operator const QStringList&() const { return List(); }
    bool isEmpty() const { return !lines_ || lines_->isEmpty(); }
    qsizetype size() const { return lines_ ? lines_->size() : 0; }
    const QString& operator[](qsizetype i) const { return List()[i]; }
    QStringList::const_iterator begin() const { return List().begin(); }
    QStringList::const_iterator end() const { return List().end(); }
    bool contains(QStringView line) const { return List().contains(line); }
    QString join(QStringView separator) const { return List().join(separator); }
    QString join(QChar separator) const { return List().join(separator); }

    void append(const QString& line) { Lines().append(line); }
    void prepend(const QString& line) { Lines().prepend(line); }
    TPoLines& operator<<(const QString& line) {
        Lines().append(line);
        return *this;
    }
    void clear() { lines_.reset(); }

    friend bool operator==(const TPoLines& a, const TPoLines& b) { return a.List() == b.List(); }
    friend bool operator==(const TPoLines& a, const QStringList& b) { return a.List() == b; }

private:
    QStringList& Lines() {
        if (!lines_) lines_ = std::make_unique<QStringList>();
        return *lines_;
    }
    std::unique_ptr<QStringList> lines_;
};

// An entry's context: none, or a text (which may be empty). Reads as a std::optional<QString> but
// costs one pointer, as most entries have none.
class TPoContext {
public:
    TPoContext() = default;
    TPoContext(std::nullopt_t) {}
    TPoContext(const QString& text) : text_(std::make_unique<QString>(text)) {}
    TPoContext(const std::optional<QString>& context) { *this = context; }
    TPoContext(const TPoContext& other) { *this = other; }
    TPoContext(TPoContext&&) noexcept = default;
    TPoContext& operator=(TPoContext&&) noexcept = default;
    TPoContext& operator=(const TPoContext& other) {
        if (this != &other) text_ = other.text_ ? std::make_unique<QString>(*other.text_) : nullptr;
        return *this;
    }
    TPoContext& operator=(std::nullopt_t) {
        text_.reset();
        return *this;
    }
    TPoContext& operator=(const QString& text) {
        text_ = std::make_unique<QString>(text);
        return *this;
    }
    TPoContext& operator=(const std::optional<QString>& context) {
        text_ = context ? std::make_unique<QString>(*context) : nullptr;
        return *this;
    }

    bool has_value() const { return bool(text_); }
    explicit operator bool() const { return bool(text_); }
    const QString& operator*() const { return *text_; }
    QString& operator*() { return *text_; }
    const QString* operator->() const { return text_.get(); }
    const QString* Get() const { return text_.get(); }
    void reset() { text_.reset(); }
    QString& emplace() {
        text_ = std::make_unique<QString>();
        return *text_;
    }
    operator std::optional<QString>() const { return text_ ? std::optional<QString>(*text_) : std::nullopt; }

    friend bool operator==(const TPoContext& a, const TPoContext& b) {
        return a.text_ ? b.text_ && *a.text_ == *b.text_ : !b.text_;
    }
    friend bool operator==(const TPoContext& a, const std::optional<QString>& b) {
        return a.text_ ? b && *a.text_ == *b : !b;
    }
    friend bool operator==(const TPoContext& a, const QString& b) { return a.text_ && *a.text_ == b; }

private:
    std::unique_ptr<QString> text_;
};

// Where an entry was read: its bytes in the file, the bytes after them up to the next entry (blank
// lines) or to the end of the file, and a fingerprint of what the entry held then.
struct TPoSpan {
    qint64 Begin = 0;
    quint32 Size = 0;  // 0: not read from a file, or too large to keep
    quint32 Gap = 0;
    quint64 Print = 0;
};

class TPoEntry {
public:
    TPoLines UserCommentList;  // translator comments: "# " lines, a bare "#" and any other kind
    TPoLines AutoCommentList;  // "#.", "#:" and "#|" lines ("#," lines become the flags)
    TPoLines HistCommentList;  // "#~" lines
    qint32 IdEntry = -1;          // sequence number; -1 = not yet numbered
    qint32 IdLine = 0;            // line of the msgid keyword (a block's first "#~" line) in the file read; 0 = not set
    qint32 StrLine = 0;           // line of the first msgstr keyword in the file read; 0 = not set
    TPoContext MsgCtxt;  // std::nullopt: no context (not the same as an empty one)
    QString MsgId;
    QString MsgStr;
    bool Merged = false;
    bool Fuzzy = false;
    // Kept as its lines (HistCommentList), not as a message: an obsolete entry, or comments that
    // belong to no message.
    bool Block = false;
    // The flags of the "#," lines other than fuzzy, each once, in the order first met.
    TPoLines Flags;

    void Assign(const TPoEntry& po) { *this = po; }
    void Clear();
    // The header: empty msgid and no context (an entry with a context is never the header).
    bool IsHeader() const { return MsgId.isEmpty() && !MsgCtxt; }
    // Same context (or both none) and same msgid: the identity under which a catalogue keeps entries.
    bool SameIdentity(const std::optional<QString>& ctxt, const QString& msgId) const {
        return MsgId == msgId && MsgCtxt == ctxt;
    }
    // True when every form of MsgStr is empty (a plural entry holds only NULs then).
    bool IsUntranslated() const;
    // A hash of everything the entry writes: texts, comments, flags and kind.
    quint64 Fingerprint() const;
    // Writes the entry as PO text; fails with "Error when writing to stream." on a short write.
    void WriteToStream(QIODevice& str, bool WriteComments) const;
};

enum TPoHeaderIds {
    hiProjectId,
    hiCreationDate,
    hiRevisionDate,
    hiLastTranslator,
    hiLanguageTeam,
    hiLanguage,
    hiMIMEVersion,
    hiContentType,
    hiContentEncoding,
    hiPluralForms,
    hiXGenerator,
    hiXSourceCharset
};
constexpr int PoHeaderCount = hiXSourceCharset + 1;

inline const std::array<QString, PoHeaderCount> PoHeaderNames = {QStringLiteral("Project-Id-Version:"),
                                                                 QStringLiteral("POT-Creation-Date:"),
                                                                 QStringLiteral("PO-Revision-Date:"),
                                                                 QStringLiteral("Last-Translator:"),
                                                                 QStringLiteral("Language-Team:"),
                                                                 QStringLiteral("Language:"),
                                                                 QStringLiteral("MIME-Version:"),
                                                                 QStringLiteral("Content-Type:"),
                                                                 QStringLiteral("Content-Transfer-Encoding:"),
                                                                 QStringLiteral("Plural-Forms:"),
                                                                 QStringLiteral("X-Generator:"),
                                                                 QStringLiteral("X-Poedit-SourceCharset:")};

// The twelve known header fields: values without their names.
struct TPoHeader {
    std::array<QString, PoHeaderCount> FHeaderItems;

    const QString& Item(TPoHeaderIds id) const { return FHeaderItems[id]; }
    void SetItem(TPoHeaderIds id, const QString& value) {
        if (FHeaderItems[id] != value) FHeaderItems[id] = value;
    }
    void GetFromString(const QString& text);
    QString ToString() const;
    // Header text with these values: a known field's line that holds another value gets this one (and
    // goes when it is empty), every other line stays as it is, and fields text lacks come at its end.
    QString Patch(const QString& text) const;
};

// The hash of an identity (context, or nullptr for none, and msgid) under which a catalogue keeps
// its entries; no context and the empty context hash apart.
size_t PoIdentityHash(const QString* ctxt, QStringView msgId);

// Soundex code of s with n characters, as the similarity lookup uses it.
QString PoSoundex(QStringView s, int n);

// How a file is encoded: the charset its header names (UTF-8 when it names none or "CHARSET") and
// whether its lines end with CR LF. A catalogue keeps the format it was read in and is written back
// in it; a new file is UTF-8 with LF line ends.
//
// Wrap is how long strings are laid out: the suite's own layout (70 characters of text a line, the
// first piece on the keyword's line), GNU's (79 columns, a string of several lines starts with an
// empty one, lines end at "\n"), or GNU's without wrapping (lines end only at "\n"). A file read
// keeps its own, so that the entries written anew look like their neighbours.
enum class TPoWrap { Suite, Gnu, None };

struct TPoFileFormat {
    QString Charset = QStringLiteral("UTF-8");
    bool CrLf = false;
    TPoWrap Wrap = TPoWrap::Suite;
};

// The layout of a file's long strings, judged from its lines: first pieces on the keyword's line
// give the suite's (unless one-line strings that it would have broken say otherwise), strings broken
// elsewhere than after "\n" GNU's, lines over 79 columns and no such breaks GNU's without wrapping.
// A file of short strings gets GNU's, which keeps them on their lines as the suite's would not.
TPoWrap DetectWrap(QByteArrayView bytes);

// Why a file could not be read: the line (1-based) and the reason.
struct TPoLoadError {
    int Line = 0;
    QString Reason;
};

// A file the reader refuses; Message names the file, the line and the reason.
class EPoLoadError : public EPoError {
public:
    EPoLoadError(const QString& fileName, const TPoLoadError& error);
    TPoLoadError Error;
};

// "Error in line %u of file "%s": %s".
QString PoLoadErrorText(const QString& fileName, const TPoLoadError& error);

// Reads a PO file entry by entry as GNU gettext's tools read it: keywords and strings are tokens
// (entries need no empty line between them), escapes give bytes, and the bytes of every text are
// decoded in the charset the header names. Comment blocks without a message come back as blocks
// of their own (msgid "#*" and a number, as obsolete entries). A byte that is not valid in the
// charset is refused with its line, or with ReplaceInvalid read as U+FFFD.
class TPoReader {
public:
    // Fails with EPoError when the file cannot be opened or read. Without keepBytes the memory of
    // a large file's bytes is handed back as they are read, and Bytes() is no longer whole.
    explicit TPoReader(const QString& fileName, bool replaceInvalid = false, bool keepBytes = false);
    // Reads bytes already in memory; fileName is only used in messages.
    TPoReader(const QByteArray& bytes, const QString& fileName, bool replaceInvalid = false);
    ~TPoReader();
    TPoReader(const TPoReader&) = delete;
    TPoReader& operator=(const TPoReader&) = delete;

    // The next entry (the reader's own object, valid until the next call); nullptr at the end.
    // Fails with EPoLoadError.
    TPoEntry* ReadNextEntry();
    // The charset in effect (known once the header was read) and the line-end style.
    const TPoFileFormat& Format() const;
    // Bytes that were not valid in the charset were read as U+FFFD (only with replaceInvalid).
    bool InvalidBytes() const;
    const QString& FileName() const;
    // The bytes of the file, and where among them the last entry returned stands (Begin and Size).
    const QByteArray& Bytes() const;
    const TPoSpan& Span() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

struct TReplaceOptions;

// Writes entries as PO text in a file's charset and line-end style, beside the target file, which
// it replaces on Commit. A text the charset cannot hold fails with EPoError naming SourceName, the
// entry's line and the first character that does not fit; then nothing is replaced.
class TPoWriter {
public:
    // Fails with EPoError when the file beside the target cannot be made.
    TPoWriter(const QString& fileName, const TPoFileFormat& format);
    // The same with the replace rules of replace (backup, the version read, read-only files).
    TPoWriter(const QString& fileName, const TPoFileFormat& format, const TReplaceOptions& replace);
    ~TPoWriter();
    TPoWriter(const TPoWriter&) = delete;
    TPoWriter& operator=(const TPoWriter&) = delete;

    // The file named in the message about a character that does not fit (the target by default).
    void SetSourceName(const QString& name);
    const TPoFileFormat& Format() const;
    // The entry in the format's layout, and an empty line after it unless blankAfter is false.
    void Put(const TPoEntry& entry, bool writeComments = true, bool blankAfter = true);
    // Bytes as they are: an entry as it was read, in the charset and line ends of this file.
    void PutRaw(QByteArrayView bytes);
    // One line end in the format's style.
    void PutLineEnd();
    // Nothing is written yet, or what was written ends with a line end.
    bool AtLineStart() const;
    void Commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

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
    int LoadFromFile(const QString& filename, bool replaceInvalid = false, bool keepLayout = true);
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

// How PoFormatStreamed went.
enum class TPoStreamed { Written, Refused, NeedsCatalogue };

// Writes the PO file in to out in the suite's layout entry by entry as it is read, holding no
// catalogue: what LoadFromFile(in, replaceInvalid, false) and SaveToFile(out, true, replace) write,
// as long as the header comes before every message and after nothing but comments, no msgid begins
// with "##", and no bytes had to be replaced in a charset other than UTF-8. Otherwise, and when a
// message may stand twice, nothing is written and the answer is NeedsCatalogue: the catalogue decides.
// A file the reader refuses gives Refused with error set, and nothing written.
TPoStreamed PoFormatStreamed(const QString& in, const QString& out, bool replaceInvalid,
                             const TReplaceOptions& replace, TPoLoadError& error);

// Writing to a device: UTF-8 without byte order mark, lines end with LF (new files).
void WriteTextToStream(QIODevice& stream, const QString& text);
void WriteLineToStream(QIODevice& stream, const QString& text);
QString EscapePoString(QStringView s, bool Quote);
int FindLineBreak(QStringView s, int width);
void WritePoString(QIODevice& stream, const QString& keyword, const QString& text, bool EmptyFirst);
void WriteNewTemplateHeader(QIODevice& stream, const QString& generatorName);
// Local date and time with the UTC offset, e.g. 2024-05-01 13:07+0200.
QString PoDateStamp();
QString PoDateStamp(const QDateTime& time);
