#pragma once
// The PO catalogue: one entry, the whole catalogue with its lookups, the reader and the writer.
// In memory a plural msgid is the msgid, one NUL and the msgid_plural; plural translations are the
// forms joined by single NULs. A msgid beginning with "#*" is an obsolete block, one beginning with
// "##" is written after every other entry.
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

class TPoEntry {
public:
    QStringList UserCommentList;  // "# " lines
    QStringList AutoCommentList;  // every other "#" line except "#," and "#~"
    QStringList HistCommentList;  // "#~" lines
    qint32 IdEntry = -1;          // sequence number; -1 = not yet numbered
    qint32 IdLine = 0;            // line of the msgid keyword in the file read; 0 = not set
    qint32 StrLine = 0;           // line of the first msgstr keyword in the file read; 0 = not set
    std::optional<QString> MsgCtxt;  // std::nullopt: no context (not the same as an empty one)
    QString MsgId;
    QString MsgStr;
    bool Merged = false;
    bool Fuzzy = false;
    // The flags of the "#," lines other than fuzzy, each once, in the order first met.
    QStringList Flags;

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
};

// Soundex code of s with n characters, as the similarity lookup uses it.
QString PoSoundex(QStringView s, int n);

// Lines of a UTF-8 file, read in large blocks. LF and CR LF end a line; bytes that are not valid
// UTF-8 become U+FFFD and set InvalidUtf8().
class TPoLineReader {
public:
    // Fails with EPoError when the file cannot be opened.
    explicit TPoLineReader(const QString& fileName);
    // The next line without its line end and without a U+FEFF at its start, valid until the next
    // call; false at the end of the file.
    bool ReadLine(QStringView& line);
    bool InvalidUtf8() const { return invalid_; }
    const QString& FileName() const { return fileName_; }

private:
    bool Fill();

    QString fileName_;
    QFile file_;
    std::vector<char> bytes_;  // read but not yet decoded: the tail of a cut sequence, then a block
    qsizetype carry_ = 0;
    std::vector<char16_t> text_;  // decoded text from the current line on
    qsizetype textLen_ = 0;
    qsizetype pos_ = 0;
    bool eof_ = false;
    bool invalid_ = false;
};

// Turns PO lines into entries, one at a time. Made for one file; not reused after an error.
class TPoParser {
public:
    // Feeds one line; returns the finished entry when this line ends one (the parser's own object,
    // valid until the next non-empty line), else nullptr. At the end of the input pass one empty line.
    // Fails with EPoError "Exception %s in line %d:\r\n%s".
    TPoEntry* AddLine(QStringView line);
    // Reads lines until an entry is complete; nullptr when the file holds no further entry.
    TPoEntry* ReadNextEntry(TPoLineReader& reader);
    int CurrentLineNumber() const { return LineNumber; }

private:
    void ParseLine(QStringView line);
    void AddFlags(QStringView flags);
    void AppendText(QString& target, QStringView text);

    int HistCount = 0;
    int LineNumber = 0;
    bool IsMsgId = false;
    bool IsMsgCtxt = false;  // string lines continue the context; wins over IsMsgId
    TPoEntry entry;
    bool entryhasdata = false;
    QString scratch_;
};

class TPoEntryList {
public:
    TPoEntryList();
    ~TPoEntryList();
    TPoEntryList(const TPoEntryList&) = delete;
    TPoEntryList& operator=(const TPoEntryList&) = delete;

    // 0 on success, else the number of the line the reader failed on. A duplicate msgid leaves as
    // EPoError; a file that cannot be opened or read as well.
    int LoadFromFile(const QString& filename);
    // Writes beside the file and renames over it, so an existing file stays whole until the new one
    // is complete and keeps its permissions; a new file gets those of the umask. Fails with EPoError.
    void SaveToFile(const QString& filename, bool OrgOrder);
    void Clear();
    // Adds a copy; numbers entry.IdEntry first when it is negative. An entry with the same context
    // and msgid as one already present fails with EPoError (the message names the msgid).
    void AddEntry(TPoEntry& entry);
    // The entry with this msgid and no context.
    TPoEntry* FindEntry(const QString& MsgId) const { return FindEntry(std::nullopt, MsgId); }
    // The entry with this context and msgid; std::nullopt looks for the entry without context.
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

    // The first entry of the Index-th key in key order; nullptr outside.
    TPoEntry* Items(int Index) const;
    int TotalEntries() const;
    bool Loaded() const { return FLoaded; }
    int SimMeasure() const { return FSimMeasure; }
    void SetSimMeasure(int value) { FSimMeasure = value; }
    const QString& Header(TPoHeaderIds id) const { return FHeader.Item(id); }
    void SetHeader(TPoHeaderIds id, const QString& value);
    // The last LoadFromFile met bytes that are not valid UTF-8 (they were read as U+FFFD).
    bool InvalidUtf8() const { return invalidUtf8_; }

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

    struct KeyRec {
        QString key;
        size_t hash = 0;
        QVarLengthArray<TPoEntry*, 1> entries;  // in the order added
    };

    void Add(TPoEntry&& entry);
    int FindRec(const QString& msgId) const;
    int FindKey(QStringView key, size_t hash) const;
    void InsertKey(int rec);
    void EnsureOrder() const;
    void SortRecs(std::vector<int>& recs) const;
    bool RecLess(int a, int b) const;
    void EnsureSoundIndex() const;
    TPoEntry* FirstOf(int rec) const;

    Blocks<TPoEntry> store_;  // owns the entries, in the order added
    Blocks<KeyRec> recs_;     // one per search key, in the order the keys came
    struct Slot {
        quint32 hash;
        qint32 rec;  // -1 = free
    };
    std::vector<Slot> slots_;  // open-addressing hash of recs_ positions by key
    int entryCount_ = 0;

    // Key order, built when first needed and kept up to date lazily.
    mutable std::vector<int> order_;
    mutable std::vector<int> rank_;  // recs_ position -> position in order_
    mutable size_t orderedRecs_ = 0;

    // Similarity index over the keys present at the end of the last successful load.
    int soundRecs_ = 0;
    int soundMeasure_ = 0;
    mutable bool soundBuilt_ = false;
    mutable QHash<QString, int> soundIndex_;  // case-folded code -> recs_ position

    int FSimMeasure = 5;
    TPoHeader FHeader;
    bool FLoaded = false;
    bool invalidUtf8_ = false;
};

// The writer. Strings go out as UTF-8 without byte order mark, lines end with CR LF.
void WriteTextToStream(QIODevice& stream, const QString& text);
void WriteLineToStream(QIODevice& stream, const QString& text);
QString EscapePoString(QStringView s, bool Quote);
int FindLineBreak(QStringView s, int width);
void WritePoString(QIODevice& stream, const QString& keyword, const QString& text, bool EmptyFirst);
void WriteNewTemplateHeader(QIODevice& stream, const QString& generatorName);
// Local date and time with the UTC offset, e.g. 2024-05-01 13:07+0200.
QString PoDateStamp();
QString PoDateStamp(const QDateTime& time);
