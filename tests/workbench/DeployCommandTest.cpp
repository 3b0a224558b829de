// SPDX-License-Identifier: MIT
// Compiling and copying MO files: the translation untouched, the MO file read back, when the compiler runs, single and multiple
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
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;
using testsupport::ObstacleRefusal;
using testsupport::ObstacleStands;
using testsupport::PlaceObstacle;
using testsupport::TObstacle;

// Exercises StripUtf8Bom, DeployLanguages and CompileToMo on real files in temporary folders, then
// compares the files, the counts and the recorded messages. The Deploy fixture prepares a German
// translation that compiles, a French one that msgfmt refuses, and an empty target folder. A
// TRecordingIo is passed for both output arguments and keeps lines, statuses and errors apart. The
// fixture's tests need a real msgfmt and are skipped without one, while the CompileToMo test hides
// it on purpose.
const QByteArray kPo =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n";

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

// Only a MO file newer than its translation that reads whole is shipped as it is; a cut one is
// compiled again (and here fails to compile), so it never reaches the executables.
TEST_F(Deploy, ACurrentCompiledFileIsCopiedWithoutCompilingUnlessItCannotBeRead) {
    const QString mo = dir.filePath(QStringLiteral("languages/fr/default.mo"));
    const QString whole = dir.filePath(QStringLiteral("whole.mo"));
    ASSERT_EQ(QProcess::execute(platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()), {de, QStringLiteral("-o"), whole}), 0);
    const QByteArray compiled = ReadBytes(whole);
    struct Case {
        const char* title;
        QByteArray mo;
        bool copied;
    };
    const Case cases[] = {
        {"whole", compiled, true},
        {"cut", compiled.left(compiled.size() - 5), false},
        {"not a catalogue", "not compiled from this", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        failures.clear();
        WriteBytes(mo, c.mo);
        SetFileDateTime(mo, GetFileDateTime(fr).addSecs(10), false);
        TRecordingIo io;
        const TDeployCounts n = DeployLanguages({{QStringLiteral("fr"), fr}}, {target, false}, env, io, io);
        EXPECT_EQ(n.Copies, c.copied ? 1 : 0);
        EXPECT_EQ(failures.isEmpty(), c.copied);
        EXPECT_EQ(QFile::exists(target + QStringLiteral("/locale/fr/LC_MESSAGES/default.mo")), c.copied);
        EXPECT_EQ(ReadBytes(mo), c.mo);
    }
}

// A MO file counts as current only when it was written after its translation, to the nanosecond: a
// translation changed in the same instant as the compile (the same second on a file system that
// keeps no more) or a fraction of a millisecond after it is compiled again, never shipped stale.
TEST_F(Deploy, OnlyAMoFileWrittenAfterItsTranslationIsShippedAsItIs) {
    const QString mo = dir.filePath(QStringLiteral("languages/de/default.mo"));
    const QString older = dir.filePath(QStringLiteral("older.po"));
    WriteBytes(older, QByteArray(kPo).replace("Öffnen", "Alt"));
    const QString msgfmt = platform::FindConsoleTool(QStringLiteral("msgfmt"), QString());
    struct Case {
        const char* title;
        long long moAfterPo;  // nanoseconds the MO file's time is after the translation's
        bool compiled;
    };
    const Case cases[] = {
        {"the same instant", 0, true},
        {"half a millisecond before the translation", -500000, true},
        {"a nanosecond after", 1, false},
        {"ten seconds after", 10'000'000'000LL, false},
    };
    const auto at = [](long long ns) { return timespec{time_t(ns / 1000000000), long(ns % 1000000000)}; };
    const long long po = 1700000000'600000000LL;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A catalogue of an earlier version of the translation: it says "Alt".
        ASSERT_EQ(QProcess::execute(msgfmt, {older, QStringLiteral("-o"), mo}), 0);
        const timespec poTimes[2] = {{0, UTIME_OMIT}, at(po)};
        const timespec moTimes[2] = {{0, UTIME_OMIT}, at(po + c.moAfterPo)};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(de).constData(), poTimes, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(mo).constData(), moTimes, 0), 0);
        TRecordingIo io;
        const TDeployCounts n = DeployLanguages({{QStringLiteral("de"), de}}, {target, false}, env, io, io);
        EXPECT_EQ(n.Copies, 1);
        EXPECT_EQ(io.Lines.contains(QStringLiteral("Compiled to MO file: ") + mo), c.compiled) << io.Lines.join(u'\n').toStdString();
        TMoFile shipped;
        shipped.LoadFromFile(target + QStringLiteral("/locale/de/LC_MESSAGES/default.mo"));
        EXPECT_EQ(shipped.Translate(QStringLiteral("Open")), c.compiled ? QStringLiteral("Öffnen") : QStringLiteral("Alt"));
    }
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

