// SPDX-License-Identifier: MIT
#pragma once
// Small text helpers of the source scanners. Positions are 0-based; -1 means "not found".
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <stdexcept>

// A blank is any character from U+0000 to U+0020.
inline bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}
// ASCII letters, ASCII digits and "_"; nothing above U+007F counts.
inline bool IsIdentChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}
inline bool IsAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// S without blanks at both ends, or at the start only.
QString TrimBlanks(const QString& s);
QString TrimLeftBlanks(const QString& s);
// Only ASCII letters change case.
QString AsciiUpper(const QString& s);
QString AsciiLower(const QString& s);

// Not empty, an ASCII letter or "_" first, identifier characters after it.
bool IsPascalIdentifier(const QString& s);
// First position of Sub in S (case-sensitive) outside single-quoted text; every "'" toggles.
qsizetype PosOutsideQuotes(const QString& sub, const QString& s);
// Every blank replaced by U+0020.
QString BlankControlChars(const QString& s);
// The first characters of S, as many as Sub has, lower-cased, equal Sub.
bool StartsWithLower(const QString& sub, const QString& s);
// Bytes decoded in the ANSI code page; throws when non-empty input gives no character.
QString AnsiBytesToString(const QByteArray& bytes);
// Every NUL replaced by the two characters "#0".
QString EscapeNulChars(const QString& s);

// The lines of a text as a string list takes them: LF, CR LF and CR end a line, a final line
// break adds no line, an empty text has none.
QStringList SplitTextLines(const QString& text);

// Items separated by commas or blanks; an item in double quotes may hold both ("" stands for
// one quote). A comma with nothing after it gives an empty last item.
QStringList SplitDelimitedText(const QString& text);
// Items separated by characters up to U+0020, empty ones skipped.
QStringList SplitMask(const QString& text);

// File-name mask test, case-insensitive: "*" any run, "?" one character, [abc] / [a-z] a set.
class TFileMask {
public:
    explicit TFileMask(const QString& mask);
    bool Matches(const QString& name) const;

private:
    QString mask_;
};

// An error that ends the scan of one file; Kind is the name the engine's warning shows for it.
class EExtractError : public std::runtime_error {
public:
    EExtractError(const QString& message, const char* kind = "ExtractError")
        : std::runtime_error(message.toStdString()), Message(message), Kind(kind) {}
    QString Message;
    const char* Kind;
};

// The name of an exception's kind as the engine reports it.
QString ExceptionKindName(const std::exception& e);

// The lines of a text file decoded in a code page (< 1: the ANSI code page), read at once.
// A UTF-8 byte order mark makes the text UTF-8 whatever the code page. Lines end at LF, CR LF or CR.
class TSourceLines {
public:
    TSourceLines(const QString& fileName, int codePage);
    // A text file of no declared encoding (rules and marker files): every well-formed UTF-8 sequence
    // is read as UTF-8, every other byte in the ANSI code page.
    static TSourceLines Utf8OrAnsi(const QString& fileName);
    bool AtEnd() const { return pos_ >= text_.size(); }
    QString NextLine();
    // The line NextLine gave last held bytes that are not valid in the code page: it reads them as
    // U+FFFD. InvalidBytesText says so, naming the code page.
    bool LastLineInvalid() const { return invalidLines_.contains(lineNumber_); }
    QString InvalidBytesText() const;

private:
    TSourceLines() = default;
    static QByteArray ReadAll(const QString& fileName);
    // Notes the lines whose bytes the code page does not define; called only when the text shows a
    // replacement character the bytes do not hold themselves.
    void FindInvalidLines(const QByteArray& bytes, int codePage);
    QString text_;
    qsizetype pos_ = 0;
    int lineNumber_ = 0;
    QSet<int> invalidLines_;
    QString codePageName_;
};
