// SPDX-License-Identifier: MIT
#include "common/History.h"
#include "common/IniFile.h"

#include "TempFolderTest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Checks the history and name-value list helpers, first on lists in memory and then through an INI
// file. AddToHistory puts the newest entry in front and trims the list; SaveHistory stores a list
// as numbered keys, a prefix plus an index from 0, and LoadHistory reads such keys back in order.
// The file tests compare exact bytes or section contents, so key names, line ends and what an
// erase removes are all fixed here.
QStringList L(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* s : items) list << QString::fromUtf8(s);
    return list;
}

TEST(AddToHistory, Cases) {
    struct Case {
        QStringList before;
        const char* add;
        int maxCount;
        QStringList after;
    };
    // Old entries are matched without regard to case: "/Y" takes out "/y" and its own spelling
    // stays. A list already over the limit is cut as well: five entries plus "f" with a limit of 3
    // leave f, a, b.
    const Case cases[] = {
        {L({"a", "b", "c"}), "d", 3, L({"d", "a", "b"})},
        {L({"a", "b"}), "d", 3, L({"d", "a", "b"})},
        {L({"/x/Proj", "/y"}), "/Y", 3, L({"/Y", "/x/Proj"})},
        {L({"a", "b", "c"}), "c", 3, L({"c", "a", "b"})},
        {L({"a", "b"}), "", 3, L({"a", "b"})},
        {L({"a", "b", "c", "d", "e"}), "f", 3, L({"f", "a", "b"})},
    };
    for (const Case& c : cases) {
        QStringList list = c.before;
        AddToHistory(list, QString::fromUtf8(c.add), c.maxCount);
        EXPECT_EQ(list, c.after) << c.add << " into " << c.before.join(u',').toStdString();
    }
}

TEST(NameValueLists, FindByNameAndGetNameAt) {
    const QStringList list = L({"no separator", " Dir = /p ", "dir=/q", "=empty name"});
    // Names are compared trimmed and without regard to case, and the first match wins: " Dir = /p
    // " at 1 comes before "dir=/q" at 2.
    EXPECT_EQ(FindByName(list, QStringLiteral("DIR")), 1);
    // An entry without a separator has no name, so not even its full text finds it.
    EXPECT_EQ(FindByName(list, QStringLiteral("no separator")), -1);
    EXPECT_EQ(FindByName(list, QString()), 3);
    EXPECT_EQ(FindByName(list, QStringLiteral("x")), -1);
    EXPECT_EQ(GetNameAt(list, 1), u"Dir");
    EXPECT_EQ(GetNameAt(list, 0), u"");
    // Indexes outside the list give an empty string, so the -1 of a failed FindByName can be
    // passed on.
    EXPECT_EQ(GetNameAt(list, -1), u"");
    EXPECT_EQ(GetNameAt(list, 4), u"");

    // The language list separates code and name with "-".
    const QStringList languages = L({"de - German", "pt_BR - Portuguese (Brazil)"});
    EXPECT_EQ(FindByName(languages, QStringLiteral("PT_br"), u'-'), 1);
    EXPECT_EQ(GetNameAt(languages, 0, u'-'), u"de");
}

TEST(RemoveEmptyTail, RemovesOnlyTheTail) {
    // The empty entries at 0 and 2 stay, so the entries that remain keep their indexes.
    QStringList list = L({"", "a", "", "b", "", ""});
    RemoveEmptyTail(list);
    EXPECT_EQ(list, L({"", "a", "", "b"}));
    QStringList empty = L({"", ""});
    RemoveEmptyTail(empty);
    EXPECT_TRUE(empty.isEmpty());
}

class HistoryFileTest : public TempFolderTest {
protected:
    QString Name() const { return Path(QStringLiteral("prog.ini")); }
};

TEST_F(HistoryFileTest, SaveWritesAtMostMaxCountKeys) {
    // Without a prefix the keys are named History. The empty entry still gets its key, which keeps
    // "/c" at number 2.
    SaveHistory(Name(), QStringLiteral("Directories"), QString(), true, L({"/a", "", "/c"}), 5, false);
    EXPECT_EQ(ReadBytes(Name()), "[Directories]\r\nHistory0=/a\r\nHistory1=\r\nHistory2=/c\r\n");

    // The erase clears the History keys too, although the prefix is now Dir; the limit of 2 drops
    // "3".
    SaveHistory(Name(), QStringLiteral("Directories"), QStringLiteral("Dir"), true, L({"1", "2", "3"}), 2,
                false);
    EXPECT_EQ(ReadBytes(Name()), "[Directories]\r\nDir0=1\r\nDir1=2\r\n");
}

TEST_F(HistoryFileTest, EraseDecidesWhetherOlderKeysStay) {
    WriteBytes(Name(), "[Files]\nHistory0=old0\nHistory1=old1\nHistory2=old2\nOther=x\n");
    IniFile ini(Name());
    SaveHistory(ini, QStringLiteral("files"), QString(), false, L({"new0"}), 10, false);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Files")),
              L({"History0=new0", "History1=old1", "History2=old2", "Other=x"}));
    // Erasing empties the whole section, so the unrelated key Other goes too.
    SaveHistory(ini, QStringLiteral("files"), QString(), true, L({"new0"}), 10, false);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Files")), L({"History0=new0"}));
    // The open-object form leaves writing the file to the caller.
    EXPECT_EQ(ReadBytes(Name()), "[Files]\nHistory0=old0\nHistory1=old1\nHistory2=old2\nOther=x\n");
}

TEST_F(HistoryFileTest, LoadSkipsEmptyValuesAndStopsAtMaxCount) {
    WriteBytes(Name(), "[Files]\nHistory0=a\nHistory1=\nHistory2=c\nHistory3=d\n[Empty]\n");
    QStringList list = L({"previous"});
    // The limit counts key numbers, not entries found: 0 to 2 are tried, the empty one is skipped,
    // and History3 is not reached.
    LoadHistory(Name(), QStringLiteral("Files"), QString(), false, 3, list);
    EXPECT_EQ(list, L({"a", "c"}));

    list = L({"previous"});
    // A missing section leaves the caller's list alone, so defaults put there beforehand survive;
    // a section without entries clears it.
    LoadHistory(Name(), QStringLiteral("Missing"), QString(), false, 3, list);
    EXPECT_EQ(list, L({"previous"}));

    LoadHistory(Name(), QStringLiteral("Empty"), QString(), false, 3, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(HistoryFileTest, EncodedQuotesRoundTrip) {
    const QStringList list = L({"say \"hi\"", "plain"});
    // The last argument stores double quotes as #; loading needs it set too, to turn them back.
    SaveHistory(Name(), QStringLiteral("Texts"), QString(), true, list, 15, true);
    EXPECT_EQ(ReadBytes(Name()), "[Texts]\r\nHistory0=say #hi#\r\nHistory1=plain\r\n");
    QStringList back;
    LoadHistory(Name(), QStringLiteral("Texts"), QString(), true, 15, back);
    EXPECT_EQ(back, list);
}

}  // namespace