// A deployed MO file without any write bit, or a FIFO in its place, is not replaced, root or not:
// the copy counts as an error and says why.
TEST_F(Deploy, ACopyOntoAReadOnlyFileOrAFifoIsRefused) {
    const QString dest = target + QStringLiteral("/locale/de/LC_MESSAGES/default.mo");
    QDir().mkpath(QFileInfo(dest).path());
    for (const TObstacle kind : {TObstacle::NoWriteBit, TObstacle::Fifo}) {
        SCOPED_TRACE(ObstacleRefusal(kind).toStdString());
        PlaceObstacle(kind, dest);
        TRecordingIo io;
        const TDeployCounts n = DeployLanguages({{QStringLiteral("de"), de}}, {target, false}, env, io, io);
        EXPECT_EQ(n.Copies, 0);
        EXPECT_EQ(n.Errors, 1);
        EXPECT_TRUE(io.Lines.join(u'|').contains(dest + ObstacleRefusal(kind))) << io.Lines.join(u'|').toStdString();
        EXPECT_TRUE(ObstacleStands(kind, dest));
    }
}

// A folder whose name is not UTF-8 cannot be reached by name: it is named as such and counted as an
// error, never copied into under the name the walk made of it.
TEST_F(Deploy, AFolderWhoseNameIsNotUtf8IsAnErrorOfTheWalk) {
    const QByteArray odd = QFile::encodeName(target) + "/App\xE9";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    QDir().mkpath(target + QStringLiteral("/App1/locale/de/LC_MESSAGES"));
    TRecordingIo io;
    const TDeployCounts n = DeployLanguages({{QStringLiteral("de"), de}}, {target, true}, env, io, io);
    EXPECT_EQ(n.Copies, 1);
    EXPECT_EQ(n.Errors, 1);
    EXPECT_TRUE(io.Lines.contains(QStringLiteral("  *** ") + target + QStringLiteral("/App\uFFFD is not a valid UTF-8 file name")))
        << io.Lines.join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/App\uFFFD")));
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

// The compile never touches the translation, writes the MO file only once it reads back whole,
// and replaces a link planted at the MO file's name instead of writing through it.
TEST(CompileToMo, TheTranslationStaysAndOnlyAWholeCatalogueReplacesTheMoFile) {
    if (platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    struct Case {
        const char* title;
        QByteArray po;
        const char* cut;  // a compiler that exits 0 after cutting its output to this size (empty: the real one)
        bool linkAtMo;
        bool compiled;
    };
    const QByteArray lf = kPo;
    QByteArray crLf = kPo;
    crLf.replace("\n", "\r\n");
    const Case cases[] = {
        {"byte order mark and LF", "\xEF\xBB\xBF" + lf, "", false, true},
        {"CR LF", crLf, "", false, true},
        {"a link planted at the MO file", lf, "", true, true},
        {"full disk: the compiler cuts its file and exits 0", lf, "100", false, false},
        {"an empty file", lf, "0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir dir;
        const QString po = dir.filePath(QStringLiteral("de.po"));
        const QString mo = dir.filePath(QStringLiteral("de.mo"));
        const QString victim = dir.filePath(QStringLiteral("victim"));
        WriteBytes(po, c.po);
        WriteBytes(mo, "previous");
        TCompileEnv env;
        if (*c.cut) {
            const QString real = platform::FindConsoleTool(QStringLiteral("msgfmt"), QString());
            env.ProgramFolder = dir.filePath(QStringLiteral("bin"));
            QDir().mkpath(env.ProgramFolder);
            const QString tool = env.ProgramFolder + QStringLiteral("/msgfmt");
            WriteBytes(tool, "#!/bin/sh\nfor a; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n\"" + real.toUtf8() +
                                 "\" \"$@\" && truncate -s " + c.cut + " \"$out\"\n");
            QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (c.linkAtMo) {
            QFile::remove(mo);
            WriteBytes(victim, "victim");
            ASSERT_TRUE(QFile::link(victim, mo));
        }
        TRecordingIo io;
        EXPECT_EQ(CompileToMo(po, dir.path(), env, io, io), c.compiled);
        EXPECT_EQ(ReadBytes(po), c.po);
        if (c.compiled) {
            EXPECT_FALSE(QFileInfo(mo).isSymLink());
            TMoFile read;
            read.LoadFromFile(mo);
            EXPECT_EQ(read.Translate(QStringLiteral("Open")), QStringLiteral("Öffnen"));
        } else {
            EXPECT_EQ(ReadBytes(mo), "previous");
            ASSERT_EQ(io.Errors.size(), 1);
            EXPECT_TRUE(io.Errors[0].contains(QLatin1String("wrote a MO file that cannot be read"))) << io.Errors[0].toStdString();
        }
        if (c.linkAtMo) EXPECT_EQ(ReadBytes(victim), "victim");
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty());
    }
}

// A MO file that is no regular file, or has no write bit, is refused before the compiler runs.
TEST(CompileToMo, ADeviceOrAReadOnlyMoFileIsRefused) {
    if (platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("de.po"));
    const QString mo = dir.filePath(QStringLiteral("de.mo"));
    WriteBytes(po, kPo);
    for (const TObstacle kind : {TObstacle::Fifo, TObstacle::NoWriteBit}) {
        SCOPED_TRACE(ObstacleRefusal(kind).toStdString());
        PlaceObstacle(kind, mo);
        TRecordingIo io;
        EXPECT_FALSE(CompileToMo(po, dir.path(), TCompileEnv{}, io, io));
        EXPECT_EQ(io.Errors, QStringList{mo + ObstacleRefusal(kind)});
        EXPECT_TRUE(ObstacleStands(kind, mo));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty());
    }
}

}  // namespace
