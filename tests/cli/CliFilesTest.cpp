// SPDX-License-Identifier: MIT
// wordmill-cli and the files it touches: a FIFO or a device is never read or replaced, a file
// without write bits is never replaced, root or not.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

testsupport::RunResult Cli(const QStringList& args, const QString& workDir = {}) {
    // A reader that waited on a FIFO would hang: ten seconds tell it apart from a refusal.
    return testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args, workDir, 10000);
}

const QByteArray kPo =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "#. Programmer's name for it: A\n#: setup.pas:6\nmsgid \"one\"\nmsgstr \"eins\"\n";

class CliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(Path(QStringLiteral("de")));
        WriteBytes(Path(QStringLiteral("de/app.po")), kPo);
        WriteBytes(Path(QStringLiteral("setup.iss")), "[CustomMessages]\nen.A=one\n");
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("fifo"))).constData(), 0644), 0);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Every reader refuses at once what is not a regular file, naming it and saying so (it is there, not
// missing): a FIFO would be waited on for ever, /dev/zero read until memory runs out.
TEST_F(CliFiles, ReadersRefuseFifosAndDevices) {
    const QString out = Path(QStringLiteral("out.po"));
    const QString po = Path(QStringLiteral("de/app.po"));
    for (const QString& input : {Path(QStringLiteral("fifo")), QStringLiteral("/dev/zero")}) {
        const QList<QStringList> commands = {
            {QStringLiteral("check"), input},
            {QStringLiteral("stats"), input},
            {QStringLiteral("format"), input, QStringLiteral("-o"), out},
            {QStringLiteral("merge"), input, po, QStringLiteral("-o"), out},
            {QStringLiteral("merge"), po, input, QStringLiteral("-o"), out},
            {QStringLiteral("import"), po, input},
            {QStringLiteral("iss2pas"), input},
        };
        for (const QStringList& args : commands) {
            SCOPED_TRACE(args.join(u' ').toStdString());
            const auto r = Cli(args);
            EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(input + QStringLiteral(" is not a regular file")))
                << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
            EXPECT_EQ(ReadBytes(po), kPo);
        }
    }
}

// An output that is a FIFO (as /dev/null would be) is refused, never turned into a regular file; one
// without any write bit is refused as well; neither is changed and nothing is left beside it.
TEST_F(CliFiles, WritersRefuseOutputsThatAreNoRegularFileOrHaveNoWriteBit) {
    struct Command {
        const char* title;
        QString output;  // the obstacle
        QStringList args;
    };
    const QString po = Path(QStringLiteral("de/app.po"));
    const Command commands[] = {
        {"format -o", Path(QStringLiteral("out.po")),
         {QStringLiteral("format"), po, QStringLiteral("-o"), Path(QStringLiteral("out.po"))}},
        {"merge -o", Path(QStringLiteral("out.po")),
         {QStringLiteral("merge"), po, po, QStringLiteral("-o"), Path(QStringLiteral("out.po"))}},
        {"iss2pas", Path(QStringLiteral("Messages.pas")),
         {QStringLiteral("iss2pas"), Path(QStringLiteral("setup.iss")), QStringLiteral("--out"),
          QStringLiteral("Messages")}},
        {"po2iss", Path(QStringLiteral("de/setup.txt")),
         {QStringLiteral("po2iss"), po, QStringLiteral("--out"), QStringLiteral("setup.txt")}},
        {"extract", Path(QStringLiteral("default.po")),
         {QStringLiteral("extract"), dir.path(), QStringLiteral("--overwrite"), QStringLiteral("--quiet")}},
    };
    WriteBytes(Path(QStringLiteral("a.pas")), "s := _('Hello');\n");
    for (const Command& c : commands) {
        for (const testsupport::TObstacle kind : {testsupport::TObstacle::Fifo, testsupport::TObstacle::NoWriteBit}) {
            SCOPED_TRACE(c.title);
            SCOPED_TRACE(testsupport::ObstacleRefusal(kind).toStdString());
            testsupport::PlaceObstacle(kind, c.output);
            const auto r = Cli(c.args);
            EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.output + testsupport::ObstacleRefusal(kind))) << r.err.toStdString();
            EXPECT_TRUE(testsupport::ObstacleStands(kind, c.output));
            const QString folder = QFileInfo(c.output).path();
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".tmp")).isEmpty());
            QFile::setPermissions(c.output, QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(c.output);
        }
    }
}

// A comment block before the header is in the header's charset, as msgcat reads it: its bytes come
// back as they were, not refused as characters the charset lacks.
TEST_F(CliFiles, CommentsBeforeTheHeaderAreInTheHeadersCharset) {
    const QString po = Path(QStringLiteral("latin1.po"));
    const QByteArray block = "# caf\xE9\n#, x\xEF\xBB\xBF\n\n";
    WriteBytes(po, block + "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\nmsgid \"a\"\nmsgstr \"\xE9\"\n");
    const auto r = Cli({QStringLiteral("format"), po});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(ReadBytes(po).startsWith(block)) << ReadBytes(po).toStdString();
    EXPECT_TRUE(ReadBytes(po).contains("msgstr \"\xE9\"")) << ReadBytes(po).toStdString();
}

