#pragma once
// The table of wordmill-cli commands; each lives in a Cmd*.cpp file of its own.
#include "cli/CliCommand.h"

#include <span>

namespace cli {

int RunFormat(const QStringList& args);
int RunStats(const QStringList& args);
int RunImport(const QStringList& args);
int RunExtract(const QStringList& args);
int RunIss2Pas(const QStringList& args);
int RunPo2Iss(const QStringList& args);
int RunEmbed(const QStringList& args);

std::span<const Command> AllCommands();

// Start-up shared with the windowed programs (language, settings file); consumes its options.
void StartUp(QStringList& args);

}  // namespace cli
