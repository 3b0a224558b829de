// SPDX-License-Identifier: MIT
#include "common/StringUtils.h"

#include "common/Translate.h"

#include <algorithm>
#include <vector>

namespace {

// Formats text from placeholders, takes lines apart field by field and makes text fit for a
// terminal. SafeFormat copies its arguments into a vector and lets FormatOrThrow walk the format;
// a placeholder that does not fit its argument throws FormatFailure, which SafeFormat catches and
// turns into an error text. The field readers share one habit: they shorten the caller's string
// from the front, so repeated calls walk along a line. The number and quoted readers drop leading
// blanks first and then build on ReadNextStr. No state is kept between calls.
struct FormatFailure {};

// Takes either integer kind and reinterprets an unsigned value as signed; a floating-point number
// or a text throws.
qint64 AsSigned(const FmtArg& a) {
    if (auto p = std::get_if<qint64>(&a.value())) return *p;
    if (auto p = std::get_if<quint64>(&a.value())) return qint64(*p);
    throw FormatFailure{};
}

quint64 AsUnsigned(const FmtArg& a) {
    if (auto p = std::get_if<qint64>(&a.value())) return quint64(*p);
    if (auto p = std::get_if<quint64>(&a.value())) return *p;
    throw FormatFailure{};
}

// Integers are not converted: %f fails with the argument 1, while 1.0 gives 1.00.
double AsDouble(const FmtArg& a) {
    if (auto p = std::get_if<double>(&a.value())) return *p;
    throw FormatFailure{};
}

QString FormatOrThrow(const QString& format, const std::vector<FmtArg>& args) {
    QString out;
    out.reserve(format.size() + 16);
    // Index of the argument that the next placeholder or * takes. An explicit index moves it, and
    // arguments left over at the end are ignored.
    size_t next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n) throw FormatFailure{};
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        // Reads a number at i and moves i past it, or takes it from the arguments for a *: %*d
        // with 5 and 42 prints 42 in a width of 5. False means that no number stood there.
        auto readNumber = [&](int& value) -> bool {
            if (i < n && format[i] == u'*') {
                value = int(AsSigned(next < args.size() ? args[next++] : throw FormatFailure{}));
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            // isDigit also accepts digits of other scripts, for which subtracting '0' gives
            // nonsense, hence the ASCII test. The limit stops a long row of digits well before int
            // overflows.
            while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
                value = value * 10 + (format[i].unicode() - '0');
                if (value > 100000) throw FormatFailure{};
                any = true;
                ++i;
            }
            return any;
        };
        int number = 0;
        bool have = readNumber(number);
        // The first number is an index only when a colon follows; otherwise it is already the
        // width. %1:5d prints args[1] in a width of 5, and a plain %d after it goes on with
        // args[2].
        if (have && i < n && format[i] == u':') {
            next = size_t(number);
            ++i;
            have = readNumber(number);
        }
        bool left = false;
        if (!have && i < n && format[i] == u'-') {
            left = true;
            ++i;
            have = readNumber(number);
        }
        const int width = have ? number : 0;
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            // A dot without digits means precision 0, while -1 stands for no precision given: %.f
            // shows whole numbers, %f two decimals.
            if (!readNumber(precision)) precision = 0;
        }
        if (i >= n) throw FormatFailure{};
        const QChar type = format[i].toLower();
        if (next >= args.size()) throw FormatFailure{};
        const FmtArg& arg = args[next++];
        QString text;
        switch (type.unicode()) {
        case 'd': {
            const qint64 v = AsSigned(arg);
            text = QString::number(v < 0 ? -v : v);
            // The sign is put on after the zeros and does not count as a digit: %.5d gives -00042
            // for -42.
            if (precision > text.size()) text = QString(precision - text.size(), u'0') + text;
            if (v < 0) text.prepend(u'-');
            break;
        }
        case 'u': {
            text = QString::number(AsUnsigned(arg));
            if (precision > text.size()) text = QString(precision - text.size(), u'0') + text;
            break;
        }
        case 'x': {
            text = QString::number(AsUnsigned(arg), 16).toUpper();
            // A negative number shows its low 32 bits only, so -1 gives FFFFFFFF and not sixteen
            // digits.
            if (std::holds_alternative<qint64>(arg.value()) && AsSigned(arg) < 0)
                text = QString::number(quint32(AsSigned(arg)), 16).toUpper();
            if (precision > text.size()) text = QString(precision - text.size(), u'0') + text;
            break;
        }
        case 's': {
            auto p = std::get_if<QString>(&arg.value());
            if (!p) throw FormatFailure{};
            text = precision >= 0 ? p->left(precision) : *p;
            break;
        }
        case 'f':
            text = QString::number(AsDouble(arg), 'f', precision < 0 ? 2 : precision);
            break;
        case 'e':
            text = QString::number(AsDouble(arg), 'e', precision < 0 ? 14 : precision);
            break;
        case 'g':
            text = QString::number(AsDouble(arg), 'g', precision < 0 ? 15 : precision);
            break;
        case 'n': {
            // Thousands separated with commas, as the C locale writes them.
            const double v = AsDouble(arg);
            QString digits = QString::number(v < 0 ? -v : v, 'f', precision < 0 ? 2 : precision);
            qsizetype dot = digits.indexOf(u'.');
            if (dot < 0) dot = digits.size();
            // Works from the right, so that an insertion does not shift the places still to come:
            // 1234567.89 gets commas at 4 and then at 1, giving 1,234,567.89. The test k > 0 keeps
            // 123 from starting with a comma.
            for (qsizetype k = dot - 3; k > 0; k -= 3) digits.insert(k, u',');
            text = v < 0 ? u'-' + digits : digits;
            break;
        }
        default:
            throw FormatFailure{};
        }
        if (text.size() < width) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

}  // namespace

