// SPDX-License-Identifier: MIT
// Compiling and copying MO files: the byte-order mark, when the compiler runs, single and multiple
// deployment, and the counts and texts of the copy command.
#include "RecordingIo.h"
#include "TestSupport.h"
#include "common/FileUtils.h"
#include "common/MoFile.h"
#include "platform/ExecuteApp.h"
#include "workbench/DeployCommand.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Exercises StripUtf8Bom, DeployLanguages and CompileToMo on real files in temporary folders, then
// compares the files, the counts and the recorded messages. The Deploy fixture prepares a German
// translation that compiles, a French one that msgfmt refuses, and an empty target folder. A
// TRecordingIo is passed for both output arguments and keeps lines, statuses and errors apart. The
// fixture's tests need a real msgfmt and are skipped without one, while the CompileToMo test hides
// it on purpose.
const QByteArray kPo =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n";

TEST(StripUtf8Bom, OnlyAFileWithTheMarkIsRewritten) {
    struct Case {
        const char* title;
        QByteArray before, after;
    };
    // In the first case the lone LF becomes CR LF and the existing CR LF is not doubled; without a
    // mark, LF stays LF. When adding a case, mind that a hex digit directly after \xBF, such as
    // the letter "a", would be read as part of the escape.
    const Case cases[] = {
        {"mark removed, line ends CR LF", "\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"b\"\r\n", "msgid \"a\"\r\nmsgstr \"b\"\r\n"},
        {"no mark: untouched", "msgid \"a\"\nmsgstr \"b\"\n", "msgid \"a\"\nmsgstr \"b\"\n"},
        {"a mark alone", "\xEF\xBB\xBF", ""},
        {"too short for a mark", "\xEF\xBB", "\xEF\xBB"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("x.po"));
        WriteBytes(f, c.before);
        // True is expected in all four cases, so having nothing to strip counts as success.
        EXPECT_TRUE(StripUtf8Bom(f)) << c.title;
        EXPECT_EQ(ReadBytes(f), c.after) << c.title;
    }
}

class Deploy : public ::testing::Test {
protected:
    // Skipping here also skips the test body. The target folder is created because DeployLanguages
    // reports a missing one as an error and processes nothing.
    void SetUp() override {
        if (platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
        de = dir.filePath(QStringLiteral("languages/de/default.po"));
        fr = dir.filePath(QStringLiteral("languages/fr/default.po"));
        QDir().mkpath(dir.filePath(QStringLiteral("languages/de")));
        QDir().mkpath(dir.filePath(QStringLiteral("languages/fr")));
        WriteBytes(de, kPo);
        // Defining "Open" a second time is what makes msgfmt fail, which gives the tests a compile
        // error they can rely on.
        WriteBytes(fr, kPo + "\nmsgid \"Open\"\nmsgstr \"twice\"\n");  // refused by the compiler
        target = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(target);
        // Messages accumulate over a run, whereas compilerOutput holds the output of the latest
        // failure only.
        env.Failed = [this](const QString& message, const QStringList& output) {
            failures << message;
            compilerOutput = output;
        };
    }
    QTemporaryDir dir;
    QString de, fr, target;
    TCompileEnv env;
    QStringList failures, compilerOutput;
};

// The false in {target, false} selects the single deployment. The target starts empty, so
// locale/de/LC_MESSAGES must be created on the way. The MO file is compiled beside its PO file
// first and copied from there.
TEST_F(Deploy, SingleFolderIsCreatedAndTheCompiledFileCopied) {
    TRecordingIo io;
    const TDeployCounts n = DeployLanguages({{QStringLiteral("de"), de}}, {target, false}, env, io, io);
    const QString dest = target + QStringLiteral("/locale/de/LC_MESSAGES/default.mo");
    EXPECT_EQ(n.Processed, 1);
    EXPECT_EQ(n.Copies, 1);
    EXPECT_EQ(io.Lines, QStringList({QStringLiteral("Compiled to MO file: ") + dir.filePath(QStringLiteral("languages/de/default.mo")),
                                     QStringLiteral("Copying MO file ") + dir.filePath(QStringLiteral("languages/de/default.mo")),
                                     QStringLiteral("  ==> ") + dest, QString()}));
    EXPECT_EQ(io.Statuses, QStringList({QStringLiteral("MO file was copied"),
                                        QStringLiteral("1 files processed (1 copies - 0 errors)")}));
    // Reading the copy back shows that it is a working catalogue and not merely a file with the
    // right name.
    TMoFile mo;
    mo.LoadFromFile(dest);
    EXPECT_EQ(mo.Translate(QStringLiteral("Open")), QStringLiteral("Öffnen"));
}

TEST_F(Deploy, ACurrentCompiledFileIsCopiedWithoutCompiling) {
    const QString mo = dir.filePath(QStringLiteral("languages/fr/default.mo"));
    WriteBytes(mo, "not compiled from this");
    // The MO file is dated ten seconds after its PO file, so it counts as current. The French
    // translation cannot be compiled, so an attempt would show up in failures, and the placeholder
    // bytes arriving unchanged confirm that the compiler was not run.
    SetFileDateTime(mo, GetFileDateTime(fr).addSecs(10), false);
    TRecordingIo io;
    const TDeployCounts n = DeployLanguages({{QStringLiteral("fr"), fr}}, {target, false}, env, io, io);
    EXPECT_EQ(n.Copies, 1);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/locale/fr/LC_MESSAGES/default.mo")), "not compiled from this");
}

TEST_F(Deploy, AFailedCompileIsShownWithItsOutputAndTheOthersGoOn) {
    TRecordingIo io;
    // The failing language comes first, so the one copy in the counts can only be the German one,
    // made after the failure.
    const TDeployCounts n = DeployLanguages({{QStringLiteral("fr"), fr}, {QStringLiteral("de"), de}},
                                            {target, false}, env, io, io);
    EXPECT_EQ(io.Statuses.last(), QStringLiteral("2 files processed (1 copies - 0 errors - compiling failed for 1)"));
    // A failed compile is counted in Failed and NotCompiled; Errors stays at 0 here, and in the
    // test with several folders it counts a failed copy.
    EXPECT_EQ(n.Errors, 0);
    EXPECT_EQ(n.Failed, 1);
    EXPECT_EQ(n.NotCompiled, 1);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Compiling to MO file failed:\r\n\""))) << failures[0].toStdString();
    // The compiler's wording is its own, so the test only asks that some output was passed on.
    EXPECT_FALSE(compilerOutput.isEmpty());
    EXPECT_TRUE(io.Lines.contains(QStringLiteral("  *** Error compiling to MO file: ") + fr));
    EXPECT_EQ(io.Statuses[0], QStringLiteral("Copying of MO file failed"));
    // No folder is made for a language that has nothing to copy.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/locale/fr")));
}

