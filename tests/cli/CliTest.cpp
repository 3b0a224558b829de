// SPDX-License-Identifier: MIT
// wordmill-cli end to end: exit statuses, messages and the files it writes.
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::ReadBytes;
using testsupport::Run;
using testsupport::WriteBytes;

namespace {

// Runs the built program with args and hands back its exit status, stdout and stderr apart, so a
// test can tell which of the two streams carried a message.
testsupport::RunResult Cli(const QStringList& args) { return Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args); }

// The order and the gaps matter: "zebra" stands before "apple", so a sort shows, and one of the
// two entries has no translation, so stats finds 50%. The text is already laid out the way format
// writes it, which lets tests compare the output with it byte for byte. Code that needs LF must
// change a copy, because replace works in place and this array is const.
const QByteArray kSample =
    "msgid \"\"\r\nmsgstr \"\"\r\n\"Language: de\\n\"\r\n\r\n"
    "msgid \"zebra\"\r\nmsgstr \"Zebra\"\r\n\r\n"
    "msgid \"apple\"\r\nmsgstr \"\"\r\n\r\n";

}  // namespace

// Each row is one run: its arguments, the exit status and a text that stdout must contain. Status
// 2 stands for a command line that cannot be carried out. An empty expected text is found in any
// output, so those rows check the status alone.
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
        // The descriptions are translated where they are shown; the command lines stay as typed.
        {{QStringLiteral("/lang:de"), QStringLiteral("--help")}, 0, "po2iss PO [--prefix ID] [--out NAME]     Übersetzungen der PO-Datei"},
        {{QStringLiteral("/lang:de"), QStringLiteral("embed"), QStringLiteral("--help")}, 0,
         "embed DIR [EXE...] [--only REL,...]      die .mo-Dateien"},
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
    // The LF variant comes first. Comparing the output with the same bytes checks that neither the
    // order nor the line ends change without --sort.
    WriteBytes(in, QByteArray(kSample).replace("\r\n", "\n"));
    ASSERT_EQ(Cli({QStringLiteral("format"), in, QStringLiteral("-o"), out}).exitCode, 0);
    // Line ends follow the file: LF stays LF, CR LF stays CR LF.
    EXPECT_EQ(ReadBytes(out), QByteArray(kSample).replace("\r\n", "\n"));
    EXPECT_EQ(ReadBytes(in), QByteArray(kSample).replace("\r\n", "\n")) << "the input must stay untouched when -o is given";

    // From here on the file has CR LF. With no -o, format writes its result back into the input,
    // which is why the sorted text is read from in.
    WriteBytes(in, kSample);
    ASSERT_EQ(Cli({QStringLiteral("format"), in, QStringLiteral("--sort")}).exitCode, 0);
    const QByteArray sorted = ReadBytes(in);
    EXPECT_LT(sorted.indexOf("apple"), sorted.indexOf("zebra"));
    // In a CR LF file a blank line reads "\r\n\r\n", so two LF side by side can only come from a
    // line that lost its CR.
    EXPECT_FALSE(sorted.contains("\n\n")) << "every line ends in CR LF";
}

// A file format writes is made like any file the user makes: a new one gets the mode the umask
// gives, an existing one keeps its own.
TEST(Cli, FormatGivesTheModeOfAFileTheUserMakes) {
    struct Case {
        const char* title;
        int existingMode;  // -1: no file yet
        mode_t umask;
        int expected;
    };
    // A new file starts from 0666 less the umask bits: 0666 without 022 gives 0644, without 002 it
    // gives 0664. The last row picks 0640 since a file made anew under umask 022 would get 0644,
    // so replacing the file without carrying its mode over would show.
    const Case cases[] = {
        {"a new file, umask 022", -1, 022, 0644},
        {"a new file, umask 002", -1, 002, 0664},
        {"an existing file", 0640, 022, 0640},
    };
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.po"));
    WriteBytes(in, kSample);
    for (const Case& c : cases) {
        const QString out = dir.filePath(QStringLiteral("out.po"));
        // The rows share one output name, so the file of the row before must go; otherwise a "new
        // file" row would meet an existing one.
        QFile::remove(out);
        if (c.existingMode >= 0) {
            WriteBytes(out, "old");
            // The mode is set explicitly because the one WriteBytes leaves depends on the umask
            // the tests run under.
            ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), mode_t(c.existingMode)), 0);
        }
        // The umask belongs to the whole process and a child inherits it, which is how it reaches
        // the program. It is put back right after the run and before the first ASSERT, since a
        // failing ASSERT leaves the function and would pass the changed umask on to later tests.
        const mode_t saved = ::umask(c.umask);
        const auto r = Cli({QStringLiteral("format"), in, QStringLiteral("-o"), out});
        ::umask(saved);
        ASSERT_EQ(r.exitCode, 0) << c.title << r.err.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0) << c.title;
        // st_mode also holds the file type; the mask 07777 keeps the permission bits with setuid,
        // setgid and sticky, so an unexpected special bit fails as well.
        EXPECT_EQ(int(st.st_mode & 07777), c.expected) << c.title;
        EXPECT_EQ(ReadBytes(out), kSample) << c.title;
    }
}

