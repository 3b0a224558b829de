// SPDX-License-Identifier: MIT
// The scanners' text helpers and the ANSI code page.
#include "extract/XGetTextTools.h"
#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

namespace {

// Runs the text helpers and the ANSI code page functions through small tables of inputs and
// expected results; a failing row prints its input. The helper tests work on strings alone and can
// run in any order. The code page tests share process state, the variable WORDMILL_ANSI_CODEPAGE,
// so each sets or clears it before converting anything.
TEST(XGetTextTools, PosOutsideQuotes) {
    struct Case {
        const char* sub;
        const char* s;
        qsizetype pos;
    };
    // Positions count from zero, and -1 means not found. In "'it''s_' _" the doubled quote does
    // not end the literal, so the underscore at 6 is skipped and the one at 9 found. A quote left
    // open hides everything after it.
    const Case cases[] = {{"_", "a := _('x')", 5},  {"_", "s := 'a_b' + _(x)", 13}, {"_", "'_'", -1},
                          {"_", "'it''s_' _", 9},   {"GETTEXT", "X'GETTEXT", -1},   {"_", "", -1},
                          {"AB", "'AB' AB 'AB'", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(PosOutsideQuotes(QString::fromLatin1(c.sub), QString::fromLatin1(c.s)), c.pos) << c.s;
}

TEST(XGetTextTools, SmallPredicates) {
    EXPECT_TRUE(IsPascalIdentifier(QStringLiteral("_a1")));
    EXPECT_TRUE(IsPascalIdentifier(QStringLiteral("SHello")));
    // The last item is a letter outside ASCII in UTF-8, which is refused as well.
    for (const char* no : {"", "1a", "a b", "a.b", "\xC3\xA4"})
        EXPECT_FALSE(IsPascalIdentifier(QString::fromUtf8(no))) << no;
    EXPECT_TRUE(StartsWithLower(QStringLiteral("scan-all"), QStringLiteral("SCAN-ALL text")));
    // A text shorter than the prefix is no match, even if it agrees as far as it goes.
    EXPECT_FALSE(StartsWithLower(QStringLiteral("reset"), QStringLiteral("rese")));
    // The literal is split because "\x01c" would be read as one hex escape. Each control character
    // becomes one blank, so the length stays the same.
    EXPECT_EQ(BlankControlChars(QStringLiteral("a\tb\x01"
                                               "c")),
              QStringLiteral("a b c"));
    EXPECT_EQ(EscapeNulChars(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QStringLiteral("a#0b"));
    // Control characters count as blanks at both ends, while the blank inside stays.
    EXPECT_EQ(TrimBlanks(QStringLiteral("\x01 a b\t")), QStringLiteral("a b"));
}

TEST(XGetTextTools, SplitDelimitedText) {
    struct Case {
        const char* text;
        QStringList items;
    };
    // Commas and blanks both separate, but only commas make empty items: "a,,b" has three items
    // and "a," has two, while the blanks in " a , b " add none.
    const Case cases[] = {{"a,b c", {"a", "b", "c"}},
                          {" a , b ", {"a", "b"}},
                          {"\"my dir\",\"x,y\",z", {"my dir", "x,y", "z"}},
                          {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
                          {"a,,b", {"a", "", "b"}},
                          {"a,", {"a", ""}},
                          {"", {}}};
    for (const Case& c : cases) EXPECT_EQ(SplitDelimitedText(QString::fromLatin1(c.text)), c.items) << c.text;
}

TEST(XGetTextTools, SplitMask) {
    // Runs of blanks and the one at the end must not give an empty mask.
    EXPECT_EQ(SplitMask(QStringLiteral("*.pas  *.dfm\t*.inc ")), (QStringList{"*.pas", "*.dfm", "*.inc"}));
    EXPECT_TRUE(SplitMask(QStringLiteral("   ")).isEmpty());
}

TEST(XGetTextTools, FileMask) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    // Case is ignored, also in a set: "[a-c]" takes "B". The mask must cover the whole name, '?'
    // needs exactly one character and '*' may match nothing.
    const Case cases[] = {{"*.pas", "Unit1.PAS", true},  {"*.pas", "unit1.pp", false},
                          {"*.pas", ".pas", true},       {"u?it.*", "unit.inc", true},
                          {"u?it.*", "uit.inc", false},  {"[a-c]*.rc", "Bx.rc", true},
                          {"[a-c]*.rc", "dx.rc", false}, {"[!a]*", "b", true},
                          {"[!a]*", "a", false},         {"*", "", true},
                          {"*a*b", "xxaxxb", true},      {"*a*b", "xxaxxbc", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TFileMask(QString::fromLatin1(c.mask)).Matches(QString::fromLatin1(c.name)), c.matches)
            << c.mask << " " << c.name;
}

TEST(AnsiCodePage, ChosenByTheEnvironment) {
    struct Case {
        const char* setting;
        int codePage;
        QString decoded;  // of the byte 0x80
    };
    // Byte 0x80 is the euro sign in both 1250 and 1252, so only the number tells those rows apart.
    // Text that is no number and an unknown page fall back to 1252.
    const Case cases[] = {
        {nullptr, 1252, QStringLiteral("\u20AC")},     {"1251", 1251, QStringLiteral("\u0402")},
        {" 1250 ", 1250, QStringLiteral("\u20AC")},    {"437", 437, QStringLiteral("\u00C7")},
        {"no number", 1252, QStringLiteral("\u20AC")}, {"99999", 1252, QStringLiteral("\u20AC")}};
    for (const Case& c : cases) {
        if (c.setting)
            qputenv("WORDMILL_ANSI_CODEPAGE", c.setting);
        else
            qunsetenv("WORDMILL_ANSI_CODEPAGE");
        // One process goes through all the rows, so the setting has to be read again after each
        // change.
        EXPECT_EQ(platform::AnsiCodePage(), c.codePage) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(AnsiBytesToString(QByteArray("\x80")), c.decoded) << (c.setting ? c.setting : "unset");
    }
    qunsetenv("WORDMILL_ANSI_CODEPAGE");
}

TEST(AnsiCodePage, ConversionsBothWays) {
    // The calls below that name no code page rely on the default, 1252.
    qunsetenv("WORDMILL_ANSI_CODEPAGE");
    EXPECT_EQ(platform::DecodeCodePage(QByteArray("caf\xC3\xA9"), 65001), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(platform::DecodeCodePage(QByteArray("caf\xE9"), 1252), QStringLiteral("caf\u00E9"));
    // Two bytes give one character here, so decoding cannot go byte by byte.
    EXPECT_EQ(platform::DecodeCodePage(QByteArray("\x82\xA0"), 932), QStringLiteral("\u3042"));
    // A character the code page lacks becomes '?', the rest is kept.
    EXPECT_EQ(platform::StringToAnsi(QStringLiteral("a\u20ACb\u0416c\U0001F600d")), QByteArray("a\x80"
                                                                                               "b?c?d"));
    // Every byte of Windows-1252 comes back unchanged, the five it leaves undefined included.
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(platform::StringToAnsi(platform::AnsiToString(all)), all);
    EXPECT_EQ(platform::AnsiToString(QByteArray()), QString());
}

}  // namespace
