#pragma once
// Runs a console tool without a window and waits for it while the program stays responsive.
#include <QString>
#include <QStringList>

// Result of a run that did not end within the wait (the platform's wait time-out code, negated).
inline constexpr int ConsoleAppTimeout = -258;

// Runs Program (a full file name) with Parameters, one item per argument, never through a shell,
// in WorkingFolder (empty: the caller's current folder). Standard input is empty and standard
// output is discarded; what the program writes to its error output replaces the content of
// OutputLines, one item per line, when OutputLines is given.
// Result: the exit code (0 or more); 2 also when the error output cannot be captured;
// ConsoleAppTimeout when the program outlived the wait (it is then ended and OutputLines is left
// unchanged); any other negative value is the negated system error code of a failed start.
// The wait lasts WaitPeriods periods of 100 ms with pending events processed between them.
int RunConsoleApp(const QString& program, const QStringList& parameters, const QString& workingFolder,
                  QStringList* outputLines, int waitPeriods = 50);

// The text a caller shows for a negative result of RunConsoleApp.
QString ConsoleAppErrorText(int result);

// The folder of the running program first, then the folders of PATH: the full name of the tool
// called Name, or empty when it is nowhere.
QString FindConsoleTool(const QString& name, const QString& programFolder);

// Shown while a console tool runs; the window sets these to its busy cursor, nobody else needs to.
struct TBusyIndicator {
    void (*Begin)() = nullptr;
    void (*End)() = nullptr;
};
void SetConsoleAppBusyIndicator(TBusyIndicator indicator);
