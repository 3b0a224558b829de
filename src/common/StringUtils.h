#pragma once
// Text helpers shared by every program.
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
