// SPDX-License-Identifier: MIT
// wordmill-cli embed: the same command behind flags, its output and exit statuses.
#include "EmbedFolderTest.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

// Runs the command-line program as a child process on the fixture's folder and judges it from
// outside, by exit status, the two output streams and the tables found in the executables
// afterwards. The tests share the two programs on disk, and a program that already carries a table
// is refused. A run that expects success therefore needs freshly restored executables.
class EmbedCli : public EmbedFolderTest {
protected:
    // Runs in the temporary folder, so a relative argument such as "bin" or "bin/tool.dll" names
    // the fixture's files and messages repeat the short name as it was typed.
    testsupport::RunResult Cli(QStringList args) {
        args.prepend(QStringLiteral("embed"));
        return testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args, tmp.path());
    }
};

TEST_F(EmbedCli, EmbedsIntoTheOfferedOrTheNamedExecutables) {
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QByteArray out, err;  // what the output contains
        QStringList app, tool;
    };
    const Case cases[] = {
        {"every program of the folder",
         {QStringLiteral("bin")},
         0,
         "Embedding translation in app.exe\nEmbedding translation in tool.dll\n2 files processed\n",
         "",
         {kDe, kFr},
         {kDe, kFr}},
        {"one named program, one translation",
         {QStringLiteral("bin"), QStringLiteral("app.exe"), QStringLiteral("--only"),
          QStringLiteral("locale/fr/LC_MESSAGES/default.mo")},
         0,
         "Embedding translation in app.exe\n1 file processed\n",
         "",
         {kFr},
         {}},
        {"a program named by its path",
         {QStringLiteral("bin"), QStringLiteral("bin/tool.dll")},
         0,
         "Embedding translation in bin/tool.dll\n1 file processed\n",
         "",
         {},
         {kDe, kFr}},
        {"a program that is not there",
         {QStringLiteral("bin"), QStringLiteral("app.exe"), QStringLiteral("nothing.exe")},
         1,
         "Embedding translation in nothing.exe\n",
         "  *** Error on embedding translations:\n  Cannot open file",
         {kDe, kFr},
         {}},
        {"an unknown translation touches nothing",
         {QStringLiteral("bin"), QStringLiteral("--only"),
          kDe + QStringLiteral(",locale\\it\\LC_MESSAGES\\default.mo")},
         1,
         "No files processed\n",
         "No translation \"locale\\it\\LC_MESSAGES\\default.mo\" below \"bin\"",
         {},
         {}},
        {"a folder that is not there",
         {QStringLiteral("nowhere")},
         1,
         "",
         "Folder for executables not found: nowhere",
         {},
         {}},
        {"no folder", {}, 2, "", "", {}, {}},
        {"an empty --only",
         {QStringLiteral("bin"), QStringLiteral("--only"), QStringLiteral("")},
         2,
         "",
         "",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreExecutables();
        const auto r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.out)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_EQ(Embedded("app.exe"), c.app);
        EXPECT_EQ(Embedded("tool.dll"), c.tool);
    }
}

// A catalogue that does not read whole is named with the reason, and no executable is touched;
// one left out by --only does not stand in the way.
TEST_F(EmbedCli, ACatalogueThatCannotBeReadIsNotEmbedded) {
    const QString fr = folder + QStringLiteral("/locale/fr/LC_MESSAGES/default.mo");
    const QByteArray whole = testsupport::ReadBytes(fr);
    testsupport::WriteBytes(fr, whole.first(whole.size() - 10));
    const auto r = Cli({folder});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("  *** Error on embedding translations:\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("  Catalogue \"%1\" is damaged").arg(fr).toUtf8())) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("No files processed\n")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Embedding translation in")) << r.out.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(Exe("app.exe")), original);
    EXPECT_EQ(testsupport::ReadBytes(Exe("tool.dll")), original);

    const auto onlyDe = Cli({folder, QStringLiteral("--only"), kDe});
    EXPECT_EQ(onlyDe.exitCode, 0) << onlyDe.err.toStdString();
    EXPECT_EQ(Embedded("app.exe"), QStringList{kDe});
}

TEST_F(EmbedCli, FailsWhenAnExecutableFailsOrNoneIsThere) {
    ASSERT_EQ(Cli({folder}).exitCode, 0);
    const auto again = Cli({folder});
    EXPECT_EQ(again.exitCode, 1);
    // Failures go to stderr, the progress and the status line to stdout.
    EXPECT_TRUE(again.err.contains("This file has already been modified.")) << again.err.toStdString();
    EXPECT_FALSE(again.out.contains("***")) << again.out.toStdString();
    // The status line must come last on stdout, after the progress lines.
    EXPECT_TRUE(again.out.endsWith("No files processed\n")) << again.out.toStdString();

    // The catalogues stay in place, so the next error can come from the lack of programs alone.
    ASSERT_TRUE(QFile::remove(Exe("app.exe")) && QFile::remove(Exe("tool.dll")));
    const auto none = Cli({folder});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("No executables found")) << none.err.toStdString();
}

// An executable without any write bit is not replaced, root or not, and stays as it was.
TEST_F(EmbedCli, AnExecutableWithoutWriteBitsIsRefused) {
    const QString exe = Exe("app.exe");
    const QByteArray before = testsupport::ReadBytes(exe);
    ASSERT_TRUE(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther));
    const auto r = Cli({folder, exe});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains((exe + QStringLiteral(" is read-only; nothing was written")).toUtf8())) << r.err.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(exe), before);
    EXPECT_EQ(QFileInfo(exe).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
}

}  // namespace
