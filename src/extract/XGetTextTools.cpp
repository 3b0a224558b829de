// SPDX-License-Identifier: MIT
#include "extract/XGetTextTools.h"

#include "common/StringUtils.h"
#include "common/Translate.h"
#include "platform/AnsiCodePage.h"

#include <cxxabi.h>
#include <QFile>
#include <cstdlib>
#include <typeinfo>

// Text helpers shared by the extraction code: trimming, ASCII case changes, quote-aware search,
// list and line splitting, wildcard file masks and decoded source lines. The string functions keep
// no state and return new or unchanged strings. TFileMask stores its mask case-folded, and Matches
// folds the name the same way before it walks both. TSourceLines reads a file whole, decodes it
// once, then hands it out through NextLine. When decoding left replacement characters, a second
// pass over the raw bytes notes the line numbers concerned, counted as NextLine counts them.
// Failures to read or convert are thrown as EExtractError.
QString TrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

QString TrimLeftBlanks(const QString& s) {
    qsizetype b = 0;
    while (b < s.size() && IsBlank(s[b])) ++b;
    return b == 0 ? s : s.mid(b);
}

namespace {

// Adds delta to the UTF-16 units from..to and leaves the rest alone, so accented letters keep
// their case and the length never changes. With u'a', u'z' and -32, "aé1" becomes "Aé1".
QString ShiftCase(const QString& s, char16_t from, char16_t to, int delta) {
    const char16_t* in = reinterpret_cast<const char16_t*>(s.constData());
    qsizetype i = 0;
    while (i < s.size() && !(in[i] >= from && in[i] <= to)) ++i;
    if (i == s.size()) return s;  // nothing to change: no copy
    // Left uninitialised because the loop below writes every position, including the prefix
    // already scanned.
    QString r(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(r.data());
    for (qsizetype k = 0; k < s.size(); ++k) {
        const char16_t c = in[k];
        out[k] = (c >= from && c <= to) ? char16_t(c + delta) : c;
    }
    return r;
}

}  // namespace

QString AsciiUpper(const QString& s) {
    return ShiftCase(s, u'a', u'z', -32);
}

QString AsciiLower(const QString& s) {
    return ShiftCase(s, u'A', u'Z', 32);
}

// "_x1" passes; "1x" and the empty string do not.
bool IsPascalIdentifier(const QString& s) {
    if (s.isEmpty() || !(IsAsciiLetter(s[0]) || s[0] == u'_')) return false;
    for (QChar c : s)
        if (!IsIdentChar(c)) return false;
    return true;
}

// Returns the first position of sub that lies outside single-quoted text, or -1. For "//" in "s :=
// 'a//b'; // c" the hit at 7 has one quote before it and is skipped; the hit at 13 has two and is
// returned. A doubled quote inside a literal flips the state twice and so leaves it as it was.
qsizetype PosOutsideQuotes(const QString& sub, const QString& s) {
    if (sub.isEmpty()) return -1;
    bool inside = false;
    qsizetype counted = 0;  // quotes before this position are already counted
    for (qsizetype at = s.indexOf(sub); at >= 0; at = s.indexOf(sub, at + 1)) {
        for (; counted < at; ++counted)
            if (s[counted] == u'\'') inside = !inside;
        if (!inside) return at;
    }
    return -1;
}

QString BlankControlChars(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (IsBlank(c)) c = u' ';
    return r;
}

// Only s is folded, so sub must already be lower case; an upper-case ASCII letter in it can never
// match.
bool StartsWithLower(const QString& sub, const QString& s) {
    return s.size() >= sub.size() && AsciiLower(s.left(sub.size())) == sub;
}

QString AnsiBytesToString(const QByteArray& bytes) {
    const QString text = platform::AnsiToString(bytes);
    // Empty input legitimately gives empty text; an empty result from actual bytes is the sign
    // that the conversion failed.
    if (!bytes.isEmpty() && text.isEmpty())
        throw EExtractError(_("Cannot convert ansistring to string with specified codepage"),
                            "ConversionError");
    return text;
}

// Writes each NUL as the two characters "#0". The result cannot be turned back, since a literal
// "#0" in the text looks the same.
QString EscapeNulChars(const QString& s) {
    if (!s.contains(QChar(0))) return s;
    QString r = s;
    r.replace(QChar(0), QLatin1String("#0"));
    return r;
}

QStringList SplitTextLines(const QString& text) {
    if (text.isEmpty()) return {};
    QString t = text;
    // CRLF must be folded before lone CR, or each CRLF would count as two line ends.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    // Drops one final line end, so "a\nb\n" gives two lines rather than three, while "\n" alone
    // still gives one empty line.
    if (t.endsWith(u'\n')) t.chop(1);
    return t.split(u'\n');
}

QStringList SplitDelimitedText(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].unicode() >= 1 && text[i].unicode() <= 0x20) ++i;
    };
    skipBlanks();
    // A NUL character ends the list, even with text after it.
    while (i < n && text[i].unicode() != 0) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // A doubled quote inside a quoted item stands for one quote: "a""b" yields
                    // a"b. A quoted item with no closing quote runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i].unicode() > 0x20 && text[i] != u',') ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == u',') {
            // A comma as the very last character adds an empty item, so "a," gives "a" and "". The
            // loop would otherwise end before seeing it.
            if (i + 1 >= n) items << QString();
            do ++i;
            while (i < n && text[i].unicode() >= 1 && text[i].unicode() <= 0x20);
        }
    }
    return items;
}

