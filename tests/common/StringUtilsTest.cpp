// SPDX-License-Identifier: MIT
#include "common/StringUtils.h"
#include "common/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

namespace {

// Pins down the text helpers by their exact results: fields taken off the front of a string,
// case-blind search, zero padding, printf-like formatting, system error texts, escaping for a
// terminal and the detection of line ends. The field readers take the string by reference and
// shorten it, so the calls on one string depend on their order, and what is left of it is part of
// the result. Each test builds its own strings and shares none with another. The table-driven ones
// print the input of a failing row, which tells it from its neighbours.
TEST(ReadNextStr, EmptyFieldsBetweenDelimitersAreKept) {
    QString s = QStringLiteral("a,,b");
    EXPECT_EQ(ReadNextStr(s, u','), u"a");
    EXPECT_EQ(ReadNextStr(s, u','), u"");
    EXPECT_EQ(ReadNextStr(s, u','), u"b");
    EXPECT_TRUE(s.isEmpty());
    // A used-up string gives the same empty text as an empty field, so a caller that loops has to
    // test the string itself to find the end.
    EXPECT_EQ(ReadNextStr(s, u','), u"");
}

TEST(ReadNextStr, DefaultReplacesOnlyAnEmptyField) {
    QString s = QStringLiteral(";x");
    EXPECT_EQ(ReadNextStr(s, u';', QStringLiteral("def")), u"def");
    EXPECT_EQ(ReadNextStr(s, u';', QStringLiteral("def")), u"x");
    // The string is used up by now, and that counts as an empty field too: the default comes back.
    EXPECT_EQ(ReadNextStr(s, u';', QStringLiteral("def")), u"def");
}

TEST(ReadNextInt, ReadsFieldsAndFallsBackToDefault) {
    QString s = QStringLiteral("12;x;7");
    bool ok = false;
    EXPECT_EQ(ReadNextInt(s, u';', 0, ok), 12);
    EXPECT_TRUE(ok);
    // A field that is no number is still taken off the string. Otherwise the next call would meet
    // "x" again instead of 7.
    EXPECT_EQ(ReadNextInt(s, u';', 0, ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadNextInt(s, u';', 0, ok), 7);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadNextInt(s, u';', -1, ok), -1);
    EXPECT_FALSE(ok);
}

TEST(ReadNextInt, ConversionCases) {
    struct Case {
        const char* line;
        qint64 expected;
        bool ok;
        const char* rest;
    };
    // Blanks around a number are accepted, but not inside it ("1 2"), and neither is a hexadecimal
    // prefix. 8589934592 is 2^33 and needs more than 32 bits; twenty nines exceed qint64 and count
    // as a failure, not as a clipped value. The field is consumed whether or not it converts.
    const Case cases[] = {
        {"  -5,9", -5, true, "9"},
        {"+3", 3, true, ""},
        {"8589934592,", 8589934592LL, true, ""},
        {"7 ,1", 7, true, "1"},
        {"1 2,3", 99, false, "3"},
        {",4", 99, false, "4"},
        {"0x10,", 99, false, ""},
        {"99999999999999999999,", 99, false, ""},
        {"   ", 99, false, ""},
    };
    for (const Case& c : cases) {
        QString s = QString::fromUtf8(c.line);
        // Starts as the opposite of the expected value, so a reader that leaves ok unwritten fails
        // in either case.
        bool ok = !c.ok;
        EXPECT_EQ(ReadNextInt(s, u',', 99, ok), c.expected) << c.line;
        EXPECT_EQ(ok, c.ok) << c.line;
        EXPECT_EQ(s, QString::fromUtf8(c.rest)) << c.line;
    }
}

TEST(ReadNextQuotedStr, Cases) {
    struct Case {
        const char* line;
        const char* field;
        const char* rest;
    };
    // Leading blanks go in both kinds of field. Trailing blanks stay in an unquoted one ("plain ")
    // but are dropped between a closing quote and the delimiter. A doubled quote stands for one,
    // and text right after a closing quote joins the field with that quote kept: "a"b gives a"b.
    const Case cases[] = {
        {"\"a, b\",x", "a, b", "x"},
        {"\"\",next", "", "next"},
        {"  plain ,x", "plain ", "x"},
        {"\"say \"\"hi\"\"\",z", "say \"hi\"", "z"},
        {"\"abc\"   ,r", "abc", "r"},
        {"\"open, to the end", "open, to the end", ""},
        {"\"a\"b,c", "a\"b", "c"},
        {"", "", ""},
        {"\"x\"", "x", ""},
    };
    for (const Case& c : cases) {
        QString s = QString::fromUtf8(c.line);
        EXPECT_EQ(ReadNextQuotedStr(s, u',', u'"'), QString::fromUtf8(c.field)) << c.line;
        EXPECT_EQ(s, QString::fromUtf8(c.rest)) << c.line;
    }
}

TEST(TextPos, IgnoresCaseAndCountsFromOne) {
    EXPECT_EQ(TextPos(QStringLiteral("b"), QStringLiteral("ABC")), 2);
    EXPECT_EQ(TextPos(QStringLiteral("ä"), QStringLiteral("xÄ")), 2);
    EXPECT_EQ(TextPos(QStringLiteral("x"), QStringLiteral("abc")), 0);
    // An empty search text counts as not found, unlike QString::indexOf, which would find it at
    // the very start.
    EXPECT_EQ(TextPos(QString(), QStringLiteral("abc")), 0);
}

TEST(ReplaceChar, ReplacesEveryOccurrence) {
    EXPECT_EQ(ReplaceChar(QStringLiteral("a\"b\"c"), u'"', u'#'), u"a#b#c");
}

TEST(ZStrInt, PadsTheMagnitude) {
    EXPECT_EQ(ZStrInt(5, 3), u"005");
    // The width counts digits without the sign, so the result is four characters long.
    EXPECT_EQ(ZStrInt(-5, 3), u"-005");
    EXPECT_EQ(ZStrInt(1234, 2), u"1234");
    // The magnitude of this value is one more than qint64 can hold, so negating it as a qint64
    // would overflow.
    EXPECT_EQ(ZStrInt(std::numeric_limits<qint64>::min(), 1), u"-9223372036854775808");
}

TEST(SafeFormat, FormatsAndReportsMismatches) {
    EXPECT_EQ(SafeFormat(QStringLiteral("%s has %d"), {"po", 3}), u"po has 3");
    EXPECT_EQ(SafeFormat(QStringLiteral(" (0x%.8x)"), {2}), u" (0x00000002)");
    // The argument is shown as 32 bits: eight digits, not the sixteen of a 64-bit -1.
    EXPECT_EQ(SafeFormat(QStringLiteral("%.8x"), {-1}), u"FFFFFFFF");
    // A wrong type or a missing argument yields a readable text with the format in it; the caller
    // gets no exception.
    EXPECT_EQ(SafeFormat(QStringLiteral("%d"), {"text"}), u"Format error: %d");
    EXPECT_EQ(SafeFormat(QStringLiteral("%s %s"), {"one"}), u"Format error: %s %s");
}

TEST(SystemErrorText, SystemTextWithCodeOrFallback) {
    EXPECT_EQ(SystemErrorText(ENOENT), u"No such file or directory (0x00000002)");
    EXPECT_EQ(SystemErrorText(ENOSPC), u"No space left on device (0x0000001C)");
    // The system has no text for this number, so the code alone is shown, in the same eight
    // hexadecimal digits: 100000 is 0x186A0.
    EXPECT_EQ(SystemErrorText(100000), u"Error code = 0x000186A0");
}

TEST(TerminalSafe, ControlCharactersAreShownNotSent) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("plain text, tab\tand line\nend"), QStringLiteral("plain text, tab\tand line\nend")},
        {QStringLiteral("\x1b]0;owned\x07title"), QStringLiteral("\\x1B]0;owned\\x07title")},
        {QStringLiteral("\x1b[2J\rback"), QStringLiteral("\\x1B[2J\\x0Dback")},
        {QString(QChar(0x9B)) + QStringLiteral("31m") + QChar(0x7F), QStringLiteral("\\u009B31m\\u007F")},
        {QStringLiteral("caf\u00e9 \\n stays"), QStringLiteral("caf\u00e9 \\n stays")},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.in), c.out) << c.in.toStdString();
}

}  // namespace

TEST(LineEndOf, TheFirstLineDecides) {
    struct Case {
        QByteArray bytes;
        QByteArray expected;
    };
    // The first line feed decides, together with a carriage return directly before it; later lines
    // don't count. A carriage return on its own is no line end, so "a\rb" gives the fallback just
    // as empty input does.
    const Case cases[] = {
        {"a\r\nb\n", "\r\n"}, {"a\nb\r\n", "\n"}, {"\n", "\n"}, {"\r\n", "\r\n"},
        {"no line end", "<fallback>"}, {"", "<fallback>"}, {"a\rb", "<fallback>"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineEndOf(c.bytes, "<fallback>"), c.expected) << c.bytes.toStdString();
}
