// The writer: escaping, line splitting, entry layout, whole catalogues, the template header, and
// files that GNU msgfmt accepts.
#include "PoTestUtil.h"
#include "TestSupport.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

using potest::CrLf;
using potest::EntryBytes;

namespace {

const QString kSmiley = QString::fromUtf8("\xf0\x9f\x98\x80");

QByteArray PoStringBytes(const QString& keyword, const QString& text, bool emptyFirst) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WritePoString(buffer, keyword, text, emptyFirst);
    return buffer.data();
}

TPoEntry Entry(const QString& msgId, const QString& msgStr) {
    TPoEntry e;
    e.MsgId = msgId;
    e.MsgStr = msgStr;
    return e;
}

// Runs GNU msgfmt in its checking mode; returns its error output, empty when it accepted the file.
QString MsgfmtComplaints(const QString& fileName) {
    const auto r = testsupport::Run(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"),
                                                               QStringLiteral("/dev/null"), fileName});
    return r.exitCode == 0 ? QString()
                           : QString::fromUtf8(r.err) + QStringLiteral(" (exit %1)").arg(r.exitCode);
}

QString WithoutStamps(QString text) {
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d[+-]\\d{4}"));
    return text.replace(stamp, QStringLiteral("STAMP"));
}

}  // namespace

TEST(PoWriter, FindLineBreakCases) {
    struct Case {
        const char* what;
        QString s;
        int n;
    };
    const QString a69(69, u'a');
    for (const Case& c : {
             Case{"empty", QString(), 0},
             Case{"70 without blanks", QString(70, u'a'), 70},
             Case{"100 without blanks", QString(100, u'a'), 70},
             Case{"50, last blank at 40", QString(39, u'a') + u' ' + QString(10, u'b'), 40},
             Case{"50, last blank at 30", QString(29, u'a') + u' ' + QString(20, u'b'), 50},
             Case{"first LF", QStringLiteral("Line one\nLine two"), 9},
             Case{"LF at 2 defers to the last LF", QStringLiteral("a\nb\nccc"), 4},
             Case{"LF beyond the width", QString(80, u'a') + u'\n', 70},
             Case{"control at the end moves back", a69 + QChar(1) + QString(30, u'b'), 69},
             Case{"only controls", QString(80, QChar(1)), 70},
             Case{"pair cut by the width", a69 + kSmiley + "bb", 69},
             Case{"pair just inside", QString(68, u'a') + kSmiley + "bb", 70},
         }) {
        EXPECT_EQ(FindLineBreak(c.s, 70), c.n) << c.what;
    }
}

TEST(PoWriter, EscapeCases) {
    struct Case {
        QString s;
        const char* escaped;
    };
    const QChar x01(1);
    for (const Case& c : {
             Case{QStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\""},
             Case{QStringLiteral("a\r\nb\tc"), "\"a\\nb\\tc\""},
             Case{QString(x01) + "A", "\"\\x01\\A\""},
             Case{QString(QChar(0x1F)), "\"\\x1F\""},
             Case{QString(QChar(0)) + "A", "\"\\0\\A\""},
             Case{QString(x01) + "n", "\"\\x01\\x6E\""},
             Case{QString(x01) + "t", "\"\\x01\\x74\""},
             Case{QString(x01) + "x", "\"\\x01\\x78\""},
             Case{QString(QChar(0)) + "0", "\"\\0\\x30\""},
             Case{QString(x01) + "nn", "\"\\x01\\x6E\\x6E\""},
             Case{QString(x01) + "\r" + "A", "\"\\x01\\A\""},  // CR leaves the flag as it is
             Case{QString(x01) + "\t" + "A", "\"\\x01\\tA\""},
             Case{QStringLiteral(u"\u00e9"), "\"\u00e9\""},
         }) {
        EXPECT_EQ(EscapePoString(c.s, true), QString::fromUtf8(c.escaped)) << c.escaped;
    }
    EXPECT_EQ(EscapePoString(QStringLiteral("a\"b"), false), QStringLiteral("a\\\"b"));
}

