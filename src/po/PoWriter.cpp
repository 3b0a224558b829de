// SPDX-License-Identifier: MIT
// Writing PO text: escaping, line splitting, entries, whole catalogues and the template header.
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/Translate.h"
#include "po/PoWriter.h"
#include "po/PoText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr int kLineWidth = 70;
constexpr int kGnuPageWidth = 79;
constexpr qsizetype kFlushSize = 1 << 20;

// Writes the UTF-8 of the character at u[i] (of n code units) at p and returns the new end; a
// surrogate pair moves i to its second half, a lone surrogate becomes U+FFFD. At most three bytes
// per code unit.
inline char* PutUtf8(char* p, const char16_t* u, qsizetype& i, qsizetype n) {
    char32_t c = u[i];
    if (c < 0x80) {
        *p++ = char(c);
        return p;
    }
    if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
        return p;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
        c = QChar::surrogateToUcs4(char16_t(c), u[++i]);
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
        return p;
    }
    if (QChar::isSurrogate(c)) c = 0xFFFD;
    *p++ = char(0xE0 | (c >> 12));
    *p++ = char(0x80 | ((c >> 6) & 0x3F));
    *p++ = char(0x80 | (c & 0x3F));
    return p;
}

// Writes the escaped form of s at o, at most four units per character; returns the new end. Unit is
// char16_t for text, or char for UTF-8 bytes (escapes are ASCII, other characters are encoded).
// GNU tools read "\x" with every hexadecimal digit that follows, so after a numeric escape a
// hexadecimal digit gets a numeric escape of its own and any other character goes out plain: a
// backslash before it would make "\a", "\n" or the like of it.
template <class Unit>
Unit* EscapeTo(Unit* o, QStringView s) {
    static const char digits[] = "0123456789ABCDEF";
    auto hex = [&o](char16_t c) {
        *o++ = Unit('\\');
        *o++ = Unit('x');
        *o++ = Unit(digits[(c >> 4) & 0xF]);
        *o++ = Unit(digits[c & 0xF]);
    };
    auto isHexDigit = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    const char16_t* const u = s.utf16();
    const qsizetype n = s.size();
    bool afterNumeric = false;
    for (qsizetype i = 0; i < n; ++i) {
        // Runs of plain ASCII, the bulk of most texts, go out as they are.
        if (!afterNumeric) {
            while (i < n && u[i] >= 0x20 && u[i] < 0x80 && u[i] != u'"' && u[i] != u'\\') *o++ = Unit(u[i++]);
            if (i == n) break;
        }
        const char16_t c = u[i];
        if (c >= 0x20 && c != u'"' && c != u'\\' && !(afterNumeric && isHexDigit(c))) {
            if constexpr (sizeof(Unit) == 1)
                o = PutUtf8(o, u, i, n);
            else
                *o++ = c;
            afterNumeric = false;
            continue;
        }
        switch (c) {
            case 0:
                *o++ = Unit('\\');
                *o++ = Unit('0');
                afterNumeric = true;
                break;
            case 0x07:
            case 0x08:
            case u'\t':
            case u'\n':
            case 0x0B:
            case 0x0C:
            case u'\r':
            case u'"':
            case u'\\': {
                static const char letters[] = "abtnvfr";
                *o++ = Unit('\\');
                *o++ = c < 0x20 ? Unit(letters[c - 0x07]) : Unit(c);
                afterNumeric = false;
                break;
            }
            default:
                // Another control character, or a hexadecimal digit right after a numeric escape.
                hex(c);
                afterNumeric = true;
        }
    }
    return o;
}

// PO text as UTF-16 with LF line ends, for the charset's encoder to turn into bytes afterwards.
class TextOut {
public:
    explicit TextOut(QString& out) : out_(out) {}
    void Text(QStringView s) { out_ += s; }
    void Ascii(QLatin1StringView s) { out_ += s; }
    void Ascii(char c) { out_ += QLatin1Char(c); }
    bool AtLineStart() const { return out_.isEmpty() || out_.endsWith(u'\n'); }
    // The chunk escaped between quotes, then a line end.
    void Quoted(QStringView chunk) {
        const qsizetype old = out_.size();
        out_.resize(old + chunk.size() * 4 + 3);
        char16_t* const begin = reinterpret_cast<char16_t*>(out_.data()) + old;
        char16_t* o = begin;
        *o++ = u'"';
        o = EscapeTo(o, chunk);
        *o++ = u'"';
        *o++ = u'\n';
        out_.resize(old + (o - begin));
    }

private:
    QString& out_;
};

