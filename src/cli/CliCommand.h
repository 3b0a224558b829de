// SPDX-License-Identifier: MIT
#pragma once
// The shape every wordmill-cli command shares.
#include <QString>
#include <QStringList>
#include <cstdio>

namespace cli {

// Exit statuses of the command-line front end.
enum ExitCode { ecOk = 0, ecFailed = 1, ecUsage = 2, ecIncomplete = 3, ecCheckFailed = 4 };

// Thrown for a usage error: the message goes to stderr with the usage line, exit status 2.
struct UsageError {
    QString message;
};

// Writes a line on stdout or stderr in UTF-8.
void Out(const QString& line);
void Err(const QString& line);

// True when Name is a regular file (links followed); else says on stderr "%s is not a regular file"
// (so that a FIFO or a device is never waited on) or "File not found: %s".
bool RequireInputFile(const QString& name);

// args: the command's own arguments (the command name removed).
using CommandFn = int (*)(const QStringList& args);

struct Command {
    const char* name;
    const char* synopsis;     // the command line's form, never translated
    const char* description;  // marked with N_(); lines after the first continue it
    CommandFn run;
};

// The command's entry in --help: its synopsis, then its translated description beside it (or
// below it, when the synopsis is long), continuation lines indented.
QString HelpEntry(const Command& command);

// Small argument scanner: options may stand anywhere; "--" ends the options.
class ArgReader {
public:
    explicit ArgReader(const QStringList& args) : args_(args) {}
    // True when the flag was given (it is consumed).
    bool Flag(const QString& name);
    // The value of "--name VALUE" or "--name=VALUE"; consumed; empty optional when absent.
    bool Value(const QString& name, QString& value);
    // The remaining positional arguments; an unknown option left over is a usage error.
    QStringList Positional();

private:
    QStringList args_;
};

}  // namespace cli
