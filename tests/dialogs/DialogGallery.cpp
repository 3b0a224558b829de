// SPDX-License-Identifier: MIT
// Shows one reusable dialog with sample content for a few seconds, for screenshots under a real
// display: dialogs_gallery NAME [SECONDS] (see screenshots.sh beside this file).
#include "common/Translate.h"
#include "dialogs/CharTableDlg.h"
#include "dialogs/EditHistListDlg.h"
#include "dialogs/FileListDlg.h"
#include "dialogs/InpText.h"
#include "dialogs/ListSelectDlg.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/SelectListItems.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShowText.h"

#include "GalleryShow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

// Opens the one dialog named on the command line, filled with fixed sample content, and lets it go
// again without anybody pressing a button. A scripted modal runner is installed first, so that a
// dialog run modally is handed to gallery::ShowForAWhile. The list popup takes another path: it
// runs the application's event loop until a timer ends it. What the user would have chosen is
// ignored, since only the look matters; an unknown or missing name prints the usage and returns 2.
int main(int argc, char** argv) {
    // Must exist before any widget is created. It also comes before the name is checked, so even
    // the usage message needs a working Qt platform.
    QApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The function returns a reference, so this stores the time for all later users: 3 becomes
    // 3000 milliseconds. Text that is not a number converts to 0.
    if (argc > 2) gallery::ShowMilliseconds() = QString::fromLocal8Bit(argv[2]).toInt() * 1000;
    // Comes before any dialog is built, so that texts looked up during construction are already in
    // this language.
    if (qEnvironmentVariableIsSet("WM_GALLERY_LANG")) translate::UseLanguage(qEnvironmentVariable("WM_GALLERY_LANG"));
    // Has to stay alive until the dialog has closed, hence a local of main and not of a branch.
    TScriptedModal runner(gallery::ShowForAWhile);

    // Names are compared exactly, case included; "Select" would end in the usage message.
    if (name == QLatin1String("select")) {
        SelectOption(QStringLiteral("Delete directory"), QStringLiteral("Delete \"/home/user/projects/demo/old\""),
                     TMsgDlgType::mtConfirmation, QString(), 0, 0, QStringLiteral("Do not ask again"),
                     {QStringLiteral("Definitely"), QStringLiteral("To recycle bin")}, TFontStyle::fsBold);
    } else if (name == QLatin1String("listselect")) {
        // Lives on the stack of this branch, so the event loop has to run in here as well; leaving
        // the branch first would destroy the popup before it could be seen.
        TListSelectDialog popup;
        popup.Assign({QStringLiteral("*.pas;*.dfm;*.inc;*.rc;*.dpr"), QStringLiteral("*.pas;*.lfm;*.inc;*.lpr"),
                      QStringLiteral("*.cpp;*.c;*.dfm;*.inc"), QStringLiteral("*.*")},
                     1);
        popup.SetWidth(200);
        popup.ShowList(QPoint(40, 40), 0);
        // Armed before exec(), which returns only once the application quits. With a time of 0 it
        // fires as soon as the loop runs.
        QTimer::singleShot(gallery::ShowMilliseconds(), &app, &QApplication::quit);
        return app.exec();
    } else if (name == QLatin1String("selectitems")) {
        TSelectListItemsDialog dialog;
        TSelectItems items = {{QStringLiteral("demo.exe"), 1}, {QStringLiteral("Setup.exe"), 0},
                              {QStringLiteral("libdemo.so"), 1}, {QStringLiteral("helper.dll"), 1}};
        dialog.Execute(CenterPos, QStringLiteral("Embed translations"),
                       QStringLiteral("Choose the executables that get the translations:"),
                       QStringLiteral("Executables"), items);
    } else if (name == QLatin1String("inputtext")) {
        QStringList history = {QStringLiteral("/home/user/projects/demo"), QStringLiteral("/srv/build")};
        QString text = QStringLiteral("/home/user/projects/demo/src");
        // The history is passed by address and has to outlive the call; text supplies the content
        // the field starts with.
        InputText(CenterPos, QStringLiteral("Edit item"), QStringLiteral("Project directories"), true, QString(),
                  &history, false, text);
    } else if (name == QLatin1String("chartable")) {
        CharTable(CenterPos, QString());
    } else if (name == QLatin1String("edithist")) {
        QStringList list = {QStringLiteral("/usr/share/lazarus/lcl"), QStringLiteral("/home/user/projects/demo"),
                            QStringLiteral("/home/user/projects/Wordpad"), QStringLiteral("/srv/build/setup")};
        int index = 1;
        EditHistList(CenterPos, QStringLiteral("Project directories"), QStringLiteral("Project directories:"), list,
                     true, true, index);
    } else if (name == QLatin1String("filelist")) {
        TFileListDialog dialog;
        // The filter alternates names and patterns between bars: "Lazarus files" with five
        // patterns, then "all" with *.*. The list is comma-separated, so the name with blanks
        // needs its quotes. The final false means that this text is the list itself and not the
        // name of a list file.
        dialog.Execute(QStringLiteral("Edit file list"),
                       QStringLiteral("Lazarus files|*.pas;*.lfm;*.inc;*.rc;*.lpr|all|*.*"),
                       QStringLiteral("/usr/share/fpcsrc/3.2.2/packages/fcl-base/src"),
                       QStringLiteral("inifiles.pp,custapp.pp,\"a file with blanks.pas\",../examples/demo.lpr"),
                       QString(), QString(), false);
    } else if (name == QLatin1String("shelldir")) {
        TShellDirDialog dialog;
        dialog.cbxFiles->setChecked(true);
        dialog.AddToDirList(QStringLiteral("/usr/share/doc"));
        // The path is the third argument, so the seconds must be given as well to reach it;
        // showtext reads it the same way.
        QString dir = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/usr/share/fpcsrc/3.2.2/packages/fcl-base/src");
        dialog.Execute(QStringLiteral("Select project source directory"), false, true, false, QDir::homePath(), dir);
    } else if (name == QLatin1String("showtext")) {
        TShowtextDialog viewer;
        const QString file = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/etc/services");
        // The buttons are flags joined with |, so each can be left out on its own.
        viewer.Execute(CenterPos, file, 12, TShowDlgType::stShowModal,
                       TShowDlgBtn::sbPrint | TShowDlgBtn::sbSearch | TShowDlgBtn::sbErase);
    } else {
        std::fprintf(stderr, "usage: dialogs_gallery select|listselect|selectitems|inputtext|chartable|"
                             "edithist|filelist|shelldir|showtext [SECONDS] [PATH]\n");
        return 2;
    }
    return 0;
}
