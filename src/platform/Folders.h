// SPDX-License-Identifier: MIT
#pragma once
// Where the running program, its data and the user's folders are on this system.
#include <QString>
#include <QStringList>

namespace platform {

// The user's special folders; the values are the Windows CSIDL numbers, so settings that
// name a folder by number keep their meaning.
enum class ShellFolderId {
    Personal = 0x0005,      // the user's documents
    AppData = 0x001a,       // per-user application settings
    ProgramFiles = 0x0026,  // where programs are installed
};

// The folder's path without a trailing separator, or "" when the system has none.
QString ShellFolder(ShellFolderId id);

// The running executable: full name, and its folder with a trailing separator.
QString ExecutableFilePath();
QString ExecutableFolder();

// The program's arguments without the program name, available before any application object.
QStringList ProcessArguments();

// Folders that hold the suite's shipped files (locale/, help/, manual.pdf), in look-up order:
// the executable's folder, then the installed data folder. Each ends with a separator.
QStringList DataFolders();
// The first existing file named Relative below one of DataFolders(), or "" when none has it.
QString FindDataFile(const QString& relative);

}  // namespace platform
