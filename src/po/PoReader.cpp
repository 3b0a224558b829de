// SPDX-License-Identifier: MIT
// Reading PO text: a lexer over the bytes of a file and the grammar that turns its tokens into entries.
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "platform/Memory.h"
#include "po/PoReader.h"
#include "po/PoText.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Where the grammar stands, state for state as in GNU's parser, so that every refusal comes at the
// token where GNU's tools find it: between messages, after a keyword (...0: its first string is due)
// or among its strings, inside "msgstr[N]", and in the previous msgid of "#|" lines.
enum class State {
    File,
    Ctxt0, Ctxt, Id0, Id, Str0, Str, Plural0, Plural, PluralDone,
    Form0, Form1, Form2, Form3, Form, Forms,
    PrevCtxt0, PrevCtxt, PrevId0, PrevId, PrevPlural0, PrevPlural, Prev
};
enum class Keyword { Ctxt, Id, Plural, Str };

// What the grammar knows of a token or a group of tokens once read: whether it stood in a "#~"
// line, and its line.
struct Place {
    bool obsolete = false;
    int line = 0;
};

// The bytes of one keyword's strings, and where each string began, for the line of a bad byte.
struct Text {
    // Adjacent strings of one keyword are appended here without a separator, so "ab" on one line
    // and "cd" on the next give abcd.
    QByteArray bytes;
    std::vector<std::pair<qsizetype, int>> pieces;  // offset in bytes, line
    void Reset() {
        // Resizing to zero instead of clearing keeps the buffer, so the next entry can fill it
        // without a new allocation.
        bytes.resize(0);
        pieces.clear();
    }
};

struct Token {
    // Marked: a "#~" or "#|" line without a token on it.
    enum Type { End, Blank, Comment, Marked, Key, String, Open, Close, Number, Junk } type = End;
    int line = 0;
    // The line the lexer stands on once the token is read, where GNU's tools name a syntax error in
    // it: a comment takes its line end along, so that is the next line.
    int endLine = 0;
    // The line a token brings along to be kept as it is: a comment ('#': without its line end, its
    // trailing blanks kept, and a CR before the LF only where CR LF ends the lines of the file), or
    // the "#~" ('~') or "#|" ('|') line, trimmed, that the token is the first of.
    char rawKind = 0;
    const char* raw = nullptr;
    qsizetype rawSize = 0;
    // The token's bytes: from its first (its "#~" or "#|" where it is the first token of such a
    // line) to the end of its last, a comment's line end left out.
    qsizetype start = 0;
    qsizetype end = 0;
    Keyword keyword = Keyword::Id;
    long number = 0;
    bool obsolete = false;  // inside a "#~" line
    bool previous = false;  // inside a "#|" or "#~|" line
    // Where GNU's parser places the token: a string at its end.
    Place At() const { return Place{obsolete, type == String ? endLine : line}; }
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

EPoLoadError::EPoLoadError(const QString& fileName, const TPoLoadError& error)
    : EPoError(PoLoadErrorText(fileName, error)), Error(error) {}

QString PoLoadErrorText(const QString& fileName, const TPoLoadError& error) {
    return SafeFormat(_("Error in line %u of file \"%s\": %s"), {error.Line, fileName, error.Reason});
}

struct TPoReader::Impl {
    QString fileName;
    // Owns the bytes that s, every Token::raw and every Line::raw point into, so it must not
    // change while reading goes on.
    QByteArray owned;
    const char* s = nullptr;
    qsizetype n = 0;
    // The pages of a large file's bytes already read are handed back as the reading goes on: a large
    // catalogue would otherwise hold the whole file in memory beside its entries.
    bool release = false;
    qsizetype released = 0;

    // Lexer
    qsizetype pos = 0;
    int line = 1;
    bool lineHasToken = false;
    bool inObsoleteLine = false;
    bool inPreviousLine = false;
    // The "#~" or "#|" line begun, until its first token takes it along; and whether the line is
    // such a line, kept whole.
    bool lineMarked = false;
    char markKind = 0;
    const char* markRaw = nullptr;
    qsizetype markSize = 0;

    bool replaceInvalid = false;
    bool invalid = false;
    TPoFileFormat format;
    po_detail::TCharset charset{QString()};
    bool charsetKnown = false;
    bool lookingAhead = false;