TEST(PoWriter, WrittenStringsReadBackUnchanged) {
    QStringList texts = {
        QString(QChar(1)) + "A" + QChar(2) + "0" + QChar(3) + "n" + QChar(4) + "t" + QChar(5) + "x",
        QString(QChar(0)) + "nx0t",
        QStringLiteral("tab\there \"quoted\" back\\slash\\"),
        QStringLiteral("Line one\nLine two\n\nLine four\n"),
        QString(200, u'a'),
        QStringLiteral("words ").repeated(40),
        QString(150, QChar(1)) + "n",
        QStringLiteral(u"\u00e9\u20ac ").repeated(30),
    };
    for (int pos = 60; pos < 75; ++pos)  // a pair at and around the chunk boundary
        texts << QString(pos, u'a') + kSmiley + QString(pos, u'b') + kSmiley + kSmiley;
    for (int pos = 66; pos < 72; ++pos) texts << QString(pos, u'a') + QChar(1) + "nxt0" + QString(80, u'c');
    for (const QString& text : texts) {
        const QByteArray bytes = PoStringBytes(QStringLiteral("msgid"), text, false);
        const auto entries = potest::ParseLines(QString::fromUtf8(bytes).split(QStringLiteral("\r\n")));
        ASSERT_EQ(entries.size(), 1u) << bytes.constData();
        EXPECT_EQ(entries[0].MsgId, text) << bytes.constData();
        EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar(0xFFFD))) << bytes.constData();
    }
    // Carriage returns are the one thing dropped.
    const QByteArray bytes = PoStringBytes(QStringLiteral("msgid"), QStringLiteral("a\r\nb"), false);
    EXPECT_EQ(bytes, CrLf("msgid \"a\\n\"\n\"b\"\n"));
}

TEST(PoWriter, PoStringLayout) {
    struct Case {
        const char* what;
        QString text;
        bool emptyFirst;
        QByteArray bytes;
    };
    const QByteArray a70(70, 'a');
    for (const Case& c : {
             Case{"70 on one line", QString(70, u'a'), false, "msgid \"" + a70 + "\"\n"},
             Case{"100 as 70 and 30", QString(100, u'a'), false,
                  "msgid \"" + a70 + "\"\n\"" + QByteArray(30, 'a') + "\"\n"},
             Case{"split after the blank at 40", QString(39, u'a') + u' ' + QString(10, u'b'), false,
                  "msgid \"" + QByteArray(39, 'a') + " \"\n\"" + QByteArray(10, 'b') + "\"\n"},
             Case{"blank at 30 stays", QString(29, u'a') + u' ' + QString(20, u'b'), false,
                  "msgid \"" + QByteArray(29, 'a') + " " + QByteArray(20, 'b') + "\"\n"},
             Case{"line feed ends a chunk", QStringLiteral("Line one\nLine two"), false,
                  "msgid \"Line one\\n\"\n\"Line two\"\n"},
             Case{"empty", QString(), false, "msgid \"\"\n"},
             Case{"empty first", QStringLiteral("x"), true, "msgid \"\"\n\"x\"\n"},
         }) {
        EXPECT_EQ(PoStringBytes(QStringLiteral("msgid"), c.text, c.emptyFirst), CrLf(c.bytes)) << c.what;
    }
}

TEST(PoWriter, EntryLayout) {
    const QChar nul(0);
    struct Case {
        const char* what;
        TPoEntry entry;
        bool comments;
        QByteArray bytes;
    };
    TPoEntry commented = Entry(QStringLiteral("a"), QStringLiteral("b"));
    commented.Fuzzy = true;
    commented.AutoCommentList =
        QStringList{"#| msgid \"old\"", "#. extracted", "#: ref:1", "#| msgid_plural \"olds\""};
    commented.UserCommentList = QStringList{"# first", "# second"};
    TPoEntry obsolete = Entry(QStringLiteral("#*1"), QString());
    obsolete.HistCommentList = QStringList{"#~ msgid \"x\"", "#~ msgstr \"y\""};
    obsolete.UserCommentList = QStringList{"# dropped without comments"};
    TPoEntry header = Entry(QString(), QStringLiteral("Project-Id-Version: demo\nLanguage: de\n"));
    for (const Case& c : {
             Case{"comments by class, previous lines after the flag", commented, true,
                  "# first\n# second\n#. extracted\n#: ref:1\n#, fuzzy\n#| msgid \"old\"\n#| msgid_plural "
                  "\"olds\"\n"
                  "msgid \"a\"\nmsgstr \"b\"\n\n"},
             Case{"no comments, flag kept", commented, false, "#, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n\n"},
             Case{"three plural forms",
                  Entry("file" + QString(nul) + "files", QString("a") + nul + "b" + nul + "c"), true,
                  "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[2] "
                  "\"c\"\n\n"},
             Case{"untranslated plural", Entry("file" + QString(nul) + "files", QString()), true,
                  "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"\"\n\n"},
             Case{"obsolete block without comments", obsolete, false, "#~ msgid \"x\"\n#~ msgstr \"y\"\n\n"},
             Case{"header", header, true,
                  "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: demo\\n\"\n\"Language: de\\n\"\n\n"},
         }) {
        EXPECT_EQ(EntryBytes(c.entry, c.comments), CrLf(c.bytes)) << c.what;
    }
}

