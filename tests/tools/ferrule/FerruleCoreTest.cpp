// SPDX-License-Identifier: MIT
// Ferrule without a window: which entries become lines, their order, the file names, and how the
// output replaces the previous one.
#include "RecordingIo.h"
#include "TestSupport.h"
#include "common/FileUtils.h"
#include "tools/ferrule/FerruleCore.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Sets FileName's time far back, so that a rewrite shows in it without waiting.
QDateTime AgeFile(const QString& fileName) {
    // The time is given in UTC, so it is the same moment in whatever zone the test runs. It is
    // returned so that the caller can compare it after the next conversion.
    const QDateTime old = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    return old;
}

// The blank line at the end closes the header entry; without it the first entry of a case would
// run into the header.
const char kHeader[] = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// A catalogue as the extraction writes it for a unit's resource strings.
void LoadCatalogue(TPoEntryList& list, const QByteArray& entries) {
    // The folder goes away on return, so the file is there only for loading and the caller works
    // on the filled list.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.po"));
    WriteBytes(file, kHeader + entries);
    EXPECT_EQ(list.LoadFromFile(file), 0);
}

TEST(FerruleCore, WhichEntriesBecomeLinesAndInWhichOrder) {
    struct Case {
        const char* what;
        QByteArray entries;
        QStringList lines;
        int lineBreaks = 0;
    };
    // In the first case the references are 1000, 9 and 100. Compared as text they would come out
    // as 100, 1000, 9; by number the order is Near (9), Mid (100), Far (1000). In the case with
    // two source comments the order of the comments matters: each name goes with the reference
    // that follows it, and once an editor has grouped names and references, only the first pair is
    // left.
    const Case cases[] = {
        {"ordered by line number, not by text",
         "#. Programmer's name for it: Far\n#: u.pas:1000\nmsgid \"a\"\nmsgstr \"A\"\n\n"
         "#. Programmer's name for it: Near\n#: u.pas:9\nmsgid \"b\"\nmsgstr \"B\"\n\n"
         "#. Programmer's name for it: Mid\n#: u.pas:100\nmsgid \"c\"\nmsgstr \"C\"\n",
         {QStringLiteral("de.Near=B"), QStringLiteral("de.Mid=C"), QStringLiteral("de.Far=A")}},
        {"fuzzy and untranslated give an empty value",
         "#. Programmer's name for it: F\n#: u.pas:6\n#, fuzzy\nmsgid \"f\"\nmsgstr \"Eff\"\n\n"
         "#. Programmer's name for it: U\n#: u.pas:7\nmsgid \"u\"\nmsgstr \"\"\n",
         {QStringLiteral("de.F="), QStringLiteral("de.U=")}},
        {"two references on one line are passed over",
         "#. Programmer's name for it: T\n#: u.pas:6 u.pas:8\nmsgid \"t\"\nmsgstr \"T\"\n",
         {}},
        {"a source comment without colon first is passed over",
         "#. just a note\n#. Programmer's name for it: S\n#: u.pas:6\nmsgid \"s\"\nmsgstr \"S\"\n",
         {}},
        {"no comments, no reference, no number",
         "msgid \"n\"\nmsgstr \"N\"\n\n"
         "#. Programmer's name for it: R\nmsgid \"r\"\nmsgstr \"R\"\n\n"
         "#. Programmer's name for it: X\n#: u.pas:x\nmsgid \"x\"\nmsgstr \"X\"\n",
         {}},
        {"the same text found twice gives both lines",
         "#. Programmer's name for it: First\n#: u.pas:6\n#. Programmer's name for it: Second\n#: u.pas:12\n"
         "msgid \"same\"\nmsgstr \"gleich\"\n",
         {QStringLiteral("de.First=gleich"), QStringLiteral("de.Second=gleich")}},
        {"comments sorted by an editor give the first place",
         "#. Programmer's name for it: First\n#. Programmer's name for it: Second\n#: u.pas:6\n#: u.pas:12\n"
         "msgid \"same\"\nmsgstr \"gleich\"\n",
         {QStringLiteral("de.First=gleich")}},
        {"equal number and text ignoring case appear once",
         "#. Programmer's name for it: A\n#: u.pas:6\nmsgid \"one\"\nmsgstr \"X\"\n\n"
         "#. Programmer's name for it: A\n#: u.pas:6\nmsgid \"two\"\nmsgstr \"x\"\n",
         {QStringLiteral("de.A=X")}},
        {"line breaks become the installer's placeholder",
         "#. Programmer's name for it: L\n#: u.pas:6\nmsgid \"l\"\nmsgstr \"eins\\nzwei\\n\"\n",
         {QStringLiteral("de.L=eins%nzwei%n")},
         1},
        {"an obsolete message gives no line",
         "#. Programmer's name for it: Kept\n#: u.pas:6\nmsgid \"k\"\nmsgstr \"K\"\n\n"
         "#. Programmer's name for it: OldMsg\n#: u.pas:9\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n",
         {QStringLiteral("de.Kept=K")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPoEntryList list;
        LoadCatalogue(list, c.entries);
        // Starts at a value no case expects, so IssLines has to set it even when there is nothing
        // to count. The text "eins\nzwei\n" holds two breaks and the expected count is 1, so it is
        // not the single breaks that are counted.
        int lineBreaks = -1;
        EXPECT_EQ(IssLines(list, QStringLiteral("de"), lineBreaks), c.lines);
        EXPECT_EQ(lineBreaks, c.lineBreaks);
    }
}

TEST(FerruleCore, FileNames) {
    struct Case {
        QString outName, outFile;
    };
    // Only a .txt extension, in whatever case, is kept as typed. Another one gets .txt added, so
    // setup.iss becomes setup.iss.txt, and a bare trailing dot is not doubled. A relative name
    // lands beside the PO file, an absolute one stays where it points.
    const Case cases[] = {
        {QStringLiteral("setup"), QStringLiteral("/p/de/setup.txt")},
        {QStringLiteral("setup.TXT"), QStringLiteral("/p/de/setup.TXT")},
        {QStringLiteral("setup.iss"), QStringLiteral("/p/de/setup.iss.txt")},
        {QStringLiteral("setup."), QStringLiteral("/p/de/setup.txt")},
        {QStringLiteral("/out/setup"), QStringLiteral("/out/setup.txt")},
        // no name: the PO file's own, never a hidden ".txt"
        {QString(), QStringLiteral("/p/de/app.txt")},
        {QStringLiteral("  "), QStringLiteral("/p/de/app.txt")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputFileName(QStringLiteral("/p/de/app.po"), c.outName), c.outFile);
    // The backup lies beside the PO file and takes its base name, even when the output goes
    // elsewhere. From the output it takes just the extension with a tilde before it: app and .TXT
    // give app.~TXT.
    EXPECT_EQ(BackupFileName(QStringLiteral("/p/de/app.po"), QStringLiteral("/out/setup.TXT")),
              QStringLiteral("/p/de/app.~TXT"));
    EXPECT_EQ(DefaultOutName(QStringLiteral("/p/de/app.po")), QStringLiteral("app.txt"));
}

TEST(FerruleCore, SwitchingTheLanguageChangesOnlyTheFolderNamedAfterIt) {
    struct Case {
        QString poFile, oldId, newId, result;
    };
    // Only the folder directly holding the PO file counts, and it must match the old language
    // exactly, including case. A "de" higher up, a folder "DE" and an empty old language all leave
    // the path alone. In /de/de.po the folder changes and the file name does not.
    const Case cases[] = {
        {QStringLiteral("/srv/code/de/app.po"), QStringLiteral("de"), QStringLiteral("fr"),
         QStringLiteral("/srv/code/fr/app.po")},
        {QStringLiteral("/srv/de/x/app.po"), QStringLiteral("de"), QStringLiteral("fr"),
         QStringLiteral("/srv/de/x/app.po")},
        {QStringLiteral("/srv/code/DE/app.po"), QStringLiteral("de"), QStringLiteral("fr"),
         QStringLiteral("/srv/code/DE/app.po")},
        {QStringLiteral("/srv/code/de/app.po"), QString(), QStringLiteral("fr"),
         QStringLiteral("/srv/code/de/app.po")},
        {QStringLiteral("/de/de.po"), QStringLiteral("de"), QStringLiteral("pt_BR"),
         QStringLiteral("/pt_BR/de.po")},
    };
    for (const Case& c : cases) EXPECT_EQ(SwitchLanguage(c.poFile, c.oldId, c.newId), c.result);
    // Any language code names the prefix, not only two letters; other folders name none.
    const QStringList codes{"de", "pt_BR", "sr@latin", "fil"};
    for (const QString& code : codes)
        EXPECT_EQ(LanguageOfFile(QStringLiteral("/p/%1/app.po").arg(code)), code);
    for (const char* folder : {"locale", "LC_MESSAGES", "x.y"})
        EXPECT_EQ(LanguageOfFile(QStringLiteral("/p/%1/app.po").arg(QLatin1String(folder))), QString()) << folder;
}

class FerruleRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("de"))));
        po = dir.filePath(QStringLiteral("de/app.po"));
        WriteBytes(po, QByteArray(kHeader) +
                           "#. Programmer's name for it: Title\n#: setup.pas:6\nmsgid \"Setup\"\n"
                           "msgstr \"Einrichtung\"\n");
        out = dir.filePath(QStringLiteral("de/setup.txt"));
        bak = dir.filePath(QStringLiteral("de/app.~txt"));
    }
    // The prefix is passed with blanks around it, while the tests expect lines that start with
    // "de.", so trimming is covered by each conversion. One recorder serves as both log and
    // prompter.
    TFerruleOutcome Convert(TRecordingIo& rec) {
        TPoEntryList list;
        return ConvertPoFile(po, QStringLiteral(" de "), QStringLiteral("setup"), list, rec, rec);
    }
    QTemporaryDir dir;
    QString po, out, bak;
};