    // The entry being read
    State state = State::File;
    // Like GNU's parser, one count of plural forms for the whole file, set to 0 by msgid_plural.
    long pluralCounter = 0;
    // The keywords and string groups read, for the checks of "#~" and of the plural indexes.
    Place intro, ctxtKey, ctxtStrings, idStrings, strKey, strStrings, pluralKey, pluralStrings;
    Place formKey, formOpen, formNumber, formClose, formStrings, firstForm;
    long formIndex = 0;
    Place prevCtxtKey, prevStrings, prevIdKey, prevIdStrings, prevPluralKey, prevPluralStrings, prev;
    bool hasPrev = false;
    bool obsolete = false;
    bool hasCtxt = false;
    bool hasPlural = false;
    int idLine = 0;
    int strLine = 0;
    int firstLine = 0;
    Text ctxt, id, plural;
    std::vector<Text> forms;
    int formCount = 0;
    Text* current = nullptr;
    struct Line {
        const char* raw;
        qsizetype size;
        int line;
    };
    std::vector<Line> comments, hist;
    int blockCount = 0;
    // The messages met so far, by the identity GNU's tools know them by (see Define), with the line of
    // their msgid and whether they are obsolete.
    struct Definition {
        int line;
        bool obsolete;
    };
    QHash<QByteArray, Definition> defined;
    bool obsoleteTwins = false;
    // The bytes of the entry being read: from its first token to the end of its last one.
    qsizetype entryBegin = -1;
    qsizetype entryEnd = 0;
    // One object reused for every entry, which is why a returned pointer holds good only until the
    // next call.
    TPoEntry entry;
    // Takes the bytes of strings that are not kept. They are still lexed in full, so a bad escape
    // in an obsolete entry is refused like any other.
    QByteArray discard;

    void Open(bool replace);
    [[noreturn]] void Refuse(int at, const QString& reason) const {
        throw EPoLoadError(fileName, TPoLoadError{at, reason});
    }
    // GNU's tools check each character as they read it: a byte of the entry read so far that the
    // charset does not know is refused before whatever came after it.
    [[noreturn]] void Fail(int at, const QString& reason) {
        if (charsetKnown && !replaceInvalid) {
            if (hasCtxt) RefuseBadBytes(ctxt);
            RefuseBadBytes(id);
            if (hasPlural) RefuseBadBytes(plural);
            for (int k = 0; k < formCount; ++k) RefuseBadBytes(forms[size_t(k)]);
        }
        Refuse(at, reason);
    }
    void RefuseBadBytes(const Text& text);
    Token Next();
    void LexString(Token& t);
    void LexKeyword(Token& t);
    // Where the line that begins before from ends: a backslash before a line end joins the next
    // line to it, for GNU's tools anywhere in a file.
    qsizetype LineEnd(qsizetype from) const;
    int JoinedLines(qsizetype from, qsizetype to) const;
    // A line kept as it is, joined to the next by a backslash before a bare LF, cannot be written
    // back where CR LF ends the lines: it would come apart.
    void RefuseJoinedCrLf(qsizetype from, qsizetype to);
    void Mark(char kind, qsizetype start);
    void CheckBytes();
    void Keep(const Token& t);
    TPoEntry* Read();
    TPoEntry* Finish(bool message);
    void Define();
    void LearnCharsetAhead();
    void Reset();
    void Decode(const Text& text, QString& out);
    QString DecodeLine(const Line& l);
    void TakeComment(const QString& text);
    void AddFlags(QStringView flags);
    TPoSpan Span() const;
    TPoSpan span;  // of the last entry finished
};

void TPoReader::Impl::Open(bool replace) {
    replaceInvalid = replace;
    if (n >= 3 && std::memcmp(s, "\xEF\xBB\xBF", 3) == 0) pos = 3;  // a byte order mark
    // CR LF ends the lines when it ends the first line that is not a comment: a comment keeps a CR
    // before its LF, as for GNU's tools (and the lines a backslash joins to it), so comment lines
    // decide only where nothing else does.
    const char* lf = static_cast<const char*>(std::memchr(s, '\n', size_t(n)));
    format.CrLf = lf && lf > s && lf[-1] == '\r';
    for (qsizetype p = pos; p < n;) {
        qsizetype b = p;
        while (b < n && (s[b] == ' ' || s[b] == '\t')) ++b;
        if (b < n && s[b] == '#') {
            p = LineEnd(b) + 1;
            continue;
        }
        lf = static_cast<const char*>(std::memchr(s + p, '\n', size_t(n - p)));
        if (lf) format.CrLf = lf > s + p && lf[-1] == '\r';
        break;
    }
}

TPoReader::TPoReader(const QString& fileName, bool replaceInvalid, bool keepBytes) : d(std::make_unique<Impl>()) {
    d->fileName = fileName;
    // Read, not mapped: a file another program rewrites in place while it is mapped would end this
    // program with a bus error; read, it is at worst a torn copy that the grammar refuses. A FIFO or a
    // device is refused at once, never waited on or read without end.
    try {
        d->owned = ReadFileBytes(fileName);
    } catch (const EExtFileStreamError& e) {
        throw EPoError(e.Message());
    }
    d->s = d->owned.constData();
    d->n = d->owned.size();
    d->release = !keepBytes && d->n >= (16 << 20);
    d->Open(replaceInvalid);
}

void TPoReader::AcceptObsoleteTwins() {
    d->obsoleteTwins = true;
    d->defined.clear();
}

TPoReader::TPoReader(const QByteArray& bytes, const QString& fileName, bool replaceInvalid)
    : d(std::make_unique<Impl>()) {
    d->fileName = fileName;
    // Release stays off for these bytes: the QByteArray is implicitly shared, so the caller may
    // still be using the same buffer.
    d->owned = bytes;
    d->s = d->owned.constData();
    d->n = d->owned.size();
    d->Open(replaceInvalid);
}

TPoReader::~TPoReader() = default;

TPoEntry* TPoReader::ReadNextEntry() {
    // Between entries nothing before the position is referred to any more.
    constexpr qsizetype kReleaseStep = 8 << 20;
    if (d->release && d->pos - d->released >= kReleaseStep) {
        platform::ReleaseReadPages(d->s + d->released, d->pos - d->released);
        d->released = d->pos;
    }
    // A block that holds nothing to write (its only line an empty "#,") is no entry: the GNU tools
    // drop such a line, and written back the block would be gone.
    for (;;) {
        TPoEntry* e = d->Read();
        if (!e || !e->Block || e->Fuzzy || !e->Flags.isEmpty() || !e->UserCommentList.isEmpty() ||
            !e->AutoCommentList.isEmpty() || !e->HistCommentList.isEmpty())
            return e;
    }
}
const TPoFileFormat& TPoReader::Format() const {
    return d->format;
}
bool TPoReader::InvalidBytes() const {
    return d->invalid;
}
const QString& TPoReader::FileName() const {
    return d->fileName;
}
const QByteArray& TPoReader::Bytes() const {
    return d->owned;
}
const TPoSpan& TPoReader::Span() const {
    return d->span;
}

qsizetype TPoReader::Impl::LineEnd(qsizetype from) const {
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(s + from, '\n', size_t(n - from)));
        if (!lf) return n;
        if (lf == s + from || lf[-1] != '\\') return lf - s;
        from = lf - s + 1;
    }
}

