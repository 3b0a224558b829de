// SPDX-License-Identifier: MIT
// wordmill-cli import end to end: exit statuses, messages and the files left in the folder.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

using testsupport::FixturePath;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Runs the program's import command as a child process and looks at what it prints and leaves in
// the folder. The first test is a table: each round resets the edited file and its backup, sets up
// an obstacle if the row has one, runs the command and compares. The second runs the same command
// under strace, which kills it at a chosen rename, and checks that the edited file is whole after
// each kill. Both tests work on a copy of the fixture in a temporary folder.
testsupport::RunResult Cli(const QStringList& args) {
    return testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args);
}



TEST(GleanerCli, ImportCommand) {
    QTemporaryDir dir;
    const QString edFile = dir.filePath(QStringLiteral("de.po"));
    const QString from = FixturePath(QStringLiteral("import.po"));
    const QString missing = dir.filePath(QStringLiteral("none.po"));
    const QByteArray original = ReadBytes(FixturePath(QStringLiteral("edited.po")));
    QByteArray latin1 = original;
    latin1.replace("msgid \"Only here\"", "msgid \"Caf\xe9\"");

    struct Case {
        const char* what;
        QByteArray edited;
        std::function<void()> prepare;
        QStringList args;
        int exitCode;
        QString expect;  // on stdout for success, else on stderr
        bool saved;
    };
    const QString bak = edFile + QStringLiteral(".bak");
    const Case cases[] = {
        {"imports and saves", original, [] {}, {edFile, from}, 0, QStringLiteral("4 strings imported"), true},
        // "Only here" comes from the second file, what the first has wins.
        {"several files to import from", original, [&] {
             WriteBytes(dir.filePath(QStringLiteral("more.po")),
                        "msgid \"Only here\"\nmsgstr \"Nur hier\"\n\nmsgid \"Open\"\nmsgstr \"Auf\"\n");
         },
         {edFile, from, dir.filePath(QStringLiteral("more.po"))}, 0, QStringLiteral("5 strings imported"), true},
        {"one file only", original, [] {}, {edFile}, 2, QStringLiteral("Usage: wordmill-cli import"), false},
        {"unknown option",
         original,
         [] {},
         {edFile, from, QStringLiteral("--bogus")},
         2,
         QStringLiteral("--bogus"),
         false},
        {"edited file missing",
         original,
         [] {},
         {missing, from},
         1,
         QStringLiteral("File not found: \"%1\"!").arg(missing),
         false},
        {"import file missing",
         original,
         [] {},
         {edFile, missing},
         1,
         QStringLiteral("File not found: \"%1\"!").arg(missing),
         false},
        {"not valid UTF-8", latin1, [] {}, {edFile, from}, 1, QStringLiteral("invalid byte sequence for the charset UTF-8"),
         false},
        {"not valid UTF-8, forced: still refused, as nothing could be written in its place",
         latin1,
         [] {},
         {edFile, from, QStringLiteral("--force")},
         1,
         QStringLiteral("invalid byte sequence for the charset UTF-8"),
         false},
        {"backup in the way",
         original,
         [&] { QDir().mkpath(bak + QStringLiteral("/inside")); },
         {edFile, from},
         1,
         QStringLiteral("Could not rename \"%1\" to \"%2\"").arg(edFile, bak),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(bak).removeRecursively();
        QFile::remove(bak);
        WriteBytes(edFile, c.edited);
        c.prepare();
        const auto r = Cli(QStringList{QStringLiteral("import")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        const QString shown = QString::fromUtf8(c.exitCode == 0 ? r.out : r.err);
        EXPECT_TRUE(shown.contains(c.expect)) << shown.toStdString();
        EXPECT_FALSE(QFileInfo::exists(edFile + QStringLiteral(".tmp")));
        if (c.saved) {
            EXPECT_EQ(ReadBytes(bak), c.edited);
            EXPECT_TRUE(
                ReadBytes(edFile).contains("msgstr \"\xc3\x96"
                                           "ffnen\""));
        } else {
            EXPECT_EQ(ReadBytes(edFile), c.edited);
            EXPECT_FALSE(QFileInfo(bak).isFile());
        }
    }
}

// The import run under strace, which kills it or fails a system call at the Nth rename.
class GleanerCliRenames : public ::testing::Test {
protected:
    void SetUp() override {
        if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
    }
    testsupport::RunResult ImportInjecting(const QString& action, int n) const {
        return testsupport::Run(
            strace, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                     QStringLiteral("inject=rename,renameat,renameat2:%1:when=%2").arg(action).arg(n),
                     testsupport::BinPath(QStringLiteral("wordmill-cli")), QStringLiteral("import"), edFile,
                     FixturePath(QStringLiteral("import.po"))});
    }
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    QTemporaryDir dir;
    const QString edFile = dir.filePath(QStringLiteral("de.po"));
    const QString bak = edFile + QStringLiteral(".bak");
    const QByteArray original = ReadBytes(FixturePath(QStringLiteral("edited.po")));
};

// Killed at any rename, the import leaves the edited file whole under its own name: the old version
// or the new one, never neither; a backup, when there is one, is the old version. The next run
// clears what the killed one left beside the file.
TEST_F(GleanerCliRenames, KilledAtEveryRenameTheEditedFileIsWhole) {
    QByteArray saved;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        WriteBytes(edFile, original);
        QFile::remove(bak);
        ImportInjecting(QStringLiteral("signal=KILL"), n);
        const QByteArray now = ReadBytes(edFile);
        EXPECT_TRUE(now == original || now.contains("msgstr \"\xc3\x96"
                                                      "ffnen\"")) << now.toStdString();
        if (QFileInfo::exists(bak)) {
            EXPECT_EQ(ReadBytes(bak), original);
        }
        // A killed run leaves its temporaries; the next run, finding their process gone, removes them.
        if (n < 3) EXPECT_FALSE(Entries().filter(QStringLiteral(".tmp")).isEmpty());
        if (n == 3) saved = now;
    }
    // Two renames make a save: the third kill came too late to matter.
    EXPECT_NE(saved, original);
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("de.po"), QStringLiteral("de.po.bak")}));
}

// A rename that fails, the one that puts the new version in place or the one that puts the backup
// in place: the import exits 1 and the edited file and the previous backup are both as they were.
TEST_F(GleanerCliRenames, AFailedRenameKeepsTheFileAndThePreviousBackup) {
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        WriteBytes(edFile, original);
        WriteBytes(bak, "previous backup");
        const auto r = ImportInjecting(QStringLiteral("error=EIO"), n);
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_EQ(ReadBytes(edFile), original);
        EXPECT_EQ(ReadBytes(bak), "previous backup");
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("de.po"), QStringLiteral("de.po.bak")}));
    }
}

}  // namespace