// Messages shared with the windows join their lines with CR LF; a terminal and a log get LF only.
TEST(Cli, MessagesOfSeveralLinesEndTheirLinesWithLf) {
    // Both rows make import fail on its first file while the second one is valid, so the message
    // must come from reading the edited file.
    QTemporaryDir dir;
    const QString edited = dir.filePath(QStringLiteral("edited.po"));
    const QString from = dir.filePath(QStringLiteral("from.po"));
    WriteBytes(from, kSample);
    struct Case {
        const char* title;
        QByteArray edited;
        // Begins with the "!" that ends the first line and the LF after it. With CR LF between the
        // lines a CR would stand there and the text would not be found.
        const char* secondLine;
    };
    // In the first row the byte E9 opens a three-byte UTF-8 sequence, but a quote follows it, so
    // the text cannot be decoded. The second row defines the msgid "a" twice.
    const Case cases[] = {
        {"bytes that are not UTF-8 refused with their line", "msgid \"caf\xe9\"\nmsgstr \"\"\n",
         "!\ninvalid byte sequence for the charset UTF-8"},
        {"a reading error and its reason", "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"\"\n",
         "!\nThis list of translations"},
    };
    for (const Case& c : cases) {
        WriteBytes(edited, c.edited);
        const auto r = Cli({QStringLiteral("import"), edited, from});
        EXPECT_EQ(r.exitCode, 1) << c.title;
        EXPECT_TRUE(r.err.contains(c.secondLine)) << c.title << "\n" << r.err.toStdString();
        EXPECT_FALSE(r.err.contains('\r') || r.out.contains('\r')) << c.title;
    }
}