// PO text as UTF-8 bytes, escaped and encoded in one pass straight into the output buffer, each LF
// as CR LF when crLf. The buffer grows ahead of the writing, to its capacity or twice its size, and
// gets its true size back when this ends.
class Utf8Out {
public:
    Utf8Out(QByteArray& out, bool crLf) : out_(out), crLf_(crLf) {
        p_ = end_ = out_.data() + out_.size();
    }
    ~Utf8Out() { out_.resize(Size()); }
    Utf8Out(const Utf8Out&) = delete;
    Utf8Out& operator=(const Utf8Out&) = delete;

    // The bytes written so far, and their number.
    const char* Data() const { return out_.constData(); }
    qsizetype Size() const { return p_ - out_.constData(); }
    // Starts again at the beginning of the buffer, keeping its room.
    void Clear() { p_ = out_.data(); }

    void Text(QStringView s) {
        const char16_t* const u = s.utf16();
        const qsizetype n = s.size();
        Room(n * 3);
        for (qsizetype i = 0; i < n; ++i) {
            if (u[i] == u'\n' && crLf_) *p_++ = '\r';
            p_ = PutUtf8(p_, u, i, n);
        }
    }
    void Ascii(QLatin1StringView s) {
        Room(s.size() * 2);
        for (const char c : s) Put(c);
    }
    void Ascii(char c) {
        Room(2);
        Put(c);
    }
    // Bytes as they are, line ends included.
    void Raw(QByteArrayView bytes) {
        Room(bytes.size());
        std::memcpy(p_, bytes.data(), size_t(bytes.size()));
        p_ += bytes.size();
    }
    // The chunk escaped between quotes, then a line end.
    void Quoted(QStringView chunk) {
        Room(chunk.size() * 4 + 4);
        *p_++ = '"';
        p_ = EscapeTo(p_, chunk);
        *p_++ = '"';
        Put('\n');
    }

private:
    void Put(char c) {
        if (c == '\n' && crLf_) *p_++ = '\r';
        *p_++ = c;
    }
    void Room(qsizetype k) {
        if (end_ - p_ >= k) return;
        const qsizetype used = p_ - out_.constData();
        const qsizetype capacity = out_.capacity();
        out_.resize(used + k <= capacity ? capacity : std::max(used + k, 2 * capacity));
        p_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }

    QByteArray& out_;
    bool crLf_;
    char* p_;
    char* end_;
};

