// SPDX-License-Identifier: MIT
#pragma once
// One PO entry, its comment lists and context, and the catalogue header's known fields.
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
    // How many of Flags stood before fuzzy on the line read; -1 when it was not read fuzzy. Layout
    // only: it tells a file kept in its layout where fuzzy goes back, and is no part of the contents.
    qint32 FuzzyAt = -1;

    void Assign(const TPoEntry& po) { *this = po; }
    void Clear();
    // The header: empty msgid and no context (an entry with a context is never the header).
    bool IsHeader() const { return MsgId.isEmpty() && !MsgCtxt; }
    // Same context (or both none) and same msgid: the identity under which a catalogue keeps entries.
    bool SameIdentity(const std::optional<QString>& ctxt, const QString& msgId) const {
        return MsgId == msgId && MsgCtxt == ctxt;
    }
    // How many of Flags come before the place after the last format flag ("c-format", "no-c-format",
    // "object-pascal-format"...): 0 when there is none.
    qsizetype FormatFlagsEnd() const;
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
