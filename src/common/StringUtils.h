// SPDX-License-Identifier: MIT
#pragma once
// Text helpers shared by every program.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <initializer_list>
#include <variant>

// One argument of SafeFormat: an integer, a floating-point number or a text.
class FmtArg {
public:
    FmtArg(int v) : value_(qint64(v)) {}
    FmtArg(long v) : value_(qint64(v)) {}
    FmtArg(long long v) : value_(qint64(v)) {}
    FmtArg(unsigned v) : value_(quint64(v)) {}
    FmtArg(unsigned long v) : value_(quint64(v)) {}
    FmtArg(unsigned long long v) : value_(quint64(v)) {}
    FmtArg(double v) : value_(v) {}
    FmtArg(const QString& v) : value_(v) {}
    FmtArg(const char* v) : value_(QString::fromUtf8(v)) {}
    const std::variant<qint64, quint64, double, QString>& value() const { return value_; }

private:
    std::variant<qint64, quint64, double, QString> value_;
};

// Formats like the classic Format routine: %[index:][-][width][.prec]type with the types
// d, u, x, s, f, g, e, n and "%%". A mismatch of placeholders and arguments never throws:
// the result is then "Format error: " followed by the format.
QString SafeFormat(const QString& format, std::initializer_list<FmtArg> args);

// Value in decimal with at least Digits digits, padded with leading zeros.
QString ZStrInt(qint64 value, int digits);

// Position (from 1) of Sub in S, ignoring case; 0 when absent or Sub is empty.
int TextPos(const QString& sub, const QString& s);

// S with every Old replaced by New.
QString ReplaceChar(const QString& s, QChar oldChar, QChar newChar);

// Field readers: S holds the rest of a line, and each call removes what it read together with
// the delimiter that ends it (a missing delimiter makes the field the whole rest).

// The text before the first Delim; "" for an empty S.
QString ReadNextStr(QString& s, QChar delim);
// As above, but an empty field gives Default.
QString ReadNextStr(QString& s, QChar delim, const QString& defaultValue);

// The next field as an optionally signed decimal number after leading blanks are dropped;
// Default when S is empty or the field does not convert (then Ok is false).
qint64 ReadNextInt(QString& s, QChar delim, qint64 defaultValue);
qint64 ReadNextInt(QString& s, QChar delim, qint64 defaultValue, bool& ok);

// The next field, which may be enclosed in Quote: inside quotes Delim does not end the field,
// and a doubled Quote stands for one. A quoted field loses its trailing blanks and its quotes.
QString ReadNextQuotedStr(QString& s, QChar delim, QChar quote);

// Text for a terminal: control characters other than tab and line feed (ESC and the rest of C0,
// DEL, C1) as "\xNN" (C1 and DEL as "\u00NN"), so that a user's file cannot move the cursor,
// recolour or retitle the terminal it is shown in. A backslash stays as it is.
QString TerminalSafe(const QString& text);

// The line end a file's bytes use, decided by their first line: "\r\n" when it ends in CR LF, "\n"
// when in a bare LF; Fallback for bytes without a line end (a new or one-line file). A file that is
// written back keeps it.
QByteArray LineEndOf(QByteArrayView bytes, QByteArrayView fallback);