TEST_F(FerruleRun, WritesTheLinesAndKeepsThePreviousOutput) {
    // The output starts with the UTF-8 byte order mark and ends its lines with CR LF. The literal
    // is split so that the "de" after the mark is not read as more hex digits of the \xBF escape.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "de.Title=Einrichtung\r\n";
    // A backup is already there, so the run must replace it with "first output" rather than stop
    // at it or keep the older one.
    WriteBytes(bak, "older backup");
    WriteBytes(out, "first output");
    TRecordingIo rec;
    const TFerruleOutcome outcome = Convert(rec);
    EXPECT_TRUE(outcome.Written);
    EXPECT_EQ(ReadBytes(out), expected);
    EXPECT_EQ(ReadBytes(bak), "first output");
    EXPECT_EQ(rec.Statuses, QStringList{QStringLiteral("1 string written to \"%1\"").arg(out)});
    EXPECT_TRUE(rec.Errors.isEmpty());
    // The PO file, the output and the backup: a fourth file would be a leftover of the replacing.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("de"))).entryList(QDir::Files).size(), 3);
}

TEST_F(FerruleRun, TheSameOutputAgainLeavesOutputAndBackupAlone) {
    WriteBytes(out, "first output");
    TRecordingIo first;
    // This run moves "first output" into the backup. If the second run wrote again, the backup
    // would get the converted text and the last different version would be lost.
    ASSERT_TRUE(Convert(first).Written);
    const QByteArray written = ReadBytes(out);
    // Both files get the old time because a rewrite with the same bytes would not show in their
    // contents.
    const QDateTime outTime = AgeFile(out), bakTime = AgeFile(bak);

    TRecordingIo rec;
    const TFerruleOutcome outcome = Convert(rec);
    EXPECT_FALSE(outcome.Written);
    EXPECT_TRUE(outcome.UpToDate);
    EXPECT_EQ(ReadBytes(out), written);
    EXPECT_EQ(ReadBytes(bak), "first output") << "the version before is kept";
    EXPECT_EQ(QFileInfo(out).lastModified(), outTime);
    EXPECT_EQ(QFileInfo(bak).lastModified(), bakTime);
    EXPECT_EQ(rec.Statuses, QStringList{QStringLiteral("\"%1\" is up to date").arg(out)});
    EXPECT_TRUE(rec.Errors.isEmpty());
}

