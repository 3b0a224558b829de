// SPDX-License-Identifier: MIT
#pragma once
// The system's 8-bit (ANSI) code page and conversions between code pages and UTF-16.
// Windows-1252 unless WORDMILL_ANSI_CODEPAGE names another Windows code-page number.
#include <QByteArray>
#include <QString>

namespace platform {

// Windows code-page numbers the suite gives a meaning to.
enum : int { cpUsAscii = 20127, cpWindows1252 = 1252, cpUtf8 = 65001 };

// The ANSI code page of this process: WORDMILL_ANSI_CODEPAGE when it names a code page
// that can be converted, else 1252.
int AnsiCodePage();

// The converter name of a Windows code-page number, empty when none is known.
QByteArray CodePageName(int codePage);
// The name the GNU tools (iconv) know the same code page by: Windows code pages as "CP" and the
// number, which they take where they refuse "windows-1252"; empty when none is known.
QByteArray ToolCharsetName(int codePage);

// Bytes in a code page to UTF-16; codePage < 1 means the ANSI code page. Bytes the code
// page does not define become U+FFFD.
QString DecodeCodePage(const QByteArray& bytes, int codePage);
QString DecodeCodePage(const char* data, qsizetype size, int codePage);

// UTF-16 to bytes in a code page; characters the code page lacks become '?'.
QByteArray EncodeCodePage(const QString& text, int codePage);

// Text files that carry no declared encoding: every well-formed UTF-8 sequence is read as UTF-8,
// every other byte in the ANSI code page. A Linux user's files are UTF-8, older ones are 8-bit.
QString DecodeUtf8OrAnsi(const QByteArray& bytes);

// Length of the well-formed UTF-8 sequence at the start of data (1 to 4), 0 when there is none.
int Utf8SequenceLength(const char* data, qsizetype size);

inline QString AnsiToString(const QByteArray& bytes) {
    return DecodeCodePage(bytes, 0);
}
inline QByteArray StringToAnsi(const QString& text) {
    return EncodeCodePage(text, 0);
}

}  // namespace platform