QString SafeFormat(const QString& format, std::initializer_list<FmtArg> args) {
    try {
        return FormatOrThrow(format, std::vector<FmtArg>(args));
    } catch (const FormatFailure&) {
        return _("Format error: ") + format;
    }
}

QString ZStrInt(qint64 value, int digits) {
    // Through the unsigned magnitude, so that the smallest 64-bit value has one too.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString s = QString::number(magnitude);
    // Padding comes before the sign, so -7 with 3 digits gives -007.
    if (s.size() < digits) s = QString(digits - s.size(), u'0') + s;
    return value < 0 ? u'-' + s : s;
}

namespace {

// Blanks in the classic sense: the space and every control character.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

void TrimLeftBlanks(QString& s) {
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    s.remove(0, i);
}

void TrimRightBlanks(QString& s) {
    qsizetype n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    s.truncate(n);
}

}  // namespace

int TextPos(const QString& sub, const QString& s) {
    // indexOf finds an empty text at 0, which would come out as position 1.
    if (sub.isEmpty()) return 0;
    return int(s.indexOf(sub, 0, Qt::CaseInsensitive) + 1);
}

QString ReplaceChar(const QString& s, QChar oldChar, QChar newChar) {
    QString result = s;
    result.replace(oldChar, newChar);
    return result;
}

QString ReadNextStr(QString& s, QChar delim) {
    const qsizetype at = s.indexOf(delim);
    QString field;
    // "a" and "a," both leave S empty, so an empty last field cannot be told from the end of the
    // line.
    if (at < 0) {
        field = s;
        s.clear();
    } else {
        field = s.left(at);
        s.remove(0, at + 1);
    }
    return field;
}

QString ReadNextStr(QString& s, QChar delim, const QString& defaultValue) {
    const QString field = ReadNextStr(s, delim);
    return field.isEmpty() ? defaultValue : field;
}

qint64 ReadNextInt(QString& s, QChar delim, qint64 defaultValue, bool& ok) {
    // This drops a delimiter that is itself a blank, too: with tabs, an empty field is skipped and
    // not read as Default.
    TrimLeftBlanks(s);
    ok = false;
    if (s.isEmpty()) return defaultValue;
    // The field is removed from S even when it does not convert, so the next call goes on behind
    // it.
    QString field = ReadNextStr(s, delim);
    TrimRightBlanks(field);
    const qint64 value = field.toLongLong(&ok, 10);
    return ok ? value : defaultValue;
}

qint64 ReadNextInt(QString& s, QChar delim, qint64 defaultValue) {
    bool ok;
    return ReadNextInt(s, delim, defaultValue, ok);
}

QString ReadNextQuotedStr(QString& s, QChar delim, QChar quote) {
    TrimLeftBlanks(s);
    if (s.isEmpty()) return {};
    if (s[0] != quote) return ReadNextStr(s, delim);
    // Each quote flips the state, so a doubled one flips it twice and the field goes on. For
    // "a""b",c the loop stops at the comma at 6, S keeps c, and the field becomes a"b.
    bool inside = true;
    qsizetype end = 1;
    for (; end < s.size(); ++end) {
        if (s[end] == quote)
            inside = !inside;
        else if (s[end] == delim && !inside)
            break;
    }
    QString field = s.left(end);
    s.remove(0, end + 1);
    if (field.size() <= 2) return {};
    TrimRightBlanks(field);
    field.remove(0, 1);
    if (field.endsWith(quote)) field.chop(1);
    field.replace(QString(2, quote), QString(quote));
    return field;
}

QString TerminalSafe(const QString& text) {
    auto unsafe = [](char16_t c) { return (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F); };
    if (std::none_of(text.begin(), text.end(), [&](QChar c) { return unsafe(c.unicode()); })) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!unsafe(c))
            out += ch;
        else if (c < 0x20)
            out += QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
        else
            out += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QChar(u'0')).toUpper().replace(u'U', u'u');
    }
    return out;
}

QByteArray LineEndOf(QByteArrayView bytes, QByteArrayView fallback) {
    const qsizetype lf = bytes.indexOf('\n');
    if (lf < 0) return fallback.toByteArray();
    // Only the first line feed decides. The test lf > 0 keeps a line feed at the very start from
    // reading in front of the bytes.
    return lf > 0 && bytes[lf - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}
