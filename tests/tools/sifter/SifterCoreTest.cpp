// SPDX-License-Identifier: MIT
// Sifter without a window: how the script is read, which messages are taken, the unit written.
#include "RecordingIo.h"
#include "TestSupport.h"
#include "tools/sifter/IssScript.h"
#include "tools/sifter/IssTools.h"
#include "tools/sifter/SifterCore.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// These tests follow a setup script from raw bytes to a Pascal unit. DecodeIssText turns the bytes
// into text, TIssScript splits it into sections and values, LanguageMessages picks one language's
// messages and PascalUnitText writes them as resourcestrings. Those steps, the file names and the
// command line are tested on values in memory; the SifterRun tests then put the whole chain to
// work through ExtractMessages on files in a temporary folder. There a TRecordingIo collects the
// statuses and errors, and the bytes and the time of the unit show whether it was written.
QStringList Lines(const QList<TIssMessage>& messages) {
    QStringList lines;
    for (const TIssMessage& m : messages) lines << m.Name + u'=' + m.Text;
    return lines;
}

// The same two-line script is given in five encodings and must read the same. The line ends differ
// as well, so CR LF, LF and a lone CR are all covered.
TEST(IssScript, DecodesByByteOrderMarkElseUtf8ElseAnsi) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QString expected = QStringLiteral("Größe");
    // The length is passed because the text is full of zero bytes, at the first of which a plain C
    // string would end. It is 2 bytes of mark and 14 characters of 2 bytes each, so 30.
    const QByteArray utf16le("\xFF\xFE\x5B\0C\0]\0\n\0d\0e\0.\0X\0=\0G\0r\0\xF6\0\xDF\0e\0", 30);
    const QByteArray utf16be("\xFE\xFF\0[\0C\0]\0\n\0d\0e\0.\0X\0=\0G\0r\0\xF6\0\xDF\0e", 30);
    // The literals are cut before the final e because a hex escape takes in all hex digits that
    // follow, and e is one. In the last case F6 DF is not valid UTF-8, which is what sends the
    // decoder on to ANSI.
    const Case cases[] = {
        {"UTF-8 with mark",
         "\xEF\xBB\xBF[C]\r\nde.X=Gr\xC3\xB6\xC3\x9F"
         "e"},
        {"UTF-16 LE", utf16le},
        {"UTF-16 BE", utf16be},
        {"UTF-8 without mark",
         "[C]\nde.X=Gr\xC3\xB6\xC3\x9F"
         "e"},
        {"ANSI without mark",
         "[C]\rde.X=Gr\xF6\xDF"
         "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIssScript script;
        script.Parse(DecodeIssText(c.bytes));
        // The script has [C] and de.X; asking for c and DE.x also checks that letter case does not
        // matter in either name.
        EXPECT_EQ(script.ReadString(QStringLiteral("c"), QStringLiteral("DE.x"), QString()), expected);
    }
}

TEST(IssScript, SectionsNamesAndValues) {
    TIssScript script;
    script.Parse(
        QStringLiteral("before=1\n"
                       "[Setup]\nAppName=x\n"
                       "[ CustomMessages ]\n"
                       "  de.A =  eins  \n"
                       "; de.X=comment\n"
                       "no value here\n"
                       "\n"
                       "de.A=zwei\n"
                       "[setup]\n[CUSTOMMESSAGES]\n"
                       "de.B=a=b\n"
                       "[Broken\n"
                       "de.C=3\n"));
    // The line before the first header belongs to no section, and its key must not be taken for
    // one.
    EXPECT_FALSE(script.SectionExists(QStringLiteral("before")));
    // The list keeps the order of the script and repeated names. The comment, the blank line and
    // the line without an equals sign add nothing to it.
    EXPECT_EQ(script.ReadSection(QStringLiteral("customMessages")),
              (QStringList{QStringLiteral("de.A"), QStringLiteral("de.A"), QStringLiteral("de.B"),
                           QStringLiteral("de.C")}))
        << "a repeated section continues the first, a line without its ] belongs to the section it stands in";
    // Of the two values of de.A the first one counts, with the blanks around name and value
    // removed.
    EXPECT_EQ(script.ReadString(QStringLiteral("CustomMessages"), QStringLiteral("de.a"), QString()),
              QStringLiteral("eins"));
    // The line is split at its first equals sign; the second one is part of the value.
    EXPECT_EQ(script.ReadString(QStringLiteral("CustomMessages"), QStringLiteral("de.B"), QString()),
              QStringLiteral("a=b"));
    EXPECT_EQ(script.Values(QStringLiteral("CustomMessages")).value(3).Line, 14);
}

