// SPDX-License-Identifier: MIT
#pragma once
// How the template command sets up the extraction engine from the project settings.
#include "workbench/ProjectSettings.h"

#include <QString>

class TXGetText;

// What the command adds to the project settings: where the program is and its name for the
// templates.
struct TExtractEnvironment {
    QString ProgramFolder;  // searched first for xgettext
    QString Generator;      // the "X-Generator" header field
};

// Sets the engine's fields, base directory, masks and ignore-marker file from Settings for the
// project in ProjectDir, in the order the template command does.
void ConfigureExtraction(TXGetText& engine, const TProjectSettings& settings, const QString& projectDir,
                         const TExtractEnvironment& environment);

// The engine's code page for an item of the encoding choice: 0, 1252 or 65001.
int EncodingCodePage(int encoding);
// The names of the items of the encoding choice, as the window shows them and the command line
// takes them (without regard to case): "US-ASCII", "ISO-8859-1", "UTF-8".
const QStringList& EncodingNames();
// The item EncodingNames gives Name, compared without regard to case; -1 for none.
int EncodingByName(const QString& name);

// The program's file name without extension, a blank, and its version without the last
// dot-separated part ("Wordmill" and "3.3.0.5" give "Wordmill 3.3.0").
QString GeneratorName(const QString& programFile, const QString& version);
// The generator name of the running program and its version.
QString ProgramGeneratorName();
