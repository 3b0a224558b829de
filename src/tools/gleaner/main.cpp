// SPDX-License-Identifier: MIT
// Gleaner: fills the untranslated entries of one PO file from another.
#include "common/gui/GuiStartUp.h"
#include "tools/gleaner/GleanerMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    StartGuiProgram(QStringLiteral("Gleaner"));
    QApplication app(argc, argv);
    TfrmMain frmMain(TfrmMain::FileArguments(QApplication::arguments().mid(1)));
    frmMain.show();
    return app.exec();
}