// The prefix is compared without regard to case and must be followed directly by the dot, so d
// does not match de.A. It is not trimmed, so "de " finds nothing, and Description has no dot at
// all. A name given twice appears twice, each time with the first value: de.A=again comes out as
// A=1.
TEST(SifterCore, MessagesOfOneLanguage) {
    const QString script = QStringLiteral(
        "[Setup]\nde.Y=outside\n"
        "[CustomMessages]\n"
        "de.A=1\nen.A=one\nDE.B=2\n"
        ";de.X=1\n"
        "Description=Beschreibung\n"
        "de.Quote=Max' Programme\n"
        "de.A=again\n"
        "de.=no name\n");
    struct Case {
        QString prefix;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral("DE"),
         {QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("Quote=Max' Programme"),
          QStringLiteral("A=1"), QStringLiteral("=no name")}},
        {QStringLiteral("en"), {QStringLiteral("A=one")}},
        {QStringLiteral("de "), {}},
        {QStringLiteral("d"), {}},
        {QStringLiteral("Description"), {}},
    };
    TIssScript parsed;
    parsed.Parse(script);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_EQ(Lines(LanguageMessages(parsed, c.prefix)), c.lines);
    }
}

// The whole text is compared, CR LF line ends included. An apostrophe within a message is doubled,
// as a Pascal string needs, and an empty message still gets its line.
TEST(SifterCore, UnitText) {
    EXPECT_EQ(
        PascalUnitText(QStringLiteral("Setup"),
                       {{QStringLiteral("SetupTitle"), QStringLiteral("Einrichtung für Max' Programme")},
                        {QStringLiteral("Empty"), QString()},
                        {QStringLiteral("type"), QStringLiteral("a keyword")}}),
        QStringLiteral("unit Setup;\r\n\r\ninterface\r\n\r\nresourcestring\r\n"
                       "  SetupTitle = 'Einrichtung für Max'' Programme';\r\n"
                       "  Empty = '';\r\n"
                       "  type= 'a keyword';\r\n"
                       "\r\nimplementation\r\nend.\r\n"));
}

// A relative name is resolved against the script's folder and an absolute one is kept, while an
// empty one falls back to the script's name. Whatever extension was given becomes .pas, so
// /other/Msg.inc gives /other/Msg.pas.
TEST(SifterCore, UnitFileNames) {
    struct Case {
        QString pasName, file;
    };
    const Case cases[] = {
        {QStringLiteral("Messages.txt"), QStringLiteral("/p/Messages.pas")},
        {QString(), QStringLiteral("/p/setup.pas")},
        {QStringLiteral("Msg"), QStringLiteral("/p/Msg.pas")},
        {QStringLiteral("sub/Msg.pas"), QStringLiteral("/p/sub/Msg.pas")},
        {QStringLiteral("/other/Msg.inc"), QStringLiteral("/other/Msg.pas")},
    };
    for (const Case& c : cases) EXPECT_EQ(UnitFileName(QStringLiteral("/p/setup.iss"), c.pasName), c.file);
    // Only the last extension is replaced, so the dot inside my.setup survives.
    EXPECT_EQ(DefaultPasName(QStringLiteral("/p/my.setup.iss")), QStringLiteral("my.setup.pas"));
}