TEST_F(FerruleRun, FailuresReportNoSuccessAndLoseNothing) {
    struct Case {
        const char* what;
        std::function<void()> obstruct;
        QString named;
    };
    const Case cases[] = {
        {"output name is a folder",
         [&] {
             // The file has to go first, since mkpath cannot create a folder where a file stands.
             // The inner folder keeps the obstacle from being empty, so a plain rmdir could not
             // clear it away.
             QFile::remove(out);
             QDir().mkpath(out + QStringLiteral("/inside"));
         },
         out},
        {"output written by another program meanwhile",
         [&] {
             // The hook acts in the middle of the conversion, before the output is replaced. The
             // rename puts another file with the very same bytes at the output's name, so the
             // change can't be noticed by comparing contents, and the check for "previous output"
             // further down still holds.
             AtomicFile::SetBeforeReplaceHook([&](const QString&) {
                 WriteBytes(out + QStringLiteral(".theirs"), "previous output");
                 std::rename(QFile::encodeName(out + QStringLiteral(".theirs")).constData(), QFile::encodeName(out).constData());
             });
         },
         out + QStringLiteral(" was changed by another program meanwhile; nothing was written")},
        {"old backup cannot be deleted", [&] { QDir().mkpath(bak + QStringLiteral("/inside")); }, bak},
        {"PO file missing", [&] { QFile::remove(po); }, po},
        {"PO file malformed", [&] { WriteBytes(po, "msgid \"a\"\nbogus\n"); }, po},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the backup file that an earlier case may have made; a backup that is a folder is
        // removed at the end of the loop.
        QFile::remove(bak);
        // Two of the cases delete or spoil the PO file, so its bytes are taken before obstruct
        // runs and written back at the end for the next case.
        const QByteArray poBytes = ReadBytes(po);
        WriteBytes(out, "previous output");
        c.obstruct();
        TRecordingIo rec;
        EXPECT_FALSE(Convert(rec).Written);
        EXPECT_TRUE(rec.Statuses.isEmpty()) << rec.Statuses.join(u'\n').toStdString();
        ASSERT_EQ(rec.Errors.size(), 1);
        // The hook outlives the conversion; left in place it would replace the output in the
        // following cases too.
        AtomicFile::SetBeforeReplaceHook({});
        EXPECT_TRUE(rec.Errors[0].contains(c.named)) << rec.Errors[0].toStdString();
        if (QFileInfo(out).isDir()) {
            // Refused before anything was touched: the folder is where it was, no backup made.
            EXPECT_TRUE(QFileInfo(out + QStringLiteral("/inside")).isDir());
            EXPECT_FALSE(QFileInfo::exists(bak));
            QDir(out).removeRecursively();
        } else {
            EXPECT_EQ(ReadBytes(out), "previous output");
        }
        // Hidden files are listed as well, so a temporary file whose name starts with a dot is
        // also found.
        EXPECT_TRUE(QDir(QFileInfo(out).path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".tmp")).isEmpty());
        QDir(bak).removeRecursively();
        if (!poBytes.isEmpty()) WriteBytes(po, poBytes);
    }
}

}  // namespace
