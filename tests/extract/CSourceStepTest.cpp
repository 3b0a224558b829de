// SPDX-License-Identifier: MIT
// C and C++ sources through a real xgettext, and the template header kept across that step.
#include "EngineHarness.h"

#include "extract/CSourceStep.h"
#include "extract/XGetTextTools.h"
#include "platform/ExecuteApp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using testsupport::ReadBytes;

QString ReadText(const QString& file) {
    return QString::fromUtf8(ReadBytes(file));
}

struct PathGuard {
    QByteArray saved = qgetenv("PATH");
    ~PathGuard() { qputenv("PATH", saved); }
};

TEST(CSourceStep, OnlyCFilesStillGiveTheEnginesHeader) {
    if (platform::FindConsoleTool(QStringLiteral("xgettext"), QString()).isEmpty())
        GTEST_SKIP() << "xgettext is not installed";
    EngineHarness h;
    h.Write(QStringLiteral("src/main.c"),
            "#define _(s) gettext(s)\nint main(void) {\n  puts(_(\"Hello from C\"));\n}\n");
    TXGetText& x = h.NewEngine();
    x.Recurse = true;
    x.AddCppFilemasks();
    ASSERT_TRUE(x.Execute()) << h.WarningTexts().join(u'|').toStdString();
    const QString po = ReadText(h.Path(QStringLiteral("default.po")));
    EXPECT_TRUE(po.contains(QLatin1String("\"X-Generator: Wordmill 3.3\\n\"\n"))) << po.toStdString();
    EXPECT_TRUE(po.contains(QLatin1String("#: src/main.c:3\nmsgid \"Hello from C\""))) << po.toStdString();
    EXPECT_FALSE(po.contains(QRegularExpression(QStringLiteral("\r[^\n]")))) << "a bare CR in the template";
    EXPECT_TRUE(h.tasks.contains(QStringLiteral("Adding C and C++ strings with xgettext")))
        << h.tasks.join(u'|').toStdString();
    EXPECT_FALSE(h.tasks.join(u'|').contains(QLatin1String("Updating"))) << "the old text named the tool's path";
    EXPECT_TRUE(h.warnings.empty());
}

TEST(CSourceStep, StringsOfBothKindsAreMerged) {
    if (platform::FindConsoleTool(QStringLiteral("xgettext"), QString()).isEmpty())
        GTEST_SKIP() << "xgettext is not installed";
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "// from Pascal\ns := _('Shared');\ns := _('Pascal only');\n");
    h.Write(QStringLiteral("b.c"), "\nputs(_(\"Shared\"));\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.pas"));
    x.AddFilemask(QStringLiteral("*.c"));
    ASSERT_TRUE(x.Execute());
    const QString po = ReadText(h.Path(QStringLiteral("default.po")));
    EXPECT_TRUE(po.contains(QLatin1String("#. from Pascal\n#: a.pas:2 b.c:2\nmsgid \"Shared\"")))
        << po.toStdString();
    EXPECT_TRUE(po.contains(QLatin1String("msgid \"Pascal only\""))) << po.toStdString();
}

// One code page for every kind of source: the euro sign of Windows-1252 (byte 0x80) comes out
// the same from a Pascal unit and from a C file.
TEST(CSourceStep, CFilesAreReadInTheCodePageOfTheOtherSources) {
    if (platform::FindConsoleTool(QStringLiteral("xgettext"), QString()).isEmpty())
        GTEST_SKIP() << "xgettext is not installed";
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('Pascal \x80');\n");
    h.Write(QStringLiteral("b.c"), "puts(_(\"C \x80\"));\n");
    TXGetText& x = h.NewEngine();
    x.AllowNonAscii = true;
    x.CodePage = 1252;
    x.AddFilemask(QStringLiteral("*.pas"));
    x.AddFilemask(QStringLiteral("*.c"));
    ASSERT_TRUE(x.Execute());
    const QString po = ReadText(h.Path(QStringLiteral("default.po")));
    EXPECT_TRUE(po.contains(QString::fromUtf8("msgid \"Pascal \u20AC\""))) << po.toStdString();
    EXPECT_TRUE(po.contains(QString::fromUtf8("msgid \"C \u20AC\""))) << po.toStdString();
}