TEST_F(Deploy, MultipleFoldersTakeEveryLocaleFolderBelowTheParent) {
    // App1 and App5 match plainly, and App2 matches although its folder is written DE. App3 does
    // not, because oldlocale is not locale. In App4 a folder already bears the name default.mo and
    // blocks the copy. That makes three copies and one error.
    for (const char* d : {"App1/locale/de/LC_MESSAGES", "App2/locale/DE/LC_MESSAGES", "App3/oldlocale/de/LC_MESSAGES",
                          "App4/locale/de/LC_MESSAGES/default.mo", "App5/locale/de/LC_MESSAGES"})
        QDir().mkpath(target + u'/' + QLatin1String(d));
    TRecordingIo io;
    const TDeployCounts n = DeployLanguages({{QStringLiteral("de"), de}}, {target, true}, env, io, io);
    // App4's copy fails (a folder is in the way); the ones after it are still made.
    EXPECT_EQ(n.Copies, 3);
    EXPECT_EQ(n.Errors, 1);
    for (const char* d : {"App1/locale/de", "App2/locale/DE", "App5/locale/de"})
        EXPECT_TRUE(QFile::exists(target + u'/' + QLatin1String(d) + QStringLiteral("/LC_MESSAGES/default.mo"))) << d;
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/App3/oldlocale/de/LC_MESSAGES/default.mo")));
    EXPECT_TRUE(io.Lines.contains(QStringLiteral("  *** Error copying file:      ") + target
                                  + QStringLiteral("/App4/locale/de/LC_MESSAGES/default.mo")));
    // One failed copy is enough for the first status to report failure, even though three others
    // succeeded.
    EXPECT_EQ(io.Statuses, QStringList({QStringLiteral("Copying of MO file failed"),
                                        QStringLiteral("1 files processed (3 copies - 1 errors)")}));
}

TEST_F(Deploy, NoMatchingFolderAndMissingTarget) {
    TRecordingIo io;
    // With true, only existing locale folders are served and none is created. The target is empty
    // here, so there are zero copies, and that is not treated as an error.
    EXPECT_EQ(DeployLanguages({{QStringLiteral("de"), de}}, {target, true}, env, io, io).Copies, 0);
    EXPECT_EQ(io.Statuses, QStringList({QStringLiteral("MO file was copied"),
                                        QStringLiteral("1 files processed (0 copies - 0 errors)")}));
    TRecordingIo missing;
    const QString gone = target + QStringLiteral("/gone");
    // The single deployment creates folders below the target but not the target itself. A missing
    // one ends the run before the first language, leaving one error and a single blank line.
    EXPECT_EQ(DeployLanguages({{QStringLiteral("de"), de}}, {gone, false}, env, missing, missing).Processed, 0);
    EXPECT_EQ(missing.Errors, QStringList{QStringLiteral("Folder for executables not found: ") + gone});
    EXPECT_EQ(missing.Lines, QStringList{QString()});
}

// Stands outside the Deploy fixture, so it also runs on a machine without msgfmt.
TEST(CompileToMo, AMissingCompilerOrTranslationIsSaidAsItIs) {
    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("x.po"));
    // This file is deliberately not written. The compiler is hidden in both cases, yet the
    // expected error names the file, so the check for the translation has to come before the
    // search for msgfmt.
    const QString never = dir.filePath(QStringLiteral("pl/x.po"));
    WriteBytes(po, kPo);
    TCompileEnv env;
    env.ProgramFolder = dir.path();
    const struct {
        QString file;
        QString error;
    } cases[] = {
        {po, QStringLiteral("msgfmt was found neither beside the program (%1) nor on PATH.").arg(dir.path())},
        {never, QStringLiteral("File not found: ") + never},
    };
    for (const auto& c : cases) {
        // No msgfmt anywhere on this PATH.
        const QByteArray path = qgetenv("PATH");
        // The temporary folder serves as PATH and as program folder, and it contains no msgfmt, so
        // both places that are searched come up empty.
        qputenv("PATH", dir.path().toUtf8());
        TRecordingIo io;
        const bool ok = CompileToMo(c.file, dir.path(), env, io, io);
        // Restored right after the call, because the environment belongs to the whole process and
        // later tests look for msgfmt through it.
        qputenv("PATH", path);
        EXPECT_FALSE(ok);
        EXPECT_EQ(io.Errors, QStringList{c.error});
        EXPECT_EQ(io.Lines, QStringList{QStringLiteral("  *** Error compiling to MO file: ") + c.file});
    }
}

}  // namespace
