// SPDX-License-Identifier: MIT
// Wordmill: the translation workbench.
#include "common/gui/GuiStartUp.h"
#include "workbench/gui/TransMain.h"

#include <QApplication>

// Start-up preparation comes before the QApplication exists; then the one window is shown, and the
// event loop's result becomes the exit status.
int main(int argc, char** argv) {
    StartGuiProgram(QStringLiteral("Wordmill"));
    QApplication app(argc, argv);
    TfrmTransMain frmTransMain;
    frmTransMain.show();
    return app.exec();
}
