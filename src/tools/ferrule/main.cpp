// SPDX-License-Identifier: MIT
// Ferrule: the translations of a PO file as CustomMessages lines of an installer script.
#include "common/gui/GuiStartUp.h"
#include "tools/ferrule/FerruleMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    StartGuiProgram(QStringLiteral("Ferrule"));
    QApplication app(argc, argv);
    TfrmMain frmMain(QApplication::arguments().mid(1));
    frmMain.show();
    return app.exec();
}