// Bytes a file's charset does not define are refused with the file's own name and line, and the
// hint to --force in every charset; with --force they become U+FFFD, in UTF-8 when the charset cannot
// hold that character, and msgfmt takes the result.
TEST_F(CliFiles, ForceWritesBadBytesAsUtf8ReplacementsInEveryCharset) {
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    struct Case {
        const char* charset;
        QByteArray bad;     // the msgstr's bytes
        QByteArray forced;  // what the msgstr becomes with --force
    };
    const Case cases[] = {
        {"UTF-8", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"ASCII", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"EUC-JP", "x\xFF\xFEy", "x\xEF\xBF\xBD\xEF\xBF\xBDy"},
    };
    const QString po = Path(QStringLiteral("bad.po"));
    const QString out = Path(QStringLiteral("out.po"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        const QByteArray text = QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") + c.charset +
                                "\\n\"\n\nmsgid \"kept\"\nmsgstr \"ok\"\n\nmsgid \"a\"\nmsgstr \"" + c.bad + "\"\n";
        WriteBytes(po, text);
        QFile::remove(out);
        auto r = Cli({QStringLiteral("format"), po, QStringLiteral("-o"), out});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("Error in line 8 of file \"" + po.toUtf8() + "\"")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--force")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));

        r = Cli({QStringLiteral("format"), po, QStringLiteral("-o"), out, QStringLiteral("--force")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QByteArray written = ReadBytes(out);
        EXPECT_TRUE(written.contains("charset=UTF-8\\n")) << written.toStdString();
        EXPECT_TRUE(written.contains("msgid \"kept\"\nmsgstr \"ok\"\n")) << written.toStdString();
        EXPECT_TRUE(written.contains("msgstr \"" + c.forced + "\"")) << written.toStdString();
        EXPECT_EQ(ReadBytes(po), text);
        if (!msgfmt.isEmpty()) {
            EXPECT_EQ(testsupport::Run(msgfmt, {QStringLiteral("-o"), Path(QStringLiteral("check.mo")), out}).exitCode, 0);
        }
    }
}

// A name that is not valid UTF-8 cannot be handed back to the system as it was: an argument holding
// one is refused at once, and so is a source found in a project under one, never "File not found" and
// never a file written under another name.
TEST_F(CliFiles, NamesThatAreNotUtf8AreRefusedNamingThem) {
    const QByteArray odd = QFile::encodeName(dir.path()) + "/c13\xE9";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    const QString shown = dir.path() + QStringLiteral("/c13\uFFFD");
    const QString cli = testsupport::BinPath(QStringLiteral("wordmill-cli"));
    // The arguments go through a shell: a program's argument list would be UTF-8 already.
    // $1 is the test's folder, $odd the folder's name in its own bytes.
    const struct {
        const char* title;
        const char* command;
        QString named;
    } cases[] = {
        {"format into the folder", "format \"$1/de/app.po\" -o \"$1/$odd/x.po\"", shown + QStringLiteral("/x.po")},
        {"extract the folder", "extract \"$1/$odd\" --overwrite", shown},
        {"deploy into the folder", "deploy --project \"$1\" --target \"$1/$odd\"", shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto r = testsupport::Run(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("odd=$(printf 'c13\\351'); exec \"$0\" ") + QLatin1String(c.command), cli,
             dir.path()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.named + QStringLiteral(" is not a valid UTF-8 file name"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(shown)) << "written under the name the suite made of it";
    }

    // A source the walk finds under such a name ends the extraction before any template is written.
    const QString project = Path(QStringLiteral("project"));
    QDir().mkpath(project);
    WriteBytes(project + QStringLiteral("/a.pas"), "s := _('Hello');\n");
    const QByteArray source = QFile::encodeName(project) + "/b\xE9.pas";
    WriteBytes(QFile::decodeName(QFile::encodeName(project) + "/plain.pas"), "s := _('Plain');\n");
    ASSERT_EQ(std::rename((QFile::encodeName(project) + "/plain.pas").constData(), source.constData()), 0);
    const auto r = Cli({QStringLiteral("extract"), project, QStringLiteral("--overwrite")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(project + QStringLiteral("/b\uFFFD.pas is not a valid UTF-8 file name")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(project + QStringLiteral("/default.po")));
}

// A PO file without any message of the unit: po2iss exits 1, says nothing was written, and the
// previous output and its backup stay as they were.
TEST_F(CliFiles, Po2IssWithNoMessageWritesNothing) {
    const QString po = Path(QStringLiteral("de/other.po"));
    WriteBytes(po, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"no unit\"\nmsgstr \"x\"\n");
    const QString out = Path(QStringLiteral("de/other.txt"));
    WriteBytes(out, "previous output");
    const auto r = Cli({QStringLiteral("po2iss"), po});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.out + r.err).contains(QStringLiteral("nothing was written"))) << r.out.toStdString();
    EXPECT_EQ(ReadBytes(out), "previous output");
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("de/other.~txt"))));
}

// Run again on unchanged input, po2iss and iss2pas exit 0 saying the output is up to date, and
// leave it and po2iss's backup as they were: the backup still holds the version before.
TEST_F(CliFiles, ASecondRunOnTheSameInputLeavesOutputAndBackup) {
    struct Case {
        const char* command;
        QString input, output, backup;  // backup: "" when the command keeps none
    };
    const Case cases[] = {
        {"po2iss", Path(QStringLiteral("de/app.po")), Path(QStringLiteral("de/app.txt")),
         Path(QStringLiteral("de/app.~txt"))},
        {"iss2pas", Path(QStringLiteral("setup.iss")), Path(QStringLiteral("setup.pas")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        WriteBytes(c.output, "the version before");
        ASSERT_EQ(Cli({QString::fromLatin1(c.command), c.input}).exitCode, 0);
        const QByteArray written = ReadBytes(c.output);
        ASSERT_NE(written, "the version before");
        const auto r = Cli({QString::fromLatin1(c.command), c.input});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.out + r.err).contains(QStringLiteral("\"%1\" is up to date").arg(c.output)))
            << r.out.toStdString();
        EXPECT_EQ(ReadBytes(c.output), written);
        if (!c.backup.isEmpty()) EXPECT_EQ(ReadBytes(c.backup), "the version before");
    }
}

}  // namespace
