// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the catalogue, the reader and the writer; not part of the public interface.
#include "po/PoParser.h"

#include <QByteArray>
#include <QStringConverter>
#include <QStringView>

#include <array>
#include <optional>

namespace po_detail {

// Removes leading and trailing characters up to U+0020 (blanks and control characters).
inline QStringView TrimControl(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20) ++b;
    while (e > b && s[e - 1].unicode() <= 0x20) --e;
    return s.sliced(b, e - b);
}

// True when s begins with word, ASCII letters compared without regard to case (word is upper case).
inline bool StartsWithWord(QStringView s, const char* word) {
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i >= s.size()) return false;
        char16_t c = s[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        if (c != char16_t(word[i])) return false;
    }
    return true;
}

// UTF-8 of s appended to out, each LF as CR LF when crLf; a lone surrogate becomes U+FFFD.
void AppendUtf8(QByteArray& out, QStringView s, bool crLf = false);
// One entry as PO text with LF line ends, exactly as TPoEntry::WriteToStream writes it in the
// suite's layout, or in the layout wrap names; without blankAfter the empty line after it is left out.
void AppendEntry(QString& out, const TPoEntry& entry, bool writeComments, TPoWrap wrap = TPoWrap::Suite,
                 bool blankAfter = true);
// Hands bytes to the device; a short write fails with "Error when writing to stream.".
void WriteAll(QIODevice& device, const QByteArray& bytes);

// The charset named by a header text ("charset=" up to a blank or line end); empty when none.
QByteArray HeaderCharset(QByteArrayView header);

// The charset a file is read and written in. UTF-8, ISO-8859-1 and ASCII are converted here, every
// other charset by Qt's converters (ICU).
class TCharset {
public:
    // An empty name and the template's "CHARSET" mean UTF-8.
    explicit TCharset(const QString& name) { Open(name); }
    // A copy opens its own converters: Qt's converters do not survive being moved (they go on
    // reporting their errors to the state they were built with), so they are never moved.
    TCharset(const TCharset& other) { Open(QString::fromLatin1(other.name_)); }
    TCharset& operator=(const TCharset& other) {
        if (this != &other) Open(QString::fromLatin1(other.name_));
        return *this;
    }
    bool Valid() const { return kind_ != Kind::Unknown; }
    bool IsUtf8() const { return kind_ == Kind::Utf8; }
    // Appends the text of n bytes to out; a byte that is not valid becomes U+FFFD. Returns the
    // offset of the first such byte, or -1.
    qsizetype Decode(const char* bytes, qsizetype n, QString& out);
    // Appends s in the charset to out, each LF as CR LF when crLf. Returns the index of the first
    // character the charset cannot hold (out is then incomplete), or -1.
    qsizetype Encode(QStringView s, QByteArray& out, bool crLf);
    // True for the first byte of a two-byte character whose second byte may look like ASCII.
    bool IsLeadByte(uchar c) const { return lead_[c]; }

private:
    void Open(const QString& name);
    enum class Kind { Utf8, Latin1, Ascii, Other, Unknown };
    Kind kind_ = Kind::Utf8;
    QByteArray name_;
    std::optional<QStringDecoder> decoder_;
    std::optional<QStringEncoder> encoder_;
    std::array<bool, 256> lead_{};
    // Some converter tables (IBM's Shift_JIS among them) swap ASCII control codes: 0x1A reads as
    // U+001C. The GNU tools read every such byte as itself, so these tables are undone here:
    // fromConverter_ maps what the converter gives for a byte below 0x80 back to that byte's own
    // character, toConverter_ the other way.
    bool remapsAscii_ = false;
    std::array<char16_t, 128> fromConverter_{};
    std::array<char16_t, 128> toConverter_{};
};

}  // namespace po_detail
