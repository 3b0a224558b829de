// SPDX-License-Identifier: MIT
// Sifter: the CustomMessages of one language of an installer script as a Pascal unit.
#include "common/gui/GuiStartUp.h"
#include "tools/sifter/SifterMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    StartGuiProgram(QStringLiteral("Sifter"));
    QApplication app(argc, argv);
    TfrmMain frmMain(QApplication::arguments().mid(1));
    frmMain.show();
    return app.exec();
}
