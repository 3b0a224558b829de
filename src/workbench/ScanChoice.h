// SPDX-License-Identifier: MIT
#pragma once
// What the window offers for choosing the files to scan: mask presets, the file list's filter
// and the folders picked for exclusion.
#include <QString>
#include <QStringList>

// The mask presets in the order of their pop-up, and the mask of each.
enum TMaskPreset { mpDelphi = 0, mpLazarus = 1, mpCppBuilder = 2 };
QStringList MaskPresetNames();
// "*.pas *.pp *.lfm *.inc *.rc *.lpr" for Lazarus, "*.cpp *.c *.dfm *.inc" for C++Builder, and the
// Delphi masks for any other value.
QString MaskPreset(int preset);
// The encoding choice a preset brings with it (the index of "Encoding of source files"), or -1 when
// it leaves the choice alone: Lazarus sources and forms are UTF-8.
int MaskPresetEncoding(int preset);

// "Delphi files|*.pas;*.dfm;...|Lazarus files|...|Cpp Builder files|...|all|*.*".
QString FileListFilter();

// The exclusion text with the chosen folders appended. The engine skips a subfolder whose own
// name is in the list, so each folder is added by its last name (in double quotes when it holds
// a blank, comma or quote); the project folder itself, folders outside it, and names already
// listed are left out.
QString AppendExcludeDirs(const QString& current, const QString& projectDir, const QStringList& folders);
