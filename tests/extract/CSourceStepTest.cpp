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

// Decoding as UTF-8 turns invalid bytes into replacement characters, so this suits searches for
// text; tests about exact bytes compare ReadBytes directly.
QString ReadText(const QString& file) {
    return QString::fromUtf8(ReadBytes(file));
}

// Takes the old PATH when it is constructed, so it must be declared before PATH is changed. The
// destructor puts the value back even when a failed ASSERT leaves the test early; otherwise later
// tests would search the changed PATH.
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
    // The source lies in src, below the base directory, so the walk has to descend to find it.
    x.Recurse = true;
    x.AddCppFilemasks();
    ASSERT_TRUE(x.Execute()) << h.WarningTexts().join(u'|').toStdString();
    const QString po = ReadText(h.Path(QStringLiteral("default.po")));
    // The generator name is the one the harness passes to the engine's constructor, which shows
    // that xgettext's own header did not survive the C step.
    EXPECT_TRUE(po.contains(QLatin1String("\"X-Generator: Wordmill 3.3\\n\"\n"))) << po.toStdString();
    EXPECT_TRUE(po.contains(QLatin1String("#: src/main.c:3\nmsgid \"Hello from C\""))) << po.toStdString();
    // Matches a CR followed by anything but LF. A CR before LF passes, so the check is about mixed
    // line ends and not about CRLF as such.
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

// A template without the strings of one C source would carry that loss into every translation: a
// tool that fails, is killed, is stopped at the window's time limit or cannot be found leaves the
// previous template (and a first template is not made at all), and no temporary stays behind.
TEST(CSourceStep, OnlyACompleteRunReplacesTheTemplate) {
    struct Case {
        const char* title;
        const char* tail;  // what the stand-in does after writing half a template into its output
        bool limited;
        const char* error;  // what the raised error names
    };
    const Case cases[] = {
        {"the tool fails", "echo 'xgettext: b.c:1: bad' >&2; exit 1", false, "b.c:1: bad"},
        {"the tool is killed", "kill -9 $$", false, "b.c"},
        {"the tool outlives the window's limit", "exec /bin/sleep 60", true, "did not end"},
        {"no tool", nullptr, false, "xgettext was found neither beside the program"},
    };
    for (const bool first : {false, true}) {
        for (const Case& c : cases) {
            // The limit's wait is 5 s: once is enough.
            if (first && c.limited) continue;
            SCOPED_TRACE(c.title);
            SCOPED_TRACE(first ? "first template" : "previous template");
            EngineHarness h;
            h.Write(QStringLiteral("a.pas"), "s := _('kept');\n");
            h.Write(QStringLiteral("b.c"), "puts(_(\"lost\"));\n");
            const QByteArray previous = "msgid \"\"\nmsgstr \"\"\n\nmsgid \"previous\"\nmsgstr \"\"\n";
            if (!first) h.Write(QStringLiteral("default.po"), previous);
            const QString tool = h.Path(QStringLiteral("tools/xgettext"));
            if (c.tail) {
                h.Write(QStringLiteral("tools/xgettext"),
                        QByteArray("#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                                   "printf 'msgid \"half' >> \"$out\"\n") +
                            c.tail + "\n");
                QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            PathGuard guard;
            qputenv("PATH", "");
            TXGetText& x = h.NewEngine();
            x.ExePath = h.Path(QStringLiteral("tools/"));
            x.AddFilemask(QStringLiteral("*.pas"));
            x.AddFilemask(QStringLiteral("*.c"));
            platform::SetConsoleAppTimeLimit(c.limited);
            try {
                EXPECT_FALSE(x.Execute());
                EXPECT_STREQ(c.error, "");
            } catch (const EExtractError& e) {
                // The stand-in by its name; a missing tool by the folder searched besides PATH.
                EXPECT_TRUE(e.Message.contains(c.tail ? tool : x.ExePath)) << e.Message.toStdString();
                EXPECT_TRUE(e.Message.contains(QLatin1String(c.error))) << e.Message.toStdString();
                EXPECT_FALSE(e.Message.contains(QLatin1String(".tmp"))) << e.Message.toStdString();
            }
            platform::SetConsoleAppTimeLimit(false);
            if (first) {
                EXPECT_FALSE(QFile::exists(h.Path(QStringLiteral("default.po"))));
            } else {
                EXPECT_EQ(ReadBytes(h.Path(QStringLiteral("default.po"))), previous);
            }
            EXPECT_TRUE(QDir(h.Root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty())
                << QDir(h.Root()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        }
    }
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
    // The tool writes into the hidden temporary beside the template.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(h.Root()) +
                                   QStringLiteral("\\.default\\.po\\.\\d+\\.[0-9a-f]+\\.tmp$"))
                    .match(args[4])
                    .hasMatch())
        << args[4].toStdString();
    EXPECT_EQ(args.mid(0, 4), (QStringList{"--keyword=_", "-n", "-j", "-o"}));
    EXPECT_EQ(args.mid(5), (QStringList{"--from-code=CP1252", "--", cName}));
}

struct HeaderCase {
    const char* title;
    QByteArray file;
    // Expected return value: true when a blank line ended the header, false when the file ended
    // first.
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
    for (const HeaderCase& c : cases) {
        QStringList lines{"stale"};
        EXPECT_EQ(ReadTemplateHeader(c.file, lines), c.kept) << c.title;
        EXPECT_EQ(lines, c.header) << c.title;
    }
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
    for (const Case& c : cases) EXPECT_EQ(RestoreTemplateHeader(c.before, {"H1", "H2"}), c.after) << c.title;
}

}  // namespace
