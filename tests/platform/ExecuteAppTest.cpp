// SPDX-License-Identifier: MIT
// Running console tools: exit codes, the error output as lines, start failures and the bounded wait.
#include "TestSupport.h"
#include "common/SystemError.h"
#include "platform/ExecuteApp.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>

using namespace platform;

namespace {

// Runs short shell scripts through RunConsoleApp and checks its three kinds of result: the
// program's exit code, a negated errno value if it could not be started, and ConsoleAppTimeout if
// it outlived the wait. The caller's list is replaced by the error output when the program ends by
// itself and stays untouched otherwise. The switch behind SetConsoleAppTimeLimit is shared by the
// process, so the test that turns it on also turns it off. The last test covers the search for a
// tool.
const QString sh = QStringLiteral("/bin/sh");

struct RunCase {
    const char* title;
    const char* script;
    int result;
    QStringList lines;
};

TEST(RunConsoleApp, ExitCodesAndErrorOutput) {
    // The last row writes 3000 lines of 41 bytes, 123000 in all, more than the 65536 a Linux pipe
    // holds by default. The output must be read while the program runs; otherwise the program
    // would block on writing and never exit.
    const RunCase cases[] = {
        {"silent success", "exit 0", 0, {}},
        {"exit code passed on", "exit 3", 3, {}},
        {"only the error output is kept",
         "echo one >&2; echo out; echo two >&2; echo three >&2",
         0,
         {"one", "two", "three"}},
        {"CR LF and LF give the same lines", "printf 'a\\r\\nb\\nc' >&2", 0, {"a", "b", "c"}},
        {"empty lines stay", "printf 'a\\n\\nb\\n' >&2", 0, {"a", "", "b"}},
        {"a NUL ends the text of its block", "printf 'kept\\000dropped\\n' >&2", 0, {"kept"}},
        {"error output bigger than a pipe holds",
         "i=0; while [ $i -lt 3000 ]; do echo 'line of forty characters, more or less..' >&2; i=$((i+1)); "
         "done; exit 4",
         4,
         {}},
    };
    for (const RunCase& c : cases) {
        // The old content must be gone afterwards: lines are replaced, not appended.
        QStringList lines{"old content"};
        EXPECT_EQ(RunConsoleApp(sh, {QStringLiteral("-c"), QString::fromLatin1(c.script)}, QString(), &lines, NoWaitLimit),
                  c.result)
            << c.title;
        if (QByteArray(c.title).startsWith("error output bigger")) {
            EXPECT_EQ(lines.size(), 3000) << c.title;
        } else {
            EXPECT_EQ(lines, c.lines) << c.title;
        }
    }
}

TEST(RunConsoleApp, WorkingFolderAndArgumentsAsGiven) {
    QTemporaryDir dir;
    QStringList lines;
    // Would change if a shell took part in passing it: the blanks would split it and $HOME would
    // be expanded.
    const QString odd = QStringLiteral("a b; echo \"c\" $HOME");
    // The argument after the script becomes $0, so "sh" fills that place and the odd text arrives
    // as $1.
    ASSERT_EQ(RunConsoleApp(sh,
                            {QStringLiteral("-c"), QStringLiteral("pwd >&2; printf '%s\\n' \"$1\" >&2"),
                             QStringLiteral("sh"), odd},
                            dir.path(), &lines, NoWaitLimit),
              0);
    // The temporary folder may be reached through a symbolic link, while pwd can print the
    // resolved path.
    EXPECT_EQ(lines, (QStringList{QDir(dir.path()).canonicalPath(), odd}));
}

TEST(RunConsoleApp, StartFailuresGiveNegatedSystemCodes) {
    QTemporaryDir dir;
    const QString notExecutable = dir.filePath(QStringLiteral("plain.txt"));
    testsupport::WriteBytes(notExecutable, "text");
    struct Case {
        QString program;
        QString folder;
        int result;
    };
    // A missing working folder gives the same code as a missing program, so -ENOENT alone does not
    // tell which of them was absent.
    const Case cases[] = {{dir.filePath(QStringLiteral("missing")), QString(), -ENOENT},
                          {notExecutable, QString(), -EACCES},
                          {dir.path(), QString(), -EACCES},
                          {sh, dir.filePath(QStringLiteral("no-folder")), -ENOENT}};
    for (const Case& c : cases) {
        QStringList lines{"unchanged"};
        EXPECT_EQ(RunConsoleApp(c.program, {}, c.folder, &lines, NoWaitLimit), c.result) << c.program.toStdString();
        EXPECT_EQ(lines, QStringList{"unchanged"});
    }
    EXPECT_FALSE(ConsoleAppErrorText(-ENOENT).isEmpty());
}

TEST(RunConsoleApp, ProgramThatOutlivesTheWaitIsEnded) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    QStringList lines{"unchanged"};
    // With exec, sleep takes over the shell's process, so the id written by $$ is that of the
    // program still running when the limit is reached.
    const int result = RunConsoleApp(
        sh,
        {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1\"; echo started >&2; exec sleep 60"),
         QStringLiteral("sh"), pidFile},
        QString(), &lines, 1);
    EXPECT_EQ(result, ConsoleAppTimeout);
    EXPECT_EQ(result, -258);
    EXPECT_EQ(lines, QStringList{"unchanged"});
    const QByteArray pid = testsupport::ReadBytes(pidFile).trimmed();
    // An empty text would convert to 0, and kill with process id 0 addresses the test's own
    // process group.
    ASSERT_FALSE(pid.isEmpty());
    // The process was ended and reaped: there is nothing left to signal.
    errno = 0;
    // Signal 0 delivers nothing and only asks whether the process exists. One that had ended but
    // was not reaped would still be found.
    EXPECT_EQ(::kill(pid_t(pid.toInt()), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(ConsoleAppErrorText(result).isEmpty());
}

// Without a window a tool may run as long as it works; a window's limit grows with the input.
TEST(RunConsoleApp, WaitLimitOnlyInAWindowAndScaledByTheInput) {
    EXPECT_EQ(ConsoleAppWaitPeriods(0), NoWaitLimit);
    EXPECT_EQ(ConsoleAppWaitPeriods(150LL << 20), NoWaitLimit);
    SetConsoleAppTimeLimit(true);
    // The limit is 50 periods plus 10 for each MiB begun: one byte and a full MiB both give 60,
    // one byte more gives 70, and 147 MiB give 1520.
    const struct {
        qint64 bytes;
        int periods;
    } cases[] = {{0, 50}, {1, 60}, {1 << 20, 60}, {(1 << 20) + 1, 70}, {147LL << 20, 50 + 1470}};
    for (const auto& c : cases) EXPECT_EQ(ConsoleAppWaitPeriods(c.bytes), c.periods) << c.bytes;
    SetConsoleAppTimeLimit(false);
    // A run without a limit ends when the program ends.
    QStringList lines;
    EXPECT_EQ(RunConsoleApp(sh, {QStringLiteral("-c"), QStringLiteral("sleep 0.3; echo done >&2")}, QString(), &lines,
                            NoWaitLimit),
              0);
    EXPECT_EQ(lines, QStringList{"done"});
}

TEST(FindConsoleTool, ProgramFolderBeforePath) {
    QTemporaryDir dir;
    const QString tool = dir.filePath(QStringLiteral("sh"));
    testsupport::WriteBytes(tool, "#!/bin/sh\n");
    // Execute permission is needed for the file to count as a tool.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(FindConsoleTool(QStringLiteral("sh"), dir.path()), tool);
    // This folder does not exist, so the search goes on to PATH.
    EXPECT_EQ(FindConsoleTool(QStringLiteral("sh"), dir.filePath(QStringLiteral("elsewhere"))),
              QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_EQ(FindConsoleTool(QStringLiteral("no-such-tool-here"), dir.path()), QString());
}

}  // namespace