int TPoReader::Impl::JoinedLines(qsizetype from, qsizetype to) const {
    int count = 0;
    for (const char* p = s + from; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(s + to - p)))); ++p) ++count;
    return count;
}

void TPoReader::Impl::RefuseJoinedCrLf(qsizetype from, qsizetype to) {
    if (format.CrLf && JoinedLines(from, to) > 0)
        Fail(line, _("a backslash joins the next line to this one before a line end without CR, which a "
                     "file whose lines end with CR LF cannot keep"));
}

void TPoReader::Impl::Mark(char kind, qsizetype start) {
    // Only the line's first mark: what follows on the line is in its text already.
    if (markKind || lineHasToken) return;
    qsizetype e = LineEnd(start);
    RefuseJoinedCrLf(start, e);
    while (e > start && uchar(s[e - 1]) <= 0x20) --e;
    markKind = kind;
    markRaw = s + start;
    markSize = e - start;
    lineMarked = true;
}

Token TPoReader::Impl::Next() {
    Token t;
    for (;;) {
        while (pos < n && (IsBlank(s[pos]) || (s[pos] == '\\' && pos + 1 < n && s[pos + 1] == '\n'))) {
            if (s[pos] == '\\') {
                ++pos;
                ++line;
            }
            ++pos;
        }
        t.line = line;
        t.endLine = line;
        if ((pos >= n || s[pos] == '\n') && markKind) {
            // A "#~" or "#|" line that held no token.
            t.type = Token::Marked;
            t.rawKind = markKind;
            t.raw = markRaw;
            t.rawSize = markSize;
            t.start = markRaw - s;
            t.end = t.start + markSize;
            markKind = 0;
            lineHasToken = true;
            return t;
        }
        if (pos >= n) {
            t.type = Token::End;
            return t;
        }
        const char c = s[pos];
        if (c == '\n') {
            const bool blank = !lineHasToken;
            ++pos;
            ++line;
            lineHasToken = false;
            lineMarked = false;
            inObsoleteLine = false;
            inPreviousLine = false;
            if (blank) {
                t.type = Token::Blank;
                return t;
            }
            continue;
        }
        if (c == '#' && pos + 1 < n && s[pos + 1] == '~') {
            // The rest of the line is an obsolete entry's; "#~|" begins its previous msgid.
            Mark('~', pos);
            lineHasToken = true;
            inObsoleteLine = true;
            pos += 2;
            if (pos < n && s[pos] == '|') {
                inPreviousLine = true;
                ++pos;
            }
            continue;
        }
        if (c == '#' && pos + 1 < n && s[pos + 1] == '|') {
            Mark('|', pos);
            lineHasToken = true;
            inPreviousLine = true;
            pos += 2;
            continue;
        }
        t.obsolete = inObsoleteLine;
        t.previous = inPreviousLine;
        if (markKind) {
            t.rawKind = markKind;
            t.raw = markRaw;
            t.rawSize = markSize;
            markKind = 0;
        }
        t.start = t.rawKind ? t.raw - s : pos;
        lineHasToken = true;
        if (c == '#') {
            const qsizetype lineEnd = LineEnd(pos);
            RefuseJoinedCrLf(pos, lineEnd);
            t.type = Token::Comment;
            line += JoinedLines(pos, lineEnd);
            t.endLine = lineEnd < n ? line + 1 : line;

            if (!t.rawKind && !lineMarked) {
                qsizetype e = lineEnd;
                if (format.CrLf && lineEnd < n && e > pos && s[e - 1] == '\r') --e;
                t.rawKind = '#';
                t.raw = s + pos;
                t.rawSize = e - pos;
            }
            // Like GNU's lexer, a comment takes its line end along: a "#|" line goes on into the
            // next line then, a "#~" line does not.
            t.end = lineEnd;
            pos = lineEnd;
            inObsoleteLine = false;
            if (pos < n) {
                ++pos;
                ++line;
                lineHasToken = false;
                lineMarked = false;
            }
            return t;
        }
        if (c == '"') {
            LexString(t);
            t.endLine = line;
            t.end = pos;
            return t;
        }
        if (IsIdentChar(c) && !(c >= '0' && c <= '9')) {
            LexKeyword(t);
            t.end = pos;
            return t;
        }
        if (c >= '0' && c <= '9') {
            t.type = Token::Number;
            for (t.number = 0; pos < n && s[pos] >= '0' && s[pos] <= '9'; ++pos)
                if (t.number < 1000000000) t.number = t.number * 10 + (s[pos] - '0');
            CheckBytes();
            t.end = pos;
            return t;
        }
        if (c == '[' || c == ']') {
            t.type = c == '[' ? Token::Open : Token::Close;
        } else {
            CheckBytes();
            t.type = Token::Junk;  // refused by the grammar wherever it stands
        }
        t.end = ++pos;
        return t;
    }
}

