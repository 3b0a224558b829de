// SPDX-License-Identifier: MIT
#include "workbench/ProgramSettings.h"

#include "common/History.h"
#include "common/IniFile.h"
#include "workbench/LanguageList.h"

namespace {
// Maps the program's own settings to and from the "Config" section, one key per field. Loading and
// saving must use the same key names, and a new field needs a line in both. The language is an
// index in memory but is saved as a code.
const QString secConfig = QStringLiteral("Config");
}

TProgramSettings LoadProgramSettings(const IniFile& ini, QStringList& languageNames) {
    TProgramSettings s;
    // Passing the field's current value as the default keeps the struct's initial value when the
    // key is missing.
    s.LanguageDir = ini.ReadString(secConfig, QStringLiteral("LanguageDir"), s.LanguageDir);
    s.LanguageIndex =
        ConfigLanguageIndex(ini.ReadString(secConfig, QStringLiteral("Language"), QString()), languageNames);
    s.LastDir = ini.ReadString(secConfig, QStringLiteral("LastDir"), QString());
    s.Top = ini.ReadInteger(secConfig, QStringLiteral("Top"), s.Top);
    s.Left = ini.ReadInteger(secConfig, QStringLiteral("Left"), s.Left);
    s.Width = ini.ReadInteger(secConfig, QStringLiteral("Width"), s.Width);
    s.Height = ini.ReadInteger(secConfig, QStringLiteral("Height"), s.Height);
    s.Editor = ini.ReadString(secConfig, QStringLiteral("Editor"), QString());
    return s;
}

void SaveProgramSettings(IniFile& ini, const TProgramSettings& s, const QStringList& languageNames) {
    ini.WriteString(secConfig, QStringLiteral("LanguageDir"), s.LanguageDir);
    // An index means something only together with the list it was taken from, so the list given
    // here must be the one LanguageIndex refers to.
    ini.WriteString(secConfig, QStringLiteral("Language"), GetNameAt(languageNames, s.LanguageIndex, u'-'));
    ini.WriteString(secConfig, QStringLiteral("LastDir"), s.LastDir);
    ini.WriteInteger(secConfig, QStringLiteral("Top"), s.Top);
    ini.WriteInteger(secConfig, QStringLiteral("Left"), s.Left);
    ini.WriteInteger(secConfig, QStringLiteral("Width"), s.Width);
    ini.WriteInteger(secConfig, QStringLiteral("Height"), s.Height);
    ini.WriteString(secConfig, QStringLiteral("Editor"), s.Editor);
}
