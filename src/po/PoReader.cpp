// SPDX-License-Identifier: MIT
// Reading PO text: a lexer over the bytes of a file and the grammar that turns its tokens into entries.
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "platform/Memory.h"
#include "po/PoParser.h"
#include "po/PoText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

enum class Part { None, Ctxt, Id, Plural, Str };
enum class Keyword { Ctxt, Id, Plural, Str };

// The bytes of one keyword's strings, and where each string began, for the line of a bad byte.
struct Text {
    QByteArray bytes;
    std::vector<std::pair<qsizetype, int>> pieces;  // offset in bytes, line
    void Reset() {
        bytes.resize(0);
        pieces.clear();
    }
};

struct Token {
    enum Type { End, Blank, Comment, Obsolete, Key, String } type = End;
    int line = 0;
    // The line the lexer stands on once the token is read, where GNU's tools name a syntax error in
    // it: a comment takes its line end along, so that is the next line.
    int endLine = 0;
    // Comment: the whole line without its line end (a comment keeps its trailing blanks, and a CR
    // before an LF only where CR LF ends the lines of the file); Obsolete: the line trimmed.
    const char* raw = nullptr;
    qsizetype start = 0;  // offset of the token's first byte
    qsizetype rawSize = 0;
    bool startsEntry = false;  // Obsolete: the line starts a message (msgctxt, msgid or "#~|")
    Keyword keyword = Keyword::Id;
    int index = -1;  // Key msgstr[N]: N
    bool obsolete = false;  // Key, String, Comment: inside a "#~" line
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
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

    bool replaceInvalid = false;
    bool invalid = false;
    TPoFileFormat format;
    po_detail::TCharset charset{QString()};
    bool charsetKnown = false;
    bool lookingAhead = false;

    // The entry being read
    Part part = Part::None;
    bool needString = false;  // a keyword was read and no string after it yet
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
    // The bytes of the entry being read: from its first token to the end of its last one.
    qsizetype entryBegin = -1;
    qsizetype entryEnd = 0;
    TPoEntry entry;
    QByteArray discard;