void TPoReader::Impl::CheckBytes() {
    // GNU's tools read characters, not bytes: a byte the charset does not know, where a keyword or
    // number ends or outside any string, is named as such before the grammar refuses anything.
    if (pos >= n || uchar(s[pos]) < 0x80 || !charsetKnown || replaceInvalid) return;
    qsizetype e = pos;
    while (e < n && uchar(s[e]) >= 0x80) ++e;
    QString ignored;
    if (charset.Decode(s + pos, e - pos, ignored) >= 0)
        Fail(line, SafeFormat(_("invalid byte sequence for the charset %s"), {format.Charset}));
}

void TPoReader::Impl::LexKeyword(Token& t) {
    const qsizetype start = pos;
    while (pos < n && IsIdentChar(s[pos])) ++pos;
    CheckBytes();
    const QByteArrayView word(s + start, pos - start);
    t.type = Token::Key;
    // In a previous msgid only its own keywords are known.
    if (word == "msgctxt") {
        t.keyword = Keyword::Ctxt;
    } else if (word == "msgid") {
        t.keyword = Keyword::Id;
    } else if (word == "msgid_plural") {
        t.keyword = Keyword::Plural;
    } else if (word == "msgstr" && !t.previous) {
        t.keyword = Keyword::Str;
    } else if (word == "domain" && !t.previous) {
        // GNU's tools know it, but a catalogue here is one domain: refused for what it is.
        Fail(line, _("a domain directive (several text domains in one file) is not supported"));
    } else {
        Fail(line, SafeFormat(_("keyword \"%s\" unknown"), {QString::fromLatin1(word)}));
    }
}

void TPoReader::Impl::LexString(Token& t) {
    t.type = Token::String;
    // Strings of obsolete entries stay in their lines, but for their context and msgid: those are
    // the entry's identity, which no other message may have. A misplaced string fails in the grammar.
    const bool obsoleteString = obsolete || t.obsolete;
    const bool keep = current && !t.previous && (!obsoleteString || current == &ctxt || current == &id);
    QByteArray& b = keep ? current->bytes : discard;
    if (keep) current->pieces.emplace_back(b.size(), line);
    const qsizetype base = keep ? b.size() : 0;
    ++pos;
    // A string ends on its line unless a backslash ends the line, and unescaping never makes it
    // longer than the rest of the line.
    const char* q = s + pos;
    auto lineEnd = [this](const char* from) {
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(s + n - from)));
        return lf ? lf : s + n;
    };
    const char* end = lineEnd(q);
    b.resize(base + (end - q));
    char* o = b.data() + base;
    // What was read before a refusal stays, for the check of its bytes.
    auto fail = [&](int at, const QString& reason) {
        b.resize(o - b.constData());
        Fail(at, reason);
    };
    for (;;) {
        if (q >= end) {
            if (end == s + n) fail(line, _("end-of-file within string"));
            // GNU's tools have counted the line end already.
            fail(line + 1, _("end-of-line within string"));
        }
        const char c = *q;
        if (c == '"') {
            ++q;
            break;
        }
        if (c != '\\') {
            *o++ = c;
            ++q;
            if (charset.IsLeadByte(uchar(c)) && q < end && *q != '\n') *o++ = *q++;
            continue;
        }
        ++q;
        if (q >= end) {
            if (end == s + n) fail(line, _("invalid control sequence"));
            // A backslash before the line end joins the next line to this one.
            ++q;
            ++line;
            const qsizetype done = o - b.constData();
            end = lineEnd(q);
            b.resize(done + (end - q));
            o = b.data() + done;
            continue;
        }
        const char e = *q++;
        switch (e) {
            case 'n': *o++ = '\n'; break;
            case 't': *o++ = '\t'; break;
            case 'b': *o++ = '\b'; break;
            case 'r': *o++ = '\r'; break;
            case 'f': *o++ = '\f'; break;
            case 'v': *o++ = '\v'; break;
            case 'a': *o++ = '\a'; break;
            case '\\': *o++ = '\\'; break;
            case '"': *o++ = '"'; break;
            case 'x': {
                int value = 0, digits = 0;
                for (int v; q < end && (v = HexValue(*q)) >= 0; ++q, ++digits) value = (value * 16 + v) & 0xFF;
                if (digits == 0) fail(line, _("invalid control sequence"));
                *o++ = char(value);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int k = 0; k < 2 && q < end && *q >= '0' && *q <= '7'; ++k) value = value * 8 + (*q++ - '0');
                    *o++ = char(value & 0xFF);
                    break;
                }
                fail(line, _("invalid control sequence"));
        }
    }
    pos = q - s;
    b.resize(o - b.constData());
    // A compiled catalogue joins context and msgid with U+0004: a string holding one (before a NUL
    // ends it) could not be told from a context there.
    // A string of an obsolete entry or of a previous msgid is kept in its line only, and is checked
    // as it is read, as GNU's tools check every string.
    if ((!keep || obsoleteString) && charsetKnown && !replaceInvalid) {
        Text read;
        read.bytes = b.sliced(base);
        read.pieces.emplace_back(0, line);
        RefuseBadBytes(read);
    }
    const char* text = b.constData() + base;
    const char* stop = b.constData() + b.size();
    const char* nul = static_cast<const char*>(std::memchr(text, 0, size_t(stop - text)));
    if (std::memchr(text, 4, size_t((nul ? nul : stop) - text))) Fail(line, _("context separator <EOT> within string"));
}

