// SPDX-License-Identifier: MIT
#pragma once
// The start of every windowed program, before its application object exists.
#include <QString>

// Font names are never translated; then StartProgram (settings file, language, text domains,
// version data under InternalName). Once the application object exists, Qt's own texts follow
// the interface language (InstallQtTranslations).
void StartGuiProgram(const QString& internalName);

// Loads Qt's own catalogue of Language ("qtbase_de.qm": standard buttons, file dialogs, the
// context menu of edit fields) from Qt's translations folder into the application, replacing
// the one loaded before; "en" or "" remove it. False when Language has no such catalogue.
bool InstallQtTranslations(const QString& language);
