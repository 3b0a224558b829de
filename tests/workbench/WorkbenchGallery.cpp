// SPDX-License-Identifier: MIT
// Shows one of the workbench's own windows for a few seconds, for screenshots under a real display:
// workbench_gallery stats PO|help [TOPIC]|about [SECONDS] (see scripts/screenshots.sh).
#include "common/InitProg.h"
#include "common/Translate.h"
#include "common/WmlVersion.h"
#include "dialogs/HelpViewer.h"
#include "dialogs/ModalRunner.h"
#include "workbench/gui/PoStatDlg.h"

#include "GalleryShow.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    // The workbench's start-up, in the language asked for; the gallery's own arguments stay out of it.
    QStringList startOptions;
    if (qEnvironmentVariableIsSet("WM_GALLERY_LANG")) startOptions << QStringLiteral("/lang:") + qEnvironmentVariable("WM_GALLERY_LANG");
    StartProgram(QStringLiteral("Wordmill"), &startOptions);
    QApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString arg = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc > 3) gallery::ShowMilliseconds() = QString::fromLocal8Bit(argv[3]).toInt() * 1000;
    TScriptedModal runner(gallery::ShowForAWhile);

    if (name == QLatin1String("stats") && !arg.isEmpty()) {
        TPoStatDialog dialog;
        dialog.Execute(arg);
    } else if (name == QLatin1String("help")) {
        ShowHelp(arg);
        QTimer::singleShot(gallery::ShowMilliseconds(), &app, &QApplication::quit);
        app.exec();
        CloseHelp();
    } else if (name == QLatin1String("about")) {
        QString versName, versDate;
        InitVersion(_("Wordmill translation workbench"), QStringLiteral("3.3"), QStringLiteral(WM_COPYRIGHT), 3,
                    versName, versDate);
        ShowAboutBox(AboutText(versName, versDate, QStringLiteral(WM_COPYRIGHT)), nullptr);
    } else {
        std::fprintf(stderr, "usage: workbench_gallery stats PO|help [TOPIC]|about [SECONDS]\n");
        return 2;
    }
    return 0;
}