void TPoReader::Impl::Reset() {
    state = State::File;
    hasPrev = false;
    obsolete = false;
    hasCtxt = false;
    hasPlural = false;
    idLine = 0;
    strLine = 0;
    firstLine = 0;
    ctxt.Reset();
    id.Reset();
    plural.Reset();
    for (int k = 0; k < formCount; ++k) forms[size_t(k)].Reset();
    formCount = 0;
    current = nullptr;
    comments.clear();
    hist.clear();
    entryBegin = -1;
}

TPoSpan TPoReader::Impl::Span() const {
    // Whole lines where the entry has them to itself: from the start of its first line, blanks
    // included, to the end of its last line, line end included.
    qsizetype b = entryBegin, e = entryEnd;
    while (b > 0 && IsBlank(s[b - 1])) --b;
    if (b > 0 && s[b - 1] != '\n') b = entryBegin;
    qsizetype k = e;
    while (k < n && IsBlank(s[k])) ++k;
    if (k == n) e = k;
    else if (s[k] == '\n') e = k + 1;
    TPoSpan span;
    if (b >= 0 && e - b <= qsizetype(std::numeric_limits<quint32>::max())) {
        span.Begin = b;
        span.Size = quint32(e - b);
    }
    return span;
}

void TPoReader::Impl::Decode(const Text& text, QString& out) {
    // The strings of the file are C strings for the GNU tools: a NUL ends the text.
    const qsizetype nul = text.bytes.indexOf('\0');
    const qsizetype size = nul < 0 ? text.bytes.size() : nul;
    const qsizetype bad = charset.Decode(text.bytes.constData(), size, out);
    if (bad < 0) return;
    if (replaceInvalid) {
        invalid = true;
        return;
    }
    int at = firstLine;
    for (const auto& [offset, l] : text.pieces)
        if (offset <= bad) at = l;
    Refuse(at, SafeFormat(_("invalid byte sequence for the charset %s"), {format.Charset}));
}

void TPoReader::Impl::RefuseBadBytes(const Text& text) {
    QString ignored;
    Decode(text, ignored);
}

QString TPoReader::Impl::DecodeLine(const Line& l) {
    QString out;
    if (charset.Decode(l.raw, l.size, out) >= 0) {
        if (!replaceInvalid) Refuse(l.line, SafeFormat(_("invalid byte sequence for the charset %s"), {format.Charset}));
        invalid = true;
    }
    return out;
}

void TPoReader::Impl::AddFlags(QStringView flags) {
    // For GNU's tools each "#," line replaces the flags of the lines before it.
    entry.Fuzzy = false;
    entry.FuzzyAt = -1;
    entry.Flags.clear();
    // Flags are separated by commas and blanks, as for GNU's tools; like them, only "fuzzy" in lower
    // case marks the entry fuzzy, wherever it stands. Other words are kept as flags.
    auto separator = [](QChar c) {
        return c == u',' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
    };
    qsizetype i = 0;
    while (i < flags.size()) {
        while (i < flags.size() && separator(flags[i])) ++i;
        const qsizetype start = i;
        while (i < flags.size() && !separator(flags[i])) ++i;
        const QStringView flag = flags.sliced(start, i - start);
        if (flag.isEmpty()) continue;
        if (flag == u"fuzzy") {
            if (!entry.Fuzzy) entry.FuzzyAt = qint32(entry.Flags.size());
            entry.Fuzzy = true;
        } else if (!entry.Flags.contains(flag))
            entry.Flags.append(flag.toString());
    }
}

