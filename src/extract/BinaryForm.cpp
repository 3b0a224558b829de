// SPDX-License-Identifier: MIT
#include "extract/BinaryForm.h"

#include "common/StringUtils.h"
#include "common/Translate.h"

#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Decodes a binary form stream and writes it as text. BinaryFormToLines and BinaryFormToText each
// run a TBinaryFormConverter, which walks the stream by recursive descent: objects hold properties
// and child objects, properties hold values, and lists and collections nest further. Reading goes
// through Take and PeekByte, which check the remaining length before touching a byte. Text gathers
// in out_ and leaves one line at a time through the sink; without a sink the same walk merely
// checks the data. Malformed input ends the walk with an EBinaryFormError that carries the byte
// offset.
EBinaryFormError::EBinaryFormError(const QString& message, const QString& fileName, qint64 offset)
    : std::runtime_error(message.toStdString()), message_(message), fileName_(fileName), offset_(offset) {}

TFormDialect FormDialectOf(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".lfm"), Qt::CaseInsensitive) ? TFormDialect::Lazarus
                                                                        : TFormDialect::Delphi;
}

// The cast matters where char is signed: there the byte 0xFF would compare as -1.
bool IsBinaryForm(const QByteArray& head) {
    return (!head.isEmpty() && quint8(head[0]) == 0xFF) || head.startsWith("TPF0");
}

// Lets snprintf round to 15 significant digits, strips the trailing zeros and then places the
// point itself. For 12.25 the digits are "1225" and exponent is 2, which gives "12.25".
QString FloatToStrGeneral(long double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");
    constexpr int Precision = 15;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", Precision - 1, std::fabs(value));
    // buf is "d.dddddddddddddde[+-]xx": the digits, then the decimal exponent of the first one.
    QString digits = QChar(QLatin1Char(buf[0]));
    // Steps over the first digit and the decimal separator, so a comma from the C locale does no
    // harm.
    const char* p = buf + 2;
    while (*p && *p != 'e') digits += QLatin1Char(*p++);
    // The added 1 moves the point before the first digit: 0.5 prints as 5e-01 and gets exponent 0.
    const int exponent = *p ? std::atoi(p + 1) + 1 : 1;  // digits are 0.ddd times 10^exponent
    while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);

    QString s = value < 0 ? QStringLiteral("-") : QString();
    // Scientific form starts at 1E15 (exponent 16) and below 0.0001 (exponent -3): 0.00001 has
    // exponent -4 and becomes "1E-5".
    if (exponent > Precision || exponent < -3) {
        s += digits[0];
        if (digits.size() > 1) s += u'.' + digits.mid(1);
        s += u'E';
        if (exponent - 1 < 0) s += u'-';
        s += QString::number(std::abs(exponent - 1));
    } else if (exponent <= 0) {
        // 0.05 has digits "5" and exponent -1, so one zero goes between "0." and the digit.
        s += QStringLiteral("0.") + QString(-exponent, u'0') + digits;
    } else if (digits.size() <= exponent) {
        // The zeros stripped above come back here: 1200 has digits "12" and exponent 4, so two are
        // appended.
        s += digits + QString(exponent - digits.size(), u'0');
    } else {
        s += digits.left(exponent) + u'.' + digits.mid(exponent);
    }
    return s;
}

