// wordmill-cli end to end: exit statuses, messages and the files it writes.
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::Run;
using testsupport::WriteBytes;

namespace {

testsupport::RunResult Cli(const QStringList& args) { return Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args); }

const QByteArray kSample =
    "msgid \"\"\r\nmsgstr \"\"\r\n\"Language: de\\n\"\r\n\r\n"
    "msgid \"zebra\"\r\nmsgstr \"Zebra\"\r\n\r\n"
    "msgid \"apple\"\r\nmsgstr \"\"\r\n\r\n";

}  // namespace

TEST(Cli, UsageHelpAndVersion) {
    struct Case { QStringList args; int exitCode; const char* expectOut; };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "wordmill-cli "},
        {{QStringLiteral("--help")}, 0, "format IN"},
        {{}, 2, "Usage:"},
        {{QStringLiteral("no-such-command")}, 2, "Usage:"},
        {{QStringLiteral("format")}, 2, ""},
        {{QStringLiteral("format"), QStringLiteral("a.po"), QStringLiteral("--bogus")}, 2, ""},
        {{QStringLiteral("stats")}, 2, ""},
    };
    for (const Case& c : cases) {
        const auto r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.contains(c.expectOut)) << r.out.toStdString();
    }
}

TEST(Cli, FormatKeepsOrderOrSorts) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.po"));
    const QString out = dir.filePath(QStringLiteral("out.po"));
    WriteBytes(in, QByteArray(kSample).replace("\r\n", "\n"));
    ASSERT_EQ(Cli({QStringLiteral("format"), in, QStringLiteral("-o"), out}).exitCode, 0);
    EXPECT_EQ(ReadBytes(out), kSample);
    EXPECT_NE(ReadBytes(in), kSample) << "the input must stay untouched when -o is given";

    ASSERT_EQ(Cli({QStringLiteral("format"), in, QStringLiteral("--sort")}).exitCode, 0);
    const QByteArray sorted = ReadBytes(in);
    EXPECT_LT(sorted.indexOf("apple"), sorted.indexOf("zebra"));
    EXPECT_FALSE(sorted.contains("\n\n")) << "every line ends in CR LF";
}

TEST(Cli, FormatFailuresLeaveTheFileAlone) {
    QTemporaryDir dir;
    struct Case { QByteArray text; QString expectErr; };
    const QString file = dir.filePath(QStringLiteral("bad.po"));
    const Case cases[] = {
        {"msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt c\nmsgid \"d\"\nmsgstr \"\"\n",
         QStringLiteral("Error in line 4 of file \"%1\"").arg(file)},
        {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
         QStringLiteral("Please remove the duplicate of \"a\".")},
        {"msgid \"caf\xe9\"\nmsgstr \"\"\n", QStringLiteral("--force")},
    };
    for (const Case& c : cases) {
        WriteBytes(file, c.text);
        const auto r = Cli({QStringLiteral("format"), file});
        EXPECT_EQ(r.exitCode, 1) << c.text.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.expectErr)) << r.err.toStdString();
        EXPECT_EQ(ReadBytes(file), c.text);
    }
    // The file in another charset is written when the user insists.
    EXPECT_EQ(Cli({QStringLiteral("format"), file, QStringLiteral("--force")}).exitCode, 0);
    EXPECT_TRUE(ReadBytes(file).contains("caf\xef\xbf\xbd"));

    const auto missing = Cli({QStringLiteral("format"), dir.filePath(QStringLiteral("none.po"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("none.po"));
}

TEST(Cli, StatsExitStatusGatesOnCompleteness) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.po"));
    WriteBytes(file, kSample);
    auto r = Cli({QStringLiteral("stats"), file});
    EXPECT_EQ(r.exitCode, 3);
    const QString out = QString::fromUtf8(r.out);
    for (const char* line : {"Number of entries: 2", "Translated: 1 (50%)", "Not translated: 1 (50%)",
                             "Needs revision: 0", "Template = 10", "Translation = 5", "Language: de"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(line))) << line << "\n" << out.toStdString();

    WriteBytes(file, "msgid \"a\"\nmsgstr \"A\"\n");
    EXPECT_EQ(Cli({QStringLiteral("stats"), file}).exitCode, 0);
    WriteBytes(file, "#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n");
    EXPECT_EQ(Cli({QStringLiteral("stats"), file}).exitCode, 3);
    r = Cli({QStringLiteral("stats"), dir.filePath(QStringLiteral("none.po"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("File not found: "));
}