void TPoReader::Impl::TakeComment(const QString& text) {
    const QChar kind = text.size() > 1 ? text[1] : QChar();
    if (kind == u',')
        AddFlags(QString(text).sliced(2).remove(QStringLiteral("\\\n")));
    else if (kind == u'.' || kind == u':' || kind == u'|')
        entry.AutoCommentList.append(text);
    else
        entry.UserCommentList.append(text);  // "# text", a bare "#" and every other kind, in order
}

// GNU's tools know a message by its context and singular msgid, each up to a NUL, obsolete messages
// too: two with one identity are refused at the second, as they refuse them. Two live messages alike
// are left to the catalogue, which refuses them in its own words, and a live msgid once singular and
// once plural to check, which names both.
void TPoReader::Impl::Define() {
    auto cString = [](const QByteArray& b) {
        const qsizetype nul = b.indexOf('\0');
        return nul < 0 ? QByteArrayView(b) : QByteArrayView(b).first(nul);
    };
    QByteArray key;
    if (hasCtxt) {
        key += '\1';
        key += cString(ctxt.bytes);
    }
    key += '\4';  // no string holds one
    key += cString(id.bytes);
    const auto found = defined.constFind(key);
    if (found == defined.cend()) {
        defined.insert(key, Definition{idLine, obsolete});
        return;
    }
    if (obsolete || found->obsolete)
        Refuse(idLine, SafeFormat(_("duplicate message definition (the first is in line %u)"), {found->line}));
}

TPoEntry* TPoReader::Impl::Finish(bool message) {
    if (message && !obsoleteTwins) Define();
    entry.Clear();
    const bool block = obsolete || !message;
    if (!block) {
        // A NUL ends a string for the GNU tools, so a msgid that begins with one is the header's too.
        if (!hasCtxt && (id.bytes.isEmpty() || id.bytes[0] == '\0') && !charsetKnown) {
            // The header: from here on its charset decodes the file.
            const qsizetype nul = forms[0].bytes.indexOf('\0');
            const QByteArray name =
                po_detail::HeaderCharset(QByteArrayView(forms[0].bytes).first(nul < 0 ? forms[0].bytes.size() : nul));
            po_detail::TCharset named{QString::fromLatin1(name)};
            if (!named.Valid())
                Refuse(firstLine, SafeFormat(_("the charset \"%s\" is not known"), {QString::fromLatin1(name)}));
            charset = named;
            format.Charset = name.isEmpty() || name == "CHARSET" ? QStringLiteral("UTF-8") : QString::fromLatin1(name);
            charsetKnown = true;
        }
        if (hasCtxt) {
            entry.MsgCtxt.emplace();
            Decode(ctxt, *entry.MsgCtxt);
        }
        Decode(id, entry.MsgId);
        if (hasPlural) {
            entry.MsgId += QChar(0);
            Decode(plural, entry.MsgId);
        }
        for (int k = 0; k < formCount; ++k) {
            if (k > 0) entry.MsgStr += QChar(0);
            Decode(forms[size_t(k)], entry.MsgStr);
        }
        entry.IdLine = idLine;
        entry.StrLine = strLine;
    } else {
        if (!charsetKnown && !lookingAhead) LearnCharsetAhead();
        entry.Block = true;
        entry.MsgId = QStringLiteral("#*") + QString::number(++blockCount);
        for (const Line& l : hist) entry.HistCommentList.append(DecodeLine(l));
        if (!hist.empty()) entry.IdLine = hist.front().line;  // where msgfmt's messages about it point
    }
    for (const Line& l : comments) TakeComment(DecodeLine(l));
    span = Span();
    Reset();
    return &entry;
}

// Comments before the header are in the header's charset too, as the GNU tools read them: a reader
// that goes on from here finds it, and this one takes it over.
void TPoReader::Impl::LearnCharsetAhead() {
    Impl ahead = *this;
    ahead.lookingAhead = true;
    ahead.release = false;
    ahead.replaceInvalid = true;
    ahead.Reset();
    try {
        while (!ahead.charsetKnown) {
            const TPoEntry* e = ahead.Read();
            if (!e || !e->Block) break;
        }
    } catch (const EPoError&) {
        return;  // the reading itself will meet that error where it stands
    }
    if (!ahead.charsetKnown) return;
    charset = ahead.charset;
    format.Charset = ahead.format.Charset;
    charsetKnown = true;
}

void TPoReader::Impl::Keep(const Token& t) {
    if (!t.rawKind) return;
    // A "#~" line is the obsolete entry's, but a comment in one belongs to the message after it, as
    // the other comments do.
    const bool histLine = t.rawKind == '~' && t.type != Token::Comment;
    if (t.type == Token::Marked && histLine && state != State::File && !obsolete) return;  // means nothing
    (histLine ? hist : comments).push_back(Line{t.raw, t.rawSize, t.line});
}

