// SPDX-License-Identifier: MIT
// wordmill-cli extract on a copy of the sample project: the log, the templates, the options.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using testsupport::BinPath;
using testsupport::ReadBytes;

class ExtractCli : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp also keeps the test body from running, so no test
        // works on a half-copied project.
        if (QStandardPaths::findExecutable(QStringLiteral("xgettext")).isEmpty())
            GTEST_SKIP() << "xgettext is not installed";
        const QDir sample(QStringLiteral(WM_SOURCE_DIR "/examples/sample-project"));
        // Hidden files are copied too; subfolders are not. QFile::copy refuses to replace an
        // existing file, which the fresh folder rules out.
        for (const QString& name : sample.entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(sample.filePath(name), project(name)));
    }
    // Without a name this is the folder itself. The tests use the same function for arguments and
    // for expected log lines, so the paths in both are spelled alike.
    QString project(const QString& name = QString()) const {
        return name.isEmpty() ? dir.path() : dir.filePath(name);
    }
    // The two prepends run in reverse order: {"--overwrite"} first becomes {folder,
    // "--overwrite"}, then {"extract", folder, "--overwrite"}. The list is taken by value, so the
    // caller's copy stays as it was.
    testsupport::RunResult Extract(QStringList args) const {
        args.prepend(project());
        args.prepend(QStringLiteral("extract"));
        return testsupport::Run(BinPath(QStringLiteral("wordmill-cli")), args, project());
    }
    QString Template(const QString& domain = QStringLiteral("default")) const {
        return QString::fromUtf8(ReadBytes(project(domain + QStringLiteral(".po"))));
    }
    QTemporaryDir dir;
};

