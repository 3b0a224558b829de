// Reading PO text: the line reader over a file and the parser that turns lines into entries.
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoParser.h"
#include "po/PoText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kBlockSize = 1 << 20;
constexpr char16_t kReplacement = 0xFFFD;

// Decodes UTF-8 from s[0, n) into out. Stops before a sequence cut off by the end of the block
// unless final; returns the bytes consumed. Every maximal invalid subsequence becomes one U+FFFD.
qsizetype DecodeUtf8(const uchar* s, qsizetype n, bool final, char16_t*& out, bool& invalid) {
    qsizetype i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: the common case of PO text.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL) break;
            for (int k = 0; k < 8; ++k) out[k] = s[i + k];
            out += 8;
            i += 8;
        }
        if (i >= n) break;
        const uchar c = s[i];
        if (c < 0x80) {
            *out++ = c;
            ++i;
            continue;
        }
        int need;
        uchar lo = 0x80, hi = 0xBF;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2, cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3, cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            *out++ = kReplacement;
            invalid = true;
            ++i;
            continue;
        }
        int k = 1;
        for (; k <= need; ++k) {
            if (i + k >= n) break;
            const uchar b = s[i + k];
            if (b < lo || b > hi) break;
            cp = (cp << 6) | (b & 0x3F);
            lo = 0x80, hi = 0xBF;
        }
        if (k <= need) {
            if (i + k >= n && !final) return i;  // the rest comes with the next block
            *out++ = kReplacement;
            invalid = true;
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            *out++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *out++ = char16_t(cp);
        }
        i += need + 1;
    }
    return i;
}

// A failure while one line is parsed, before it gets its line number.
struct LineError {
    const char* kind;
    QString message;
};

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Resolves the escapes of the text between the quotes into out. The last character never starts
// an escape, so a backslash just before the closing quote stays.
void Unescape(QStringView raw, QString& out) {
    out.resize(raw.size());
    QChar* o = out.data();
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n - 1) {
        const QChar c = raw[i];
        if (c != u'\\') {
            *o++ = c;
            ++i;
            continue;
        }
        const QChar e = raw[i + 1];
        i += 2;
        switch (e.unicode()) {
            case u'0':
                *o++ = QChar(0);
                break;
            case u'n':
                *o++ = QChar(u'\n');
                break;
            case u't':
                *o++ = QChar(u'\t');
                break;
            case u'a':
                *o++ = QChar(0x07);
                break;
            case u'b':
                *o++ = QChar(0x08);
                break;
            case u'f':
                *o++ = QChar(0x0C);
                break;
            case u'v':
                *o++ = QChar(0x0B);
                break;
            case u'r':
                *o++ = QChar(u'\r');
                break;
            case u'x': {
                const QStringView digits = raw.sliced(i, std::min<qsizetype>(2, n - i));
                bool ok = !digits.isEmpty();
                uint value = 0;
                for (const QChar d : digits) {
                    const int v = HexDigit(d.unicode());
                    if (v < 0) ok = false;
                    value = value * 16 + uint(std::max(v, 0));
                }
                if (!ok)
                    throw LineError{
                        "ConversionError",
                        SafeFormat(_("\"%s\" is not a valid hexadecimal number"), {digits.toString()})};
                *o++ = QChar(char16_t(value));
                i += digits.size();
                break;
            }
            default:
                *o++ = e;
        }
    }
    if (i < n) *o++ = raw[i];
    out.resize(o - out.constData());
}

}  // namespace

TPoLineReader::TPoLineReader(const QString& fileName) : fileName_(fileName), file_(fileName) {
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EPoError(SafeFormat(_("Cannot open file \"%s\". %s"), {fileName, file_.errorString()}));
}

bool TPoLineReader::Fill() {
    if (eof_) return false;
    // Small files get a small buffer; the carried tail of a cut sequence is at most 3 bytes.
    if (bytes_.empty()) bytes_.resize(size_t(std::clamp<qint64>(file_.size(), 64, kBlockSize)) + 4);
    const qint64 got = file_.read(bytes_.data() + carry_, qint64(bytes_.size()) - 4);
    if (got < 0)
        throw EPoError(SafeFormat(_("Error reading from \"%s\""), {fileName_}) + QStringLiteral(". ") +
                       file_.errorString());
    eof_ = got == 0;
    const qsizetype avail = carry_ + qsizetype(got);
    // Keep the unfinished line at the front; a chunk of bytes never decodes to more code units.
    std::copy(text_.begin() + pos_, text_.begin() + textLen_, text_.begin());
    textLen_ -= pos_;
    pos_ = 0;
    if (text_.size() < size_t(textLen_ + avail)) text_.resize(size_t(textLen_ + avail) * 3 / 2);
    char16_t* out = text_.data() + textLen_;
    const qsizetype used =
        DecodeUtf8(reinterpret_cast<const uchar*>(bytes_.data()), avail, eof_, out, invalid_);
    textLen_ = out - text_.data();
    carry_ = avail - used;
    std::copy(bytes_.begin() + used, bytes_.begin() + avail, bytes_.begin());
    return avail > 0;
}