TEST(SifterCore, CommandLine) {
    struct Case {
        QStringList args;
        bool hasPrefix;
        QString prefix;
        bool hasOut;
        QString out, file;
    };
    // Options start with / or -, in short or long form and any letter case, and need a colon:
    // /prefix without one is taken as the file. A path such as /srv/setup/a.iss also starts with a
    // slash but is still a file. Options that are not this tool's own are skipped, and /portable
    // is not mistaken for /p. If several files are given the last one counts, so b.iss wins over
    // a.iss.
    const Case cases[] = {
        {{QStringLiteral("/prefix:fr"), QStringLiteral("a.iss")},
         true,
         QStringLiteral("fr"),
         false,
         {},
         QStringLiteral("a.iss")},
        {{QStringLiteral("-P:fr"), QStringLiteral("/OUT:x.txt"), QStringLiteral("/srv/setup/a.iss"),
          QStringLiteral("b.iss")},
         true,
         QStringLiteral("fr"),
         true,
         QStringLiteral("x.txt"),
         QStringLiteral("b.iss")},
        {{QStringLiteral("/lang:de"), QStringLiteral("/portable"), QStringLiteral("-ini:x.ini"),
          QStringLiteral("-unknown"), QStringLiteral("/srv/setup/a.iss")},
         false,
         {},
         false,
         {},
         QStringLiteral("/srv/setup/a.iss")},
        {{QStringLiteral("/prefix"), QStringLiteral("/o:/tmp/u.pas")},
         false,
         {},
         true,
         QStringLiteral("/tmp/u.pas"),
         QStringLiteral("/prefix")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const TIssToolArgs a = ReadIssToolArgs(c.args);
        EXPECT_EQ(a.HasPrefix, c.hasPrefix);
        EXPECT_EQ(a.Prefix, c.prefix);
        EXPECT_EQ(a.HasOut, c.hasOut);
        EXPECT_EQ(a.Out, c.out);
        EXPECT_EQ(a.File, c.file);
    }
}

class SifterRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The script is only named here, not created, so a test can also run without one.
        iss = dir.filePath(QStringLiteral("setup.iss"));
    }
    QTemporaryDir dir;
    QString iss;
    // Collects over the whole test, so a test with several runs looks at the last status or uses a
    // recorder of its own.
    TRecordingIo io;
};

TEST_F(SifterRun, WritesTheUnitInTheCodePageOrElseAsUtf8) {
    struct Case {
        const char* what;
        QByteArray script;
        QByteArray line;  // the message's line of the unit
        bool utf8;
        bool utf8Unit = false;  // asked for
    };
    // In the first case the three bytes of the euro sign become the single byte 80 of
    // Windows-1252. In the second the Omega has no place in the code page, so the whole unit turns
    // to UTF-8, including the ö and ß that would have fitted.
    const Case cases[] = {
        {"code page",
         "[CustomMessages]\nde.T=Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC\n",
         "  T = 'Gr\xF6\xDF"
         "e \x80';",
         false},
        {"a character the code page lacks",
         "[CustomMessages]\nde.T=\xCE\xA9 Gr\xC3\xB6\xC3\x9F"
         "e\n",
         "  T = '\xCE\xA9 Gr\xC3\xB6\xC3\x9F"
         "e';",
         true},
        // The code page holds it, but a project read as UTF-8 would not read it back.
        {"UTF-8 asked for", "[CustomMessages]\nde.T=caf\xC3\xA9\n", "  T = 'caf\xC3\xA9';", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(iss, c.script);
        const TSifterOutcome outcome = ExtractMessages(iss, QStringLiteral("de"), QString(), c.utf8Unit, io, io);
        // All cases write the same setup.pas, and each gives other bytes than the one before; a
        // repeat would count as up to date and not as written. Stopping here also avoids reading
        // the unit of an earlier case.
        ASSERT_TRUE(outcome.Written);
        EXPECT_EQ(outcome.Utf8, c.utf8);
        const QString unit = dir.filePath(QStringLiteral("setup.pas"));
        EXPECT_EQ(outcome.UnitFile, unit);
        const QByteArray bytes = ReadBytes(unit);
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.utf8);
        // With the text on both sides included, the check proves that the message is the only one
        // in the unit.
        EXPECT_TRUE(bytes.contains("resourcestring\r\n" + c.line + "\r\n\r\nimplementation"))
            << bytes.toStdString();
        const QString status = io.Statuses.last();
        // Only the start is compared, because the status goes on to mention UTF-8 when the unit
        // was written that way.
        EXPECT_TRUE(status.startsWith(QStringLiteral("1 string written to \"%1\"").arg(unit)));
        EXPECT_EQ(status.contains(QStringLiteral("UTF-8")), c.utf8) << status.toStdString();
    }
    EXPECT_TRUE(io.Errors.isEmpty());
    // The two files are the script and the unit.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";
}

