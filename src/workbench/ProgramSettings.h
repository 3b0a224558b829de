// SPDX-License-Identifier: MIT
#pragma once
// The workbench's own keys in section "Config" of its settings file: the last project, the
// window's place and size, the chosen language and the text editor.
#include <QString>
#include <QStringList>

class IniFile;

struct TProgramSettings {
    QString LanguageDir = QStringLiteral("languages");
    int LanguageIndex = 0;  // in the language-name list
    QString LastDir;
    // Window position and client size; a position of -1 leaves the place to the window.
    int Top = -1;
    int Left = -1;
    int Width = 826;
    int Height = 571;
    QString Editor;
};

// Reads "Config"; "Language" may be a code or an old position number (see ConfigLanguageIndex).
TProgramSettings LoadProgramSettings(const IniFile& ini, QStringList& languageNames);
// Writes "Config"; the language is written as the code of its entry ("" when there is none).
void SaveProgramSettings(IniFile& ini, const TProgramSettings& settings, const QStringList& languageNames);