// Columns a character takes on a terminal, as GNU's line breaking counts them: two for the wide
// characters of East Asian scripts, none for combining marks and other format characters.
int Columns(char32_t c) {
    if (c < 0x300) return c < 0x20 || (c >= 0x7F && c < 0xA0) ? 0 : 1;
    const QChar::Category cat = QChar::category(c);
    if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing || cat == QChar::Other_Format) return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
        (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

// Where GNU's line breaking differs from Qt's reading of Unicode's rules, between ASCII characters:
// after blanks a line may end before anything but closing punctuation ("version 2, " and "3") and an
// opening bracket after a quotation mark; a
// comma, full stop, colon or semicolon may end one before what is neither a digit, a blank nor
// punctuation ("extensions." and "partialclone", but "%.0f" stays whole); a slash, a dollar or a
// per cent sign never ends one before an opening bracket or a digit ("${VARIABLE}", "/000").
bool GnuBreaks(const QString& text, qsizetype i, bool unicode) {
    const char16_t before = text[i - 1].unicode(), c = text[i].unicode();
    if (before >= 0x80 || c >= 0x80) return unicode;
    auto among = [c](const char* set) { return c != 0 && std::strchr(set, char(c)) != nullptr; };
    if (before == u' ') {
        if (c == u' ' || among(")]}!?,.;:/")) return false;
        // A quotation mark and blanks stay with the opening bracket after them.
        if (among("([{")) {
            qsizetype k = i - 1;
            while (k > 0 && text[k - 1] == u' ') --k;
            const char16_t q = k > 0 ? text[k - 1].unicode() : 0;
            if (q == u'"' || q == u'\'' || q == 0xAB || q == 0xBB || (q >= 0x2018 && q <= 0x201F) || q == 0x2039 ||
                q == 0x203A)
                return false;
        }
        return true;
    }
    if (before == u',' || before == u'.' || before == u':' || before == u';')
        return !(c >= u'0' && c <= u'9') && c != u' ' && !among(")]}!?,.;:/\"'-");
    if ((before == u'/' || before == u'$' || before == u'%') && (among("{([") || (c >= u'0' && c <= u'9')))
        return false;
    return unicode;
}

// GNU's layout of one string: the text is cut after every "\n"; each piece is escaped and, with a
// page width, broken at the line-break opportunities of Unicode's rules (never inside an escape, nor
// before a final "\n") so that no line passes the width, closing quote included. A string that
// takes more than one line starts with an empty one on the keyword's line.
template <class Out>
void PutGnuString(Out& out, QStringView keyword, QStringView text, int pageWidth) {
    // The opening quote is counted in the start column of every line, the closing one in the width.
    const int width = pageWidth > 0 ? pageWidth - 2 : std::numeric_limits<int>::max();
    QString portion;
    std::vector<char> prohibited;
    std::vector<qsizetype> breaks;
    bool firstLine = true;
    QStringView rest = text;
    do {
        const qsizetype lf = rest.indexOf(u'\n');
        const QStringView piece = lf < 0 ? rest : rest.first(lf + 1);
        rest = rest.sliced(piece.size());
        portion.resize(piece.size() * 4);
        char16_t* const begin = reinterpret_cast<char16_t*>(portion.data());
        char16_t* const o = EscapeTo(begin, piece);
        // Every backslash written begins an escape ("\\x" and two digits, or one character more):
        // no break inside one.
        prohibited.assign(size_t(o - begin), 0);
        for (const char16_t* k = begin; k < o; ++k) {
            if (*k != u'\\') continue;
            const qsizetype len = k + 1 < o && k[1] == u'x' ? 4 : 2;
            for (qsizetype j = 1; j < len && k + j < o; ++j) prohibited[size_t(k - begin + j)] = 1;
            k += len - 1;
        }
        portion.resize(o - begin);
        const qsizetype n = portion.size();
        if (lf >= 0 && n >= 2) prohibited[size_t(n - 2)] = 1;

        breaks.clear();
        auto layout = [&](int startColumn) {
            breaks.clear();
            if (width == std::numeric_limits<int>::max()) return;
            // A piece that fits needs no breaks, nor the costly search for where they could go.
            long long total = startColumn;
            for (qsizetype i = 0; i < n && total <= width; ++i) {
                char32_t c = portion[i].unicode();
                if (QChar::isHighSurrogate(c) && i + 1 < n && portion[i + 1].isLowSurrogate())
                    c = QChar::surrogateToUcs4(char16_t(c), portion[++i].unicode());
                total += Columns(c);
            }
            if (total <= width) return;
            QTextBoundaryFinder finder(QTextBoundaryFinder::Line, portion);
            qsizetype lastBreak = -1;
            long long lastColumn = startColumn, pieceWidth = 0;
            qsizetype next = finder.toNextBoundary();
            for (qsizetype i = 0; i < n; ++i) {
                while (next >= 0 && next < i) next = finder.toNextBoundary();
                const bool possible = i > 0 && !prohibited[size_t(i)] && GnuBreaks(portion, i, next == i);
                if (possible) {
                    if (lastBreak >= 0 && lastColumn + pieceWidth > width) {
                        breaks.push_back(lastBreak);
                        lastColumn = 0;
                    }
                    lastBreak = i;
                    lastColumn += pieceWidth;
                    pieceWidth = 0;
                }
                char32_t c = portion[i].unicode();
                if (QChar::isHighSurrogate(c) && i + 1 < n && portion[i + 1].isLowSurrogate())
                    c = QChar::surrogateToUcs4(char16_t(c), portion[++i].unicode());
                pieceWidth += Columns(c);
            }
            if (lastBreak >= 0 && lastColumn + pieceWidth > width) breaks.push_back(lastBreak);
        };
        if (firstLine) {
            const int startColumn = int(keyword.size()) + 1;
            layout(startColumn);
            out.Text(keyword);
            out.Ascii(' ');
            if (n > 0 && (!rest.isEmpty() || startColumn > width || !breaks.empty())) {
                out.Ascii(QLatin1StringView("\"\"\n"));
                firstLine = false;
                layout(0);
            }
        } else {
            layout(0);
        }
        firstLine = false;
        out.Ascii('"');
        qsizetype from = 0;
        for (const qsizetype b : breaks) {
            out.Text(QStringView(portion).sliced(from, b - from));
            out.Ascii(QLatin1StringView("\"\n\""));
            from = b;
        }
        out.Text(QStringView(portion).sliced(from));
        out.Ascii(QLatin1StringView("\"\n"));
    } while (!rest.isEmpty());
}

template <class Out>
void PutPoString(Out& out, QStringView keyword, QStringView text, bool emptyFirst, TPoWrap wrap = TPoWrap::Suite) {
    if (wrap != TPoWrap::Suite) {
        PutGnuString(out, keyword, text, wrap == TPoWrap::Gnu ? kGnuPageWidth : 0);
        return;
    }
    out.Text(keyword);
    out.Ascii(' ');
    if (emptyFirst) out.Ascii(QLatin1StringView("\"\"\n"));
    QStringView rest = text;
    do {
        const int n = FindLineBreak(rest, kLineWidth);
        out.Quoted(rest.first(n));
        rest = rest.sliced(n);
    } while (!rest.isEmpty());
}

enum class CommentPart { All, ExceptPrevious, Previous };

// The end of a comment or flag line. A backslash before the line end would join the next line to
// this one for GNU's tools (a msgid line too): a blank after it keeps the lines apart.
template <class Out>
void EndCommentLine(Out& out, QStringView text) {
    if (text.endsWith(u'\\')) out.Ascii(' ');
    out.Ascii('\n');
}

// Each line of the list that is not blank, each followed by LF. Trailing blanks and control
// characters stay: GNU's tools keep them in a comment. A blank line would end the entry's comments.
template <class Out>
void PutComments(Out& out, const QStringList& list, CommentPart part) {
    for (const QString& line : list) {
        if (part != CommentPart::All && line.startsWith(u"#|") != (part == CommentPart::Previous)) continue;
        QStringView text(line);
        while (!text.isEmpty() && text.front().unicode() <= 0x20) text = text.sliced(1);
        if (po_detail::TrimControl(text).isEmpty()) continue;
        out.Text(text);
        EndCommentLine(out, text);
    }
}

// The place of fuzzy among the other flags of e, as a count of the flags before it.
qsizetype FuzzyPlace(const TPoEntry& e, TPoFuzzyPlace place) {
    qsizetype at = 0;
    if (place != TPoFuzzyPlace::First && e.FuzzyAt >= 0)
        at = std::min<qsizetype>(e.FuzzyAt, e.Flags.size());
    else if (place == TPoFuzzyPlace::AsReadAfterFormat)
        at = e.FormatFlagsEnd();
    // Never between "range:" and its value, which go out as one flag.
    if (at > 0 && at < e.Flags.size() && e.Flags[at - 1] == QLatin1String("range:")) ++at;
    return at;
}

template <class Out>
void PutEntry(Out& out, const TPoEntry& e, bool writeComments, TPoWrap wrap = TPoWrap::Suite,
              bool blankAfter = true, TPoFuzzyPlace fuzzyPlace = TPoFuzzyPlace::First) {
    if (writeComments) {
        PutComments(out, e.UserCommentList, CommentPart::All);
        PutComments(out, e.AutoCommentList, CommentPart::ExceptPrevious);
    }
    if (e.Fuzzy || !e.Flags.isEmpty()) {
        const qsizetype fuzzyAt = e.Fuzzy ? FuzzyPlace(e, fuzzyPlace) : -1;
        out.Ascii('#');
        for (qsizetype i = 0; i < e.Flags.size(); ++i) {
            if (i == fuzzyAt) out.Ascii(QLatin1StringView(", fuzzy"));
            // The reader splits "range: 0..20" at its blank; it goes out as one flag again.
            const bool rangeValue = i > 0 && e.Flags[i - 1] == QLatin1String("range:");
            out.Ascii(QLatin1StringView(rangeValue ? " " : ", "));
            out.Text(e.Flags[i]);
        }
        if (fuzzyAt == e.Flags.size()) out.Ascii(QLatin1StringView(", fuzzy"));
        EndCommentLine(out, e.Flags.isEmpty() || fuzzyAt == e.Flags.size() ? QStringView()
                                                                            : QStringView(e.Flags[e.Flags.size() - 1]));
    }
    // Previous-msgid lines must follow the flag line, or the file is no longer valid PO.
    if (writeComments) PutComments(out, e.AutoCommentList, CommentPart::Previous);
    if (e.Block) {
        PutComments(out, e.HistCommentList, CommentPart::All);
    } else {
        if (e.MsgCtxt) PutPoString(out, u"msgctxt", *e.MsgCtxt, false, wrap);
        const qsizetype nul = e.MsgId.indexOf(QChar(0));
        if (nul >= 0) {
            PutPoString(out, u"msgid", QStringView(e.MsgId).first(nul), false, wrap);
            PutPoString(out, u"msgid_plural", QStringView(e.MsgId).sliced(nul + 1), false, wrap);
        } else {
            PutPoString(out, u"msgid", e.MsgId, false, wrap);
        }
        if (nul >= 0 || e.MsgStr.contains(QChar(0))) {
            const QStringView forms(e.MsgStr);
            qsizetype start = 0;
            for (int k = 0;; ++k) {
                const qsizetype end = forms.indexOf(QChar(0), start);
                const QString keyword = QStringLiteral("msgstr[") + QString::number(k) + u']';
                PutPoString(out, keyword, forms.sliced(start, (end < 0 ? forms.size() : end) - start), false, wrap);
                if (end < 0) break;
                start = end + 1;
            }
        } else {
            PutPoString(out, u"msgstr", e.MsgStr, e.MsgId.isEmpty(), wrap);
        }
    }
    if (blankAfter) out.Ascii('\n');
}

}  // namespace