namespace {

// The values are the type bytes of the stream, counted from 0, so the order must not change and
// nothing may be inserted. vaNull is also the byte that ends lists.
enum TValueType : quint8 {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDoubleOrUString,  // Delphi: double; Lazarus: UTF-16 string
    vaQWord             // Lazarus only
};

constexpr int LineLength = 64;    // characters of a string value per text line
constexpr int BytesPerLine = 32;  // bytes of binary data per text line
// Objects, lists, collections and continued strings inside each other. Real forms stay far below it
// (the deepest of the Lazarus sources has 9 levels); every level indents each line of the text form,
// so the bound keeps the text, and the time to scan it, in proportion to the form's size.
constexpr int MaxNesting = 32;

// Decodes the 10-byte x87 format by arithmetic, so the result does not depend on the layout of
// long double here. The mantissa is taken as a whole number, hence the extra -63: 1.0 is stored as
// 2^63 with exponent 16383, and 2^63 times 2^-63 is 1.
long double DecodeExtended(const uchar* p) {
    const quint64 mantissa = qFromLittleEndian<quint64>(p);
    const quint16 signExp = qFromLittleEndian<quint16>(p + 8);
    const int exp = signExp & 0x7FFF;
    long double v;
    // The shift drops the explicit integer bit; a zero remainder means infinity, anything else
    // NaN.
    if (exp == 0x7FFF)
        v = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
    else
        v = std::ldexp(static_cast<long double>(mantissa), (exp == 0 ? 1 : exp) - 16383 - 63);
    return (signExp & 0x8000) ? -v : v;
}

// Good for one pass, because pos_ and nesting_ are not reset. It keeps a reference to the data and
// the pointer to the sink, so both must outlive it.
class TBinaryFormConverter {
public:
    // Without a Line sink the stream is only checked.
    TBinaryFormConverter(const QByteArray& data, const QString& fileName, TFormDialect dialect,
                         const TFormLineSink* line)
        : data_(data), fileName_(fileName), dialect_(dialect), line_(line) {}

    // Reads one root object; bytes after its end are not looked at.
    void Convert() {
        if (!data_.isEmpty() && quint8(data_[0]) == 0xFF) SkipResourceHeader();
        const qint64 at = pos_;
        if (Bytes(4) != "TPF0") Fail(at, _("the signature TPF0 is missing"));
        ConvertObject();
    }

private:
    // The caller passes the offset where the bad item starts, since pos_ has often moved past it
    // already.
    [[noreturn]] void Fail(qint64 at, const QString& reason) const {
        throw EBinaryFormError(
            SafeFormat(_("Error in binary form %s at byte offset %d: %s"), {fileName_, at, reason}), fileName_,
            at);
    }

    // Compares with the bytes left instead of adding count to pos_, so a large count cannot
    // overflow the sum.
    void Need(qint64 count) const {
        if (count > data_.size() - pos_) Fail(pos_, _("the data ends unexpectedly"));
    }
    // The pointer leads into data_ itself; nothing is copied.
    const uchar* Take(qint64 count) {
        Need(count);
        const uchar* p = reinterpret_cast<const uchar*>(data_.constData()) + pos_;
        pos_ += count;
        return p;
    }
    QByteArray Bytes(qint64 count) {
        const uchar* p = Take(count);
        return QByteArray(reinterpret_cast<const char*>(p), count);
    }
    quint8 Byte() { return *Take(1); }
    quint8 PeekByte() const {
        Need(1);
        return quint8(data_[pos_]);
    }
    template <typename T>
    T Read() {
        return qFromLittleEndian<T>(Take(sizeof(T)));
    }
    // A 32-bit length or count; a negative one is malformed.
    qint64 Count() {
        const qint64 at = pos_;
        const qint32 n = Read<qint32>();
        if (n < 0) Fail(at, SafeFormat(_("negative length %d"), {n}));
        return n;
    }
    // One length byte and then up to 255 bytes; a zero length gives an empty string.
    QByteArray ShortString() { return Bytes(Byte()); }
    // Only peeks, so the byte stays for ReadListEnd. At the end of the data PeekByte throws, which
    // stops the loops built on this test when a terminator is absent.
    bool EndOfList() const { return PeekByte() == vaNull; }
    void ReadListEnd() { Byte(); }  // only called when EndOfList holds

    bool IsInteger(quint8 t) const { return t == vaInt8 || t == vaInt16 || t == vaInt32; }
    qint32 ReadInteger() {
        const qint64 at = pos_;
        switch (Byte()) {
        case vaInt8: return Read<qint8>();
        case vaInt16: return Read<qint16>();
        case vaInt32: return Read<qint32>();
        default: Fail(at, _("an integer was expected"));
        }
    }

