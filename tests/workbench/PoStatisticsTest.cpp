// SPDX-License-Identifier: MIT
#include "workbench/PoStatistics.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// Checks the counting behind the statistics against small .po texts, without any dialog. WritePo
// puts a text in the test's temporary directory and returns its path, which goes to ReadStatistics
// together with a TPoEntryList; the resulting numbers then feed StatCountText and StatCharsText.
// The list may be used again, each read replacing what the one before left in it. Files that can't
// be read are reported as an EStatError, whose message the tests compare word for word.
QString WritePo(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
    const QString fileName = dir.filePath(QString::fromUtf8(name));
    testsupport::WriteBytes(fileName, text);
    return fileName;
}

// X-Unknown stands between two known fields, so a reader that let it through would change both the
// number of rows and the position of Language.
const QByteArray kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: demo 1.0\\n\"\n\"X-Unknown: kept out\\n\"\n\"Language: de\\n\"\n\n";

}  // namespace

TEST(PoStatistics, PercentagesRoundHalvesToEven) {
    struct Case { int part, whole, percent; };
    // The first four pairs are exact halves, and they go both ways: 12.5 gives 12 and 62.5 gives
    // 62, but 37.5 gives 38 and 87.5 gives 88. Rounding halves up would fail on 1/8 and 5/8. A
    // whole of 0 gives 0 instead of a division by zero.
    for (const Case& c : {Case{1, 8, 12}, Case{7, 8, 88}, Case{3, 8, 38}, Case{5, 8, 62}, Case{0, 0, 0},
                          Case{3, 3, 100}, Case{1, 3, 33}}) {
        EXPECT_EQ(StatPercent(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
    }
    EXPECT_EQ(StatCountText(1, 8), QStringLiteral("1 (12%)"));
    EXPECT_EQ(StatCountText(7, 8), QStringLiteral("7 (88%)"));
}

TEST(PoStatistics, CountsSkipHeaderAndObsoleteButNotHashHash) {
    QTemporaryDir dir;
    QByteArray text = kHeader;
    // The nine entries that count fall into three groups that don't overlap. Translated are "one"
    // and the empty msgid with the context "title"; fuzzy is "two"; untranslated are "four",
    // "dir", "three", "##note", "file" and the "one" with the context "menu".
    text += "msgid \"one\"\nmsgstr \"eins\"\n\n";
    text += "#, fuzzy\nmsgid \"two\"\nmsgstr \"zwei\"\n\n";           // fuzzy only
    text += "#, fuzzy\nmsgid \"four\"\nmsgstr \"\"\n\n";             // untranslated only
    // msgfmt compiles a plural entry by its first form: without one it is untranslated.
    text += "msgid \"dir\"\nmsgid_plural \"dirs\"\nmsgstr[0] \"\"\nmsgstr[1] \"Ordner\"\n\n";
    text += "msgid \"three\"\nmsgstr \"\"\n\n";
    text += "msgid \"##note\"\nmsgstr \"\"\n\n";                     // counts
    text += "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n\n";  // untranslated plural
    text += "msgctxt \"menu\"\nmsgid \"one\"\nmsgstr \"\"\n\n";       // counts beside "one" itself
    text += "msgctxt \"title\"\nmsgid \"\"\nmsgstr \"Titel\"\n\n";     // not a header: it has a context
    text += "#~ msgctxt \"menu\"\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n";
    TPoEntryList list;
    const QString file = WritePo(dir, "a.po", text);
    const TPoStatistics s = ReadStatistics(list, file);
    // Each entry once, as msgfmt --statistics counts the same file.
    const auto msgfmt = testsupport::Run(QStringLiteral("msgfmt"),
                                         {QStringLiteral("--statistics"), QStringLiteral("-o"), QStringLiteral("/dev/null"), file});
    // msgfmt writes its summary to standard error. The line feed in front ties the match to the
    // start of a line, so that a count such as 12 can't pass for 2.
    EXPECT_TRUE(msgfmt.err.trimmed().endsWith("\n2 translated messages, 1 fuzzy translation, 6 untranslated messages."))
        << msgfmt.err.constData();
    EXPECT_EQ(s.Entries, 9);
    EXPECT_EQ(s.Translated, 2);
    EXPECT_EQ(s.Fuzzy, 1);
    EXPECT_EQ(s.Untranslated, 6);
    // An entry counted under two headings, such as one both fuzzy and empty, would break this sum.
    EXPECT_EQ(s.Translated + s.Fuzzy + s.Untranslated, s.Entries);
    EXPECT_TRUE(s.InComplete());
    // one + two + four + three + ##note + file NUL files + dir NUL dirs + one; contexts are not source text
    EXPECT_EQ(s.IdChars, 3 + 3 + 4 + 5 + 6 + 10 + 8 + 3);
    // In order: "eins", "zwei", the lone separator of "file", the separator and "Ordner" of "dir",
    // and "Titel". The fuzzy "zwei" is included although it doesn't count as translated.
    EXPECT_EQ(s.StrChars, 4 + 4 + 1 + 7 + 5);  // a plural's empty forms leave their NUL separator
    // An ASSERT, since the rows are indexed right below.
    ASSERT_EQ(s.HeaderRows.size(), 2);
    EXPECT_EQ(s.HeaderRows[0].first, QStringLiteral("Project-Id-Version:"));
    EXPECT_EQ(s.HeaderRows[0].second, QStringLiteral("demo 1.0"));
    EXPECT_EQ(s.HeaderRows[1].first, QStringLiteral("Language:"));
    EXPECT_EQ(StatCharsText(s), QStringLiteral("Template = 42\r\nTranslation = 21"));
}

TEST(PoStatistics, CompleteFileAndSecondFileReplacesFirst) {
    QTemporaryDir dir;
    TPoEntryList list;
    const QString first = WritePo(dir, "first.po", kHeader + "msgid \"a\"\nmsgstr \"\"\n\n");
    // Written without a header on purpose: rows or entries left in the list from the first file
    // would show up in the checks below.
    const QString second = WritePo(dir, "second.po", "msgid \"b\"\nmsgstr \"B\"\n");
    EXPECT_TRUE(ReadStatistics(list, first).InComplete());
    const TPoStatistics s = ReadStatistics(list, second);
    EXPECT_FALSE(s.InComplete());
    EXPECT_EQ(s.Entries, 1);
    EXPECT_TRUE(s.HeaderRows.isEmpty());
}

TEST(PoStatistics, HeaderOnlyFileHasNoEntries) {
    QTemporaryDir dir;
    TPoEntryList list;
    const TPoStatistics s = ReadStatistics(list, WritePo(dir, "h.po", kHeader));
    EXPECT_EQ(s.Entries, 0);
    // With no entries the whole is 0, the case that StatPercent answers with 0.
    EXPECT_EQ(StatCountText(s.Translated, s.Entries), QStringLiteral("0 (0%)"));
    EXPECT_FALSE(s.InComplete());
}

TEST(PoStatistics, ErrorsNameTheFileOrLine) {
    QTemporaryDir dir;
    TPoEntryList list;
    const QString missing = dir.filePath(QStringLiteral("missing.po"));
    try {
        ReadStatistics(list, missing);
        // Reached only if nothing was thrown; the same holds for the other FAIL lines in this
        // test.
        FAIL() << "no error for a missing file";
    } catch (const EStatError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("File not found: ") + missing);
    }
    // Read, a FIFO would be waited on: it is refused for what it is, by either reader.
    const QString fifo = dir.filePath(QStringLiteral("fifo.po"));
    // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here.
    // A reader that opened it before looking at its type would hang the test instead of failing
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Covers both overloads: the one that fills a list and the one that hands each entry to a
    // callback.
    for (const bool asList : {true, false}) {
        try {
            if (asList)
                ReadStatistics(list, fifo);
            else
                ReadStatistics(fifo, [](const TPoEntry&) {});
            FAIL() << "no error for a FIFO";
        } catch (const EStatError& e) {
            EXPECT_EQ(e.Message, fifo + QStringLiteral(" is not a regular file")) << asList;
        }
    }
    const QString bad = WritePo(dir, "bad.po", "msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt x\n");
    try {
        ReadStatistics(list, bad);
        FAIL() << "no error for a malformed file";
    } catch (const EStatError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Error in line 4 of file \"%1\": keyword \"x\" unknown").arg(bad));
    }
}