TEST(PoWriter, TextAndLineHelpers) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTextToStream(buffer, QString());
    WriteTextToStream(buffer, QStringLiteral(u"\u00e9"));
    WriteLineToStream(buffer, QStringLiteral("x"));
    EXPECT_EQ(buffer.data(), QByteArray("\xc3\xa9x\r\n"));
}

TEST(PoWriter, ShortWritesFail) {
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    for (QIODevice* device : {static_cast<QIODevice*>(&readOnly), static_cast<QIODevice*>(&full)}) {
        try {
            Entry(QStringLiteral("a"), QStringLiteral("b")).WriteToStream(*device, true);
            ADD_FAILURE() << "no error";
        } catch (const EPoError& e) {
            EXPECT_EQ(e.Message, "Error when writing to stream.");
        }
    }
    TPoEntryList list;
    TPoEntry e = Entry(QStringLiteral("a"), QStringLiteral("b"));
    list.AddEntry(e);
    try {
        list.SaveToFile(QStringLiteral("/dev/full"), true);
        ADD_FAILURE() << "no error";
    } catch (const EPoError& e) {
        EXPECT_EQ(e.Message, "Error when writing to stream.");
    }
    try {
        list.SaveToFile(QStringLiteral("/nonexistent/out.po"), true);
        ADD_FAILURE() << "no error";
    } catch (const EPoError& e) {
        EXPECT_TRUE(e.Message.startsWith("Cannot create file \"/nonexistent/out.po\". ")) << e.what();
    }
}

TEST(PoWriter, DateStampOffsets) {
    struct Case {
        int offsetSeconds;
        const char* stamp;
    };
    const QDate day(2024, 3, 7);
    const QTime time(9, 5);
    for (const Case& c :
         {Case{3600, "2024-03-07 09:05+0100"}, Case{-5 * 3600, "2024-03-07 09:05-0500"},
          Case{5 * 3600 + 1800, "2024-03-07 09:05+0530"}, Case{-(3 * 3600 + 1800), "2024-03-07 09:05-0330"},
          Case{0, "2024-03-07 09:05+0000"}, Case{13 * 3600 + 45 * 60, "2024-03-07 09:05+1345"}}) {
        EXPECT_EQ(PoDateStamp(QDateTime(day, time, Qt::OffsetFromUTC, c.offsetSeconds)), c.stamp);
    }
    EXPECT_EQ(WithoutStamps(PoDateStamp()), "STAMP");
}

TEST(PoWriter, NewTemplateHeader) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteNewTemplateHeader(buffer, QStringLiteral("Wordmill \"3\""));
    const QString expected =
        QString::fromUtf8(CrLf("# SOME DESCRIPTIVE TITLE.\n"
                               "# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER\n"
                               "# This file is distributed under the same license as the PACKAGE package.\n"
                               "# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.\n"
                               "# \n"
                               "#, fuzzy\n"
                               "msgid \"\"\n"
                               "msgstr \"\"\n"
                               "\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
                               "\"POT-Creation-Date: STAMP\\n\"\n"
                               "\"PO-Revision-Date: STAMP\\n\"\n"
                               "\"Last-Translator: Somebody <EMAIL@ADDRESS>\\n\"\n"
                               "\"MIME-Version: 1.0\\n\"\n"
                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                               "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                               "\"X-Generator: Wordmill \"3\"\\n\"\n"
                               "\n"));
    EXPECT_EQ(WithoutStamps(QString::fromUtf8(buffer.data())), expected);
}