    void SkipResourceHeader() {
        // 0xFF, the resource type 10 (RCDATA) as a word, a NUL-terminated name, flags, data size.
        pos_ = 1;
        if (Read<quint16>() != 10) Fail(1, _("the resource header is not that of a form"));
        while (Byte() != 0) {
        }
        // Flags and data size are skipped unread; the structure of the stream itself decides where
        // the form ends.
        Take(2 + 4);
    }

    void Put(const char* s) {
        if (line_) out_.append(s);
    }
    void Put(const QByteArray& s) {
        if (line_) out_.append(s);
    }
    void Put(const char* s, qsizetype size) {
        if (line_) out_.append(s, size);
    }
    void Put(char c) {
        if (line_) out_.append(c);
    }
    void PutNumber(qint64 n) {
        if (line_) out_.append(QByteArray::number(n));
    }
    void WriteIndent() {
        if (line_) out_.append(2 * nesting_, ' ');
    }
    // The sink is handed out_ itself, which is emptied right afterwards, so it must copy what it
    // wants to keep.
    void EndLine() {
        if (!line_) return;
        (*line_)(out_);
        out_.resize(0);
    }
    void NewLine() {
        EndLine();
        WriteIndent();
    }
    // Level 33 throws. Objects, lists and collections all pass through here before they recurse,
    // so this also bounds the depth of the call stack.
    void Enter() {
        if (++nesting_ > MaxNesting) Fail(pos_, _("objects, lists or collections are nested too deeply"));
    }
    void Leave() { --nesting_; }

    // An object is its header, its properties, a zero byte, its child objects and another zero
    // byte. Leave comes before "end" so that the word lines up with the header.
    void ConvertObject() {
        ConvertHeader();
        Enter();
        while (!EndOfList()) ConvertProperty();
        ReadListEnd();
        while (!EndOfList()) ConvertObject();
        ReadListEnd();
        Leave();
        WriteIndent();
        Put("end");
        EndLine();
    }