TEST(CSourceStep, ToolFailureIsAWarningWithItsMessage) {
    if (platform::FindConsoleTool(QStringLiteral("xgettext"), QString()).isEmpty())
        GTEST_SKIP() << "xgettext is not installed";
    EngineHarness h;
    h.Write(QStringLiteral("bad.c"), "puts(_(\"caf\xE9\"));\n");  // not UTF-8
    TXGetText& x = h.NewEngine();
    x.CodePage = 65001;
    x.AddFilemask(QStringLiteral("bad.c"));
    EXPECT_TRUE(x.Execute());
    ASSERT_EQ(h.warnings.size(), 1u);
    EXPECT_EQ(h.warnings[0].kind, wtSyntaxError);
    EXPECT_FALSE(h.warnings[0].msg.isEmpty());
    EXPECT_FALSE(h.warnings[0].msg.contains(QLatin1String("xgettext:"))) << h.warnings[0].msg.toStdString();
    EXPECT_EQ(h.warnings[0].file, h.Path(QStringLiteral("bad.c")));
}

// The tool writes into a copy: a run that fails, or is stopped at the window's time limit, leaves
// the template as the engine wrote it and no copy behind; a stop is an error naming the tool.
TEST(CSourceStep, OnlyACleanRunReplacesTheTemplate) {
    struct Case {
        const char* title;
        const char* tail;  // what the stand-in does after writing half a template into its output
        bool throws;
    };
    const Case cases[] = {
        {"the tool fails", "exit 1", false},
        {"the tool outlives the window's limit", "exec sleep 60", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EngineHarness h;
        h.Write(QStringLiteral("a.pas"), "s := _('kept');\n");
        h.Write(QStringLiteral("b.c"), "puts(_(\"lost\"));\n");
        const QString tool = h.Path(QStringLiteral("tools/xgettext"));
        h.Write(QStringLiteral("tools/xgettext"),
                QByteArray("#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                           "printf 'msgid \"half' >> \"$out\"\n") +
                    c.tail + "\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TXGetText& x = h.NewEngine();
        x.ExePath = h.Path(QStringLiteral("tools/"));
        x.AddFilemask(QStringLiteral("*.pas"));
        x.AddFilemask(QStringLiteral("*.c"));
        platform::SetConsoleAppTimeLimit(c.throws);
        if (c.throws) {
            try {
                x.Execute();
                ADD_FAILURE() << "no error";
            } catch (const EExtractError& e) {
                EXPECT_TRUE(e.Message.contains(tool)) << e.Message.toStdString();
            }
        } else {
            x.Execute();
            ASSERT_EQ(h.warnings.size(), 1u);
            EXPECT_EQ(h.warnings[0].kind, wtSyntaxError);
        }
        platform::SetConsoleAppTimeLimit(false);
        const QString po = ReadText(h.Path(QStringLiteral("default.po")));
        EXPECT_TRUE(po.contains(QLatin1String("msgid \"kept\"\nmsgstr \"\"\n"))) << po.toStdString();
        EXPECT_FALSE(po.contains(QLatin1String("half"))) << po.toStdString();
        EXPECT_EQ(QDir(h.Root()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"a.pas", "b.c", "default.po"}));
    }
}

TEST(CSourceStep, MissingToolLeavesTheEnginesTemplate) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('kept');\n");
    h.Write(QStringLiteral("b.c"), "puts(_(\"lost\"));\n");
    PathGuard guard;
    qputenv("PATH", "");
    TXGetText& x = h.NewEngine();
    x.ExePath = h.Path(QStringLiteral("nothing-here/"));
    x.AddFilemask(QStringLiteral("*.pas"));
    x.AddFilemask(QStringLiteral("*.c"));
    EXPECT_FALSE(x.Execute());
    ASSERT_EQ(h.warnings.size(), 1u);
    EXPECT_EQ(h.warnings[0].kind, wtNotImplemented);
    EXPECT_EQ(h.warnings[0].msg, QStringLiteral("xgettext not found!"));
    const QString po = ReadText(h.Path(QStringLiteral("default.po")));
    EXPECT_TRUE(po.contains(QLatin1String("msgid \"kept\"")));
    EXPECT_FALSE(po.contains(QLatin1String("lost")));
}