    void Open(bool replace);
    [[noreturn]] void Fail(int at, const QString& reason) const {
        throw EPoLoadError(fileName, TPoLoadError{at, reason});
    }
    Token Next();
    void LexString(Token& t);
    void LexKeyword(Token& t);
    TPoEntry* Read();
    TPoEntry* Finish();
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
    // The line ends are those of the first line that is no comment: a comment may keep a CR of its
    // own before an LF (and so comes back after writing), which says nothing of the file's line ends.
    // A file of comments only goes by its first line.
    const char* first = static_cast<const char*>(std::memchr(s, '\n', size_t(n)));
    const char* lf = first;
    for (const char* line = s + pos; lf;) {
        const char* c = line;
        while (c < lf && (*c == ' ' || *c == '\t')) ++c;
        if (*c != '#') break;
        line = lf + 1;
        lf = static_cast<const char*>(std::memchr(line, '\n', size_t(s + n - line)));
    }
    if (!lf) lf = first;
    format.CrLf = lf && lf > s && lf[-1] == '\r';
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

TPoReader::TPoReader(const QByteArray& bytes, const QString& fileName, bool replaceInvalid)
    : d(std::make_unique<Impl>()) {
    d->fileName = fileName;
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

Token TPoReader::Impl::Next() {
    Token t;
    for (;;) {
        while (pos < n && IsBlank(s[pos])) ++pos;
        t.line = line;
        t.endLine = line;
        t.start = pos;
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
            inObsoleteLine = false;
            if (blank) {
                t.type = Token::Blank;
                return t;
            }
            continue;
        }
        lineHasToken = true;
        // Inside a "#~" line a "#" that does not begin "#~" again starts a comment, as for GNU.
        if (c == '#' && inObsoleteLine && !(pos + 1 < n && s[pos + 1] == '~')) {
            const char* end = static_cast<const char*>(std::memchr(s + pos, '\n', size_t(n - pos)));
            pos = end ? end - s : n;
            t.type = Token::Comment;
            t.obsolete = true;
            t.endLine = end ? line + 1 : line;
            return t;
        }
        if (c == '#') {
            const char* end = static_cast<const char*>(std::memchr(s + pos, '\n', size_t(n - pos)));
            const qsizetype lineEnd = end ? end - s : n;
            qsizetype e = lineEnd;
            const qsizetype start = pos;
            t.raw = s + start;
            t.endLine = end ? line + 1 : line;
            if (pos + 1 < n && s[pos + 1] == '~') {
                while (e > start && uchar(s[e - 1]) <= 0x20) --e;
                t.rawSize = e - start;
                t.type = Token::Obsolete;
                qsizetype k = pos + 2;
                if (k < n && s[k] == '|') {
                    t.startsEntry = true;
                    t.endLine = line;
                    pos = e;  // the previous msgid of an obsolete entry: kept as it is
                    return t;
                }
                while (k < e && IsBlank(s[k])) ++k;
                auto word = [&](const char* w, qsizetype len) {
                    return e - k >= len && std::memcmp(s + k, w, size_t(len)) == 0 &&
                           (e - k == len || !IsIdentChar(s[k + len]));
                };
                // A comment belongs to the message after it.
                t.startsEntry = word("msgctxt", 7) || word("msgid", 5) ||
                                (k < e && s[k] == '#' && !(k + 1 < e && s[k + 1] == '~'));
                t.endLine = line;
                pos += 2;
                inObsoleteLine = true;
                return t;
            }
            t.type = Token::Comment;
            if (format.CrLf && end && e > start && s[e - 1] == '\r') --e;
            t.rawSize = e - start;
            pos = lineEnd;
            return t;
        }
        t.obsolete = inObsoleteLine;
        if (c == '"') {
            LexString(t);
            t.endLine = line;
            return t;
        }
        if (IsIdentChar(c)) {
            LexKeyword(t);
            t.endLine = line;
            return t;
        }
        Fail(line, _("syntax error"));
    }
}

void TPoReader::Impl::LexKeyword(Token& t) {
    const qsizetype start = pos;
    while (pos < n && IsIdentChar(s[pos])) ++pos;
    const QByteArrayView word(s + start, pos - start);
    t.type = Token::Key;
    if (word == "msgctxt") {
        t.keyword = Keyword::Ctxt;
    } else if (word == "msgid") {
        t.keyword = Keyword::Id;
    } else if (word == "msgid_plural") {
        t.keyword = Keyword::Plural;
    } else if (word == "msgstr") {
        t.keyword = Keyword::Str;
        qsizetype k = pos;
        while (k < n && IsBlank(s[k])) ++k;
        if (k < n && s[k] == '[') {
            ++k;
            while (k < n && IsBlank(s[k])) ++k;
            const qsizetype digits = k;
            long long value = 0;
            while (k < n && s[k] >= '0' && s[k] <= '9' && value < 1000000) value = value * 10 + (s[k++] - '0');
            if (k == digits) Fail(line, _("syntax error"));
            while (k < n && IsBlank(s[k])) ++k;
            if (k >= n || s[k] != ']') Fail(line, _("syntax error"));
            t.index = int(value);
            pos = k + 1;
        }
    } else {
        Fail(line, SafeFormat(_("keyword \"%s\" unknown"), {QString::fromLatin1(word)}));
    }
}

void TPoReader::Impl::LexString(Token& t) {
    t.type = Token::String;
    // Strings of obsolete entries stay in their lines; a misplaced string fails in the grammar.
    const bool keep = current && !obsolete && !t.obsolete;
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
    for (;;) {
        if (q >= end) {
            if (end == s + n) Fail(line, _("end-of-file within string"));
            // GNU's tools have counted the line end already.
            Fail(line + 1, _("end-of-line within string"));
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
            if (end == s + n) Fail(line, _("invalid control sequence"));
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
                if (digits == 0) Fail(line, _("invalid control sequence"));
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
                Fail(line, _("invalid control sequence"));
        }
    }
    pos = q - s;
    // A compiled catalogue joins context and msgid with U+0004: a string holding one (before a NUL
    // ends it) could not be told from a context there.
    const char* text = b.constData() + base;
    const char* nul = static_cast<const char*>(std::memchr(text, 0, size_t(o - text)));
    if (std::memchr(text, 4, size_t((nul ? nul : o) - text))) Fail(line, _("context separator <EOT> within string"));
    b.resize(o - b.constData());
}

void TPoReader::Impl::Reset() {
    part = Part::None;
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
    Fail(at, SafeFormat(_("invalid byte sequence for the charset %s"), {format.Charset}));
}

QString TPoReader::Impl::DecodeLine(const Line& l) {
    QString out;
    if (charset.Decode(l.raw, l.size, out) >= 0) {
        if (!replaceInvalid) Fail(l.line, SafeFormat(_("invalid byte sequence for the charset %s"), {format.Charset}));
        invalid = true;
    }
    return out;
}

void TPoReader::Impl::AddFlags(QStringView flags) {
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
        if (flag == u"fuzzy")
            entry.Fuzzy = true;
        else if (!entry.Flags.contains(flag))
            entry.Flags.append(flag.toString());
    }
}

void TPoReader::Impl::TakeComment(const QString& text) {
    const QChar kind = text.size() > 1 ? text[1] : QChar();
    if (kind == u',')
        AddFlags(QStringView(text).sliced(2));
    else if (kind == u'.' || kind == u':' || kind == u'|')
        entry.AutoCommentList.append(text);
    else
        entry.UserCommentList.append(text);  // "# text", a bare "#" and every other kind, in order
}