    void ConvertHeader() {
        enum { ffInherited = 1, ffChildPos = 2, ffInline = 4 };
        int flags = 0;
        qint32 position = 0;
        // A first byte from 0xF0 up is a flag prefix, not the length of the class name. 0xF6
        // carries ffChildPos and ffInline, so a position follows and the line reads "inline Name:
        // Class [position]".
        if ((PeekByte() & 0xF0) == 0xF0) {
            flags = Byte() & 0x0F;
            if (flags & ffChildPos) position = ReadInteger();
        }
        const QByteArray className = ShortString();
        const QByteArray objectName = ShortString();
        WriteIndent();
        Put((flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ");
        if (!objectName.isEmpty()) {
            Put(objectName);
            Put(": ");
        }
        Put(className);
        if (flags & ffChildPos) {
            Put(" [");
            PutNumber(position);
            Put("]");
        }
        EndLine();
    }

    void ConvertProperty() {
        WriteIndent();
        Put(ShortString());
        Put(" = ");
        ConvertValue();
        EndLine();
    }

    // Writes the value without ending its last line, so that the caller can still append to it, as
    // ConvertCollection does with "]".
    void ConvertValue() {
        const qint64 at = pos_;
        const quint8 type = Byte();
        switch (type) {
        case vaList:
            Put("(");
            Enter();
            while (!EndOfList()) {
                // Each item starts a new line, but ")" follows the last one directly; an empty
                // list gives "()".
                NewLine();
                ConvertValue();
            }
            ReadListEnd();
            Leave();
            Put(")");
            break;
        case vaInt8: PutNumber(Read<qint8>()); break;
        case vaInt16: PutNumber(Read<qint16>()); break;
        case vaInt32: PutNumber(Read<qint32>()); break;
        case vaInt64: PutNumber(Read<qint64>()); break;
        case vaExtended: Put(FloatToStrGeneral(DecodeExtended(Take(10))).toLatin1()); break;
        // The suffix keeps the stored type visible in the text: "s" for single, "c" for currency,
        // "d" for date.
        case vaSingle: Put((FloatToStrGeneral(std::bit_cast<float>(Read<quint32>())) + u's').toLatin1()); break;
        // An amount of 12.5 is stored as 125000 and comes out as "125000c".
        case vaCurrency:
            // Written as the stored integer, ten thousand times the amount.
            Put((FloatToStrGeneral(static_cast<long double>(Read<qint64>())) + u'c').toLatin1());
            break;
        case vaDate: Put((FloatToStrGeneral(std::bit_cast<double>(Read<quint64>())) + u'd').toLatin1()); break;
        case vaString: WriteAnsiString(ShortString()); break;
        case vaLString: WriteAnsiString(Bytes(Count())); break;
        case vaWString: WriteUtf16String(); break;
        case vaUTF8String: WriteWideString(QString::fromUtf8(Bytes(Count()))); break;
        case vaIdent: Put(ShortString()); break;
        case vaFalse: Put("False"); break;
        case vaTrue: Put("True"); break;
        case vaNil: Put("nil"); break;
        case vaNull: Put("Null"); break;
        case vaBinary: ConvertBinary(); break;
        case vaSet: {
            Put("[");
            // A set has no count; an empty name ends it.
            for (int i = 0;; ++i) {
                const QByteArray element = ShortString();
                if (element.isEmpty()) break;
                if (i > 0) Put(", ");
                Put(element);
            }
            Put("]");
            break;
        }
        case vaCollection: ConvertCollection(); break;
        case vaDoubleOrUString:
            if (dialect_ == TFormDialect::Delphi)
                Put(FloatToStrGeneral(std::bit_cast<double>(Read<quint64>())).toLatin1());
            else
                WriteUtf16String();
            break;
        case vaQWord:
            // In a Delphi form this type falls through to the unknown type error.
            if (dialect_ == TFormDialect::Lazarus) {
                Put(QByteArray::number(Read<quint64>()));
                break;
            }
            [[fallthrough]];
        default: Fail(at, SafeFormat(_("unknown value type %d"), {int(type)}));
        }
    }

    // Items sit one level in and their properties two. The "end" of an item leaves its line open:
    // either NewLine closes it for the next item or ">" follows on the same line.
    void ConvertCollection() {
        Put("<");
        Enter();
        while (!EndOfList()) {
            NewLine();
            Put("item");
            // Just a peek, because ConvertValue reads the type byte itself.
            if (IsInteger(PeekByte())) {
                Put(" [");
                ConvertValue();
                Put("]");
            }
            EndLine();
            const qint64 at = pos_;
            if (Byte() != vaList) Fail(at, _("a collection item does not start with a list"));
            Enter();
            while (!EndOfList()) ConvertProperty();
            ReadListEnd();
            Leave();
            WriteIndent();
            Put("end");
        }
        ReadListEnd();
        Leave();
        Put(">");
    }

    void ConvertBinary() {
        static const char hex[] = "0123456789ABCDEF";
        const qint64 count = Count();
        const uchar* p = Take(count);
        Put("{");
        Enter();
        for (qint64 i = 0; i < count; ++i) {
            // Short data stays on the line of "{". From 32 bytes on, a line starts at byte 0 and
            // at each multiple of 32: 40 bytes give lines of 32 and 8.
            if (i % BytesPerLine == 0 && count >= BytesPerLine) NewLine();
            Put(hex[p[i] >> 4]);
            Put(hex[p[i] & 15]);
        }
        Leave();
        Put("}");
    }

    void WriteUtf16String() {
        const qint64 count = Count();
        // The count is in 16-bit units, hence the doubling. Taking the bytes before the string is
        // allocated makes an oversized count fail without reserving memory for it.
        const uchar* p = Take(2 * count);
        QString s(count, Qt::Uninitialized);
        for (qint64 i = 0; i < count; ++i) s[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
        WriteWideString(s);
    }

    // Runs of printable characters go in quotes, every other character as "#" and its code; a
    // value longer than one line starts on a new line, and every LineLength characters the text
    // continues with " +" on the next line.
    // KeepWith(i): unit i belongs to the unit before it, so a line must not end between them.
    template <typename Unit, typename IsRun, typename PutRun, typename KeepWith>
    void WriteStringValue(qsizetype length, Unit unitAt, IsRun isRun, PutRun putRun, KeepWith keepWith) {
        // Needs its own case, since the loop below looks at unit 0 before it tests the length.
        if (length == 0) {
            Put("''");
            return;
        }
        Enter();
        if (length > LineLength) NewLine();
        qsizetype i = 0, lineStart = 0;
        do {
            bool lineBreak = false;
            if (isRun(unitAt(i))) {
                const qsizetype j = i;
                // The first unit has already passed isRun. The value a'b becomes 'a'#39'b', as the
                // quote ends the first run and is written by its code.
                do ++i;
                while (i < length && isRun(unitAt(i)) && (i - lineStart < LineLength || keepWith(i)));
                // Lengths count units of the value, not characters written, so "#39" counts as
                // one. The test is >= because keepWith can carry a run past the limit.
                lineBreak = i - lineStart >= LineLength;
                Put("'");
                putRun(j, i);
                Put("'");
            } else {
                Put("#");
                PutNumber(unitAt(i));
                ++i;
                lineBreak = i - lineStart >= LineLength;
            }
            // No " +" after the last unit. A value of 100 plain characters gives a line of 64 with
            // " +" and a line of 36.
            if (lineBreak && i < length) {
                Put(" +");
                NewLine();
                lineStart = i;
            }
        } while (i < length);
        Leave();
    }

    // 8-bit strings keep their bytes: the text is then read in the code page the form was made in. Those
    // of Lazarus forms are UTF-8, whose sequences stay on one line so that each line reads whole.
    void WriteAnsiString(const QByteArray& s) {
        // If a two-byte UTF-8 character starts at unit 63, its second byte is kept and that line
        // holds 65 bytes.
        const bool utf8 = dialect_ == TFormDialect::Lazarus;
        WriteStringValue(
            s.size(), [&](qsizetype i) { return quint8(s[i]); },
            [](quint8 c) { return c >= ' ' && c != '\''; },
            [&](qsizetype from, qsizetype to) { Put(s.constData() + from, to - from); },
            [&](qsizetype i) { return utf8 && (quint8(s[i]) & 0xC0) == 0x80; });
    }

    // Characters above 127 are written as decimal UTF-16 codes, é as #233, so the text does not
    // depend on a code page. One outside the 16-bit range gives two codes, one for each surrogate.
    void WriteWideString(const QString& s) {
        WriteStringValue(
            s.size(), [&](qsizetype i) { return s[i].unicode(); },
            [](char16_t c) { return c >= u' ' && c != u'\'' && c <= 127; },
            [&](qsizetype from, qsizetype to) {
                // The cast loses nothing, as runs hold only codes up to 127.
                for (qsizetype k = from; k < to; ++k) Put(char(s[k].unicode()));
            },
            [](qsizetype) { return false; });
    }

    const QByteArray& data_;
    const QString fileName_;
    const TFormDialect dialect_;
    const TFormLineSink* line_;
    // Offset of the next unread byte; Need keeps it from passing the end of data_.
    qint64 pos_ = 0;
    // Open levels, used both for the indent and for the limit in Enter.
    int nesting_ = 0;
    // The current line so far; it stays empty when there is no sink.
    QByteArray out_;
};

}  // namespace

void BinaryFormToLines(const QByteArray& data, const QString& fileName, TFormDialect dialect,
                       const TFormLineSink& line) {
    // Checked whole before the first line goes out: a damaged form gives no line at all.
    TBinaryFormConverter(data, fileName, dialect, nullptr).Convert();
    // Takes the same path as the check, because no decision depends on the output, so only the
    // sink itself could still interrupt it.
    TBinaryFormConverter(data, fileName, dialect, &line).Convert();
}

// One pass is enough here: if Convert throws, the partial text is dropped with the local variable.
QByteArray BinaryFormToText(const QByteArray& data, const QString& fileName, TFormDialect dialect) {
    QByteArray text;
    const TFormLineSink append = [&text](const QByteArray& line) { text += line + "\r\n"; };
    TBinaryFormConverter(data, fileName, dialect, &append).Convert();
    return text;
}