TEST(PoCatalogueFile, SavedCatalogueKeepsOrderCommentsAndPassesMsgfmt) {
    QTemporaryDir dir;
    const QString in = testsupport::FixturePath(QStringLiteral("fixtures/catalogue.po"));
    const QString out = dir.filePath(QStringLiteral("out.po"));
    ASSERT_TRUE(MsgfmtComplaints(in).isEmpty()) << MsgfmtComplaints(in).toStdString();
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(in), 0);
    list.SaveToFile(out, true);
    EXPECT_EQ(MsgfmtComplaints(out), QString());
    const QByteArray first = testsupport::ReadBytes(out);
    EXPECT_EQ(first, testsupport::ReadBytes(
                         testsupport::FixturePath(QStringLiteral("fixtures/catalogue.saved.po"))));
    list.SaveToFile(out, true);
    EXPECT_EQ(testsupport::ReadBytes(out), first);

    // Read back, the written file gives the same entries.
    TPoEntryList again;
    ASSERT_EQ(again.LoadFromFile(out), 0);
    ASSERT_EQ(again.TotalEntries(), list.TotalEntries());
    for (TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) {
        const TPoEntry* r = again.FindEntry(e->MsgId);
        ASSERT_NE(r, nullptr) << e->MsgId.toStdString();
        EXPECT_EQ(r->MsgStr, e->MsgStr);
        EXPECT_EQ(r->Fuzzy, e->Fuzzy);
        EXPECT_EQ(r->UserCommentList, e->UserCommentList);
        EXPECT_EQ(r->IdEntry, e->IdEntry);
    }
}

TEST(PoCatalogueFile, SortedSaveAndEntriesAddedLater) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    testsupport::WriteBytes(name,
                            "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
                            "msgid \"##late\"\nmsgstr \"\"\n\n"
                            "msgid \"b\"\nmsgstr \"\"\n\n"
                            "msgid \"##early\"\nmsgstr \"\"\n\n"
                            "msgid \"a\"\nmsgstr \"\"\n\n");
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(name), 0);
    TPoEntry added;
    added.MsgId = QStringLiteral("0 added");
    list.AddEntry(added);
    auto msgids = [&](bool orgOrder) {
        list.SaveToFile(name, orgOrder);
        QStringList ids;
        for (const QString& line :
             QString::fromUtf8(testsupport::ReadBytes(name)).split(QStringLiteral("\r\n")))
            if (line.startsWith(QStringLiteral("msgid "))) ids << line.mid(6);
        return ids;
    };
    // "##" entries come last in key order either way; added entries follow by their numbers.
    EXPECT_EQ(msgids(true),
              (QStringList{"\"\"", "\"b\"", "\"a\"", "\"0 added\"", "\"##early\"", "\"##late\""}));
    EXPECT_EQ(msgids(false),
              (QStringList{"\"\"", "\"0 added\"", "\"a\"", "\"b\"", "\"##early\"", "\"##late\""}));
}

TEST(PoCatalogueFile, ChangedHeaderIsRebuiltOnSave) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    const QByteArray text =
        "# head\nmsgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"X-Other: kept until rebuilt\\n\"\n"
        "\"Project-Id-Version: demo\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n";
    testsupport::WriteBytes(name, text);
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(name), 0);
    list.SetHeader(hiLanguage, QStringLiteral("de"));
    list.SaveToFile(name, true);
    EXPECT_TRUE(testsupport::ReadBytes(name).contains("X-Other"));
    list.SetHeader(hiLanguage, QStringLiteral("fr"));
    list.SaveToFile(name, true);
    EXPECT_FALSE(list.HdChanged);
    EXPECT_EQ(testsupport::ReadBytes(name),
              CrLf("# head\nmsgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: demo\\n\"\n\"Language: fr\\n\"\n\n"
                   "msgid \"a\"\nmsgstr \"b\"\n\n"));
}

TEST(PoCatalogueFile, TemplateWithEntriesPassesMsgfmt) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("default.po"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    WriteNewTemplateHeader(file, QStringLiteral("Wordmill 3.3"));
    TPoEntry e = Entry(QStringLiteral("Open %s"), QString());
    e.AutoCommentList = QStringList{"#: main.pas:10"};
    e.WriteToStream(file, true);
    e = Entry("One file" + QString(QChar(0)) + "%d files", QString());
    e.WriteToStream(file, true);
    file.close();
    EXPECT_EQ(MsgfmtComplaints(name), QString());
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(name), 0);
    EXPECT_EQ(list.Header(hiXGenerator), "Wordmill 3.3");
    EXPECT_TRUE(list.FindEntry(QString())->Fuzzy);
}