TEST_F(SifterRun, TheSameUnitAgainIsLeftAloneAndOtherBytesAreWritten) {
    const QString unit = dir.filePath(QStringLiteral("setup.pas"));
    WriteBytes(iss, "[CustomMessages]\nde.T=caf\xC3\xA9\n");
    ASSERT_TRUE(ExtractMessages(iss, QStringLiteral("de"), QString(), false, io, io).Written);
    const QByteArray written = ReadBytes(unit);
    // Far back, so that a rewrite shows in the time without waiting.
    const QDateTime old = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        // setFileTime works on an open file. The block closes it again before the next run gets to
        // the unit.
        QFile file(unit);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // A new recorder, so the list below holds the status of the second run and not that of the
    // first.
    TRecordingIo rec;
    TSifterOutcome outcome = ExtractMessages(iss, QStringLiteral("de"), QString(), false, rec, rec);
    EXPECT_FALSE(outcome.Written);
    EXPECT_TRUE(outcome.UpToDate);
    EXPECT_EQ(ReadBytes(unit), written);
    EXPECT_EQ(QFileInfo(unit).lastModified(), old);
    EXPECT_EQ(rec.Statuses, QStringList{QStringLiteral("\"%1\" is up to date").arg(unit)});
    EXPECT_TRUE(rec.Errors.isEmpty());

    // The same messages in other bytes (UTF-8 asked for) are a change.
    outcome = ExtractMessages(iss, QStringLiteral("de"), QString(), true, rec, rec);
    // The é is one byte, E9, in the code page and two, C3 A9, in UTF-8, so the comparison by bytes
    // finds a difference though the message is the same.
    EXPECT_TRUE(outcome.Written);
    EXPECT_FALSE(outcome.UpToDate);
    EXPECT_TRUE(ReadBytes(unit).startsWith("\xEF\xBB\xBF"));
    EXPECT_NE(QFileInfo(unit).lastModified(), old);
}

TEST_F(SifterRun, NothingFoundOrNothingWrittenLeavesTheUnitAlone) {
    const QString unit = dir.filePath(QStringLiteral("setup.pas"));
    // A unit from earlier, whose content shows at the end of each case whether anything touched
    // it.
    WriteBytes(unit, "old");
    // Each case fills either status or error; the one left empty means that nothing of that kind
    // may be reported.
    struct Case {
        const char* what;
        QByteArray script;  // empty: no script
        QString prefix, pasName;
        QString status, error;
    };
    // A missing script is reported like one without messages, as a status and not as an error. In
    // the last case the missing folder is not created, and the error names the full path of the
    // unit.
    const Case cases[] = {
        {"no script", {}, QStringLiteral("de"), {}, QStringLiteral("No messages found for ID: \"de\""), {}},
        {"no section",
         "[Setup]\nde.A=1\n",
         QStringLiteral("de"),
         {},
         QStringLiteral("No messages found for ID: \"de\""),
         {}},
        {"prefix with a blank",
         "[CustomMessages]\nde.A=1\n",
         QStringLiteral("de "),
         {},
         QStringLiteral("No messages found for ID: \"de \""),
         {}},
        {"folder of the unit missing",
         "[CustomMessages]\nde.A=1\n",
         QStringLiteral("de"),
         QStringLiteral("missing/setup"),
         {},
         dir.filePath(QStringLiteral("missing/setup.pas"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the script of the case before, so that a case without one really runs without,
        // wherever it stands in the list.
        QFile::remove(iss);
        if (!c.script.isEmpty()) WriteBytes(iss, c.script);
        TRecordingIo rec;
        const TSifterOutcome outcome = ExtractMessages(iss, c.prefix, c.pasName, false, rec, rec);
        EXPECT_FALSE(outcome.Written);
        EXPECT_EQ(rec.Statuses, c.status.isEmpty() ? QStringList() : QStringList{c.status});
        if (c.error.isEmpty()) {
            EXPECT_TRUE(rec.Errors.isEmpty());
        } else {
            ASSERT_EQ(rec.Errors.size(), 1);
            EXPECT_TRUE(rec.Errors[0].contains(c.error)) << rec.Errors[0].toStdString();
        }
        // This holds for the last case too: when its own target cannot be written, the run must
        // not fall back to setup.pas beside the script.
        EXPECT_EQ(ReadBytes(unit), "old");
    }
}

}  // namespace