bool TPoLineReader::ReadLine(QStringView& line) {
    qsizetype from = pos_;
    qsizetype lf;
    while ((lf = QStringView(text_.data() + from, textLen_ - from).indexOf(u'\n')) < 0) {
        const qsizetype scanned = textLen_ - pos_;
        if (!Fill()) break;
        from = pos_ + scanned;
    }
    if (lf < 0 && pos_ >= textLen_) return false;
    const qsizetype end = lf < 0 ? textLen_ : from + lf;
    line = QStringView(text_.data() + pos_, end - pos_);
    pos_ = lf < 0 ? end : end + 1;
    if (line.endsWith(u'\r')) line.chop(1);
    // A byte order mark may stand at the start of any line.
    if (line.startsWith(QChar(0xFEFF))) line = line.sliced(1);
    return true;
}

TPoEntry* TPoParser::AddLine(QStringView line) {
    ++LineNumber;
    const QStringView t = po_detail::TrimControl(line);
    if (!t.isEmpty()) {
        if (!entryhasdata) entry.Clear();
        try {
            ParseLine(t);
        } catch (const LineError& e) {
            throw EPoError(SafeFormat(_("Exception %s in line %d:\r\n%s"),
                                      {QString::fromLatin1(e.kind), LineNumber, e.message}));
        }
    }
    TPoEntry* result = t.isEmpty() && entryhasdata ? &entry : nullptr;
    entryhasdata = !t.isEmpty();
    if (result) {
        // Strings built from several lines carry spare room; the catalogue keeps them for long.
        if (entry.MsgId.capacity() > entry.MsgId.size()) entry.MsgId.squeeze();
        if (entry.MsgStr.capacity() > entry.MsgStr.size()) entry.MsgStr.squeeze();
    }
    return result;
}

TPoEntry* TPoParser::ReadNextEntry(TPoLineReader& reader) {
    QStringView line;
    while (reader.ReadLine(line))
        if (TPoEntry* e = AddLine(line)) return e;
    return AddLine(QStringView());
}

void TPoParser::AppendText(QString& target, QStringView text) {
    if (target.isEmpty())
        target = text.toString();
    else
        target.append(text);
}

void TPoParser::ParseLine(QStringView t) {
    using po_detail::StartsWithWord;
    using po_detail::TrimControl;
    if (t.startsWith(u"#,")) {
        AddFlags(t.sliced(2));
        return;
    }
    if (t.startsWith(u"# ")) {
        entry.UserCommentList.append(t.toString());
        return;
    }
    if (t.startsWith(u"#~")) {
        if (entry.MsgId.isEmpty()) entry.MsgId = QStringLiteral("#*") + QString::number(++HistCount);
        entry.HistCommentList.append(t.toString());
        return;
    }
    if (t.startsWith(u'#')) {
        entry.AutoCommentList.append(t.toString());
        return;
    }
    if (StartsWithWord(t, "MSGCTXT")) {
        IsMsgCtxt = true;
        t = TrimControl(t.sliced(7));
        if (!entry.MsgCtxt) entry.MsgCtxt.emplace();
    }
    if (StartsWithWord(t, "MSGID_PLURAL")) {
        IsMsgCtxt = false;
        IsMsgId = true;
        t = TrimControl(t.sliced(12));
        entry.MsgId += QChar(0);
    }
    if (StartsWithWord(t, "MSGID")) {
        IsMsgCtxt = false;
        IsMsgId = true;
        entry.IdLine = LineNumber;
        t = TrimControl(t.sliced(5));
    }
    if (StartsWithWord(t, "MSGSTR")) {
        IsMsgCtxt = false;
        IsMsgId = false;
        if (entry.StrLine == 0) entry.StrLine = LineNumber;
        t = t.sliced(6);
        if (t.startsWith(u'[')) {
            if (t.size() < 2 || t[1] != u'0') entry.MsgStr += QChar(0);
            t = t.sliced(std::min<qsizetype>(3, t.size()));
        }
        t = TrimControl(t);
    }
    if (t.isEmpty() || t.front() != u'"' || t.back() != u'"')
        throw LineError{"Error", SafeFormat(_("Illegal line: %s"), {t.toString()})};
    Unescape(t.size() >= 2 ? t.sliced(1, t.size() - 2) : QStringView(), scratch_);
    if (IsMsgCtxt) {
        // A bare string line that opens an entry after a context line of the one before.
        if (!entry.MsgCtxt) entry.MsgCtxt.emplace();
        AppendText(*entry.MsgCtxt, scratch_);
    } else {
        AppendText(IsMsgId ? entry.MsgId : entry.MsgStr, scratch_);
    }
}

void TPoParser::AddFlags(QStringView flags) {
    // Flags are separated by commas and blanks. Fuzzy counts wherever it stands and in any letter
    // case, as GNU tools read it, so that a fuzzy translation written by them never turns final.
    qsizetype i = 0;
    while (i < flags.size()) {
        while (i < flags.size() && (flags[i] == u',' || flags[i].unicode() <= 0x20)) ++i;
        const qsizetype start = i;
        while (i < flags.size() && flags[i] != u',' && flags[i].unicode() > 0x20) ++i;
        const QStringView flag = flags.sliced(start, i - start);
        if (flag.isEmpty()) continue;
        if (flag.size() == 5 && po_detail::StartsWithWord(flag, "FUZZY"))
            entry.Fuzzy = true;
        else if (!entry.Flags.contains(flag))
            entry.Flags.append(flag.toString());
    }
}
