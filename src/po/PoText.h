#pragma once
// Helpers shared by the catalogue, the reader and the writer; not part of the public interface.
#include "po/PoParser.h"

#include <QByteArray>
#include <QStringView>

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

// UTF-8 of s appended to out; a lone surrogate becomes U+FFFD.
void AppendUtf8(QByteArray& out, QStringView s);
inline void AppendCrLf(QByteArray& out) {
    out.append("\r\n", 2);
}
// One entry as PO text, exactly as TPoEntry::WriteToStream writes it.
void AppendEntry(QByteArray& out, const TPoEntry& entry, bool writeComments, QString& scratch);
// Hands bytes to the device; a short write fails with "Error when writing to stream.".
void WriteAll(QIODevice& device, const QByteArray& bytes);

}  // namespace po_detail