QStringList SplitMask(const QString& text) {
    QStringList parts;
    qsizetype start = -1;
    // Runs one step past the last character so that a part reaching the end of the text is closed
    // too; the size test comes first and keeps text[i] in range.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool sep = i == text.size() || IsBlank(text[i]);
        if (sep && start >= 0) {
            parts << text.mid(start, i - start);
            start = -1;
        } else if (!sep && start < 0) {
            start = i;
        }
    }
    return parts;
}

TFileMask::TFileMask(const QString& mask) : mask_(mask.toCaseFolded()) {}

namespace {

// Matches a bracket set starting at mask[m] == '['; on success m moves past the ']'.
bool MatchSet(const QString& mask, qsizetype& m, QChar c) {
    qsizetype i = m + 1;
    bool negate = false;
    if (i < mask.size() && mask[i] == u'!') {
        negate = true;
        ++i;
    }
    bool found = false;
    while (i < mask.size() && mask[i] != u']') {
        QChar low = mask[i];
        QChar high = low;
        // A '-' forms a range only between two characters of the set; in "[a-]" it stands for
        // itself.
        if (i + 2 < mask.size() && mask[i + 1] == u'-' && mask[i + 2] != u']') {
            high = mask[i + 2];
            i += 2;
        }
        if (c >= low && c <= high) found = true;
        ++i;
    }
    m = i + 1;  // past ']', or past the end for a set never closed
    return found != negate;
}

// Matches the rest of the mask from m against the rest of the name from n, and both must be used
// up together. For "*.pas" and "unit1.pas" the star tries each start in turn until ".pas" fits at
// 5.
bool MatchFrom(const QString& mask, qsizetype m, const QString& name, qsizetype n) {
    while (m < mask.size()) {
        const QChar c = mask[m];
        if (c == u'*') {
            while (m < mask.size() && mask[m] == u'*') ++m;
            if (m == mask.size()) return true;
            for (qsizetype k = n; k <= name.size(); ++k)
                if (MatchFrom(mask, m, name, k)) return true;
            return false;
        }
        if (n >= name.size()) return false;
        if (c == u'?') {
            ++m;
        } else if (c == u'[') {
            if (!MatchSet(mask, m, name[n])) return false;
        } else {
            if (c != name[n]) return false;
            ++m;
        }
        ++n;
    }
    return n == name.size();
}

}  // namespace

