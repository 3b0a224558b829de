// SPDX-License-Identifier: MIT
#pragma once
// History lists shown in combo boxes: the list forms of common/History.h on a box's items.
// MaxCount -1 stands for the number of items the box's drop-down shows.
#include <QString>

class IniFile;
class QComboBox;

// Reads the history of Section into Box (left as it is when the section does not exist), then
// selects the first item. With AdjustDropDown the box shows its drop-down button only when it
// holds more than one item.
void LoadHistory(const IniFile& ini, const QString& section, QComboBox* box, bool decode, int maxCount = -1,
                 bool adjustDropDown = true);
void LoadHistory(const QString& iniName, const QString& section, QComboBox* box, bool decode,
                 int maxCount = -1, bool adjustDropDown = true);

// Writes Box's items as the history of Section, erasing the section first.
void SaveHistory(IniFile& ini, const QString& section, const QComboBox* box, bool encode, int maxCount = -1);
void SaveHistory(const QString& iniName, const QString& section, const QComboBox* box, bool encode,
                 int maxCount = -1);

// Puts S at the top of Box's items (see AddToHistory on lists) and selects it.
void AddToHistory(QComboBox* box, const QString& s, bool adjustDropDown = true);

// Whether Box shows its drop-down button; without it an editable box looks like an edit field.
void SetDropDownButton(QComboBox* box, bool visible);
bool HasDropDownButton(const QComboBox* box);
