// SPDX-License-Identifier: MIT
#pragma once
// Starts programs: console tools run hidden and waited for (xgettext, msgfmt), and programs started
// on their own (editors, viewers), which go on running after this program ends.
#include <QString>
#include <QStringList>

namespace platform {

// Result of a run that did not end within the wait (the platform's wait time-out code, negated).
inline constexpr int ConsoleAppTimeout = -258;

// Wait periods of 100 ms: NoWaitLimit waits as long as the program runs.
inline constexpr int NoWaitLimit = -1;

// Runs Program (a full file name) with Parameters, one item per argument, never through a shell,
// in WorkingFolder (empty: the caller's current folder). Standard input is empty and standard
// output is discarded; what the program writes to its error output replaces the content of
// OutputLines, one item per line, when OutputLines is given.
// Result: the exit code (0 or more); 2 also when the error output cannot be captured;
// ConsoleAppTimeout when the program outlived the wait (it is then ended and OutputLines is left
// unchanged); any other negative value is the negated system error code of a failed start.
// The wait lasts WaitPeriods periods of 100 ms (NoWaitLimit: no limit) with pending events
// processed between them.
int RunConsoleApp(const QString& program, const QStringList& parameters, const QString& workingFolder,
                  QStringList* outputLines, int waitPeriods);

// Whether console tools run under a time limit. Off by default: a program without a window (a
// build server) waits as long as a tool works. A window turns it on, so a hung tool cannot hold it.
void SetConsoleAppTimeLimit(bool limited);
// The wait for a tool that reads InputBytes: NoWaitLimit without a time limit, else 5 s plus 1 s
// for every MB begun, in periods of 100 ms.
int ConsoleAppWaitPeriods(qint64 inputBytes);

// The folder of the running program first, then the folders of PATH: the full name of the tool
// called Name, or empty when it is nowhere.
QString FindConsoleTool(const QString& name, const QString& programFolder);

// Starts Program with Args, not waited for and not ended with this program; Pid receives its
// process id when given. False when it could not be started.
bool StartProgram(const QString& program, const QStringList& args, qint64* pid = nullptr);

}  // namespace platform
