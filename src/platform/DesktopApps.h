// SPDX-License-Identifier: MIT
#pragma once
// The desktop's programs for a file: the freedesktop MIME associations (mimeapps.list and the
// mimeinfo.cache files), the .desktop files they name, and their Exec= lines, which are split
// into a program and its arguments by the Desktop Entry rules and never handed to a shell.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The values of a .desktop file's [Desktop Entry] group that starting it needs.
struct TDesktopEntry {
    QString FileName;       // full path of the .desktop file (the %k code)
    QString Name;           // the %c code
    QString Icon;           // the %i code
    QString Exec;           // with the string escapes (\s, \\, ...) already resolved
    bool Terminal = false;  // runs in a terminal window, so it shows nothing when started alone
};

// Reads FileName's [Desktop Entry] group; false when the file cannot be read or has no Exec=.
bool ReadDesktopEntry(const QString& fileName, TDesktopEntry& entry);

// Splits Entry.Exec into the program and its arguments, with the files put in place of the
// field codes (%f %u: the first file, %F %U: all of them as separate arguments; a file code
// inside a longer argument gives the first file). When the line has no file code, the files are
// appended. False with Error set for a quote that is never closed or an empty line.
bool ExpandDesktopExec(const TDesktopEntry& entry, const QStringList& files, QStringList& argv,
                       QString& error);

// The full path of the desktop file with the given id ("net.poedit.Poedit.desktop"), looked up
// below applications/ of XDG_DATA_HOME and XDG_DATA_DIRS; a "-" of the id may stand for a
// subfolder. "" when none exists.
QString FindDesktopFile(const QString& desktopId);

// The id of the default application for MimeType, as the freedesktop association rules choose
// it; "" when no installed application is associated.
QString DefaultDesktopId(const QString& mimeType);

// The MIME type of a file name, judged by its name ("text/x-gettext-translation" for ".po").
QString MimeTypeOfFile(const QString& fileName);

// Program as a path that can be started: a name without a separator is looked up in PATH.
// "" when it names no executable file.
QString ResolveProgram(const QString& program);

// The program of the default application for MimeType, resolved; "" when there is none or it
// runs in a terminal.
QString DefaultProgramFor(const QString& mimeType);

// The graphical text editors looked for in PATH when the desktop names none, in this order.
QStringList CommonTextEditors();

// A text editor that opens a window of its own: the default application for text/plain (not one
// that runs in a terminal), else the first of CommonTextEditors that is installed, else the
// program that opens PO files (a PO editor opens ignore.po and a template as well); "" when none is.
QString FindTextEditor();

// Starts Program with Args, not waited for and not ended with this program; false when it
// could not be started.
bool StartDetached(const QString& program, const QStringList& args);

// What OpenAndWait found and did.
struct TOpenResult {
    enum Kind { Opened, NoFile, NoApplication, BadCommand, NotStarted } Status = NoFile;
    QString MimeType;
    QString DesktopFile;  // the .desktop file used (when one was found)
    QStringList Command;  // the program and arguments started (or tried)
    QString Detail;       // what was wrong with the command line
};

// Opens FileName with the desktop's default application for its type and returns at once; the
// program goes on running on its own.
TOpenResult OpenDetached(const QString& fileName);

// Opens FileName with the desktop's default application for its type, ExtraArgs after the file,
// and waits until that program ends, letting the application's events through every 100 ms so
// its windows stay usable. The wait ends early when Stop returns true or the application quits;
// the program then goes on running. A program that hands the file to a running instance and ends
// at once ends the wait at once.
TOpenResult OpenAndWait(const QString& fileName, const QStringList& extraArgs = {},
                        const std::function<bool()>& stop = {});

}  // namespace platform
