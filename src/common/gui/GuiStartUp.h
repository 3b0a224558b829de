#pragma once
// The start of every windowed program, before its application object exists.
#include <QString>

// Font names are never translated; then StartProgram (settings file, language, text domains,
// version data under InternalName).
void StartGuiProgram(const QString& internalName);
