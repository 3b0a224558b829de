// SPDX-License-Identifier: MIT
#pragma once
// The table of wordmill-cli commands; each lives in a Cmd*.cpp file of its own.
#include "cli/CliCommand.h"
#include "workbench/DeployCommand.h"
#include "workbench/ProjectLanguages.h"

#include <QList>

class TPoEntryList;
#include <span>

namespace cli {

int RunFormat(const QStringList& args);
int RunStats(const QStringList& args);
int RunImport(const QStringList& args);
int RunExtract(const QStringList& args);
int RunIss2Pas(const QStringList& args);
int RunPo2Iss(const QStringList& args);
int RunEmbed(const QStringList& args);
int RunMerge(const QStringList& args);
int RunDeploy(const QStringList& args);
int RunCheck(const QStringList& args);

std::span<const Command> AllCommands();

// The language-name list the window reads (Lang/languages.<interface language>, else the built-in one).
QStringList CliLanguageNames();

// Shared by merge and deploy: the project folder (a usage error when missing), its settings, and its
// languages named by a comma-separated list of codes (all without one; a code the project lacks is
// a usage error). A project that names no usable language is an error (exit 1).
struct TCliProject {
    QString Dir;
    TProjectSettings Settings;
    QList<TProjectLanguageRef> Languages;
};
QString CliProjectDir(const QString& dir);
TCliProject LoadCliProject(const QString& dir, const QString& codes);
TCompileEnv CliCompileEnv();

// The catalogue of a command that reads one, kept until the program ends. A command that reads one
// catalogue and then exits gains nothing from freeing it entry by entry; a large one takes a good
// part of the run to free.
TPoEntryList& CatalogueUntilExit();

// Start-up shared with the windowed programs (language, settings file); consumes its options.
void StartUp(QStringList& args);

}  // namespace cli
