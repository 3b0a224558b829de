// SPDX-License-Identifier: MIT
// The workbench window, its statistics dialog, the help window and every shared dialog: no
// text they show was written into the code untranslated.
#include "ProgramSettingsFile.h"
#include "TestSupport.h"
#include "UiTexts.h"
#include "common/WmlConsts.h"
#include "dialogs/CharTableDlg.h"
#include "dialogs/EditHistListDlg.h"
#include "dialogs/FileListDlg.h"
#include "dialogs/HelpViewer.h"
#include "dialogs/InpText.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/SelectListItems.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShowText.h"
#include "workbench/gui/PoStatDlg.h"
#include "workbench/gui/TransMain.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

using testsupport::WriteBytes;
using uitexts::kMarker;
using uitexts::UnmarkedTexts;

namespace {

// Opens the workbench window and the dialogs while the marked language is active, and collects
// each text without the marker in a list that must end up empty. Dialogs that would wait for a
// user are handed to callbacks, which inspect them and then cancel. Texts that a caller passes in
// get the marker through Given, so what remains unmarked comes from the dialog itself. The program
// is started once for the suite, while each test gets its own temporary folder and catalogue.
QString Joined(const QStringList& texts) {
    return texts.join(u'\n');
}

// A text the caller of a shared dialog has translated.
QString Given(const char* text) {
    // Given("Log") yields "»Log", which the collector accepts just like a text from the catalogue.
    return kMarker + QString::fromLatin1(text);
}

class UiTexts : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, whereas the fixture's members are built anew
    // for each test.
    static void SetUpTestSuite() {
        QStringList noOptions;
        StartProgram(QStringLiteral("Wordmill"), &noOptions);
    }
    // A failed assertion here keeps the test body from running, so a catalogue that could not be
    // built is reported as such and not as a long list of untranslated texts.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(language.Error().isEmpty()) << language.Error().toStdString();
    }
    QTemporaryDir dir;
    // As a member it is built before the test body and destroyed after it, so windows local to a
    // test live entirely within the marked language.
    uitexts::TMarkedLanguage language;
};

TEST_F(UiTexts, WorkbenchWindowAndItsDialogs) {
    const QString project = dir.filePath(QStringLiteral("proj"));
    QDir().mkpath(project + QStringLiteral("/languages/de"));
    // The settings and the project are written before the window is constructed, so that they are
    // in place for whatever it reads at its start.
    WriteBytes(testsupport::FreshProgramIni(), "[Config]\nLastDir=" + project.toUtf8() + "\n");
    WriteBytes(project + QStringLiteral("/dxgettext.ini"), "[wordmill]\nLanguage0=de - German\n");

    // Declared before the window because the callbacks stored in it hold a reference to this list;
    // the window is then destroyed first.
    QStringList problems;
    TfrmTransMain w;
    w.SelectTextEditor = [&](const QString&) { return QString(); };
    w.show();
    // Lets events queued by show() run before the texts are collected.
    QApplication::processEvents();
    // These show the project and its languages, and the names of encodings, not the program's texts.
    problems << UnmarkedTexts(&w, {QStringLiteral("meProgress"), QStringLiteral("laStatus"),
                                   QStringLiteral("cbLanguage"), QStringLiteral("laPoFile"),
                                   QStringLiteral("laSaveLanguage"), QStringLiteral("laMergeLanguage"),
                                   QStringLiteral("rgEncoding0"), QStringLiteral("rgEncoding1"),
                                   QStringLiteral("rgEncoding2")});

    // The folder dialog made for a command: its title and button are the program's.
    w.RunFolderDialog = [&](QFileDialog& d) {
        if (!d.windowTitle().startsWith(kMarker)) problems << QStringLiteral("folder dialog title: ") + d.windowTitle();
        if (!d.labelText(QFileDialog::Accept).startsWith(kMarker))
            problems << QStringLiteral("folder dialog button: ") + d.labelText(QFileDialog::Accept);
        // An empty list means that no folder was chosen, so the click below ends after its dialog
        // has been checked.
        return QStringList();
    };
    w.bbExclude->click();

    // The statistics dialog, with the message it gives for a file that is gone.
    {
        // The braces limit both scripted objects to this block, so the next block can install a
        // callback of its own.
        TScriptedAnswers answers;
        TScriptedModal modal([&](QDialog& d) {
            problems << UnmarkedTexts(&d, {QStringLiteral("laPoFile")});
            return int(QDialog::Rejected);
        });
        w.PoStatDialog->Execute(dir.filePath(QStringLiteral("gone.po")));
        for (const TMsgQuestion& q : answers.Questions())
            if (!q.Text.startsWith(kMarker)) problems << QStringLiteral("message: ") + q.Text;
        // Without this count the loop above would also pass if no message had been given at all.
        EXPECT_EQ(answers.Questions().size(), 1);
    }

    // The choice of a text editor: the window passes its title; the filters are the dialog's own.
    {
        TScriptedModal modal([&](QDialog& d) {
            // UnmarkedTexts skips file dialogs, so the filters are read directly, each one on its
            // own.
            if (auto* files = qobject_cast<QFileDialog*>(&d))
                for (const QString& filter : files->nameFilters())
                    if (!filter.startsWith(kMarker)) problems << QStringLiteral("editor dialog filter: ") + filter;
            return int(QDialog::Rejected);
        });
        SelectProgramFile(&w, Given("Select text editor"), dir.path());
        EXPECT_EQ(modal.Runs(), 1);
    }

    ShowHelp(kHelpTopicTranslate);
    // The help is a top-level window of its own and is not reached by walking from w, so it is
    // looked up by its object name.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("HelpWindow")) problems << UnmarkedTexts(top);
    CloseHelp();
    EXPECT_TRUE(problems.isEmpty()) << "untranslated texts:\n" << Joined(problems).toStdString();
}

