#include "common/gui/GuiStartUp.h"

#include "common/InitProg.h"
#include "common/gui/TranslateComponent.h"

void StartGuiProgram(const QString& internalName) {
    // A font combo box lists font names; nothing else of a font is a text.
    IgnoreClass("QFontComboBox");
    StartProgram(internalName);
}