TPoEntry* TPoReader::Impl::Read() {
    const QString inconsistent = _("inconsistent use of #~");
    // GNU's check_obsolete: the second of two parts of one rule is refused where it stands.
    auto same = [&](const Place& a, const Place& b) {
        if (a.obsolete != b.obsolete) Fail(b.line, inconsistent);
    };
    for (;;) {
        const qsizetype savedPos = pos;
        const int savedLine = line;
        const bool savedHas = lineHasToken, savedObs = inObsoleteLine, savedPrev = inPreviousLine;
        const bool savedMarked = lineMarked;
        const char savedMark = markKind;
        const char* savedMarkRaw = markRaw;
        const qsizetype savedMarkSize = markSize;
        const qsizetype savedEnd = entryEnd;
        // The token ends the entry: it is read again for the next one.
        auto unread = [&]() {
            pos = savedPos;
            line = savedLine;
            lineHasToken = savedHas;
            inObsoleteLine = savedObs;
            inPreviousLine = savedPrev;
            lineMarked = savedMarked;
            markKind = savedMark;
            markRaw = savedMarkRaw;
            markSize = savedMarkSize;
            entryEnd = savedEnd;
        };
        const Token t = Next();
        if (t.type != Token::Blank && t.type != Token::End) {
            if (entryBegin < 0) entryBegin = t.start;
            entryEnd = t.end;
        }
        if (t.type == Token::Blank) {
            // Blank lines mean nothing to the grammar (a string after one still continues the
            // msgstr), but they end a block of comments.
            if (state == State::File && (!comments.empty() || !hist.empty())) return Finish(false);
            continue;
        }
        if (t.type == Token::Marked) {
            Keep(t);
            continue;
        }
        if (!firstLine && t.type != Token::End) firstLine = t.line;
        const bool string = t.type == Token::String && !t.previous;
        const bool prevString = t.type == Token::String && t.previous;
        auto key = [&](Keyword k) { return t.type == Token::Key && t.keyword == k && !t.previous; };
        auto prevKey = [&](Keyword k) { return t.type == Token::Key && t.keyword == k && t.previous; };
        auto syntaxError = [&]() { Fail(t.endLine, _("syntax error")); };
        auto startId = [&]() {
            intro = t.At();
            obsolete = t.obsolete;
            if (hasPrev) same(prev, intro);
            idLine = t.line;
            current = &id;
            state = State::Id0;
        };
        // A token that completes a rule is handed on to the state the rule leads to.
        for (bool again = true; again;) {
            again = false;
            switch (state) {
                case State::File:
                    if (t.type == Token::End) {
                        if (!comments.empty() || !hist.empty()) return Finish(false);
                        return nullptr;
                    }
                    if (t.type == Token::Comment) {
                        Keep(t);
                        break;
                    }
                    if (key(Keyword::Id)) {
                        startId();
                    } else if (key(Keyword::Ctxt)) {
                        ctxtKey = t.At();
                        obsolete = t.obsolete;
                        hasCtxt = true;
                        current = &ctxt;
                        state = State::Ctxt0;
                    } else if (prevKey(Keyword::Id) || prevKey(Keyword::Ctxt)) {
                        obsolete = t.obsolete;
                        current = nullptr;
                        if (t.keyword == Keyword::Id) {
                            prevIdKey = t.At();
                            state = State::PrevId0;
                        } else {
                            prevCtxtKey = t.At();
                            state = State::PrevCtxt0;
                        }
                    } else {
                        syntaxError();
                    }
                    Keep(t);
                    break;
                case State::Ctxt0:
                case State::Id0:
                case State::Str0:
                case State::Plural0:
                case State::Form3:
                    if (!string) {
                        if (state == State::Str0 && t.type == Token::Open) {
                            // msgstr[N] without msgid_plural: refused once its forms are read.
                            formKey = strKey;
                            formOpen = t.At();
                            formCount = 0;
                            state = State::Form1;
                            Keep(t);
                            break;
                        }
                        syntaxError();
                    }
                    Keep(t);
                    switch (state) {
                        case State::Ctxt0: ctxtStrings = t.At(); state = State::Ctxt; break;
                        case State::Id0: idStrings = t.At(); state = State::Id; break;
                        case State::Str0: strStrings = t.At(); state = State::Str; break;
                        case State::Plural0: pluralStrings = t.At(); state = State::Plural; break;
                        default: formStrings = t.At(); state = State::Form; break;
                    }
                    break;
                case State::Ctxt:
                    if (string) {
                        same(ctxtStrings, t.At());
                    } else if (key(Keyword::Id)) {
                        same(ctxtKey, ctxtStrings);
                        same(ctxtKey, t.At());
                        startId();
                    } else {
                        syntaxError();
                    }
                    Keep(t);
                    break;
                case State::Id:
                    if (string) {
                        same(idStrings, t.At());
                    } else if (key(Keyword::Str)) {
                        strKey = t.At();
                        strLine = t.line;
                        if (forms.empty()) forms.emplace_back();
                        formCount = 1;
                        current = &forms[0];
                        state = State::Str0;
                    } else if (key(Keyword::Plural)) {
                        pluralKey = t.At();
                        hasPlural = true;
                        current = &plural;
                        state = State::Plural0;
                    } else {
                        same(intro, idStrings);
                        Fail(intro.line, _("missing 'msgstr' section"));
                    }
                    Keep(t);
                    break;
                case State::Str:
                    if (!string) {
                        same(intro, idStrings);
                        same(intro, strKey);
                        same(intro, strStrings);
                        unread();
                        return Finish(true);
                    }
                    same(strStrings, t.At());
                    Keep(t);
                    break;
                case State::Plural:
                    if (string) {
                        same(pluralStrings, t.At());
                        Keep(t);
                        break;
                    }
                    same(pluralKey, pluralStrings);
                    pluralCounter = 0;
                    state = State::PluralDone;
                    again = true;
                    break;
                case State::PluralDone:
                    if (!key(Keyword::Str)) {
                        same(intro, idStrings);
                        same(intro, pluralKey);
                        Fail(intro.line, _("missing 'msgstr[]' section"));
                    }
                    formKey = t.At();
                    if (!strLine) strLine = t.line;
                    state = State::Form0;
                    Keep(t);
                    break;
                case State::Form0:
                    if (t.type != Token::Open) syntaxError();
                    formOpen = t.At();
                    state = State::Form1;
                    Keep(t);
                    break;
                case State::Form1:
                    if (t.type != Token::Number) syntaxError();
                    formNumber = t.At();
                    formIndex = t.number;
                    state = State::Form2;
                    Keep(t);
                    break;
                case State::Form2:
                    if (t.type != Token::Close) syntaxError();
                    formClose = t.At();
                    if (size_t(formCount) == forms.size()) forms.emplace_back();
                    current = &forms[size_t(formCount++)];
                    state = State::Form3;
                    Keep(t);
                    break;
                case State::Form:
                    if (string) {
                        same(formStrings, t.At());
                        Keep(t);
                        break;
                    }
                    same(formKey, formOpen);
                    same(formKey, formNumber);
                    same(formKey, formClose);
                    same(formKey, formStrings);
                    if (formIndex != pluralCounter)
                        Fail(formKey.line, pluralCounter == 0 ? _("first plural form has nonzero index")
                                                              : _("plural form has wrong index"));
                    ++pluralCounter;
                    if (formCount == 1) firstForm = formKey;
                    else same(firstForm, formKey);
                    state = State::Forms;
                    again = true;
                    break;
                case State::Forms:
                    if (key(Keyword::Str)) {
                        formKey = t.At();
                        state = State::Form0;
                        Keep(t);
                        break;
                    }
                    same(intro, idStrings);
                    if (!hasPlural) {
                        same(intro, firstForm);
                        Fail(intro.line, _("missing 'msgid_plural' section"));
                    }
                    same(intro, pluralKey);
                    same(intro, firstForm);
                    unread();
                    return Finish(true);
                case State::PrevCtxt0:
                case State::PrevId0:
                case State::PrevPlural0:
                    if (!prevString) syntaxError();
                    if (state == State::PrevCtxt0) prevStrings = t.At(), state = State::PrevCtxt;
                    else if (state == State::PrevId0) prevIdStrings = t.At(), state = State::PrevId;
                    else prevPluralStrings = t.At(), state = State::PrevPlural;
                    Keep(t);
                    break;
                case State::PrevCtxt:
                    if (prevString) {
                        same(prevStrings, t.At());
                    } else if (prevKey(Keyword::Id)) {
                        same(prevCtxtKey, prevStrings);
                        same(prevCtxtKey, t.At());
                        prevIdKey = t.At();
                        state = State::PrevId0;
                    } else {
                        syntaxError();
                    }
                    Keep(t);
                    break;
                case State::PrevId:
                    if (prevString) {
                        same(prevIdStrings, t.At());
                        Keep(t);
                        break;
                    }
                    if (prevKey(Keyword::Plural)) {
                        prevPluralKey = t.At();
                        state = State::PrevPlural0;
                        Keep(t);
                        break;
                    }
                    same(prevIdKey, prevIdStrings);
                    prev = prevIdKey;
                    hasPrev = true;
                    state = State::Prev;
                    again = true;
                    break;
                case State::PrevPlural:
                    if (prevString) {
                        same(prevPluralStrings, t.At());
                        Keep(t);
                        break;
                    }
                    same(prevPluralKey, prevPluralStrings);
                    same(prevIdKey, prevIdStrings);
                    same(prevIdKey, prevPluralKey);
                    prev = prevIdKey;
                    hasPrev = true;
                    state = State::Prev;
                    again = true;
                    break;
                case State::Prev:
                    if (key(Keyword::Id)) {
                        startId();
                    } else if (key(Keyword::Ctxt)) {
                        ctxtKey = t.At();
                        obsolete = t.obsolete;
                        hasCtxt = true;
                        current = &ctxt;
                        state = State::Ctxt0;
                    } else {
                        syntaxError();
                    }
                    Keep(t);
                    break;
            }
        }
    }
}