TEST(Cli, FormatFailuresLeaveTheFileAlone) {
    QTemporaryDir dir;
    struct Case { QByteArray text; QString expectErr; };
    // Declared ahead of the table because two of the expected messages quote its full path.
    const QString file = dir.filePath(QStringLiteral("bad.po"));
    const Case cases[] = {
        {"msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt c\nmsgid \"d\"\nmsgstr \"\"\n",
         QStringLiteral("Error in line 4 of file \"%1\"").arg(file)},
        {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
         QStringLiteral("Please remove the duplicate of \"a\".")},
        // msgcat refuses an obsolete entry beside its live twin as well.
        {"msgid \"a\"\nmsgstr \"x\"\n#~ msgid \"a\"\n#~ msgstr \"y\"\n",
         QStringLiteral("Error in line 3 of file \"%1\": duplicate message definition (the first is in line 1)").arg(file)},
        {"msgid \"caf\xe9\"\nmsgstr \"\"\n", QStringLiteral("--force")},
    };
    for (const Case& c : cases) {
        // Each faulty text goes through the plain command and through --keep-layout, which must
        // refuse it with the same message and status.
        for (const QStringList& args : {QStringList{QStringLiteral("format"), file},
                                        QStringList{QStringLiteral("format"), QStringLiteral("--keep-layout"), file}}) {
            // Written again before each run, so that a run which did change the file cannot spoil
            // the next one.
            WriteBytes(file, c.text);
            const auto r = Cli(args);
            EXPECT_EQ(r.exitCode, 1) << c.text.toStdString() << args.join(u' ').toStdString();
            EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.expectErr)) << r.err.toStdString();
            EXPECT_EQ(ReadBytes(file), c.text);
        }
    }
    // The file in another charset is written when the user insists.
    EXPECT_EQ(Cli({QStringLiteral("format"), file, QStringLiteral("--force")}).exitCode, 0);
    // The file still holds the text of the last row, the one with the byte E9. With --force that
    // byte becomes U+FFFD, which is EF BF BD in UTF-8, so the original letter is lost in the
    // written file.
    EXPECT_TRUE(ReadBytes(file).contains("caf\xef\xbf\xbd"));

    // A file that does not exist gives status 1, like one that cannot be read, and not the 2 of a
    // wrong command line.
    const auto missing = Cli({QStringLiteral("format"), dir.filePath(QStringLiteral("none.po"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("none.po"));
}

// Status 0 means complete, 3 means readable but with work left, and 1 means the file could not be
// read. A build can thus tell an unfinished translation from a broken file.
TEST(Cli, StatsExitStatusGatesOnCompleteness) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.po"));
    WriteBytes(file, kSample);
    auto r = Cli({QStringLiteral("stats"), file});
    EXPECT_EQ(r.exitCode, 3);
    // The header entry is not counted, so the sample has 2 entries. The template figure adds up
    // "zebra" and "apple", 5 + 5 = 10 characters; the translation figure is the 5 of "Zebra".
    const QString out = QString::fromUtf8(r.out);
    for (const char* line : {"Number of entries: 2", "Translated: 1 (50%)", "Not translated: 1 (50%)",
                             "Needs revision: 0", "Template = 10", "Translation = 5", "Language: de"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(line))) << line << "\n" << out.toStdString();

    WriteBytes(file, "msgid \"a\"\nmsgstr \"A\"\n");
    EXPECT_EQ(Cli({QStringLiteral("stats"), file}).exitCode, 0);
    // A fuzzy entry has a translation but still needs revision, so it keeps the status at 3.
    WriteBytes(file, "#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n");
    EXPECT_EQ(Cli({QStringLiteral("stats"), file}).exitCode, 3);
    r = Cli({QStringLiteral("stats"), dir.filePath(QStringLiteral("none.po"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("File not found: "));
    // A malformed file is named along with the line, so a build server's log says which one failed.
    WriteBytes(file, "msgid \"a\"\nmsgstr \"A\"\nbogus\n");
    r = Cli({QStringLiteral("stats"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(),
              QStringLiteral("Error in line 3 of file \"%1\": keyword \"bogus\" unknown").arg(file));
    // Counted as read, a duplicate is still refused at its second occurrence; the same msgid under
    // a context is none, nor another obsolete msgid.
    WriteBytes(file, "msgid \"a\"\nmsgstr \"A\"\n\nmsgctxt \"c\"\nmsgid \"a\"\nmsgstr \"\"\n\n"
                     "#~ msgid \"b\"\n#~ msgstr \"B\"\n\nmsgid \"a\"\nmsgstr \"C\"\n");
    r = Cli({QStringLiteral("stats"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(),
              QStringLiteral("Error in line 11 of file \"%1\": This list of translations cannot handle MsgId "
                             "duplicates. Please remove the duplicate of \"a\".").arg(file));
    WriteBytes(file, "msgid \"a\"\nmsgstr \"A\"\n\nmsgctxt \"c\"\nmsgid \"a\"\nmsgstr \"\"\n\n"
                     "#~ msgid \"b\"\n#~ msgstr \"B\"\n");
    // Without the last entry the file is accepted. Two entries are counted, as the obsolete "b" is
    // left out, and the status is 3 because the "a" under the context has no translation.
    r = Cli({QStringLiteral("stats"), file});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.out.contains("Number of entries: 2")) << r.out.constData();
    // An obsolete entry is a message all the same, for msgcat and msgfmt: beside its live twin it is
    // one defined twice.
    WriteBytes(file, "msgid \"a\"\nmsgstr \"A\"\n\n#~ msgid \"a\"\n#~ msgstr \"B\"\n");
    r = Cli({QStringLiteral("stats"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err).trimmed(),
              QStringLiteral("Error in line 4 of file \"%1\": duplicate message definition (the first is in line 1)")
                  .arg(file));
}

TEST(Cli, CheckReportsInCompilerFormAndGatesByExitStatus) {
    QTemporaryDir dir;
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n";
    const QString faulty = dir.filePath(QStringLiteral("faulty.po")),
                  warned = dir.filePath(QStringLiteral("warned.po")),
                  clean = dir.filePath(QStringLiteral("clean.po")),
                  broken = dir.filePath(QStringLiteral("broken.po"));
    // Reports name the line of the msgstr: 7 for "Saved %s" and 14 for "&Open". The fuzzy entry
    // between them lacks its %d as well but is expected to yield no report.
    WriteBytes(faulty, header +
                           "#, object-pascal-format\nmsgid \"Saved %s\"\nmsgstr \"Gespeichert\"\n\n"
                           "#, fuzzy, object-pascal-format\nmsgid \"Lost %d\"\nmsgstr \"Verloren\"\n\n"
                           "msgid \"&Open\"\nmsgstr \"Öffnen\"\n");
    WriteBytes(warned, header + "msgid \"Save as:\"\nmsgstr \"Speichern unter\"\n");
    WriteBytes(clean, header + "#, object-pascal-format\nmsgid \"%d of %d\"\nmsgstr \"%d von %d\"\n");
    WriteBytes(broken, header + "msgid \"a\"\nbogus\n");
    const QString checkName = QStringLiteral("check");
    struct Case {
        QStringList args;
        int exitCode;
        QStringList out;  // stdout lines, each after the folder
        QString summary = {};  // the last line on stderr; empty: not looked at
    };
    // Reports start with the path as it was given on the command line, so the table holds bare
    // file names and the folder is put in front.
    const QString at = dir.path() + u'/';
    const Case cases[] = {
        {{faulty},
         4,
         {"faulty.po:7: error: a format specification for argument 0 doesn't exist in 'msgstr' "
          "[object-pascal-format]",
          "faulty.po:14: warning: the msgid has 1 accelerators (&), the translation 0 [accelerators]"},
         QStringLiteral("1 errors, 1 warnings")},
        {{warned},
         0,
         {"warned.po:6: warning: the msgid ends with \":\", the translation does not [punctuation]"}},
        {{warned, QStringLiteral("--strict")},
         4,
         {"warned.po:6: warning: the msgid ends with \":\", the translation does not [punctuation]"}},
        {{clean, QStringLiteral("--strict")}, 0, {}},
        {{faulty, QStringLiteral("--only"), QStringLiteral("accelerators")},
         0,
         {"faulty.po:14: warning: the msgid has 1 accelerators (&), the translation 0 [accelerators]"}},
        {{faulty, QStringLiteral("--only=punctuation,blanks")}, 0, {}},
        {{broken, clean}, 1, {}, QStringLiteral("0 errors, 0 warnings, 1 file could not be read")},
        {{dir.filePath(QStringLiteral("missing.po"))}, 1, {}, QStringLiteral("0 errors, 0 warnings, 1 file could not be read")},
        {{broken, warned, dir.filePath(QStringLiteral("missing.po"))},
         1,
         {"warned.po:6: warning: the msgid ends with \":\", the translation does not [punctuation]"},
         QStringLiteral("0 errors, 1 warnings, 2 files could not be read")},
        {{}, 2, {}},
        {{clean, QStringLiteral("--only"), QStringLiteral("spelling")}, 2, {}},
        {{clean, QStringLiteral("--format"), QStringLiteral("xml")}, 2, {}},
    };
    for (const Case& c : cases) {
        const auto r = Cli(QStringList{checkName} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << "\n" << r.err.toStdString();
        QStringList expected;
        for (const QString& line : c.out) expected << at + line;
        const QString out = QString::fromUtf8(r.out);
        // The whole list is compared, so an extra report, a missing one or another order fails.
        // Skipping empty parts turns an empty output into an empty list.
        EXPECT_EQ(out.split(u'\n', Qt::SkipEmptyParts), expected) << c.args.join(u' ').toStdString();
        const QStringList errLines = QString::fromUtf8(r.err).split(u'\n', Qt::SkipEmptyParts);
        // Only the last line of stderr is the summary; messages about files that could not be read
        // may come before it.
        if (!c.summary.isEmpty())
            EXPECT_EQ(errLines.isEmpty() ? QString() : errLines.last(), c.summary) << r.err.toStdString();
    }
    // A file the reader refuses is named with its line.
    EXPECT_TRUE(QString::fromUtf8(Cli({checkName, broken}).err).contains(broken + QStringLiteral("\"")));

    // JSON: one object per report, which a script reads back.
    const auto r = Cli({checkName, faulty, QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(r.exitCode, 4);
    // Trimmed first, because the line end after the last object would otherwise add an empty third
    // element to the split.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    // An ASSERT, since the lines are then read by index.
    ASSERT_EQ(lines.size(), 2);
    // Text that is not valid JSON gives an empty object here, so it shows up as failed comparisons
    // of the values.
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value(QStringLiteral("file")).toString(), faulty);
    EXPECT_EQ(first.value(QStringLiteral("line")).toInt(), 7);
    EXPECT_EQ(first.value(QStringLiteral("severity")).toString(), QStringLiteral("error"));
    EXPECT_EQ(first.value(QStringLiteral("check")).toString(), QStringLiteral("object-pascal-format"));
    EXPECT_EQ(first.value(QStringLiteral("msgid")).toString(), QStringLiteral("Saved %s"));
    EXPECT_EQ(first.value(QStringLiteral("msgstr")).toString(), QStringLiteral("Gespeichert"));
    EXPECT_EQ(first.value(QStringLiteral("fingerprint")).toString().size(), 64);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second.value(QStringLiteral("msgstr")).toString(), QStringLiteral("Öffnen"));
    EXPECT_EQ(second.value(QStringLiteral("severity")).toString(), QStringLiteral("warning"));
}
