// SPDX-License-Identifier: MIT
// Resource scripts: the first quoted text of a line, with its escapes and the name before it.
#include "EngineHarness.h"

namespace {

// Scans small resource scripts and checks which entries come out of their lines. A line gives at
// most its first quoted text, with the backslash escapes resolved, and an identifier such as
// IDS_HELLO in front of it becomes a comment ahead of the reference. A text left open ends with
// its line, so it does not swallow the line after it.
TEST(ResourceScanner, StringTableAndControls) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("app.rc"),
                          "#include \"resource.h\"\r\n"
                          "STRINGTABLE\r\n"
                          "BEGIN\r\n"
                          "  IDS_HELLO, \"Hello\\tWorld\"\r\n"
                          "  IDS_QUOTE, \"Say \\\"cheese\\\" \\\\ now\"\r\n"
                          "  IDS_LINES \"one\\r\\ntwo\\f\" , \"second is ignored\"\r\n"
                          "END\r\n"
                          "CAPTION \"About\"\r\n"
                          "  \"no name\"\r\n"
                          "  IDS_NUMBER, \"17\"\r\n"));
    const auto entries = h.Entries();
    // Seven lines hold quoted text, but the #include line and the plain integer "17" give no
    // entry.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].msgid, QStringLiteral("Hello\tWorld"));
    EXPECT_EQ(entries[0].comments, (QStringList{"#. Programmer's name: IDS_HELLO", "#: app.rc:4"}));
    EXPECT_EQ(entries[1].msgid, QStringLiteral("Say \"cheese\" \\ now"));
    EXPECT_EQ(entries[2].msgid, QStringLiteral("one\r\ntwo\f"));
    EXPECT_EQ(entries[2].comments, (QStringList{"#. Programmer's name: IDS_LINES", "#: app.rc:6"}));
    EXPECT_EQ(entries[3].msgid, QStringLiteral("About"));
    EXPECT_EQ(entries[4].msgid, QStringLiteral("no name"));
    EXPECT_EQ(entries[4].comments, QStringList{"#: app.rc:9"});
    EXPECT_TRUE(h.warnings.empty());
}

TEST(ResourceScanner, UnterminatedTextEndsWithTheLine) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("app.rc"), "IDS_A \"open ended\nIDS_B \"next\"\n"));
    // The second text is found only if the quote state starts afresh on each line.
    EXPECT_EQ(h.MsgIds(), (QStringList{"open ended", "next"}));
}

}  // namespace