namespace po_detail {

void AppendUtf8(QByteArray& out, QStringView s, bool crLf) {
    Utf8Out(out, crLf).Text(s);
}

void AppendEntry(QString& out, const TPoEntry& e, bool writeComments, TPoWrap wrap, bool blankAfter) {
    TextOut text(out);
    PutEntry(text, e, writeComments, wrap, blankAfter);
}

void WriteAll(QIODevice& device, const QByteArray& bytes) {
    if (device.write(bytes) != bytes.size()) throw EPoError(_("Error when writing to stream."));
}

}  // namespace po_detail

QString EscapePoString(QStringView s, bool Quote) {
    QString out(s.size() * 4 + 2, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    if (Quote) *o++ = u'"';
    o = EscapeTo(o, s);
    if (Quote) *o++ = u'"';
    out.resize(o - begin);
    return out;
}

int FindLineBreak(QStringView s, int width) {
    const qsizetype len = s.size();
    const qsizetype r = std::min<qsizetype>(len, width);
    // Within the first r characters (a line feed beyond them cannot end this chunk): the first and
    // the last line feed and the last blank; 1-based positions, 0 for none. The line feeds are
    // searched for in one vectorised pass, the blank from the end, where it nearly always is near.
    const QStringView head = s.first(r);
    const qsizetype firstLf = head.indexOf(u'\n') + 1;
    const qsizetype lastLf = firstLf > 0 ? head.lastIndexOf(u'\n') + 1 : 0;
    const qsizetype b = head.lastIndexOf(u' ') + 1;
    // The first line feed ends the chunk, unless it stands at the first two places or at the very
    // end: then the last one does.
    if (firstLf >= 3 && firstLf < r) return int(firstLf);
    if (lastLf > 0) return int(lastLf);
    qsizetype n = b > width / 2 ? b : r;
    auto isControl = [&](qsizetype i) { return s[i - 1].unicode() < 0x20 && s[i - 1] != u'\n'; };
    if (n >= 2 && isControl(n)) {
        for (qsizetype i = n - 1; i >= 1; --i) {
            if (!isControl(i)) {
                n = i;
                break;
            }
        }
    }
    // A chunk never ends between the two halves of a surrogate pair.
    if (n < len && s[n - 1].isHighSurrogate() && s[n].isLowSurrogate()) n = n > 1 ? n - 1 : n + 1;
    return int(n);
}

void WriteTextToStream(QIODevice& stream, const QString& text) {
    if (text.isEmpty()) return;
    QByteArray bytes;
    po_detail::AppendUtf8(bytes, text);
    po_detail::WriteAll(stream, bytes);
}

void WriteLineToStream(QIODevice& stream, const QString& text) {
    QByteArray bytes;
    po_detail::AppendUtf8(bytes, text);
    bytes += '\n';
    po_detail::WriteAll(stream, bytes);
}

void WritePoString(QIODevice& stream, const QString& keyword, const QString& text, bool EmptyFirst) {
    QByteArray bytes;
    {
        Utf8Out out(bytes, false);
        PutPoString(out, keyword, text, EmptyFirst);
    }
    po_detail::WriteAll(stream, bytes);
}

void TPoEntry::WriteToStream(QIODevice& str, bool WriteComments) const {
    QByteArray bytes;
    {
        Utf8Out out(bytes, false);
        PutEntry(out, *this, WriteComments);
    }
    po_detail::WriteAll(str, bytes);
}

struct TPoWriter::Impl {
    explicit Impl(const QString& name, const TPoFileFormat& format)
        : fileName(name), charsetName(format.Charset), source(name), charset(format.Charset), crLf(format.CrLf),
          wrap(format.Wrap), format(format) {}
    QString fileName;
    QString charsetName;
    QString source;
    po_detail::TCharset charset;
    bool crLf;
    TPoWrap wrap;
    TPoFileFormat format;
    bool atLineStart = true;
    std::unique_ptr<AtomicFile> file;
    QByteArray out;
    // Writes UTF-8 straight into out, which stays at its full room between entries.
    std::optional<Utf8Out> utf8;
    QString text;

    void Check(int error) const {
        if (error != 0)
            throw EPoError(SafeFormat(_("Cannot create file \"%s\". %s"),
                                      {QFileInfo(fileName).absoluteFilePath(), SystemErrorText(error)}));
    }
    // Hands the bytes to the file once they fill the buffer, or all of them when all is true.
    void Flush(bool all = false) {
        if (utf8) {
            if (!all && utf8->Size() < kFlushSize) return;
            Check(file->Write(utf8->Data(), utf8->Size()));
            utf8->Clear();
            return;
        }
        if (!all && out.size() < kFlushSize) return;
        Check(file->Write(out.constData(), out.size()));
        out.resize(0);
    }
};

TPoWriter::TPoWriter(const QString& fileName, const TPoFileFormat& format)
    : TPoWriter(fileName, format, TReplaceOptions{}) {}

TPoWriter::TPoWriter(const QString& fileName, const TPoFileFormat& format, const TReplaceOptions& replace)
    : d(std::make_unique<Impl>(fileName, format)) {
    if (!d->charset.Valid())
        throw EPoError(SafeFormat(_("the charset \"%s\" is not known"), {format.Charset}));
    if (d->charset.IsUtf8()) {
        // Room for one buffer's worth and the entry that fills it.
        d->out.reserve(kFlushSize + kFlushSize / 4);
        d->utf8.emplace(d->out, d->crLf);
    }
    // Written beside the target and renamed over it: a full disk or a crash never leaves a catalogue
    // cut in the middle.
    try {
        d->file = std::make_unique<AtomicFile>(fileName, replace);
    } catch (const EExtFileStreamError& e) {
        throw EPoError(e.Message());
    }
}

TPoWriter::~TPoWriter() = default;

void TPoWriter::SetSourceName(const QString& name) {
    d->source = name;
}

const TPoFileFormat& TPoWriter::Format() const {
    return d->format;
}

void TPoWriter::Put(const TPoEntry& entry, bool writeComments, bool blankAfter) {
    // U+0004 joins context and msgid in a compiled catalogue; GNU's tools refuse a PO file that
    // holds it, so it is refused here rather than written into a file no tool reads.
    auto separator = [](QStringView text) { return text.contains(QChar(4)); };
    if (!entry.Block && ((entry.MsgCtxt && separator(*entry.MsgCtxt)) || separator(entry.MsgId) || separator(entry.MsgStr)))
        throw EPoError(SafeFormat(_("The entry in line %u of file \"%s\" holds the character U+0004, which separates "
                                    "context and msgid in compiled catalogues and cannot stand in a PO file"),
                                  {entry.IdLine, d->source}));
    d->atLineStart = true;
    if (d->utf8) {
        // UTF-8 holds every character: no text to check, so straight into the bytes.
        PutEntry(*d->utf8, entry, writeComments, d->wrap, blankAfter, d->format.FuzzyPlace);
        d->Flush();
        return;
    }
    d->text.resize(0);
    TextOut text(d->text);
    PutEntry(text, entry, writeComments, d->wrap, blankAfter, d->format.FuzzyPlace);
    const qsizetype bad = d->charset.Encode(d->text, d->out, d->crLf);
    if (bad >= 0) {
        const char32_t c = d->text[bad].isHighSurrogate() && bad + 1 < d->text.size()
                               ? QChar::surrogateToUcs4(d->text[bad], d->text[bad + 1])
                               : d->text[bad].unicode();
        throw EPoError(SafeFormat(_("The entry in line %u of file \"%s\" holds the character \"%s\" (U+%s), "
                                    "which the charset %s cannot hold"),
                                  {entry.IdLine, d->source, QString::fromUcs4(&c, 1),
                                   QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(),
                                   d->charsetName}));
    }
    d->Flush();
}

void TPoWriter::PutRaw(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    d->atLineStart = bytes.back() == '\n';
    if (d->utf8)
        d->utf8->Raw(bytes);
    else
        d->out.append(bytes);
    d->Flush();
}

void TPoWriter::PutLineEnd() {
    PutRaw(d->crLf ? QByteArrayView("\r\n") : QByteArrayView("\n"));
}

bool TPoWriter::AtLineStart() const {
    return d->atLineStart;
}

void TPoWriter::Commit() {
    d->Flush(true);
    d->Check(d->file->Commit());
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder) {
    SaveToFile(filename, OrgOrder, TReplaceOptions{});
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder, const TReplaceOptions& replace) {
    int headerIndex = -1;
    if (const TPoEntry* header = FindEntry(QString()))
        for (size_t i = 0; i < store_.size() && headerIndex < 0; ++i)
            if (&store_[i] == header) headerIndex = int(i);
    auto isHashHash = [](const TPoEntry& e) { return !e.Block && e.MsgId.startsWith(u"##"); };
    // Positions in store_, in the order they are written.
    std::vector<int> sequence, body, hashHash;
    sequence.reserve(store_.size());
    body.reserve(store_.size());
    // Kept in its file's layout, the header stays where the file has it (GNU's tools take it from
    // anywhere and leave it there), so an unchanged file comes back as read; written anew, it goes first.
    const bool headerInPlace = OrgOrder && headerIndex >= 0 && KeepsLayout(format_);
    if (OrgOrder) {
        // Key order would only decide among equal numbers; the order of adding does that as well.
        for (size_t i = 0; i < store_.size(); ++i) {
            if (isHashHash(store_[i]))
                hashHash.push_back(int(i));
            else if (int(i) != headerIndex || headerInPlace)
                body.push_back(int(i));
        }
        auto byNumber = [this](int a, int b) { return store_[size_t(a)].IdEntry < store_[size_t(b)].IdEntry; };
        if (!std::is_sorted(body.begin(), body.end(), byNumber)) std::stable_sort(body.begin(), body.end(), byNumber);
        // Comments that stood before the header, belonging to no message, stay there.
        auto loose = [this](int i) { return store_[size_t(i)].Block && store_[size_t(i)].HistCommentList.isEmpty(); };
        size_t first = 0;
        while (headerIndex >= 0 && !headerInPlace && first < body.size() &&
               store_[size_t(body[first])].IdEntry < store_[size_t(headerIndex)].IdEntry && loose(body[first]))
            sequence.push_back(body[first++]);
        body.erase(body.begin(), body.begin() + qsizetype(first));
        SortByKey(hashHash);
    } else {
        EnsureOrder();
        for (const int i : order_) {
            if (isHashHash(store_[size_t(i)]))
                hashHash.push_back(i);
            else if (i != headerIndex)
                body.push_back(i);
        }
    }
    if (headerIndex >= 0) {
        TPoEntry& header = store_[size_t(headerIndex)];
        // Fields the catalogue does not know stay, as do the places of those it does.
        if (HdChanged) {
            header.MsgStr = FHeader.Patch(header.MsgStr);
            HdChanged = false;
        }
        if (!headerInPlace) sequence.push_back(headerIndex);
    }
    sequence.insert(sequence.end(), body.begin(), body.end());
    sequence.insert(sequence.end(), hashHash.begin(), hashHash.end());
    std::vector<TPlaced> placed;
    placed.reserve(sequence.size());
    for (const int i : sequence) placed.push_back(TPlaced{&store_[size_t(i)], i, true});
    // Written back to the file it was read from, which still holds those bytes, with nothing changed:
    // nothing to write.
    if (WritesAsRead(placed, format_) && !sourceName_.isEmpty() &&
        QFileInfo(filename).absoluteFilePath() == QFileInfo(sourceName_).absoluteFilePath()) {
        QFile file(filename);
        if (file.open(QIODevice::ReadOnly) && file.size() == bytes_.size() && file.readAll() == bytes_) return;
    }
    TPoWriter writer(filename, format_, replace);
    if (!sourceName_.isEmpty()) writer.SetSourceName(sourceName_);
    WriteInLayout(writer, placed);
    writer.Commit();
}

QString PoDateStamp(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    const int minutes = time.offsetFromUtc() / 60;
    const int offset = minutes / 60 * 100 + minutes % 60;
    return QString::asprintf("%04d-%02d-%02d %02d:%02d%c%04d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), offset < 0 ? '-' : '+', std::abs(offset));
}

QString PoDateStamp() {
    return PoDateStamp(QDateTime::currentDateTime());
}

void WriteNewTemplateHeader(QIODevice& stream, const QString& generatorName) {
    QByteArray out;
    auto line = [&out](QStringView text) {
        po_detail::AppendUtf8(out, text);
        out += '\n';
    };
    line(u"# SOME DESCRIPTIVE TITLE.");
    line(u"# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER");
    line(u"# This file is distributed under the same license as the PACKAGE package.");
    line(u"# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.");
    line(u"# ");
    line(u"#, fuzzy");
    line(u"msgid \"\"");
    line(u"msgstr \"\"");
    const QString stamp = PoDateStamp();
    const std::pair<TPoHeaderIds, QString> fields[] = {
        {hiProjectId, QStringLiteral("PACKAGE VERSION")},
        {hiCreationDate, stamp},
        {hiRevisionDate, stamp},
        {hiLastTranslator, QStringLiteral("Somebody <EMAIL@ADDRESS>")},
        {hiMIMEVersion, QStringLiteral("1.0")},
        {hiContentType, QStringLiteral("text/plain; charset=UTF-8")},
        {hiContentEncoding, QStringLiteral("8bit")},
        {hiXGenerator, generatorName},
    };
    for (const auto& [id, value] : fields)
        line(QString(u'"' + PoHeaderNames[id] + u' ' + value + QStringLiteral("\\n\"")));
    out += '\n';
    po_detail::WriteAll(stream, out);
}
