#include "common/gui/GuiStartUp.h"

#include "common/InitProg.h"
#include "common/gui/TranslateComponent.h"

#include <QGuiApplication>

void StartGuiProgram(const QString& internalName) {
    // A font combo box lists font names; nothing else of a font is a text.
    IgnoreClass("QFontComboBox");
    // Lets the desktop match the window to its menu entry (name and icon): the entries are
    // wordmill.desktop and wordmill-<tool>.desktop.
    const QString lower = internalName.toLower();
    QGuiApplication::setDesktopFileName(lower == u"wordmill" ? lower : QStringLiteral("wordmill-") + lower);
    StartProgram(internalName);
}
