// SPDX-License-Identifier: MIT
#pragma once
// Start-up of every program: settings folder and start-up settings file, interface language,
// text domains, version data and caption.
#include "platform/Folders.h"

#include <QList>
#include <QString>
#include <QStringList>

// The version data of an executable, as its version block holds them.
struct TFileVersionInfo {
    QString Company;
    QString Description;
    QString Version;
    QString InternalName;
    QString Copyright;
    QString Comments;
};

// Process-wide values, set once at start-up.
// Folder of the running executable, with a trailing separator; available before InitProgram.
const QString& PrgPath();
// File name of the running executable without folder and extension.
const QString& PrgName();
// The settings subfolder given to InitProgram when it was relative, else "".
const QString& AppSubDir();
// Full name of the start-up settings file (it holds only the interface language).
const QString& CfgName();
// The interface language in use (at most two characters).
const QString& UiLanguage();
// The running executable's version data, filled by InitVersion.
const TFileVersionInfo& VersionInfo();

// The start-up: settles the start-up settings file, registers the extra text domains and
// chooses the interface language. The options come from the process's command line, or from
// Args when given; the start-up options found there are then removed from Args.
void InitProgram(const QString& subDir, const QString& cfgFile, const QStringList& domains,
                 QStringList* args = nullptr);

// The sequence every program runs first: its compiled-in version data under InternalName,
// then InitProgram with the suite's settings folder and the domains "delphi10" and "units".
void StartProgram(const QString& internalName, QStringList* args = nullptr);

// What the options "lang", "ini" and "portable" (after "/" or "-") say.
struct TStartOptions {
    QString LangCode;     // "" when the command line gave none
    QString CfgName;      // the start-up settings file they lead to
    QList<int> UsedArgs;  // indexes of the arguments that were start-up options
};
// Reads the start-up options from Args. CfgName is the file used without options; PrgPath the
// program folder and CurrentDir the folder relative names are taken from (both with a
// trailing separator).
TStartOptions ParseStartOptions(const QStringList& args, const QString& cfgName, const QString& prgPath,
                                const QString& currentDir);
// The language of the command line, else the one of the start-up settings file; may move CfgName.
QString ReadStartOptions();
// The language code in use: ReadStartOptions, else the user's language; stored in UiLanguage.
QString SelectUiLanguage();

// Two-letter code of the user's interface language ("en" when it is not known).
QString GetWindowsLanguage();
// Two-letter code of a Windows language identifier (its primary part, the low 10 bits);
// "en" for every identifier the table lacks.
QString LanguageFromLangId(unsigned langId);

// S with each "%NAME%" replaced (without regard to case) by the environment variable's value;
// an unset variable gives "". A "%" without a partner ends the expansion.
QString ExpandEnvVars(const QString& s);

// True when Word (in any case) is a leading part of Keyword (written in lower case); an empty
// Word matches nothing.
bool MatchesOption(const QString& word, const QString& keyword);
// When the part of Arg before its first ":" matches Keyword, Arg becomes the text after the
// colon and the result is true; else Arg is unchanged.
bool ReadOptionValue(QString& arg, const QString& keyword);

// A special folder without a trailing separator, or "" when the system has none.
QString GetShellFolder(platform::ShellFolderId id);
// The per-user settings folder + SubDir; PrgPath when there is none or it cannot be created.
QString GetSettingsFolder(const QString& subDir, bool create);
// The standard folders of a main window, each with a trailing separator.
void InitPaths(QString& appPath, QString& userPath, QString& progPath, bool create);

// Gives the running program its version data, compiled in from the build.
void SetProgramVersionInfo(const QString& internalName);
// The version data of FileName; false (and Info cleared) when it has none.
bool ReadVersionInfo(const QString& fileName, TFileVersionInfo& info);
// FileName's version without its last component ("3.3.2.0" gives "3.3.2"), else Default.
QString GetFileVersion(const QString& fileName, const QString& defaultVersion);
// "Version " + Vers shortened to Count components.
QString FormatVersion(const QString& vers, int count);
// The caption ("Gleaner (Version 3.3.0)") and the date of the executable.
void InitVersion(const QString& appName, const QString& vers, const QString& copyright, int count,
                 QString& versName, QString& versDate);