TEST_F(ExtractCli, SampleProjectLogAndTemplates) {
    // Read before the run, so that the last check can compare the settings byte for byte.
    const QByteArray settings = ReadBytes(project(QStringLiteral("dxgettext.ini")));
    const auto r = Extract({});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // split keeps empty parts: output that ends with a line break gives an empty last item, which
    // the check of the last four items counts on.
    const QStringList log = QString::fromUtf8(r.out).split(u'\n');
    EXPECT_EQ(log.first(), QStringLiteral("Reading ") + project(QStringLiteral("ggexclude.cfg")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("* msgid contains non-ascii characters: \"Copyright \u00A9 the sample authors\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("  Line: 18")));
    EXPECT_TRUE(log.contains(QStringLiteral("Extract strings from C/CPP files:")));
    EXPECT_EQ(log.mid(log.size() - 4),
              (QStringList{"==> 1 warning or error", "", "Template was created", ""}));

    const QString po = Template();
    // Most pieces span several lines, so they fix the order of comment, references and msgid as
    // well as the text. The plural entry must keep both of its forms together.
    for (const char* expected :
         {"#. The first thing the user sees\n#: SampleProject.dpr:14\nmsgid \"Welcome to the sample "
          "project\"",
          // The include file's resource string carries the identifier of the unit that includes it.
          "#: MainForm.dfm:20 MainFormBin.dfm:20 Strings.inc:3 MainUnit.pas:45\n#: mainunit.sstatusready "
          "helper.c:10\nmsgid \"Ready\"",
          "#: Sample.rc:7\nmsgid \"Say \\\"cheese\\\"\"",
          "msgid \"%d file was copied\"\nmsgid_plural \"%d files were copied\"",
          "msgid \"Sample Viewer started\"", "msgid \"It's done\"", "msgid \"Usage: sample [options] FILE\""})
        EXPECT_TRUE(po.contains(QString::fromUtf8(expected))) << expected;
    // "the sample authors" belongs to the string the log warned about: with the project's settings
    // a non-ASCII msgid is reported and left out.
    for (const char* absent : {"Not me", "Nor me", "msgid \"42\"", "the sample authors"})
        EXPECT_FALSE(po.contains(QString::fromUtf8(absent))) << absent;
    // Strings of other text domains go to templates of their own, named after the domain.
    EXPECT_TRUE(Template(QStringLiteral("dialogs")).contains(QLatin1String("msgid \"Abort\"")));
    EXPECT_TRUE(Template(QStringLiteral("units")).contains(QLatin1String("msgid \"Green\"")));
    EXPECT_EQ(ReadBytes(project(QStringLiteral("dxgettext.ini"))), settings);  // the run changes no setting
}

// The sample's form, as text and as binary, with its exclusion rules, ignore list and marker file.
TEST_F(ExtractCli, SampleFormsWithRulesAndIgnoreList) {
    const auto r = Extract({});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString po = Template();
    // The leading blank line in the first two pieces proves that the path comment opens its entry.
    // The paired references show the text form and the binary form agreeing on line numbers.
    for (const char* expected :
         {"\n\n#. MainForm.OpenButton.Hint\n#: MainForm.dfm:34 MainFormBin.dfm:34\n"
          "msgid \"\"\n\"Open a text file and show its lines in the list below; the file is never \"\n\"changed\"",
          "\n\n#. MainForm.FileList.Caption\n#: MainForm.dfm:43 MainFormBin.dfm:43\n"
          "msgid \"File name\"",
          "#: MainForm.dfm:57 MainFormBin.dfm:57\nmsgid \"Hexadecimal\""})
        EXPECT_TRUE(po.contains(QString::fromUtf8(expected))) << expected << "\n" << po.toStdString();
    // Left out by ggexclude.cfg, or by the ignore list.
    for (const char* absent : {"Debug output", "Trace every call", "msgid \"txt\"", "Tahoma", "lblTitle", "FILELOG"})
        EXPECT_FALSE(po.contains(QString::fromUtf8(absent))) << absent;
    // In the ignore list the reason for each guess stands above the path and the reference of the
    // string.
    const QString ignored = QString::fromUtf8(ReadBytes(project(QStringLiteral("ignore.po"))));
    for (const char* expected : {"#  Seems like a Font.Name extract\n#. MainForm.Font.Name\n#: MainForm.dfm:10",
                                 "#  Seems like unrenamed TLabel\n#. MainForm.lblTitle.Caption",
                                 "#  Seems like a Database table name\n#. MainForm.LogTable.TableName"})
        EXPECT_TRUE(ignored.contains(QString::fromUtf8(expected))) << expected << "\n" << ignored.toStdString();
}

TEST_F(ExtractCli, ExistingTemplateWithoutTerminal) {
    QFile::remove(project(QStringLiteral("dxgettext.ini")));  // defaults: no overwrite
    // "mine" is no valid template, so a rewrite of the file would show at once.
    testsupport::WriteBytes(project(QStringLiteral("default.po")), "mine");
    // Without --overwrite the run must end as canceled, name the option on stderr and leave the
    // old file alone; the second run shows that the option is enough to replace it.
    auto r = Extract({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.endsWith("Canceled by user\n")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("--overwrite")) << r.err.toStdString();
    EXPECT_EQ(ReadBytes(project(QStringLiteral("default.po"))), QByteArray("mine"));

    r = Extract({QStringLiteral("--overwrite"), QStringLiteral("--quiet")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("Reading ")) << r.out.toStdString();
    EXPECT_TRUE(Template().contains(QLatin1String("msgid \"Cannot open %s\"")));
}

TEST_F(ExtractCli, OptionsOverrideTheProjectForOneRun) {
    // Four options at once: two listed sources, another output name, another code page and sorted
    // entries.
    auto r = Extract({QStringLiteral("--files"), QStringLiteral("Messages.pas,Sample.rc"),
                      QStringLiteral("--domain"), QStringLiteral("sample"), QStringLiteral("--code-page"),
                      QStringLiteral("iso-8859-1"), QStringLiteral("--sort")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(project(QStringLiteral("default.po"))));
    const QString po = Template(QStringLiteral("sample"));
    // "Cannot" sorts before "Hello". "Welcome" must be missing because it comes from
    // SampleProject.dpr, which is not among the listed files.
    EXPECT_LT(po.indexOf(QLatin1String("msgid \"Cannot open %s\"")),
              po.indexOf(QLatin1String("msgid \"Hello from the resource script\"")));
    EXPECT_FALSE(po.contains(QLatin1String("Welcome")));

    r = Extract({QStringLiteral("--mask"), QStringLiteral("*.pas"), QStringLiteral("--code-page"),
                 QStringLiteral("utf-8")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(Template().contains(QString::fromUtf8("msgid \"Copyright \u00A9 the sample authors\"")));
}

TEST_F(ExtractCli, UsageErrors) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Status 2 stands for a command line that is refused, status 1 for a well-formed one whose
    // folder does not exist. --mask and --files exclude each other, and "Ignore" is refused
    // despite its capital letter.
    const Case cases[] = {
        {{QStringLiteral("extract")}, 2},
        {{QStringLiteral("extract"), project(), QStringLiteral("--code-page"), QStringLiteral("ebcdic")}, 2},
        {{QStringLiteral("extract"), project(), QStringLiteral("--mask"), QStringLiteral("*.pas"),
          QStringLiteral("--files"), QStringLiteral("a.pas")},
         2},
        {{QStringLiteral("extract"), project(), QStringLiteral("--bogus")}, 2},
        // Its template would replace the ignore list.
        {{QStringLiteral("extract"), project(), QStringLiteral("--domain"), QStringLiteral("Ignore")}, 2},
        {{QStringLiteral("extract"), project(), QStringLiteral("--domain"), QStringLiteral("../elsewhere")}, 2},
        {{QStringLiteral("extract"), project(QStringLiteral("missing"))}, 1}};
    for (const Case& c : cases) {
        // Run is called directly because Extract would add the folder that the first case leaves
        // out and the last one replaces.
        const auto r = testsupport::Run(BinPath(QStringLiteral("wordmill-cli")), c.args, project());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(project(QStringLiteral("default.po"))));
}

// A source that cannot be read, or an xgettext that fails, is killed half-way or is missing, ends the
// run with exit status 1 and a message on stderr naming the file or the tool; no template is replaced
// and no temporary stays.
TEST_F(ExtractCli, AFailedStepLeavesEveryTemplate) {
    const QString tools = project(QStringLiteral("tools"));
    QDir().mkpath(tools);
    // Empty when strace is not installed; then just the case that needs it is passed over.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    struct Case {
        const char* title;
        const char* tool;  // a stand-in xgettext found first on PATH; empty: the real one
        bool unreadableSource;
        const char* named;
        bool onlyTools = false;  // PATH is the folder of stand-ins alone
        const char* listed = "";  // the one file --files names; empty: the project's walk
    };
    // In the killed case the script appends half a msgid to the output file and then kills its own
    // shell, so a partial file is left behind and no normal exit status.
    const Case cases[] = {
        {"a source cannot be read", "", true, "MainUnit.pas"},
        {"xgettext fails", "echo 'xgettext: helper.c:3: bad' >&2; exit 1", false, "helper.c:3: bad"},
        {"xgettext is killed while it writes", "printf 'msgid \"half' >> \"$out\"; kill -9 $$", false, "helper.c"},
        {"xgettext is missing", "", false, "xgettext was found neither beside the program", true},
        {"a listed source is missing", "", false, "File not found: MainUnit.pass", false, "MainUnit.pass"},
    };
    // qputenv changes the environment of the test process itself, so the old value is kept and put
    // back after each run.
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.unreadableSource && strace.isEmpty()) continue;
        // Each case starts from the same known content; anything other than "previous" afterwards
        // means a template was touched.
        for (const char* name : {"default.po", "dialogs.po", "units.po"})
            testsupport::WriteBytes(project(QLatin1String(name)), "previous");
        QFile::remove(tools + QStringLiteral("/xgettext"));
        if (*c.tool) {
            // The loop walks the arguments and keeps the word after -o: for "-o x.po" it sets out
            // to x.po. The case's own commands run after it and can write to "$out".
            testsupport::WriteBytes(tools + QStringLiteral("/xgettext"),
                                    QByteArray("#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n") +
                                        c.tool + "\n");
            QFile::setPermissions(tools + QStringLiteral("/xgettext"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", c.onlyTools ? tools.toUtf8() : tools.toUtf8() + ':' + path);
        testsupport::RunResult r;
        // -P limits the injected error to MainUnit.pas, -f follows child processes and threads,
        // and -o /dev/null keeps the trace out of the stderr text checked below.
        if (c.unreadableSource) {
            // Root reads any file whatever its mode: the error comes from the system call itself.
            r = testsupport::Run(strace, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                          QStringLiteral("-P"), project(QStringLiteral("MainUnit.pas")),
                                          QStringLiteral("-e"), QStringLiteral("inject=openat:error=EIO"),
                                          BinPath(QStringLiteral("wordmill-cli")), QStringLiteral("extract"), project(),
                                          QStringLiteral("--overwrite")},
                                 project());
        } else if (*c.listed) {
            r = Extract({QStringLiteral("--overwrite"), QStringLiteral("--files"), QLatin1String(c.listed)});
        } else {
            r = Extract({QStringLiteral("--overwrite")});
        }
        qputenv("PATH", path);
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        // A failed step must look neither like success nor like a user's refusal, which also ends
        // with status 1.
        EXPECT_FALSE(r.out.contains("Template was created")) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("Canceled by user")) << r.out.toStdString();
        for (const char* name : {"default.po", "dialogs.po", "units.po"})
            EXPECT_EQ(ReadBytes(project(QLatin1String(name))), "previous") << name;
        EXPECT_TRUE(QDir(project()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty());
    }
}

// Killed at any rename, the extraction leaves every template whole: the previous one or the
// complete new one, never a half-built one; the next run removes what the killed one left.
TEST_F(ExtractCli, KilledAtEveryRenameEveryTemplateIsWhole) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
    const char* const names[] = {"default.po", "dialogs.po", "units.po"};
    // The creation date is the minute of the run: it is left out of the comparison.
    const auto undated = [](QByteArray text) {
        // Cuts from the field name up to the line break, which stays; a text without the field
        // comes back unchanged.
        const qsizetype at = text.indexOf("\"POT-Creation-Date:");
        if (at >= 0) text.remove(at, text.indexOf('\n', at) - at);
        return text;
    };
    // An undisturbed run supplies the complete templates that the killed runs are measured
    // against.
    ASSERT_EQ(Extract({QStringLiteral("--overwrite"), QStringLiteral("--quiet")}).exitCode, 0);
    QHash<QString, QByteArray> complete;
    for (const char* name : names) complete[QLatin1String(name)] = undated(ReadBytes(project(QLatin1String(name))));
    // Taken after that run and written back in each round, so that all rounds start from the same
    // ignore list.
    const QByteArray ignore = ReadBytes(project(QStringLiteral("ignore.po")));
    // n picks the rename at which the kill strikes: 1 is the first, 2 lets one pass. A round that
    // makes fewer renames than n simply finishes, which the check below accepts too.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        for (const char* name : names) testsupport::WriteBytes(project(QLatin1String(name)), "previous");
        testsupport::WriteBytes(project(QStringLiteral("ignore.po")), ignore);
        // The result is dropped on purpose, since a killed run has no useful exit status.
        testsupport::Run(strace, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                  QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(n),
                                  BinPath(QStringLiteral("wordmill-cli")), QStringLiteral("extract"), project(),
                                  QStringLiteral("--overwrite"), QStringLiteral("--quiet")},
                         project());
        // Each template is judged alone: a mix of old and new files is allowed, a partial file is
        // not.
        for (const char* name : names) {
            const QByteArray now = ReadBytes(project(QLatin1String(name)));
            EXPECT_TRUE(now == "previous" || undated(now) == complete[QLatin1String(name)]) << name;
        }
    }
    ASSERT_EQ(Extract({QStringLiteral("--overwrite"), QStringLiteral("--quiet")}).exitCode, 0);
    EXPECT_TRUE(QDir(project()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty())
        << QDir(project()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

}  // namespace