bool TFileMask::Matches(const QString& name) const {
    return MatchFrom(mask_, 0, name.toCaseFolded(), 0);
}

// The extractor's own errors carry their kind; for others the name comes from the run-time type.
QString ExceptionKindName(const std::exception& e) {
    if (const auto* own = dynamic_cast<const EExtractError*>(&e)) return QString::fromLatin1(own->Kind);
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(e).name());
    // __cxa_demangle allocates its result with malloc, so it is released with free, which also
    // accepts the null of a failed call.
    std::free(demangled);
    return name;
}

QByteArray TSourceLines::ReadAll(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EExtractError(SafeFormat(_("Cannot open file \"%s\": %s"), {fileName, file.errorString()}),
                            "FileError");
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got and does not signal a failure itself, so a partly read file
    // shows up only here.
    if (file.error() != QFileDevice::NoError)
        throw EExtractError(SafeFormat(_("Cannot read file \"%s\": %s"), {fileName, file.errorString()}),
                            "FileError");
    return bytes;
}

TSourceLines::TSourceLines(const QString& fileName, int codePage) {
    QByteArray bytes = ReadAll(fileName);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        // A UTF-8 byte order mark overrides the code page the caller passed.
        codePage = platform::cpUtf8;
    }
    text_ = codePage == platform::cpUtf8 ? QString::fromUtf8(bytes) : platform::DecodeCodePage(bytes, codePage);
    if (text_.contains(QChar::ReplacementCharacter)) FindInvalidLines(bytes, codePage);
}

// Decodes the bytes again line by line to find which lines hold undecodable bytes. CR, LF and CRLF
// each end one line, as in NextLine; the two must stay alike or the recorded numbers would point
// at other lines.
void TSourceLines::FindInvalidLines(const QByteArray& bytes, int codePage) {
    const bool utf8 = codePage == platform::cpUtf8;
    codePageName_ = QString::fromLatin1(platform::CodePageName(utf8 ? codePage : codePage < 1 ? platform::AnsiCodePage() : codePage));
    int number = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        const QByteArray line = bytes.mid(start, end - start);
        ++number;
        const QString text = utf8 ? QString::fromUtf8(line) : platform::DecodeCodePage(line, codePage);
        // A replacement character written in the file as UTF-8 is text, not a fault.
        if (text.count(QChar::ReplacementCharacter) > (utf8 ? line.count("\xEF\xBF\xBD") : 0))
            invalidLines_.insert(number);
        start = end;
        if (start < bytes.size()) {
            if (bytes[start] == '\r' && start + 1 < bytes.size() && bytes[start + 1] == '\n') ++start;
            ++start;
        }
    }
}

QString TSourceLines::InvalidBytesText() const {
    return SafeFormat(_("The line holds bytes that are not valid %s: they are read as U+FFFD"), {codePageName_});
}

// Works without a given code page. FindInvalidLines is not run here, so no invalid lines are
// recorded.
TSourceLines TSourceLines::Utf8OrAnsi(const QString& fileName) {
    QByteArray bytes = ReadAll(fileName);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    TSourceLines lines;
    lines.text_ = platform::DecodeUtf8OrAnsi(bytes);
    return lines;
}

// Returns the next line without its line end and counts it. Past the end of the text it returns an
// empty string and still raises the line number, so an empty result does not tell the end from a
// blank line.
QString TSourceLines::NextLine() {
    const qsizetype n = text_.size();
    const char16_t* data = reinterpret_cast<const char16_t*>(text_.constData());
    qsizetype end = pos_;
    while (end < n && data[end] != u'\n' && data[end] != u'\r') ++end;
    QString line = text_.mid(pos_, end - pos_);
    ++lineNumber_;
    pos_ = end;
    if (pos_ < n) {
        if (data[pos_] == u'\r' && pos_ + 1 < n && data[pos_ + 1] == u'\n') ++pos_;
        ++pos_;
    }
    return line;
}