TPoEntry* TPoReader::Impl::Finish() {
    entry.Clear();
    const bool block = obsolete || part == Part::None;
    if (!block) {
        // A NUL ends a string for the GNU tools, so a msgid that begins with one is the header's too.
        if (!hasCtxt && (id.bytes.isEmpty() || id.bytes[0] == '\0') && !charsetKnown) {
            // The header: from here on its charset decodes the file.
            const qsizetype nul = forms[0].bytes.indexOf('\0');
            const QByteArray name =
                po_detail::HeaderCharset(QByteArrayView(forms[0].bytes).first(nul < 0 ? forms[0].bytes.size() : nul));
            po_detail::TCharset named{QString::fromLatin1(name)};
            if (!named.Valid())
                Fail(firstLine, SafeFormat(_("the charset \"%s\" is not known"), {QString::fromLatin1(name)}));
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

TPoEntry* TPoReader::Impl::Read() {
    auto missingMsgstr = [this]() { Fail(idLine ? idLine : firstLine, _("missing 'msgstr' section")); };
    auto inconsistent = [this](int at) { Fail(at, _("inconsistent use of #~")); };
    for (;;) {
        const qsizetype savedPos = pos;
        const int savedLine = line;
        const bool savedHas = lineHasToken, savedObs = inObsoleteLine;
        const qsizetype savedEnd = entryEnd;
        auto unread = [&]() {
            pos = savedPos;
            line = savedLine;
            lineHasToken = savedHas;
            inObsoleteLine = savedObs;
            entryEnd = savedEnd;
        };
        const Token t = Next();
        if (t.type != Token::Blank && t.type != Token::End) {
            if (entryBegin < 0) entryBegin = t.start;
            entryEnd = pos;
        }
        if (!firstLine && t.type != Token::Blank && t.type != Token::End) firstLine = t.line;
        // Every keyword takes at least one string.
        if (needString && t.type != Token::String && t.type != Token::Blank) Fail(t.endLine, _("syntax error"));
        switch (t.type) {
            case Token::End:
                if (part == Part::Str) return Finish();
                if (part != Part::None) missingMsgstr();
                if (!comments.empty() || !hist.empty()) return Finish();
                return nullptr;
            case Token::Blank:
                // Blank lines mean nothing to the grammar (a string after one still continues the
                // msgstr), but they end a block of comments.
                if (part == Part::None && (!comments.empty() || !hist.empty())) return Finish();
                continue;
            case Token::Comment:
                if (t.obsolete && part == Part::None) continue;  // kept in its "#~" line
                if (part == Part::Str) {
                    unread();
                    return Finish();
                }
                if (part != Part::None) missingMsgstr();
                comments.push_back(Line{t.raw, t.rawSize, t.line});
                continue;
            case Token::Obsolete:
                if (part == Part::Str && (t.startsEntry || !obsolete)) {
                    unread();
                    return Finish();
                }
                if (part != Part::None && !obsolete) inconsistent(t.line);
                obsolete = true;
                hist.push_back(Line{t.raw, t.rawSize, t.line});
                continue;
            case Token::Key:
                if (part == Part::None) obsolete = t.obsolete;
                else if (t.obsolete != obsolete) {
                    if (part == Part::Str && !t.obsolete && (t.keyword == Keyword::Ctxt || t.keyword == Keyword::Id)) {
                        unread();
                        return Finish();
                    }
                    inconsistent(t.line);
                }
                switch (t.keyword) {
                    case Keyword::Ctxt:
                    case Keyword::Id:
                        if (part == Part::Str) {
                            unread();
                            return Finish();
                        }
                        if (part != Part::None && !(part == Part::Ctxt && t.keyword == Keyword::Id))
                            Fail(t.line, _("syntax error"));
                        if (t.keyword == Keyword::Ctxt) {
                            hasCtxt = true;
                            current = &ctxt;
                            part = Part::Ctxt;
                        } else {
                            idLine = t.line;
                            current = &id;
                            part = Part::Id;
                        }
                        break;
                    case Keyword::Plural:
                        if (part != Part::Id) Fail(t.line, _("syntax error"));
                        hasPlural = true;
                        current = &plural;
                        part = Part::Plural;
                        break;
                    case Keyword::Str:
                        if (part == Part::Ctxt || part == Part::None) Fail(t.line, _("syntax error"));
                        if (part == Part::Str && (!hasPlural || t.index < 0)) Fail(t.line, _("syntax error"));
                        if (hasPlural && t.index < 0) Fail(t.line, _("missing 'msgid_plural' section"));
                        if (!hasPlural && t.index >= 0) Fail(t.line, _("missing 'msgid_plural' section"));
                        if (t.index > 0 && formCount == 0) Fail(t.line, _("first plural form has nonzero index"));
                        if (t.index >= 0 && t.index != formCount) Fail(t.line, _("plural form has wrong index"));
                        if (formCount == 0) strLine = t.line;
                        if (size_t(formCount) == forms.size()) forms.emplace_back();
                        current = &forms[size_t(formCount++)];
                        part = Part::Str;
                        break;
                }
                needString = true;
                continue;
            case Token::String:
                needString = false;
                if (part == Part::None) Fail(t.line, _("syntax error"));
                if (t.obsolete != obsolete) inconsistent(t.line);
                // The lexer appended the bytes to the current text already.
                continue;
        }
    }
}
