// SPDX-License-Identifier: MIT
#include "extract/BinaryForm.h"

#include "TestSupport.h"

#include <QList>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::FixturePath;
using testsupport::ReadBytes;

namespace {

// Little-endian pieces of a binary form stream.
struct Bin {
    QByteArray b;
    // Keeps the low 8 bits, so flag bytes such as 0xF1 can be given as plain integers. Like the
    // other methods it returns the object itself, so a stream is written as one chain and taken
    // out through b.
    Bin& Byte(int v) {
        b.append(char(v));
        return *this;
    }
    // The length has to fit in one byte, so s may have at most 255 bytes. An empty string becomes
    // a single zero byte, the same byte that ends a list of properties.
    Bin& Str(const QByteArray& s) {  // length byte and bytes
        Byte(int(s.size()));
        b.append(s);
        return *this;
    }
    // The type argument sets how many bytes are written, so callers name it explicitly. The
    // conversion makes the result the same on big-endian machines.
    template <typename T>
    Bin& Le(T v) {
        char raw[sizeof(T)];
        qToLittleEndian(v, raw);
        b.append(raw, sizeof(T));
        return *this;
    }
    Bin& Raw(const QByteArray& s) {
        b.append(s);
        return *this;
    }
};

// The 10 bytes of an 80-bit extended value (v not zero): 64-bit mantissa with its leading bit,
// then sign and biased exponent.
QByteArray Extended(long double v) {
    int exponent = 0;
    // For 0.5 frexp gives the fraction 0.5 and exponent 0: the mantissa becomes 2^63, with its top
    // bit set, and the biased exponent 0 - 1 + 16383 = 16382. For -12.25 it gives 0.765625 and 4,
    // so the exponent is 16386, combined with the sign bit 0x8000.
    const long double fraction = std::frexp(std::fabs(v), &exponent);  // in [0.5, 1)
    return Bin()
        .Le<quint64>(quint64(std::ldexp(fraction, 64)))
        .Le<quint16>(quint16((exponent - 1 + 16383) | (v < 0 ? 0x8000 : 0)))
        .b;
}

// "TPF0", an object Form1 of class TForm1 with one property P of the given value, no children.
QByteArray FormWithValue(const QByteArray& value) {
    // The first zero byte ends the property list, the second the list of children. The value
    // itself starts at byte 19: 4 for the signature, 8 for the class name and 6 for the object
    // name with their length bytes, less 1 since "TForm1" has 6 letters, and 2 for "P".
    return Bin().Raw("TPF0").Str("TForm1").Str("Form1").Str("P").Raw(value).Byte(0).Byte(0).b;
}

QString Text(const QByteArray& data, TFormDialect dialect = TFormDialect::Delphi) {
    // Latin-1 turns each byte into exactly one character, so bytes above 127 stay visible one by
    // one and can be compared.
    return QString::fromLatin1(BinaryFormToText(data, QStringLiteral("test.dfm"), dialect));
}

// The text form of one property value, without the surrounding object.
QString ValueText(const QByteArray& value, TFormDialect dialect = TFormDialect::Delphi) {
    QString text = Text(FormWithValue(value), dialect);
    const QString head = QStringLiteral("object Form1: TForm1\r\n  P = ");
    const QString tail = QStringLiteral("\r\nend\r\n");
    // A frame that does not fit is returned with the whole text, so the failed comparison in the
    // test prints what was really written.
    if (!text.startsWith(head) || !text.endsWith(tail)) return QStringLiteral("unexpected frame: ") + text;
    return text.mid(head.size(), text.size() - head.size() - tail.size());
}

QByteArray Utf16(const QString& s) {
    Bin bin;
    // The length counts 16-bit units, not bytes: "a" and one Cyrillic letter give 2, followed by 4
    // bytes.
    bin.Le<qint32>(qint32(s.size()));
    for (QChar c : s) bin.Le<quint16>(c.unicode());
    return bin.b;
}

struct ValueCase {
    const char* what;
    QByteArray value;
    QString text;
};

TEST(BinaryFormTest, EveryValueTypeIsWrittenInTheTextLayout) {
    const QByteArray x64(64, 'x');
    // Continuation lines of a value stand two blanks deeper than the property P. The blank after
    // "P =" belongs to the head that ValueText cuts off, so a value starting on its own line
    // begins with this line break.
    const QString nl = QStringLiteral("\r\n    ");
    // Strings are cut into pieces of 64 characters, and a value needing more than one piece starts
    // on a new line. A code such as #9 counts as one character: 63 letters and a tab fill the
    // first piece, "bb" goes to the next. Binary data breaks after 32 bytes. Currency is written
    // as the stored integer with "c", singles get "s", dates "d". In a collection, an integer
    // before an item's list is its index, shown as "item [3]".
    const QList<ValueCase> cases = {
        {"int8", Bin().Byte(2).Le<qint8>(-5).b, "-5"},
        {"int16", Bin().Byte(3).Le<qint16>(300).b, "300"},
        {"int32", Bin().Byte(4).Le<qint32>(-100000).b, "-100000"},
        {"int64", Bin().Byte(19).Le<qint64>(12345678901LL).b, "12345678901"},
        {"extended", Bin().Byte(5).Raw(Extended(0.5L)).b, "0.5"},
        {"extended negative", Bin().Byte(5).Raw(Extended(-12.25L)).b, "-12.25"},
        {"extended small", Bin().Byte(5).Raw(Extended(1.5e-7L)).b, "1.5E-7"},
        {"extended large", Bin().Byte(5).Raw(Extended(1e20L)).b, "1E20"},
        {"extended 15 digits", Bin().Byte(5).Raw(Extended(1.0L / 3)).b, "0.333333333333333"},
        {"single", Bin().Byte(15).Le<float>(1.5f).b, "1.5s"},
        {"single not exact", Bin().Byte(15).Le<float>(0.1f).b, "0.100000001490116s"},
        {"currency as stored", Bin().Byte(16).Le<qint64>(125000).b, "125000c"},
        {"date", Bin().Byte(17).Le<double>(45000.5).b, "45000.5d"},
        {"double", Bin().Byte(21).Le<double>(0.25).b, "0.25"},
        {"string", Bin().Byte(6).Str("Hello").b, "'Hello'"},
        {"empty string", Bin().Byte(6).Str("").b, "''"},
        {"quote", Bin().Byte(6).Str("it's").b, "'it'#39's'"},
        {"control characters", Bin().Byte(6).Str("a\r\nb\t").b, "'a'#13#10'b'#9"},
        {"8-bit bytes kept", Bin().Byte(6).Str("Gr\xC3\xB6\xDF").b, QString::fromLatin1("'Gr\xC3\xB6\xDF'")},
        {"long string", Bin().Byte(12).Le<qint32>(3).Raw("abc").b, "'abc'"},
        {"64 characters fit one line", Bin().Byte(6).Str(x64).b, "'" + QString(x64) + "'"},
        {"65 characters", Bin().Byte(6).Str(x64 + "y").b, nl + "'" + QString(x64) + "' +" + nl + "'y'"},
        {"a code counts as one character", Bin().Byte(6).Str(QByteArray(63, 'a') + "\tbb").b,
         nl + "'" + QString(63, u'a') + "'#9 +" + nl + "'bb'"},
        {"wide string", Bin().Byte(18).Raw(Utf16(QStringLiteral("a\u0442'b"))).b, "'a'#1090#39'b'"},
        {"wide string, 130 characters", Bin().Byte(18).Raw(Utf16(QString(130, u'w'))).b,
         nl + "'" + QString(64, u'w') + "' +" + nl + "'" + QString(64, u'w') + "' +" + nl + "'ww'"},
        {"UTF-8 string", Bin().Byte(20).Le<qint32>(7).Raw("Gr\xC3\xB6\xC3\x9F" "e").b, "'Gr'#246#223'e'"},
        {"identifier", Bin().Byte(7).Str("clRed").b, "clRed"},
        {"false", Bin().Byte(8).b, "False"},
        {"true", Bin().Byte(9).b, "True"},
        {"nil", Bin().Byte(13).b, "nil"},
        {"null", Bin().Byte(0).b, "Null"},
        {"set", Bin().Byte(11).Str("akLeft").Str("akTop").Byte(0).b, "[akLeft, akTop]"},
        {"empty set", Bin().Byte(11).Byte(0).b, "[]"},
        {"list", Bin().Byte(1).Byte(6).Str("one").Byte(2).Byte(2).Byte(0).b, "(" + nl + "'one'" + nl + "2)"},
        {"empty list", Bin().Byte(1).Byte(0).b, "()"},
        {"short binary", Bin().Byte(10).Le<qint32>(2).Raw("\x0A\xB0").b, "{0AB0}"},
        {"empty binary", Bin().Byte(10).Le<qint32>(0).b, "{}"},
        {"binary of 33 bytes", Bin().Byte(10).Le<qint32>(33).Raw(QByteArray(33, '\x01')).b,
         "{" + nl + QStringLiteral("01").repeated(32) + nl + "01}"},
        {"collection",
         Bin().Byte(14).Byte(1).Str("Caption").Byte(6).Str("x").Byte(0).Byte(2).Byte(3).Byte(1).Byte(0).Byte(0).b,
         "<" + nl + "item" + "\r\n      Caption = 'x'" + nl + "end" + nl + "item [3]" + nl + "end>"},
        {"empty collection", Bin().Byte(14).Byte(0).b, "<>"},
        {"string inside a list starts deeper", Bin().Byte(1).Byte(6).Str(x64 + "z").Byte(0).b,
         "(" + nl + "\r\n      '" + QString(x64) + "' +\r\n      'z')"},
    };
    for (const ValueCase& c : cases) {
        try {
            EXPECT_EQ(ValueText(c.value), c.text) << c.what;
        } catch (const EBinaryFormError& e) {
            // Catching the error inside the loop lets the remaining cases run and names the one
            // that failed.
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

TEST(BinaryFormTest, FloatsUseFixedNotationWithinFifteenDigitsAndTenThousandths) {
    // Fixed notation reaches down to 0.0001 and up to 15 digits before the point, so 0.00001 and
    // 1e15 are the first values on either side written with E. Digits beyond the fifteenth are
    // rounded: 1234567890123456 becomes 1.23456789012346E15.
    const QList<QPair<long double, const char*>> cases = {
        {0, "0"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {-0.000012345L, "-1.2345E-5"},
        {123456789012345.0L, "123456789012345"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {1e15L, "1E15"},
        {100, "100"},
        {2.5L, "2.5"},
        {1.0L / 0.0L, "INF"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStrGeneral(value), QLatin1String(text)) << text;
}

TEST(BinaryFormTest, LazarusFormsNumberTheNewestValueTypesDifferently) {
    // 21 is a double in Delphi forms and a UTF-16 string in Lazarus forms; 22 exists only there.
    const QByteArray utf16 = Bin().Byte(21).Raw(Utf16(QStringLiteral("\u00e9t\u00e9"))).b;
    EXPECT_EQ(ValueText(utf16, TFormDialect::Lazarus), "#233't'#233");
    // The largest 64-bit value shows that type 22 is read as unsigned; read as signed it would
    // come out as -1.
    EXPECT_EQ(ValueText(Bin().Byte(22).Le<quint64>(18446744073709551615ULL).b, TFormDialect::Lazarus),
              "18446744073709551615");
    EXPECT_THROW(ValueText(Bin().Byte(22).Le<quint64>(1).b, TFormDialect::Delphi), EBinaryFormError);
    // The dialect follows from the file extension, compared without regard to case.
    EXPECT_EQ(FormDialectOf(QStringLiteral("/p/Main.LFM")), TFormDialect::Lazarus);
    EXPECT_EQ(FormDialectOf(QStringLiteral("/p/Main.dfm")), TFormDialect::Delphi);
}

TEST(BinaryFormTest, HeadersShowFlagsNamesAndChildrenInOrder) {
    // The low bits of a flag byte starting with 0xF combine: 1 for inherited, 2 for a child
    // position, 4 for inline, so 0xF3 is inherited with a position. The position is an integer
    // value with its own type byte, which is why Label1 has 2 and 1 but Inner has 3 and a 16-bit
    // 300. Each object ends with two zero bytes, one for its properties and one for its children.
    // An object without a name is written without the colon.
    const QByteArray form = Bin()
                                .Raw("TPF0")
                                .Byte(0xF1)  // inherited
                                .Str("TMainForm")
                                .Str("MainForm")
                                .Str("Caption")
                                .Byte(6)
                                .Str("Main")
                                .Byte(0)
                                .Byte(0xF2)  // child position
                                .Byte(2)
                                .Byte(1)
                                .Str("TLabel")
                                .Str("Label1")
                                .Byte(0)
                                .Byte(0)
                                .Byte(0xF4)  // inline
                                .Str("TFrame1")
                                .Str("Frame1")
                                .Byte(0)
                                .Byte(0xF3)  // inherited with position
                                .Byte(3)
                                .Le<qint16>(300)
                                .Str("TPanel")
                                .Str("Inner")
                                .Str("Left")
                                .Byte(2)
                                .Byte(8)
                                .Byte(0)
                                .Byte(0)
                                .Byte(0)
                                .Str("TTimer")  // no name
                                .Str("")
                                .Byte(0)
                                .Byte(0)
                                .Byte(0)
                                .b;
    EXPECT_EQ(Text(form),
              "inherited MainForm: TMainForm\r\n"
              "  Caption = 'Main'\r\n"
              "  object Label1: TLabel [1]\r\n"
              "  end\r\n"
              "  inline Frame1: TFrame1\r\n"
              "    inherited Inner: TPanel [300]\r\n"
              "      Left = 8\r\n"
              "    end\r\n"
              "  end\r\n"
              "  object TTimer\r\n"
              "  end\r\n"
              "end\r\n");
}

// Reduces a text form to one layout, so that a form designer's own text and ours compare: a value
// continued with " +" or started on the next line is joined, as are binary data begun after "{"
// and a lone ")" or "}"; a line of blanks gives its place to the next line; a child position
// loses the blank before it; every string expression becomes the list of its character codes.
QList<QByteArray> Canonical(const QByteArray& text) {
    // Lines are joined first, because a string expression can run over several of them; the second
    // pass then sees each expression in one piece.
    QList<QByteArray> joined;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.isEmpty()) {
            // A line of blanks is kept as a place for the next line, whose text is appended to it
            // and so takes over its indentation. A completely empty line is dropped. The text form
            // has such blank lines where a long string starts inside a list.
            if (!line.isEmpty()) joined << line;
            continue;
        }
        // Turns "object Label1: TLabel [1]" into "object Label1: TLabel[1]". The check for the
        // keyword keeps other lines that end in "]", such as sets, as they are.
        if ((t.startsWith("object ") || t.startsWith("inherited ") || t.startsWith("inline ")) && t.endsWith(']')) {
            const qsizetype at = line.lastIndexOf('[');
            if (at > 0 && line[at - 1] == ' ') line.remove(at - 1, 1);
        }
        while (line.endsWith(' ') || line.endsWith('\t')) line.chop(1);
        if (!joined.isEmpty()) {
            QByteArray& last = joined.last();
            if (last.trimmed().isEmpty() || last.endsWith('{')) {
                last += t;
                continue;
            }
            // Trailing blanks are already gone, so a property whose value starts on the next line
            // ends in " =" here. It is joined only when a string follows.
            if (last.endsWith(" +") || (last.endsWith(" =") && (t.startsWith('\'') || t.startsWith('#')))) {
                last += ' ' + t;
                continue;
            }
            if (t == ")" || t == "}") {
                last += t;
                continue;
            }
        }
        joined << line;
    }
    while (!joined.isEmpty() && joined.last().isEmpty()) joined.removeLast();

    QList<QByteArray> result;
    for (const QByteArray& line : joined) {
        QByteArray out;
        // The loop has no step of its own: ordinary characters advance i by one, and a string
        // expression moves it past its end.
        for (qsizetype i = 0; i < line.size();) {
            if (line[i] != '\'' && line[i] != '#') {
                out += line[i++];
                continue;
            }
            QList<int> codes;
            // Collects quoted parts and # codes until something else follows, skipping the blanks
            // and plus signs between them. Both 'it'#39's' and 'it''s' therefore become
            // S[105,116,39,115,], whichever way the quote was written.
            for (;;) {
                while (i < line.size() && (line[i] == ' ' || line[i] == '+')) ++i;
                if (i < line.size() && line[i] == '\'') {
                    for (++i; i < line.size(); ++i) {
                        if (line[i] != '\'') {
                            // Without the conversion to unsigned, bytes above 127 could come out
                            // negative and differ from the same code written after #.
                            codes << quint8(line[i]);
                        } else if (i + 1 < line.size() && line[i + 1] == '\'') {
                            // Two quotes in a row inside a literal stand for one quote character;
                            // a single one ends the literal.
                            codes << '\'';
                            ++i;
                        } else {
                            ++i;
                            break;
                        }
                    }
                } else if (i < line.size() && line[i] == '#') {
                    const qsizetype start = ++i;
                    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
                    codes << line.mid(start, i - start).toInt();
                } else {
                    break;
                }
            }
            out += "S[";
            for (int code : codes) out += QByteArray::number(code) + ',';
            out += ']';
        }
        result << out;
    }
    return result;
}

TEST(BinaryFormTest, RealLazarusFormsGiveTheTextTheirDesignerWrote) {
    // Each form as its designer wrote it, and the binary streams that Free Pascal's classes unit
    // made of it: bare (.tpf0) and behind a resource header (.res).
    for (const char* name : {"translation_main", "messages_frame", "scanline", "bar_chart", "help_popup", "dock_client"}) {
        SCOPED_TRACE(name);
        const QString base = FixturePath(QStringLiteral("forms/") + QLatin1String(name));
        const QByteArray designed = ReadBytes(base + ".lfm");
        const QByteArray bare = BinaryFormToText(ReadBytes(base + ".tpf0"), base + ".lfm");
        const QByteArray withHeader = BinaryFormToText(ReadBytes(base + ".res"), base + ".lfm");
        EXPECT_EQ(bare, withHeader);
        // This is checked on the raw text, since Canonical removes the CR of each line and would
        // hide a lone LF.
        EXPECT_EQ(bare.count("\r\n"), bare.count('\n')) << "every line ends in CR LF";
        const QList<QByteArray> expected = Canonical(designed), actual = Canonical(bare);
        // Equal sizes are required first, so the index is valid in both lists and a difference is
        // reported at its own line.
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
}

TEST(BinaryFormTest, RecognisesBinaryFormsByTheirFirstBytes) {
    // The explicit length is needed because the data contains a zero byte, at which a plain C
    // string would end.
    EXPECT_TRUE(IsBinaryForm(QByteArray("\xFF\x0A\x00", 3)));
    EXPECT_TRUE(IsBinaryForm("TPF0\x06"));
    EXPECT_FALSE(IsBinaryForm("object Form1: TForm1"));
    EXPECT_FALSE(IsBinaryForm("TPF"));
    EXPECT_FALSE(IsBinaryForm(""));
}

struct ErrorCase {
    const char* what;
    QByteArray data;
    qint64 offset;
    const char* reason;
};

TEST(BinaryFormTest, MalformedStreamsNameFileAndOffset) {
    // The signature takes 4 bytes, "TForm1" 7 and "Form1" 6 with their length bytes. A property P
    // adds 2, so its value type stands at byte 19, the base for most offsets below.
    const QByteArray head = Bin().Raw("TPF0").Str("TForm1").Str("Form1").b;  // 17 bytes
    // Lists inside lists, around one value; with the object, Depth lists make Depth + 1 levels.
    const auto nested = [&](int depth) {
        // One list byte per level, the value False, then zeros to close everything: depth for the
        // lists and two for the object's properties and children. With the object, 31 lists make
        // 32 levels and are accepted; 32 lists make 33 and are refused at byte 19 + 32, just past
        // the last list byte.
        return head + Bin().Str("P").b + QByteArray(depth, char(1)) + char(8) + QByteArray(depth + 2, '\0');
    };
    EXPECT_NO_THROW(BinaryFormToText(nested(31), QStringLiteral("/p/Form1.dfm")));
    // The offset is where the offending item starts, not where reading stopped: the type byte for
    // an unknown type, byte 20 for a negative length. When data is missing it is where the missing
    // part should begin, such as byte 24 after the 4-byte length of the string that is too long.
    const QList<ErrorCase> cases = {
        {"empty", "", 0, "the data ends unexpectedly"},
        {"no signature", "TPF1xxxxxxxx", 0, "the signature TPF0 is missing"},
        {"resource header of another type", QByteArray("\xFF\x05\x00", 3) + "X" + QByteArray(7, '\0') + "TPF0", 1,
         "the resource header is not that of a form"},
        {"resource name without its end", QByteArray("\xFF\x0A\x00TFORM1", 9), 9, "the data ends unexpectedly"},
        {"unknown value type", head + Bin().Str("P").Byte(0x40).b, 19, "unknown value type 64"},
        {"unsigned 64-bit integer in a Delphi form", head + Bin().Str("P").Byte(22).b, 19, "unknown value type 22"},
        {"negative length", head + Bin().Str("P").Byte(12).Le<qint32>(-1).b, 20, "negative length -1"},
        {"string longer than the data", head + Bin().Str("P").Byte(12).Le<qint32>(100).Raw("abc").b, 24,
         "the data ends unexpectedly"},
        {"collection item without its list", head + Bin().Str("P").Byte(14).Byte(6).b, 20,
         "a collection item does not start with a list"},
        {"child position that is no integer", Bin().Raw("TPF0").Byte(0xF2).Byte(6).Str("x").b, 5,
         "an integer was expected"},
        {"nested too deeply", nested(32), 19 + 32, "objects, lists or collections are nested too deeply"},
    };
    for (const ErrorCase& c : cases) {
        try {
            // The dialect is given explicitly because type 22 is an error in Delphi forms but
            // valid in Lazarus ones.
            BinaryFormToText(c.data, QStringLiteral("/p/Form1.dfm"), TFormDialect::Delphi);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EBinaryFormError& e) {
            EXPECT_EQ(e.Offset(), c.offset) << c.what;
            EXPECT_EQ(e.FileName(), "/p/Form1.dfm") << c.what;
            EXPECT_EQ(e.Message(), QStringLiteral("Error in binary form /p/Form1.dfm at byte offset %1: %2")
                                       .arg(c.offset)
                                       .arg(QLatin1String(c.reason)))
                << c.what;
        }
    }
}

TEST(BinaryFormTest, EveryTruncationOfARealFormIsAnError) {
    const QByteArray full = ReadBytes(FixturePath(QStringLiteral("forms/bar_chart.res")));
    // Goes through every length from 0 up to one byte less than the full file, so even the loss of
    // the last byte has to be noticed.
    for (qsizetype size = 0; size < full.size(); ++size) {
        // A copy of exactly this size, so nothing beyond it is there to read.
        const QByteArray part(full.constData(), size);
        try {
            BinaryFormToText(part, QStringLiteral("cut.dfm"));
            ADD_FAILURE() << "no error at size " << size;
        } catch (const EBinaryFormError& e) {
            // An offset equal to the size is allowed, since that is where the first missing byte
            // would be; a larger one would point outside the data.
            EXPECT_LE(e.Offset(), size);
        }
    }
}

}  // namespace