// A stand-in tool in the program folder records its arguments: it is taken before the one on PATH,
// and a file name with blanks, quotes or ";" reaches it as one argument that cannot become an option.
TEST(CSourceStep, ProgramFolderFirstAndArgumentsAsAList) {
    EngineHarness h;
    const QString bin = h.Path(QStringLiteral("bin/"));
    h.Write(QStringLiteral("bin/xgettext"),
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n");
    QFile::setPermissions(h.Path(QStringLiteral("bin/xgettext")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString cName = QStringLiteral("-it's; a \"c\" file.c");
    h.Write(cName, "puts(_(\"x\"));\n");
    TXGetText& x = h.NewEngine();
    x.ExePath = bin;
    x.CodePage = 1252;
    x.AddFilemask(QStringLiteral("*.c"));
    ASSERT_TRUE(x.Execute());
    const QStringList args = ReadText(h.Path(QStringLiteral("args.txt"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 8);
    // The tool writes into a hidden copy beside the template.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(h.Root()) +
                                   QStringLiteral("\\.default\\.po\\.\\w{6}\\.tmp$"))
                    .match(args[4])
                    .hasMatch())
        << args[4].toStdString();
    EXPECT_EQ(args.mid(0, 4), (QStringList{"--keyword=_", "-n", "-j", "-o"}));
    EXPECT_EQ(args.mid(5), (QStringList{"--from-code=CP1252", "--", cName}));
}

struct HeaderCase {
    const char* title;
    QByteArray file;
    bool kept;
    QStringList header;
};

TEST(TemplateHeader, ReadUpToTheFirstBlankLine) {
    const HeaderCase cases[] = {
        {"plain",
         "msgid \"\"\r\nmsgstr \"\"\r\n\"X: 1\\n\"\r\n\r\nmsgid \"a\"\r\n",
         true,
         {"msgid \"\"", "msgstr \"\"", "\"X: 1\\n\""}},
        {"byte order mark and LF", "\xEF\xBB\xBFmsgid \"\"\n  \t\nmsgid \"a\"\n", true, {"msgid \"\""}},
        {"no blank line", "msgid \"\"\nmsgstr \"\"", false, {"msgid \"\"", "msgstr \"\""}},
        {"header only, its blank line last", "msgid \"\"\r\n\r\n", true, {"msgid \"\""}},
        {"empty file", "", false, {}},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.po"));
    for (const HeaderCase& c : cases) {
        testsupport::WriteBytes(file, c.file);
        QStringList lines{"stale"};
        EXPECT_EQ(ReadTemplateHeader(file, lines), c.kept) << c.title;
        EXPECT_EQ(lines, c.header) << c.title;
    }
    QStringList lines;
    EXPECT_FALSE(ReadTemplateHeader(dir.filePath(QStringLiteral("missing.po")), lines));
}

TEST(TemplateHeader, RestoreReplacesOnlyTheHeaderBlock) {
    struct Case {
        const char* title;
        QByteArray before;
        QByteArray after;
    };
    // Bytes that are not valid UTF-8, or that a code page does not define, pass unchanged.
    const Case cases[] = {
        {"tool's header replaced", "msgid \"\"\nmsgstr \"tool\"\n\nmsgid \"\xC3\x81\x81\"\nmsgstr \"\"\n",
         "H1\nH2\n\nmsgid \"\xC3\x81\x81\"\nmsgstr \"\"\n"},
        {"byte order mark kept", "\xEF\xBB\xBFmsgid \"\"\r\n\r\nmsgid \"a\"\r\n",
         "\xEF\xBB\xBFH1\nH2\n\nmsgid \"a\"\n"},
        {"no body", "old header\n", "H1\nH2\n"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.po"));
    for (const Case& c : cases) {
        testsupport::WriteBytes(file, c.before);
        RestoreTemplateHeader(file, {"H1", "H2"});
        EXPECT_EQ(ReadBytes(file), c.after) << c.title;
    }
}

}  // namespace