TEST_F(UiTexts, SharedDialogs) {
    QStringList problems;
    int shown = 0;
    TScriptedModal modal([&](QDialog& d) {
        ++shown;
        // The file list dialog shows the folder and the name of the list file.
        problems << UnmarkedTexts(&d, {QStringLiteral("lblPath"), QStringLiteral("lblListfile")});
        return int(QDialog::Rejected);
    });

    // These paths stand for user data and carry no marker. The collector reads neither list rows
    // nor the content of edit fields.
    QStringList history{QStringLiteral("/srv/one"), QStringLiteral("/srv/two")};
    int index = 0;
    EditHistList(CenterPos, Given("Project directories"), Given("Directories:"), history, true, true, index);
    QString text = QStringLiteral("/srv/one");
    InputText(CenterPos, Given("Edit item"), Given("Directory"), true, QString(), &history, false, text);
    CharTable(CenterPos, QString());
    SelectOption(Given("Delete"), Given("Delete the folder?"), TMsgDlgType::mtConfirmation, QString(), 0, 0,
                 Given("Do not ask again"), {Given("Definitely"), Given("To recycle bin")});
    TSelectItems items{{QStringLiteral("demo.exe"), 1}};
    TSelectListItemsDialog select;
    select.Execute(CenterPos, Given("Embed"), Given("Choose:"), Given("Executables"), items);
    TFileListDialog files;
    // Only the description before the bar is a text to translate; the mask after it stays plain.
    files.Execute(Given("Edit file list"), Given("Pascal files") + QStringLiteral("|*.pas"), dir.path(),
                  QStringLiteral("a.pas"), QString(), QString(), false);
    TShellDirDialog folders;
    QString folder = dir.path();
    folders.Execute(Given("Select folder"), false, true, false, dir.path(), folder);
    TShowtextDialog viewer;
    viewer.Execute(CenterPos, Given("Log"), QStringLiteral("log.txt"), {QStringLiteral("one")}, 1,
                   TShowDlgType::stShowModal, TShowDlgBtn::sbPrint | TShowDlgBtn::sbSearch | TShowDlgBtn::sbErase);

    // One for each dialog opened above, from EditHistList to the text viewer. It shows that none
    // was skipped, and it must grow when a dialog is added.
    EXPECT_EQ(shown, 8);
    EXPECT_TRUE(problems.isEmpty()) << "untranslated texts:\n" << Joined(problems).toStdString();
}

}  // namespace
