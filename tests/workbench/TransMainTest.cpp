// SPDX-License-Identifier: MIT
// The workbench window in-process: settings in, controls clicked, dialogs answered, files and
// log lines out.
#include "TestSupport.h"
#include "XdgFolders.h"
#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "dialogs/EditHistListDlg.h"
#include "dialogs/FileListDlg.h"
#include "dialogs/ListSelectDlg.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShellDirDlg.h"
#include "platform/ExecuteApp.h"
#include "workbench/gui/PoStatDlg.h"
#include "workbench/ProjectLayout.h"
#include "workbench/gui/TransMain.h"
#include "workbench/gui/TransMainDraw.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QDeadlineTimer>
#include <algorithm>
#include <QToolButton>
#include <functional>
#include <memory>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

const QByteArray kPoHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Returns the log as lines. Splitting an empty text gives one empty string, which is turned into
// an empty list here so that isEmpty() means nothing was logged. A log that ends with a line break
// keeps an empty last element, and some tests compare against that "".
QStringList LogLines(const TfrmTransMain& w) {
    QStringList lines = w.meProgress->toPlainText().split(u'\n');
    if (lines == QStringList{QString()}) lines.clear();
    return lines;
}

// Gives the entry texts in row order, duplicates included. Option bits, marks and completion are
// not part of the text and are read through LangModel->At() or HasBits().
QStringList Entries(const TfrmTransMain& w) {
    QStringList texts;
    for (const TLanguageEntry& e : w.LangModel->Entries()) texts << e.Text;
    return texts;
}

// Fixture for tests that drive a real window. The dialog replacements installed by Window() write
// into its members through a captured this, so a window must not outlive the fixture; the tests
// keep theirs as locals of the test body, which are destroyed earlier.
class TransMainTest : public ::testing::Test {
protected:
    // Runs once per test suite, before the first window exists. The derived fixtures inherit it,
    // and since each of them forms a suite of its own, StartProgram is called again for them.
    static void SetUpTestSuite() {
        QStringList noOptions;
        StartProgram(QStringLiteral("Wordmill"), &noOptions);
    }

    // Works out where the program's settings file lies and gives the test an empty project folder.
    // A derived fixture must call this before it uses project, which is an empty string until
    // then.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        QString appPath, userPath, progPath;
        InitPaths(appPath, userPath, progPath, true);
        iniName = MakeFileName(appPath, PrgName(), QStringLiteral("ini"));
        // The settings file lies in the folder InitPaths reports, not in the temporary one, so it
        // outlasts a test. Left in place, the LastDir of an earlier test would open a project
        // where a first run is expected.
        QFile::remove(iniName);
        project = Folder(QStringLiteral("proj"));
    }

    // Creates a folder below home and returns its path. mkpath also makes the parents and accepts
    // a folder that exists, so nested names such as "proj/lib/vendor" work in one call.
    QString Folder(const QString& name) {
        const QString path = home.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // A window whose directory dialog answers from Answers (then cancels), recording each request.
    std::unique_ptr<TfrmTransMain> Window(QStringList answers = {}) {
        auto w = std::make_unique<TfrmTransMain>();
        // The lambda owns its copy of the answers and is mutable, so a request uses up one of them
        // and two windows never share a list. The requests of all windows made here collect in
        // dialogs, as "title|start folder", until a test clears it. An empty string means that the
        // user cancelled.
        w->SelectDirectory = [this, answers](const QString& title, const QString& start,
                                             const QString&) mutable {
            dialogs << title + u'|' + start;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        // Reads editorAnswer when the dialog is asked for, not when the window is made, so a test
        // can still choose the answer after the window is shown.
        w->SelectTextEditor = [this](const QString& start) {
            editorDialogs << start;
            return editorAnswer;
        };
        return w;
    }
    // Opens a window on lastDir and returns once the background check of the translations is
    // finished, so the marks can be tested at once. A given folder replaces the whole settings
    // file, including a history or a text editor kept there; an empty one leaves the file as the
    // previous window wrote it.
    std::unique_ptr<TfrmTransMain> Shown(const QString& lastDir) {
        if (!lastDir.isEmpty()) WriteBytes(iniName, "[Config]\nLastDir=" + lastDir.toUtf8() + "\n");
        auto w = Window();
        w->show();
        w->WaitForLanguageStatus();
        return w;
    }
    // Moves the focus to the row and changes the selection as the flags say: Select adds the row,
    // ClearAndSelect makes it the sole one, and Deselect takes it out of the selection while it
    // still gets the focus.
    void ClickRow(TfrmTransMain& w, int row, QItemSelectionModel::SelectionFlags flags) {
        w.lbLang->selectionModel()->setCurrentIndex(w.LangModel->index(row), flags);
    }

    // Holds the project folders of the test and is deleted with its contents when the fixture is
    // destroyed.
    QTemporaryDir home;
    QString iniName, project;
    QStringList dialogs;
    QStringList editorDialogs;
    // The program path the text editor dialog returns; left empty, the dialog counts as cancelled.
    QString editorAnswer;
};

TEST_F(TransMainTest, FirstRunAsksForTheProjectAndClosesWhenCancelled) {
    // A cancelled dialog: the user is told that the program ends, and may choose after all.
    const QString why = QStringLiteral(
        "The workbench works on the sources of a project and ends without a project directory.\n\n"
        "Choose a project directory?");
    {
        // The first cancelled dialog leads to the question, Yes opens the dialog again, that one
        // is cancelled too, and No ends it. This makes two dialogs and two questions, and the
        // window is not visible afterwards.
        TScriptedAnswers answers({QMessageBox::Yes, QMessageBox::No});
        auto w = Window();
        w->show();
        QApplication::processEvents();
        EXPECT_FALSE(w->isVisible());
        ASSERT_EQ(dialogs.size(), 2);
        EXPECT_TRUE(dialogs[1].startsWith(QStringLiteral("Select project directory|")));
        ASSERT_EQ(answers.Questions().size(), 2);
        EXPECT_EQ(answers.Questions()[1].Text, why);
    }
    dialogs.clear();
    auto w = Window({project});
    // Another page is chosen before the window is shown, so the later check for page 0 proves that
    // showing the window selects the first page and not just that it was the default.
    w->pcOptions->setCurrentIndex(2);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Wordmill (Version ")))
        << w->windowTitle().toStdString();
    EXPECT_EQ(w->ProjectDir(), project);
    EXPECT_EQ(w->cbProjDir->currentText(), project);
    EXPECT_EQ(Entries(*w), QStringList{"de - German"});
    // Word holds the language's number together with its option and mark bits. A plain 3 therefore
    // says two things: the entry is German, and neither an option nor the incomplete mark is set
    // on it.
    EXPECT_EQ(w->LangModel->At(0).Word, quint32(3));
    EXPECT_EQ(w->pcOptions->currentIndex(), 0);
    EXPECT_TRUE(LogLines(*w).isEmpty());
    EXPECT_EQ(w->laProgress->text(), QStringLiteral("Settings loaded for this project"));
    // The element type is spelled out because the compiler could not deduce one common type if the
    // buttons were of different widget classes.
    for (QWidget* b : std::initializer_list<QWidget*>{w->btExtract, w->btMerge, w->btCopy, w->btPoEdit,
                                                      w->btStatus})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->btAssemble->isEnabled()) << "single-folder mode";
    EXPECT_TRUE(w->btEditIgnore->isEnabled());
    EXPECT_TRUE(editorDialogs.isEmpty()) << "the text editor is looked up when it is first needed";
}

// Leaves SelectDirectory as the window sets it, so the real directory dialog opens and the script
// operates it. This covers the path that the other tests replace through Window().
TEST_F(TransMainTest, FirstRunThroughTheDirectoryDialog) {
    QStringList titles;
    TScriptedModal script([&](QDialog& d) {
        // A cast to a reference throws if a different dialog opens, so an unexpected dialog fails
        // the test instead of being operated as the wrong type.
        auto& dialog = dynamic_cast<TShellDirDialog&>(d);
        titles << dialog.windowTitle();
        // The path is typed and the dialog's own OK button is clicked, so the returned result is
        // what the dialog decided about the path, not a value forced by the script.
        dialog.cbxSelectedDir->setEditText(project);
        dialog.btbOK->click();
        return dialog.result();
    });
    TfrmTransMain w;
    w.SelectTextEditor = [](const QString&) { return QString(); };
    w.show();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Select project directory")});
    EXPECT_EQ(w.ProjectDir(), project);
    EXPECT_EQ(w.cbProjDir->currentText(), project);
}

TEST_F(TransMainTest, HistoryAndFileListDialogs) {
    const QString other = Folder(QStringLiteral("other"));
    WriteBytes(iniName, ("[Config]\nLastDir=" + project + "\n[Directories]\nHistory0=" + project +
                         "\nHistory1=" + other + "\n")
                            .toUtf8());
    auto w = Window();
    w->show();
    QStringList shown;
    {
        // The history editor: the other project is removed; the project shown stays.
        TScriptedModal script([&](QDialog& d) {
            // The script sets the selection of every row, so exactly the other project is selected
            // when Delete runs, whatever the dialog had selected when it opened.
            auto& dialog = dynamic_cast<TEditHistListDialog&>(d);
            shown << dialog.lbDesc->text();
            for (int i = 0; i < dialog.lbxStringList->count(); ++i)
                dialog.lbxStringList->item(i)->setSelected(dialog.lbxStringList->item(i)->text() == other);
            dialog.btnDeleteClick();
            return int(QDialog::Accepted);
        });
        w->pmiEdit->trigger();
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("Project directories")});
    ASSERT_EQ(w->cbProjDir->count(), 1);
    EXPECT_EQ(w->cbProjDir->currentText(), project);
    {
        // Clearing empties the drop-down list but leaves the current project's path in the edit
        // field, which is why the count is 0 while the text is still project.
        TScriptedAnswers answers({QMessageBox::Yes});
        w->pmiClear->trigger();
        ASSERT_EQ(answers.Questions().size(), 1);
        EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Clear whole directory list?"));
        EXPECT_EQ(w->cbProjDir->count(), 0);
        EXPECT_EQ(w->cbProjDir->currentText(), project);
    }

    // The file list: a new list, then the list edited; each confirmed list is saved at once.
    shown.clear();
    // Records the dialog as it was opened and then adds one file. The first run starts empty and
    // ends with one name; the second starts with that name and ends with two equal ones, so
    // duplicates are kept. The name holds a blank and comes back quoted in the box.
    TScriptedModal script([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFileListDialog&>(d);
        QStringList items;
        for (int i = 0; i < dialog.lbxFiles->count(); ++i) items << dialog.lbxFiles->item(i)->text();
        shown << dialog.windowTitle() + u'|' + dialog.FPath + u'|' + items.join(u';');
        dialog.lbxFiles->addItem(QStringLiteral("sub dir/b.pas"));
        return int(QDialog::Accepted);
    });
    w->btnNew->click();
    EXPECT_EQ(w->cbFiles->currentText(), QStringLiteral("\"sub dir/b.pas\""));
    w->btnEdit->click();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Create new file list|%1/|").arg(project),
                                  QStringLiteral("Edit file list|%1/|sub dir/b.pas").arg(project)}));
    EXPECT_EQ(w->cbFiles->currentText(), QStringLiteral("\"sub dir/b.pas\",\"sub dir/b.pas\""));
    // Both lists are in the drop-down: editing adds the changed list as a new entry and keeps the
    // one it started from.
    EXPECT_EQ(w->cbFiles->count(), 2);
    EXPECT_EQ(IniFile(ProjectSettingsFile(project))
                  .ReadString(QStringLiteral("ggdxgettext"), QStringLiteral("files"), {}),
              w->cbFiles->currentText());
}

TEST_F(TransMainTest, StartsWithTheLastProjectOrTheFirstExistingOneOfTheHistory) {
    const QString other = Folder(QStringLiteral("other"));
    // LastDir and History0 name folders that were not created, so the search goes on to History1.
    // History2 exists as well but comes later, which shows that the first existing folder wins.
    WriteBytes(iniName, ("[Config]\nLastDir=" + home.filePath("gone") +
                         "\nLanguage=3\n[Directories]\nHistory0=" + home.filePath("gone2") +
                         "\nHistory1=" + other + "\nHistory2=" + project + "\n")
                            .toUtf8());
    auto w = Window();
    w->show();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(w->ProjectDir(), other);
    EXPECT_EQ(w->cbProjDir->itemText(0), other);
    EXPECT_EQ(w->cbLanguage->currentText(), QStringLiteral("de - German")) << "the old number 3 is German";
}

TEST_F(TransMainTest, OlderLanguageListIsReadAndWrittenInTheNewForm) {
    // The older list mixes numbers and codes. Its numbers count from one: 4 gives German, whose
    // number in an entry's Word is 3. The section [mine] is unknown to the window and is there to
    // show that saving keeps it.
    WriteBytes(ProjectSettingsFile(project), "[wordmill]\r\nSelectedLanguages=4,fr\r\n[mine]\r\nkey=1\r\n");
    auto w = Shown(project);
    EXPECT_EQ(Entries(*w), (QStringList{"de - German", "fr - French"}));
    w->EndeBtn->click();
    const IniFile ini(ProjectSettingsFile(project));
    const QString wm = QStringLiteral("wordmill");
    EXPECT_EQ(ini.ReadInteger(wm, QStringLiteral("LanguageCount"), 0), 2);
    EXPECT_EQ(ini.ReadString(wm, QStringLiteral("Language0"), {}), QStringLiteral("de,0"));
    EXPECT_EQ(ini.ReadString(wm, QStringLiteral("Language1"), {}), QStringLiteral("fr,0"));
    // The older key has to go once the new ones are written, otherwise the file would hold two
    // lists that can drift apart.
    EXPECT_FALSE(ini.ValueExists(wm, QStringLiteral("SelectedLanguages")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("mine"), QStringLiteral("key"), {}), QStringLiteral("1"));
}

// Shows what the two ways out write: the close box stores the program's own settings, such as
// folder, history and size, and leaves the project file byte for byte; the quit button stores the
// project's settings too.
TEST_F(TransMainTest, CloseBoxKeepsTheProjectSettingsQuitWritesThem) {
    const QByteArray original = "[wordmill]\r\nLanguageCount=1\r\nLanguage0=de\r\n";
    WriteBytes(ProjectSettingsFile(project), original);
    {
        auto w = Shown(project);
        EXPECT_EQ(w->LangModel->At(0).Word, quint32(3) | lwBackup) << "a code without options gets backup";
        // This change would show up as a recurse key in the project file if closing saved it.
        w->cbRecurse->setChecked(true);
        w->resize(900, 640);
        w->close();
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(ReadBytes(ProjectSettingsFile(project)), original);
    const IniFile program(iniName);
    EXPECT_EQ(program.ReadString(QStringLiteral("Config"), QStringLiteral("LastDir"), {}), project);
    EXPECT_EQ(program.ReadString(QStringLiteral("Directories"), QStringLiteral("History0"), {}), project);
    EXPECT_EQ(program.ReadInteger(QStringLiteral("Config"), QStringLiteral("Width"), 0), 900);
    EXPECT_EQ(program.ReadInteger(QStringLiteral("Config"), QStringLiteral("Height"), 0), 640);
    {
        // The empty argument matters: it keeps the settings file the first window wrote, from
        // which this one takes its project and its size.
        auto w = Shown(QString());
        // As it was left, as far as the work area leaves room for it and its title bar (the offscreen
        // screen is small).
        const QSize room = w->screen()->availableGeometry().size() - QSize(40, 70);
        // The saved size is first cut to the room and then raised to the window's minimum. With
        // 800x800 available, for instance, the room is 760x730 and 900x640 becomes 760x640, unless
        // the minimum is larger.
        EXPECT_EQ(w->size(), QSize(900, 640).boundedTo(room).expandedTo(w->minimumSize()))
            << "the window comes back as it was left";
        EXPECT_GE(w->y(), w->screen()->availableGeometry().top() + 30) << "room for the title bar";
        w->cbRecurse->setChecked(true);
        // Row 9 of the box is French. The choice is saved as the code "fr", not as the row number,
        // so it does not depend on the order of the box.
        w->cbLanguage->setCurrentIndex(9);
        w->EndeBtn->click();
        EXPECT_FALSE(w->isVisible());
    }
    const IniFile ini(ProjectSettingsFile(project));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("ggdxgettext"), QStringLiteral("recurse"), false));
    // The 4 after the code is the backup option. The file named no options for German, loading
    // gave it backup, and quitting writes that out.
    EXPECT_EQ(ini.ReadString(QStringLiteral("wordmill"), QStringLiteral("Language0"), {}),
              QStringLiteral("de,4"));
    EXPECT_EQ(IniFile(iniName).ReadString(QStringLiteral("Config"), QStringLiteral("Language"), {}),
              QStringLiteral("fr"));
}

TEST_F(TransMainTest, QuitStaysOpenWhenTheSettingsCannotBeWritten) {
    // Creating a folder at the path of the settings file makes writing fail for any user, unlike a
    // change of permissions, which would not stop an administrator.
    ASSERT_TRUE(QDir().mkpath(ProjectSettingsFile(project)));  // a folder where the file should be
    auto w = Shown(project);
    TScriptedAnswers answers;
    w->EndeBtn->click();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(answers.Questions()[0].Text.contains(ProjectSettingsFile(project)))
        << answers.Questions()[0].Text.toStdString();
    // The window must stay open here, because the changed settings would be lost with it.
    EXPECT_TRUE(w->isVisible());
}

TEST_F(TransMainTest, SettingsGoToTheProjectTheyWereLoadedFrom) {
    const QString other = Folder(QStringLiteral("other"));
    WriteBytes(ProjectSettingsFile(other),
               "[dxgettext]\nsort=0\n[wordmill]\nLanguageCount=1\nLanguage0=fr,1\n");
    WriteBytes(iniName, ("[Config]\nLastDir=" + project + "\n[Directories]\nHistory0=" + project +
                         "\nHistory1=" + other + "\n")
                            .toUtf8());
    auto w = Window();
    w->show();
    // The change is made but not saved, so the switch below has to write it, and to the project
    // being left.
    w->cbOrder->setChecked(true);
    // Choosing from the drop-down: the box already shows the new entry when the signal comes.
    w->cbProjDir->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends just for a choice made by the user,
    // so the test emits it to start the switch.
    Q_EMIT w->cbProjDir->activated(1);
    // The default passed here is the opposite of the expected value, here and in the next check,
    // so a key that was not written fails the test instead of passing by its default.
    EXPECT_TRUE(IniFile(ProjectSettingsFile(project))
                    .ReadBool(QStringLiteral("dxgettext"), QStringLiteral("sort"), false));
    EXPECT_FALSE(IniFile(ProjectSettingsFile(other))
                     .ReadBool(QStringLiteral("dxgettext"), QStringLiteral("sort"), true));
    EXPECT_EQ(w->ProjectDir(), other);
    EXPECT_EQ(w->cbProjDir->itemText(0), other);
    EXPECT_FALSE(w->cbOrder->isChecked());
    EXPECT_EQ(Entries(*w), QStringList{"fr - French"});

    // A typed path is a project switch; one that names no folder is refused.
    TScriptedAnswers answers;
    // A refused path changes nothing: the user gets one message, and the box goes back to the
    // project that is still open.
    w->cbProjDir->setEditText(home.filePath(QStringLiteral("nowhere")));
    Q_EMIT w->cbProjDir->lineEdit()->returnPressed();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text,
              QStringLiteral("Project directory not found: ") + home.filePath("nowhere"));
    EXPECT_EQ(w->cbProjDir->currentText(), other);
    // Changed while the other project is open, so going back must write it to that project's file.
    // The sort option read afterwards comes from the first project's own file, where the first
    // switch stored it.
    w->cbMergeSimilar->setChecked(true);
    w->cbProjDir->setEditText(project);
    Q_EMIT w->cbProjDir->lineEdit()->returnPressed();
    EXPECT_EQ(w->ProjectDir(), project);
    EXPECT_TRUE(w->cbOrder->isChecked());
    EXPECT_TRUE(IniFile(ProjectSettingsFile(other))
                    .ReadBool(QStringLiteral("wordmill"), QStringLiteral("MergeSimilar"), false));
}

TEST_F(TransMainTest, FileChoices) {
    auto w = Shown(project);
    const QString sub = Folder(QStringLiteral("proj/lib/vendor"));
    Folder(QStringLiteral("proj/third party"));
    w->btDefMask->click();
    ASSERT_TRUE(w->ListSelectDialog->isVisible());
    EXPECT_EQ(w->ListSelectDialog->GetItem(1), QStringLiteral("Lazarus files"));
    // The starting value is checked because the preset below must be seen to change it from 0 to
    // 2.
    ASSERT_EQ(w->rgEncodingItems->checkedId(), 0);
    w->ListSelectDialog->SelectRow(1);
    EXPECT_EQ(w->EditMask->text(), QStringLiteral("*.pas *.pp *.lfm *.inc *.rc *.lpr"));
    EXPECT_EQ(w->rgEncodingItems->checkedId(), 2) << "Lazarus sources are UTF-8";
    w->btDefMask->click();
    w->ListSelectDialog->SelectRow(2);
    EXPECT_EQ(w->EditMask->text(), QStringLiteral("*.cpp *.c *.dfm *.inc"));
    EXPECT_EQ(w->rgEncodingItems->checkedId(), 2) << "another preset leaves the encoding as it is";

    QStringList shownIn;
    w->RunFolderDialog = [&](QFileDialog& d) {
        shownIn << d.windowTitle() + u'|' + d.directory().absolutePath();
        // The choice contains the project folder itself, which is dropped. The other two are kept
        // by their last path component, so lib/vendor becomes vendor, and the name with a blank is
        // quoted.
        return QStringList{sub, project, project + QStringLiteral("/third party")};
    };
    w->bbExclude->click();
    EXPECT_EQ(shownIn, QStringList{QStringLiteral("Select subdirectories to be excluded|") + project});
    EXPECT_EQ(w->ExcludeDirs->text(), QStringLiteral("vendor,\"third party\""));

    // The button filled the field although it is disabled; excluded folders have an effect when
    // subfolders are searched, so the field follows the recurse box.
    EXPECT_FALSE(w->ExcludeDirs->isEnabled());
    w->cbRecurse->setChecked(true);
    EXPECT_TRUE(w->ExcludeDirs->isEnabled());
    w->rbFiles->setChecked(true);
    EXPECT_EQ(w->pcMode->currentIndex(), 1);
    w->rbOther->setChecked(true);
    EXPECT_TRUE(w->OutputName->isEnabled());
    w->rbMulti->setChecked(true);
    EXPECT_EQ(w->laTargetDir->text(), QStringLiteral("Parent directory holding the project executables:"));

    // The target folder's dialog starts above the project when no folder is set yet.
    w->edTargetDir->clear();
    dialogs.clear();
    // Replaces the fixture's version in order to record the third argument too, which carries the
    // project folder.
    w->SelectDirectory = [&](const QString& title, const QString& start, const QString& homeDir) {
        dialogs << title + u'|' + start + u'|' + homeDir;
        return sub;
    };
    w->btCopyDir->click();
    EXPECT_EQ(
        dialogs,
        QStringList{QStringLiteral("Select program directory of project|%1|%2").arg(home.path(), project)});
    EXPECT_EQ(w->edTargetDir->text(), sub);
    // A folder named relatively lies in the project, wherever the program was started.
    w->edTargetDir->setText(QStringLiteral("lib"));
    dialogs.clear();
    w->btCopyDir->click();
    // One arg() call fills both places of %1, so the expected text holds the project twice: in the
    // start folder proj/lib and as the third argument.
    EXPECT_EQ(dialogs,
              QStringList{QStringLiteral("Select program directory of project|%1/lib|%1").arg(project)});

    w->meProgress->setPlainText(QStringLiteral("one\ntwo"));
    w->btnClipBoard->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
}

TEST_F(TransMainTest, LanguageListFollowsTheSelection) {
    // The number after a code is a sum of options: 1 is automatic comments, 2 is history and 4 is
    // backup. German starts with backup, French with 3, that is automatic comments and history,
    // and Italian with none.
    WriteBytes(ProjectSettingsFile(project),
               "[wordmill]\nLanguageCount=3\nLanguage0=de,4\nLanguage1=fr,3\nLanguage2=it,0\n");
    QDir().mkpath(project + QStringLiteral("/languages/fr"));
    // The only entry is fuzzy, so the French translation counts as incomplete and its row gets the
    // mark.
    WriteBytes(project + QStringLiteral("/languages/fr/default.po"),
               kPoHeader + "#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n");
    auto w = Shown(project);
    EXPECT_TRUE(w->LangModel->HasBits(1, lwIncomplete)) << "marks are set when the project is loaded";
    EXPECT_EQ(w->laMergeLanguage->text(), QStringLiteral("de - German"));
    EXPECT_TRUE(w->cbBackup->isChecked());
    EXPECT_FALSE(w->bbUp->isEnabled()) << "the first entry has nowhere to go up";
    EXPECT_TRUE(w->bbDown->isEnabled());

    // Two entries selected with the mouse.
    ClickRow(*w, 1, QItemSelectionModel::Select);
    EXPECT_EQ(w->btMerge->text(), QStringLiteral("Merge translations with template"));
    EXPECT_EQ(w->btCopy->text(), QStringLiteral("Copy MO files to binary folder of project"));
    EXPECT_FALSE(w->bbUp->isEnabled());
    EXPECT_FALSE(w->bbDown->isEnabled());
    EXPECT_EQ(w->laSaveLanguage->text(), QStringLiteral("fr - French"));

    // One option box changes only its own bit of the entry it shows.
    w->cbBackup->click();
    // French had automatic comments and history; the click adds backup and keeps the rest,
    // including the incomplete mark. German, though selected as well, keeps its Word.
    EXPECT_EQ(w->LangModel->At(1).Word, quint32(9) | lwIncomplete | lwAutoComments | lwHistory | lwBackup);
    EXPECT_EQ(w->LangModel->At(0).Word, quint32(3) | lwBackup);
    w->cbMergeHistory->click();
    EXPECT_EQ(w->LangModel->At(1).Word, quint32(9) | lwIncomplete | lwAutoComments | lwBackup);
    // Gives every entry the backup setting now shown in the box. Italian gains the bit, the two
    // that have it stay as they are, and no other option is copied along.
    w->sbSetAllBu->click();
    EXPECT_EQ(w->LangModel->At(2).Word, quint32(12) | lwBackup);
    EXPECT_EQ(w->LangModel->At(1).Word, quint32(9) | lwIncomplete | lwAutoComments | lwBackup);

    // Ctrl-click on the focused entry again: it loses its selection but keeps the focus.
    ClickRow(*w, 1, QItemSelectionModel::Deselect);
    EXPECT_EQ(w->btMerge->text(), QStringLiteral("Merge translation with template"));
    EXPECT_EQ(w->laMergeLanguage->text(), QStringLiteral("de - German"));
    w->bbDown->click();
    EXPECT_EQ(Entries(*w), (QStringList{"fr - French", "de - German", "it - Italian"}))
        << "the selected entry moves, not the focused one";

    // Nothing selected: the handlers leave every entry alone.
    w->lbLang->selectionModel()->clearSelection();
    w->cbMergeAutoComments->click();
    w->bbRem->click();
    EXPECT_EQ(w->LangModel->Count(), 3);
    EXPECT_EQ(w->LangModel->At(0).Word, quint32(9) | lwIncomplete | lwAutoComments | lwBackup);

    // Add twice, remove the selection, then deselect all.
    w->cbLanguage->setCurrentIndex(9);
    // The list accepts the same language more than once: two added and the one from the file make
    // three.
    w->bbAdd->click();
    w->bbAdd->click();
    EXPECT_EQ(Entries(*w).count(QStringLiteral("fr - French")), 3);
    w->btSelAll->click();
    EXPECT_EQ(w->btMerge->text(), QStringLiteral("Merge translations with template"));
    w->bbRem->click();
    EXPECT_EQ(w->LangModel->Count(), 0);
    EXPECT_FALSE(w->bbRem->isEnabled());
    w->bbAdd->click();
    EXPECT_FALSE(w->bbUp->isEnabled()) << "a single entry moves nowhere";
    EXPECT_FALSE(w->bbDown->isEnabled());
    w->bbAdd->click();
    w->bbAdd->click();
    w->btSelNone->click();
    // The button does not leave the list without a selection: the first row stays selected, so the
    // option boxes still have an entry to show.
    EXPECT_EQ(w->LanguageEditor().SelectedRows(), QList<int>{0});
}

// Any language by its code: the box takes a typed code of the right form, names it from Qt's locale
// data, and a language without a translation yet is drawn as incomplete. A project's own codes join
// the box when it is loaded.
TEST_F(TransMainTest, LanguageBoxTakesAnyLanguageCode) {
    // Korean comes from the project's file and has to appear both in the list and in the box of
    // languages to add.
    WriteBytes(ProjectSettingsFile(project), "[wordmill]\nLanguageCount=1\nLanguage0=ko,0\n");
    auto w = Shown(project);
    EXPECT_EQ(Entries(*w), QStringList{"ko - Korean"});
    EXPECT_GE(w->cbLanguage->findText(QStringLiteral("ko - Korean")), 0);
    EXPECT_GE(w->cbLanguage->findText(QStringLiteral("ja - Japanese")), 0) << "shipped with the built-in list";

    TScriptedAnswers answers;
    struct Case {
        const char* typed;
        const char* entry;  // null: refused
    };
    // The codes are brought into their usual spelling, so pt_br becomes pt_BR. A hyphen is not
    // accepted between language and country, and "../x" must be refused because the code becomes a
    // folder name below the translations folder.
    const Case cases[] = {
        {"pt_br", "pt_BR - Portuguese (Brazil)"},
        {"es_MX", "es_MX - Spanish (Mexico)"},
        {"sr@latin", "sr@latin - Serbian (latin)"},
        {"fr - French", "fr - French"},
        {"pt-BR", nullptr},
        {"../x", nullptr},
        {"it", "it - Italian"},  // with Enter in the box
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The expected row of the new entry: languages are appended, so it lands at the old count.
        const int before = w->LangModel->Count();
        w->cbLanguage->setEditText(QString::fromUtf8(c.typed));
        if (QByteArray(c.typed) == "it") {
            // The key goes to the edit field inside the box, where a user's typing would arrive.
            // Pending events are processed before the list is looked at, so the addition may also
            // happen through a queued call.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(w->cbLanguage->lineEdit(), &enter);
            QApplication::processEvents();
        } else {
            w->bbAdd->click();
        }
        if (!c.entry) {
            EXPECT_EQ(w->LangModel->Count(), before);
            // The questions of all cases collect in the same object, so the expected number grows
            // with each refusal and an accepted code must not add one.
            ASSERT_EQ(answers.Questions().size(), ++refused);
            EXPECT_EQ(answers.Questions().last().Type, TMsgDlgType::mtError);
            continue;
        }
        ASSERT_EQ(w->LangModel->Count(), before + 1);
        EXPECT_EQ(w->LangModel->At(before).Text, QString::fromUtf8(c.entry));
        w->WaitForLanguageStatus();  // the translation is looked for off the window's thread
        EXPECT_TRUE(w->LangModel->HasBits(before, lwIncomplete)) << "not merged yet";
        EXPECT_EQ(w->cbLanguage->currentText(), QString::fromUtf8(c.entry));
    }
    EXPECT_GE(w->cbLanguage->findText(QStringLiteral("sr@latin - Serbian (latin)")), 0);

    // The list is saved with the codes as they stand and read back the same way.
    w->EndeBtn->click();
    const QString saved = QString::fromUtf8(ReadBytes(ProjectSettingsFile(project)));
    // Refused codes take up no number: after Korean as 0 come pt_BR as 1, es_MX as 2 and sr@latin
    // as 3. The 7 is 1 + 2 + 4, so a language added by hand starts with all three options on.
    EXPECT_TRUE(saved.contains(QLatin1String("Language1=pt_BR,7"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QLatin1String("Language3=sr@latin,7"))) << saved.toStdString();

    // The box's language comes back on the next start, also one that only a project named.
    w->cbLanguage->setCurrentIndex(w->cbLanguage->findText(QStringLiteral("sr@latin - Serbian (latin)")));
    w->close();
    // The first window is destroyed before the second is made, so the second can know the language
    // from the settings file alone. It is not even shown: the box is filled when the window is
    // constructed.
    w.reset();
    auto again = Window();
    EXPECT_EQ(again->cbLanguage->currentText(), QStringLiteral("sr@latin - Serbian (latin)"));
}

// The window names the domain's files by the rule of every other command.
// A language added while the project already holds translations for it (a Lazarus package ships
// languages/UNIT.CODE.po): the window names them, and when the user wants them the first merge takes
// their translations in; declined, nothing is taken.
TEST_F(TransMainTest, AddedLanguageIsOfferedTheProjectsExistingTranslations) {
    WriteBytes(ProjectSettingsFile(project), "[wordmill]\nLanguageCount=1\nLanguage0=de,0\n");
    // The template refers to the text by a source line and by the identifier u.rsopen. The
    // Portuguese file below has a msgctxt that the template lacks, and its translation must be
    // taken all the same.
    WriteBytes(project + QStringLiteral("/default.po"),
               kPoHeader + "#: u.pas:3\n#: u.rsopen\nmsgid \"Open\"\nmsgstr \"\"\n");
    QDir().mkpath(project + QStringLiteral("/components/languages"));
    WriteBytes(project + QStringLiteral("/components/languages/u.pt_BR.po"),
               "#: u.rsopen\nmsgctxt \"u.rsopen\"\nmsgid \"Open\"\nmsgstr \"Abrir\"\n");
    WriteBytes(project + QStringLiteral("/components/languages/u.fr.po"),
               "#: u.rsopen\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n");
    auto w = Shown(project);
    // The same steps run twice on one window, with the offer accepted for Portuguese and declined
    // for French. Each round expects exactly one question, which names the file that was found.
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take);
        const char* code = take ? "pt_BR" : "fr";
        TScriptedAnswers answers({take ? QMessageBox::Yes : QMessageBox::No});
        w->cbLanguage->setEditText(QString::fromLatin1(code));
        w->bbAdd->click();
        w->WaitForLanguageStatus();
        ASSERT_EQ(answers.Questions().size(), 1);
        EXPECT_TRUE(answers.Questions()[0].Text.contains(
            QStringLiteral("components/languages/u.%1.po").arg(QLatin1String(code))))
            << answers.Questions()[0].Text.toStdString();
        w->btMerge->click();  // the new language is the one selected
        const QByteArray merged = ReadBytes(project + QStringLiteral("/languages/%1/default.po").arg(QLatin1String(code)));
        // Yes must bring the translation into the merged file and No must leave it out, so the
        // result is compared with the answer itself.
        EXPECT_EQ(merged.contains("msgstr \"Abrir\""), take) << merged.constData();
        EXPECT_FALSE(merged.contains("Ouvrir")) << merged.constData();
    }
    // Only the language whose offer was taken took anything.
    EXPECT_EQ(LogLines(*w).filter(QStringLiteral("translations taken from")),
              QStringList{QStringLiteral("1 translations taken from %1/components/languages/u.pt_BR.po").arg(project)});
}

TEST_F(TransMainTest, DomainNameFollowsTheCommandsRule) {
    auto w = Shown(project);
    // The typed name counts when the radio button for another domain is set and the name can be
    // used. Empty text, a name with a slash and "ignore", whose file ignore.po has a role of its
    // own, all fall back to default.
    const struct {
        bool other;
        const char* name;
        const char* domain;
    } cases[] = {{false, "x", "default"}, {true, "", "default"}, {true, "ignore", "default"},
                 {true, "a/b", "default"}, {true, "my.app", "my.app"}};
    for (const auto& c : cases) {
        (c.other ? w->rbOther : w->rbDefault)->setChecked(true);
        w->OutputName->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(w->DomainName(), QString::fromUtf8(c.domain)) << c.name;
    }
    // Relies on the last case of the table, which leaves my.app in effect.
    EXPECT_EQ(TemplateFile(project, w->DomainName()), project + QStringLiteral("/my.app.po"));
}

TEST_F(TransMainTest, IncompleteTranslationsAreCheckedAndDrawn) {
    // The folder contains a percent sequence that has to survive as text: %20 stays as it is,
    // while the code takes the place of %S, which gives po%20files/fr/ for French.
    WriteBytes(ProjectSettingsFile(project),
               "[wordmill]\nLanguageDir=po%20files/%S\nLanguageCount=2\nLanguage0=de\nLanguage1=fr\n");
    const QString fr = project + QStringLiteral("/po%20files/fr/default.po");
    QDir().mkpath(QFileInfo(fr).path());
    WriteBytes(fr, kPoHeader + "msgid \"a\"\nmsgstr \"A\"\n");
    auto w = Shown(project);
    w->resize(900, 700);
    EXPECT_EQ(w->TranslationDir(1), project + QStringLiteral("/po%20files/fr/"));
    EXPECT_FALSE(w->LangModel->HasBits(1, lwIncomplete));
    // The same text is now fuzzy, so it needs revision and no longer counts as finished. The file
    // of German does not exist, and that alone does not set the mark.
    WriteBytes(fr, kPoHeader + "#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n");
    w->btUpdate->click();
    w->WaitForLanguageStatus();
    EXPECT_TRUE(w->LangModel->HasBits(1, lwIncomplete));
    EXPECT_FALSE(w->LangModel->HasBits(0, lwIncomplete));

    // Drawn in orange red when not selected, in red on sky blue when selected.
    const auto pixelOf = [&](int row) {
        const QRect rect = w->lbLang->visualRect(w->LangModel->index(row));
        return w->lbLang->viewport()->grab().toImage().pixelColor(rect.right() - 2, rect.center().y());
    };
    EXPECT_EQ(pixelOf(1), w->lbLang->palette().color(QPalette::Base));
    ClickRow(*w, 1, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(pixelOf(1), kIncompleteSelectedBack);
    // The text colour is checked through the function that picks the colours, because single
    // pixels of drawn letters are blended and would not match exactly.
    const TItemColors plain = LanguageItemColors(QPalette(), false, true);
    EXPECT_EQ(plain.Text, kIncompleteText);

    WriteBytes(fr, kPoHeader + "msgid \"a\"\nmsgstr \"A\"\n");
    w->btUpdate->click();
    w->WaitForLanguageStatus();
    EXPECT_FALSE(w->LangModel->HasBits(1, lwIncomplete));
    EXPECT_NE(pixelOf(1), kIncompleteSelectedBack);

    // A duplicated msgid is refused by the reader: the entry gets the red mark, whose tooltip and the
    // log name the file and the line; the list stays.
    WriteBytes(fr, kPoHeader + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"a\"\nmsgstr \"B\"\n");
    TScriptedAnswers answers;
    w->btUpdate->click();
    w->WaitForLanguageStatus();
    EXPECT_TRUE(answers.Questions().isEmpty());
    const QString where = QStringLiteral("Error in line 7 of file \"%1\"").arg(fr);
    EXPECT_TRUE(w->LangModel->At(1).HasErrors);
    // A file that cannot be read says nothing about its completion, so the error mark takes the
    // place of the incomplete one and does not join it.
    EXPECT_FALSE(w->LangModel->HasBits(1, lwIncomplete));
    EXPECT_TRUE(w->LangModel->index(1).data(Qt::ToolTipRole).toString().contains(where));
    ASSERT_FALSE(LogLines(*w).isEmpty());
    EXPECT_TRUE(LogLines(*w).last().startsWith(QStringLiteral("  *** ") + where)) << LogLines(*w).last().toStdString();
    EXPECT_EQ(w->LangModel->index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("de - German"));
    EXPECT_EQ(w->LangModel->Count(), 2);
}

// Each language's completion, read off the GUI thread when the list is shown, a language is added
// or its file changes, and drawn as a bar beside its name.
TEST_F(TransMainTest, CompletionOfEachLanguage) {
    WriteBytes(ProjectSettingsFile(project), "[wordmill]\nLanguageCount=2\nLanguage0=de\nLanguage1=fr\n");
    // Path of a language's translation in the project's default layout, for the default domain.
    const auto po = [&](const QString& code) { return project + QStringLiteral("/languages/%1/default.po").arg(code); };
    QDir().mkpath(project + QStringLiteral("/languages/fr"));
    QDir().mkpath(project + QStringLiteral("/languages/it"));
    // One of four translated: the fuzzy one needs revision and is not counted as done; the
    // obsolete entry is not counted.
    WriteBytes(po("fr"), kPoHeader + "msgid \"a\"\nmsgstr \"A\"\n\n#, fuzzy\nmsgid \"b\"\nmsgstr \"B\"\n\n"
                                     "msgid \"c\"\nmsgstr \"\"\n\nmsgid \"d\"\nmsgstr \"\"\n\n#~ msgid \"e\"\n#~ msgstr \"E\"\n");
    WriteBytes(po("it"), kPoHeader + "msgid \"a\"\nmsgstr \"A\"\n");
    auto w = Shown(project);
    w->resize(900, 700);
    EXPECT_EQ(w->LangModel->At(0).Completion, -1) << "no file: no bar";
    // French has one translated, one fuzzy and two empty entries, so 1 of 4 gives 25. The header
    // has a msgstr as well but is not counted, and the same goes for the obsolete entry; counting
    // either would change the result.
    EXPECT_EQ(w->LangModel->At(1).Completion, 25);
    EXPECT_TRUE(w->LangModel->index(1).data(Qt::ToolTipRole).toString().endsWith(
        QStringLiteral("\n1 translated, 1 to revise, 2 not translated")))
        << w->LangModel->index(1).data(Qt::ToolTipRole).toString().toStdString();
    EXPECT_TRUE(w->LangModel->HasBits(1, lwIncomplete));

    // Adding Italian, whose file is already there, has to start a check for the new row. Its
    // single entry is translated, which gives 100 and no mark.
    w->cbLanguage->setCurrentIndex(w->LanguageNames.indexOf(QStringLiteral("it - Italian")));
    w->bbAdd->click();
    w->WaitForLanguageStatus();
    EXPECT_EQ(w->LangModel->At(2).Completion, 100);
    EXPECT_FALSE(w->LangModel->HasBits(2, lwIncomplete));

    // The bar: its left part filled, its right part not, for half of the entries.
    const QRect row = w->lbLang->visualRect(w->LangModel->index(1));
    const QRect bar = CompletionBarRect(row, w->lbLang->screen());
    const QImage image = w->lbLang->viewport()->grab().toImage();
    const QColor base = w->lbLang->palette().color(QPalette::Base);
    // Three pixels in from either end avoids the edge of the bar. At 25 percent the left point
    // lies in the filled part and the right one in the empty part, where the list's base colour
    // shows.
    EXPECT_NE(image.pixelColor(bar.left() + 3, bar.center().y()), base);
    EXPECT_EQ(image.pixelColor(bar.right() - 3, bar.center().y()), base);

    // A change of the file from outside is noticed.
    WriteBytes(po("fr"), kPoHeader + "msgid \"a\"\nmsgstr \"A\"\n");
    // The notice of the file change arrives through the event loop and starts a check on another
    // thread, so each round processes events and then waits for that check. The loop ends as soon
    // as the value is right and gives up after 30 seconds.
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && w->LangModel->At(1).Completion != 100;
         QThread::msleep(20)) {
        QApplication::processEvents();
        w->WaitForLanguageStatus();
    }
    EXPECT_EQ(w->LangModel->At(1).Completion, 100);
    EXPECT_FALSE(w->LangModel->HasBits(1, lwIncomplete));
}

TEST_F(TransMainTest, ImportOfTheLanguageListAsksAgainWhenTheFolderHasNoSettings) {
    const QString empty = Folder(QStringLiteral("empty"));
    const QString source = Folder(QStringLiteral("source"));
    WriteBytes(ProjectSettingsFile(source), "[wordmill]\nLanguageCount=2\nLanguage0=bg,2\nLanguage1=fr\n");
    QDir().mkpath(project + QStringLiteral("/languages/fr"));
    // This translation belongs to the importing project. The import takes over the list of
    // languages, while the completion shown comes from this project's own files.
    WriteBytes(project + QStringLiteral("/languages/fr/default.po"), kPoHeader + "msgid \"a\"\nmsgstr \"A\"\n");
    auto w = Shown(project);
    TScriptedAnswers answers;
    // The counter lives in the lambda: the first call returns the folder without settings, later
    // ones the folder with them. The second request is expected to start in the folder just
    // chosen.
    w->SelectDirectory = [&, calls = 0](const QString& title, const QString& start, const QString&) mutable {
        dialogs << title + u'|' + start;
        return ++calls == 1 ? empty : source;
    };
    w->bbImport->click();
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Select project directory for the import|") + home.path(),
                                    QStringLiteral("Select project directory for the import|") + empty}));
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text,
              QStringLiteral("File not found: \"%1\"").arg(ProjectSettingsFile(empty)));
    EXPECT_EQ(Entries(*w), (QStringList{"bg - Bulgarian", "fr - French"}));
    // This project's French translation shows its bar without a check.
    w->WaitForLanguageStatus();
    EXPECT_EQ(w->LangModel->At(1).Completion, 100);
    // Bulgarian has the number 0, so its Word consists of the history option alone, from the 2 in
    // the source file. The import selects the first row, and the history box therefore shows that
    // option.
    EXPECT_EQ(w->LangModel->At(0).Word, quint32(0) | lwHistory);
    EXPECT_EQ(w->LanguageEditor().SelectedRows(), QList<int>{0});
    EXPECT_TRUE(w->cbMergeHistory->isChecked());
}

// Adds three source files that together give three warnings: the unfinished character constant in
// u.pas and in v.pas, and the non-ASCII text in w.pas. The text 'ok' gives none.
class TransMainExtract : public TransMainTest {
protected:
    void SetUp() override {
        TransMainTest::SetUp();
        WriteBytes(project + QStringLiteral("/u.pas"), "s := _(#);\n");
        WriteBytes(project + QStringLiteral("/v.pas"), "s := _(#);\n");
        WriteBytes(project + QStringLiteral("/w.pas"), "s := _('Caf'#233);\ns := _('ok');\n");
        // The mask limits the run to the Pascal files, so the number of files and warnings is
        // known to the tests.
        WriteBytes(ProjectSettingsFile(project), "[dxgettext]\nmask=*.pas\n");
    }
    QString Template() const { return TemplateFile(project, QStringLiteral("default")); }
};

TEST_F(TransMainExtract, TemplateWithWarningsThenTheOverwriteQuestion) {
    auto w = Shown(project);
    w->btExtract->click();
    const QStringList lines = LogLines(*w);
    // Stops the test if the log is too short, since the next check takes its last two lines.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"==> 3 warnings or errors", ""}));
    EXPECT_TRUE(lines.contains(QStringLiteral("* msgid contains non-ascii characters: \"Café\"")));
    EXPECT_EQ(w->laProgress->text(), QStringLiteral("Template was created"));
    EXPECT_EQ(w->WarnCount, 3u);
    EXPECT_TRUE(QFileInfo(Template()).isFile());
    // The object doing the extraction exists during a run and is gone afterwards, which the window
    // uses to tell whether one is active.
    EXPECT_EQ(w->XGetText, nullptr);
    EXPECT_TRUE(w->laLineNr->text().isEmpty());
    EXPECT_EQ(IniFile(ProjectSettingsFile(project))
                  .ReadString(QStringLiteral("wordmill"), QStringLiteral("Language0"), {}),
              QStringLiteral("de,0"))
        << "the settings are saved before the run";

    const QByteArray before = ReadBytes(Template());
    // One answer is given for two more runs: the first uses it to decline, and the second must get
    // by without asking, as the unchanged count shows.
    TScriptedAnswers answers({QMessageBox::No});
    w->btExtract->click();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text,
              QStringLiteral("Do you want to overwrite the file named %1?").arg(Template()));
    EXPECT_EQ(LogLines(*w).last(), QStringLiteral("Canceled by user"));
    EXPECT_EQ(ReadBytes(Template()), before);

    w->cbOverwrite->setChecked(true);
    w->btExtract->click();
    EXPECT_EQ(answers.Questions().size(), 1) << "no question when the template may be overwritten";
    // The sources did not change: the template stays as it was.
    EXPECT_EQ(w->laProgress->text(), QStringLiteral("The template is up to date"));
    EXPECT_EQ(ReadBytes(Template()), before);
}

// The run reads the sources on a worker thread and waits at the overwrite question; meanwhile
// the window shows the files done of the files found, the button reads "Cancel", and the merge
// and embed buttons are off. The user cancels with the button, or closes the window.
TEST_F(TransMainExtract, TheSameButtonCancelsAndClosingCancelsFirst) {
    // An existing template leads to the overwrite question, and that question is the moment at
    // which the test looks at the window and cancels.
    WriteBytes(Template(), "old");
    auto w = Shown(project);
    for (const bool closing : {false, true}) {
        QStringList seen;
        // The answerer is called in the middle of the run, so it can record the state of the
        // controls and then cancel. It still returns Yes: the cancel has to win over that answer,
        // otherwise "old" would be overwritten.
        const TMsgAnswerer previous = SetMsgAnswerer([&](const TMsgQuestion&) {
            seen << w->btExtract->text() << w->pbProgress->text()
                 << QString::number(w->pbProgress->isVisible())
                 << QString::number(w->btMerge->isEnabled()) << QString::number(w->btAssemble->isEnabled())
                 << QString::number(w->btCopy->isEnabled());
            if (closing)
                w->close();
            else
                w->btExtract->click();
            return QMessageBox::Yes;
        });
        w->btExtract->click();
        // The answerer refers to variables of this round, so it has to be replaced before they go
        // out of scope.
        SetMsgAnswerer(previous);
        EXPECT_EQ(seen, (QStringList{"Cancel", "3 of 3 files", "1", "0", "0", "0"})) << closing;
        EXPECT_EQ(LogLines(*w).last(), QStringLiteral("Canceled by user"));
        EXPECT_EQ(w->laProgress->text(), QStringLiteral("Canceled by user"));
        EXPECT_EQ(ReadBytes(Template()), "old") << "a cancel during the question keeps the template";
        EXPECT_EQ(w->XGetText, nullptr);
        EXPECT_EQ(w->btExtract->text(), QStringLiteral("Create template from project sources"));
        EXPECT_FALSE(w->pbProgress->isVisible());
        EXPECT_TRUE(w->btMerge->isEnabled());
        EXPECT_TRUE(w->btAssemble->isEnabled());
        // Both rounds use the same window. Closing comes second because the window is hidden after
        // it.
        EXPECT_EQ(w->isVisible(), !closing) << "the window closes once the run has ended";
    }
}

// The files a project has, relative to it, sorted.
QStringList FilesBelow(const QString& dir) {
    // Hidden files are included, so the project's settings or leftovers with a dot in front would
    // be noticed. The order of a directory iterator is not fixed, hence the sorting.
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The same settings give the same files whether the window runs the template and the merge or the
// command line does: texts typed with blanks at their ends mean what the settings file gives back,
// a project that names no translations folder gets "languages" (not the folder of the project shown
// before), and a language code from the file names its folder in its usual spelling.
TEST_F(TransMainExtract, WindowAndCommandLineMakeTheSameFiles) {
    // Compiled .mo files are part of the compared list, and they cannot be made without msgfmt.
    if (platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty())
        GTEST_SKIP() << "msgfmt is not installed";
    struct Case {
        const char* name;
        QByteArray ini;
        std::function<void(TfrmTransMain&)> type;
        QStringList made;
    };
    // Ends inside the [wordmill] section, so a case can go on with Language0 and LanguageDir
    // directly. StartEditor=0 keeps the merge from opening an editor that would hold up the test.
    const QByteArray common = "[dxgettext]\nmask=*.pas\n[wordmill]\nStartEditor=0\nLanguageCount=1\n";
    const Case cases[] = {
        {"domain typed with blanks", "[ggdxgettext]\nnodefault=1\n" + common + "Language0=de,0\n[dxgettext]\noutput=my.app\n",
         [](TfrmTransMain& w) { w.OutputName->setText(QStringLiteral(" my.app ")); },
         {"my.app.po", "languages/de/my.app.po", "languages/de/my.app.mo"}},
        {"folder typed with blanks", common + "Language0=de,0\nLanguageDir=po\n",
         [](TfrmTransMain& w) { w.edLangSubDir->setText(QStringLiteral("po ")); },
         {"default.po", "po/de/default.po"}},
        {"no folder in the file", common + "Language0=fr,0\n", {}, {"languages/fr/default.po"}},
        {"code in capitals", common + "Language0=SR@LATIN,0\n", {}, {"languages/sr@latin/default.po"}},
    };
    const QString before = Folder(QStringLiteral("before"));
    // This project is shown first and uses the folder lang. If its value stayed in the window, the
    // case without a folder would put its files into lang instead of languages.
    WriteBytes(ProjectSettingsFile(before), "[wordmill]\nLanguageDir=lang\n");
    for (const Case& c : cases) {
        const QString byWindow = Folder(QStringLiteral("w-") + QLatin1String(c.name));
        const QString byCli = Folder(QStringLiteral("c-") + QLatin1String(c.name));
        // Both folders get the same source and settings. One is worked on by the window, the other
        // by the command line, so any difference in the files comes from the program used.
        for (const QString& dir : {byWindow, byCli}) {
            WriteBytes(dir + QStringLiteral("/u.pas"), "s := _('one');\n");
            WriteBytes(ProjectSettingsFile(dir), c.ini);
        }
        {
            auto w = Shown(before);
            w->SelectDirectory = [&](const QString&, const QString&, const QString&) { return byWindow; };
            w->btProjDirClick();
            w->WaitForLanguageStatus();
            // The typed text differs from the settings file just by its blanks, so both sides have
            // to end up with the same names.
            if (c.type) c.type(*w);
            w->btExtract->click();
            w->btSelAllClick();
            w->btMergeClick();
            w->WaitForLanguageStatus();
        }
        const QString cli = testsupport::BinPath(QStringLiteral("wordmill-cli"));
        auto r = testsupport::Run(cli, {QStringLiteral("extract"), byCli});
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        r = testsupport::Run(cli, {QStringLiteral("merge"), QStringLiteral("--project"), byCli});
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err.toStdString();
        const QStringList files = FilesBelow(byCli);
        // Compares the names of the files, not their contents. The names listed in the case are
        // checked as well, since two sides that both made nothing would also be equal.
        EXPECT_EQ(FilesBelow(byWindow), files) << c.name;
        for (const QString& f : c.made) EXPECT_TRUE(files.contains(f)) << c.name << " " << f.toStdString();
    }
}

// The user cancels while the window shows the fifth of many files: the run reads no further file,
// asks nothing about the existing template, writes nothing and says so. Whatever the worker had
// read ahead would show as more "Reading" lines than files done.
TEST_F(TransMainExtract, CancelStopsAtTheFileShown) {
    // The number is padded to two digits, m00 to m39, so sorting by name and by number agree. With
    // the three files of the fixture there are 43, far more than the five that are to be read.
    for (int i = 0; i < 40; ++i)
        WriteBytes(project + QStringLiteral("/m%1.pas").arg(i, 2, 10, QChar(u'0')),
                   "s := _('text " + QByteArray::number(i) + "');\n");
    WriteBytes(Template(), "old");
    auto w = Shown(project);
    // An answer is ready although no question is expected: if one came, it would be answered and
    // counted, and Yes would let the template be overwritten.
    TScriptedAnswers answers({QMessageBox::Yes});
    bool clicked = false;
    QObject::connect(w->pbProgress, &QProgressBar::valueChanged, w.get(), [&](int files) {
        // Reacts to the moment the bar shows five files. The flag keeps a repeated signal for the
        // same value from clicking twice, since after the run the same button would start a new
        // one.
        if (files == 5 && !clicked) {
            clicked = true;
            w->btExtract->click();
        }
    });
    w->btExtract->click();
    ASSERT_TRUE(clicked);
    const QStringList lines = LogLines(*w);
    const auto reading = std::count_if(lines.begin(), lines.end(),
                                       [](const QString& l) { return l.startsWith(QStringLiteral("Reading ")); });
    // One log line for each file shown as done: a sixth would mean that work read ahead had
    // reached the log after the cancel.
    EXPECT_EQ(reading, 5);
    EXPECT_TRUE(answers.Questions().isEmpty());
    EXPECT_EQ(ReadBytes(Template()), "old");
    EXPECT_EQ(lines.last(), QStringLiteral("Canceled by user"));
    EXPECT_EQ(w->laProgress->text(), QStringLiteral("Canceled by user"));
}

}  // namespace

// The PO editor is a program of the test's own, associated with .po files through the test's
// XDG folders: it translates the entry "a" (in files with either line end), but only once the
// file "hold" is gone.
class TransMainEdit : public TransMainTest {
protected:
    // Sets up an editor that finishes at once, because hold is not created here; a test that needs
    // an open editor creates it first. Both languages start with "a" untranslated, so both carry
    // the incomplete mark when the project is loaded.
    void SetUp() override {
        TransMainTest::SetUp();
        hold = xdg.Path(QStringLiteral("hold"));
        // The sed program finds the line of msgid "a", moves on to the next one and fills its
        // empty msgstr. The pattern does not ask for the end of the line, so a carriage return
        // there does no harm. An entry that has a translation is left alone.
        const QString editor = xdg.Script(
            "bin/po editor", "while [ -e \"" + hold.toUtf8() + "\" ]; do sleep 0.05; done\n"
                             "sed -i '/^msgid \"a\"/{n;s/^msgstr \"\"/msgstr \"A\"/}' \"$1\"\n");
        xdg.Write("data/applications/mimeapps.list",
                  "[Default Applications]\ntext/x-gettext-translation=po-editor.desktop\n");
        // The path contains a blank, so it must be quoted in the desktop entry to stay one word;
        // %f is where the file to open goes.
        xdg.App("data/applications/po-editor.desktop", "\"" + editor.toUtf8() + "\" %f");
        WriteBytes(ProjectSettingsFile(project), "[wordmill]\nLanguageCount=2\nLanguage0=de\nLanguage1=fr\n");
        for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr")}) {
            QDir().mkpath(project + QStringLiteral("/languages/") + code);
            WriteBytes(Po(code), kPoHeader + "msgid \"a\"\nmsgstr \"\"\n");
        }
    }
    QString Po(const QString& code) const { return project + QStringLiteral("/languages/%1/default.po").arg(code); }

    testsupport::XdgFolders xdg{false};
    QString hold;
};

TEST_F(TransMainEdit, EditTranslationWaitsForTheEditorThenRecomputesTheMark) {
    auto w = Shown(project);
    ASSERT_TRUE(w->LangModel->HasBits(0, lwIncomplete));
    ASSERT_TRUE(w->btPoEdit->isEnabled());
    // The click returns after the editor has ended, so the file and the mark can be checked right
    // away. German loses its mark and French, which was not edited, keeps its own.
    w->btPoEdit->click();
    EXPECT_TRUE(ReadBytes(Po("de")).endsWith("msgstr \"A\"\n"));
    EXPECT_FALSE(w->LangModel->HasBits(0, lwIncomplete));
    EXPECT_TRUE(w->LangModel->HasBits(1, lwIncomplete));

    // A double click edits the entry under the mouse.
    ClickRow(*w, 1, QItemSelectionModel::ClearAndSelect);
    // The view sends this signal with the row under the mouse, so the test passes the row of
    // French in the same way.
    Q_EMIT w->lbLang->doubleClicked(w->LangModel->index(1));
    EXPECT_FALSE(w->LangModel->HasBits(1, lwIncomplete));
    EXPECT_TRUE(LogLines(*w).isEmpty());
}

TEST_F(TransMainEdit, LanguageRemovedDuringTheWaitGetsNoMarkAndNeitherDoesItsSuccessor) {
    auto w = Shown(project);
    WriteBytes(hold, "");
    // While the editor runs, the user removes the language being edited: French takes its row.
    QTimer::singleShot(0, w.get(), [&] {
        ClickRow(*w, 0, QItemSelectionModel::ClearAndSelect);
        w->bbRem->click();
        QFile::remove(hold);
    });
    w->btPoEdit->click();
    ASSERT_EQ(Entries(*w), QStringList{"fr - French"});
    EXPECT_TRUE(ReadBytes(Po("de")).endsWith("msgstr \"A\"\n"));
    // German was edited in row 0, where French stands now. If the result were applied by row
    // number, French would lose a mark it should keep.
    EXPECT_TRUE(w->LangModel->HasBits(0, lwIncomplete)) << "French is still untranslated";
}

TEST_F(TransMainEdit, ClosingTheWindowEndsTheWaitAndLeavesTheEditorRunning) {
    auto w = Shown(project);
    WriteBytes(hold, "");
    QTimer::singleShot(0, w.get(), [&] { w->close(); });
    w->btPoEdit->click();
    EXPECT_FALSE(w->isVisible());
    // The file is unchanged because the editor is still waiting for hold, although the click has
    // returned.
    EXPECT_FALSE(ReadBytes(Po("de")).endsWith("msgstr \"A\"\n"));
    // Lets the editor script leave its loop; otherwise it would go on running after the test.
    QFile::remove(hold);
}

TEST_F(TransMainEdit, NoAssociationIsLoggedAndTheMarkRecomputed) {
    QFile::remove(xdg.Path("data/applications/mimeapps.list"));
    QFile::remove(xdg.Path("data/applications/po-editor.desktop"));
    auto w = Shown(project);
    // Written after the project was loaded, so the mark set then is out of date. The click cannot
    // start an editor but still has the file checked again.
    WriteBytes(Po("de"), kPoHeader + "msgid \"a\"\nmsgstr \"B\"\n");
    w->btPoEdit->click();
    w->WaitForLanguageStatus();
    EXPECT_EQ(LogLines(*w),
              QStringList{"  *** No program is associated with files of type text/x-gettext-translation"});
    EXPECT_FALSE(w->LangModel->HasBits(0, lwIncomplete));
}

TEST_F(TransMainEdit, StatisticsMarkTheEntry) {
    auto w = Shown(project);
    WriteBytes(Po("fr"), kPoHeader + "msgid \"a\"\nmsgstr \"B\"\n");
    ClickRow(*w, 1, QItemSelectionModel::ClearAndSelect);
    QString shown;
    // The script stands in for the user and closes the statistics window after noting the number.
    // It stays in place for the second click, which shows the statistics of German.
    TScriptedModal modal([&](QDialog& d) {
        shown = static_cast<TPoStatDialog&>(d).laNumTrans->text();
        return int(QDialog::Accepted);
    });
    w->btStatus->click();
    EXPECT_EQ(modal.Runs(), 1);
    // The file was filled after loading, so one of one translated shows that the numbers are read
    // from the file at the click.
    EXPECT_EQ(shown, QStringLiteral("1 (100%)"));
    EXPECT_FALSE(w->LangModel->HasBits(1, lwIncomplete));
    ClickRow(*w, 0, QItemSelectionModel::ClearAndSelect);
    w->btStatus->click();
    EXPECT_TRUE(w->LangModel->HasBits(0, lwIncomplete));
}

TEST_F(TransMainEdit, TextEditorLookupAndEditIgnores) {
    // PATH holds none of the usual editors, whatever the machine has, and nothing opens PO files.
    xdg.env.Set("PATH", xdg.Path(QStringLiteral("bin")).toUtf8());
    QFile::remove(xdg.Path("data/applications/mimeapps.list"));
    WriteBytes(project + QStringLiteral("/default.po"), kPoHeader);
    WriteBytes(project + QStringLiteral("/ignore.po"), kPoHeader);
    const QString opened = xdg.Path(QStringLiteral("opened"));
    // The script notes the path it was given and ends. Appending makes the number of lines equal
    // to the number of files opened.
    const QString editor = xdg.Script("bin/text editor", "echo \"$1\" >> \"" + opened.toUtf8() + "\"\n");
    const QString why = QStringLiteral(
        "No text editor was found to open ignore.po and the template: the desktop names none for text files "
        "or PO files, and none of the usual ones is installed.\n\nSelect the program of a text editor?");
    // One way through the two dialogs: the answer to the question decides whether the file dialog
    // opens, and its result decides whether there is an editor.
    struct Case {
        const char* title;
        QMessageBox::StandardButton answer;  // to the question why
        QString chosen;                      // in the file dialog
        int fileDialogs;
    };
    // In the first case a path is ready although the dialog must not open, so a window that asked
    // anyway would be caught by both the request list and the stored editor.
    const Case cases[] = {{"the question declined", QMessageBox::No, editor, 0},
                          {"the file dialog cancelled", QMessageBox::Yes, QString(), 1},
                          {"an editor chosen", QMessageBox::Yes, editor, 1}};
    for (const Case& c : cases) {
        // Writes fresh settings in each round, so an editor chosen in one case cannot spare the
        // next one the question.
        auto w = Shown(project);
        EXPECT_TRUE(w->btEditIgnore->isEnabled()) << c.title;
        editorDialogs.clear();
        editorAnswer = c.chosen;
        TScriptedAnswers answers({c.answer});
        w->btEditIgnore->click();
        ASSERT_EQ(answers.Questions().size(), 1) << c.title;
        EXPECT_EQ(answers.Questions()[0].Text, why);
        EXPECT_EQ(editorDialogs, c.fileDialogs ? QStringList{w->ProgPath} : QStringList()) << c.title;
        EXPECT_EQ(w->TextEditor, c.answer == QMessageBox::Yes ? c.chosen : QString()) << c.title;
    }
    // The choice is kept in the settings and used as it is from then on.
    editorDialogs.clear();
    editorAnswer.clear();
    // Made without the helper that rewrites the settings file, because the editor chosen in the
    // last case has to be read from it.
    auto w = Window();
    w->show();
    EXPECT_EQ(w->TextEditor, editor);
    TScriptedAnswers none;
    w->btEditIgnore->click();
    EXPECT_TRUE(none.Questions().isEmpty());
    EXPECT_TRUE(editorDialogs.isEmpty());
    // Both clicks with an editor opened both files; neither start is waited for.
    QByteArray lines;
    // Four lines are expected: two files from the click in the last case and two from the one
    // above. The editors run on their own, so the test polls, for 30 seconds at most.
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && lines.count('\n') < 4; QThread::msleep(20))
        lines = QFileInfo::exists(opened) ? ReadBytes(opened) : QByteArray();
    QList<QByteArray> files = lines.trimmed().split('\n');
    // The starts are independent and may write in any order; sorted, both default.po paths come
    // before the ignore.po ones.
    std::sort(files.begin(), files.end());
    const QByteArray po = (project + "/default.po").toUtf8(), ignore = (project + "/ignore.po").toUtf8();
    EXPECT_EQ(files, (QList<QByteArray>{po, po, ignore, ignore}));
}

// Without a text editor the program that opens PO files opens ignore.po; a file not made yet is
// not handed to it, and the log says which.
TEST_F(TransMainEdit, EditIgnoresTakesThePoEditorAndOnlyFilesThatExist) {
    // No usual editor on the PATH; the PO editor's sed stays.
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("sed")), xdg.Path(QStringLiteral("bin/sed"))));
    // PATH is narrowed after the link is made, because findExecutable itself searches PATH. The
    // script's sleep is not linked: hold does not exist, so the waiting loop is not entered.
    xdg.env.Set("PATH", xdg.Path(QStringLiteral("bin")).toUtf8());
    const QString ignore = project + QStringLiteral("/ignore.po");
    WriteBytes(ignore, kPoHeader + "msgid \"a\"\nmsgstr \"\"\n");
    QFile::remove(hold);
    auto w = Shown(project);
    TScriptedAnswers answers;
    w->btEditIgnore->click();
    EXPECT_TRUE(answers.Questions().isEmpty());
    EXPECT_TRUE(w->TextEditor.endsWith(QStringLiteral("po editor"))) << w->TextEditor.toStdString();
    // The project has no template yet. value(0) gives an empty string for an empty log, so the
    // check fails cleanly instead of reading past the end.
    EXPECT_EQ(LogLines(*w).value(0), QStringLiteral("  *** File not found: %1/default.po").arg(project));
    QByteArray text;
    // The editor is not waited for here, so the test looks at the file until the translation
    // appears or 30 seconds are over.
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !text.contains("msgstr \"A\""); QThread::msleep(20))
        text = ReadBytes(ignore);
    EXPECT_TRUE(text.contains("msgstr \"A\"")) << "the PO editor had ignore.po";
}

TEST_F(TransMainEdit, MergeWithTheBoxCheckedEditsInsteadOfCompiling) {
    WriteBytes(project + QStringLiteral("/default.po"), kPoHeader + "msgid \"a\"\nmsgstr \"\"\n");
    auto w = Shown(project);
    // With this box checked the merge opens each translation in the PO editor and waits for it.
    // The .mo file is not made, which the check for default.mo confirms.
    w->cbPoEdit->setChecked(true);
    ASSERT_TRUE(w->btMerge->isEnabled());
    w->btMerge->click();
    EXPECT_TRUE(ReadBytes(Po("de")).contains("msgstr \"A\"")) << ReadBytes(Po("de")).constData();
    EXPECT_FALSE(w->LangModel->HasBits(0, lwIncomplete));
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/languages/de/default.mo")));

    // The user switches to another project while the editor of the first language is open: the
    // merge of the second language does not happen.
    WriteBytes(Po("de"), kPoHeader + "msgid \"a\"\nmsgstr \"\"\n");
    // The bytes before the merge; a merge of French would rewrite the file, so equality afterwards
    // shows that it was skipped.
    const QByteArray fr = ReadBytes(Po("fr"));
    const QString other = Folder(QStringLiteral("other"));
    WriteBytes(hold, "");
    // Runs while the editor of German is open: the project is switched first and hold removed
    // afterwards, so the merge comes back from its wait to find a different project.
    QTimer::singleShot(0, w.get(), [&] {
        w->cbProjDir->setEditText(other);
        Q_EMIT w->cbProjDir->lineEdit()->returnPressed();
        QFile::remove(hold);
    });
    w->btSelAll->click();
    w->btMerge->click();
    EXPECT_EQ(w->ProjectDir(), other);
    EXPECT_EQ(ReadBytes(Po("fr")), fr);
}

// A merge of several languages runs one language at a time on a worker thread; the bar names the
// language and how many there are, and the merge button, now "Cancel", stops before the next one.
TEST_F(TransMainEdit, MergeOfSeveralLanguagesShowsWhichOneAndCanBeCanceled) {
    WriteBytes(project + QStringLiteral("/default.po"), kPoHeader + "msgid \"a\"\nmsgstr \"\"\n");
    auto w = Shown(project);
    w->cbPoEdit->setChecked(true);
    const QByteArray fr = ReadBytes(Po("fr"));
    WriteBytes(hold, "");
    QStringList seen;
    // Looks at the window while the first language is being edited, then cancels and lets the
    // editor finish. Hold is removed after the click, so the cancel is in place before the merge
    // could go on to French.
    QTimer::singleShot(0, w.get(), [&] {
        seen << w->pbProgress->text() << w->btMerge->text() << QString::number(w->btExtract->isEnabled());
        w->btMerge->click();
        QFile::remove(hold);
    });
    w->btSelAll->click();
    w->btMerge->click();
    EXPECT_EQ(seen, (QStringList{"Language 1 of 2: German", "Cancel", "0"}));
    // Canceling takes effect between two languages. German is carried through with its edit, while
    // the file of French keeps its bytes.
    EXPECT_TRUE(ReadBytes(Po("de")).contains("msgstr \"A\"")) << "the language in progress is finished";
    EXPECT_EQ(ReadBytes(Po("fr")), fr);
    EXPECT_EQ(LogLines(*w).mid(LogLines(*w).size() - 2), (QStringList{"Canceled by user", ""}));
    EXPECT_EQ(w->laProgress->text(), QStringLiteral("Canceled by user"));
    // The caption is back in the plural because both languages are still selected.
    EXPECT_EQ(w->btMerge->text(), QStringLiteral("Merge translations with template"));
    EXPECT_FALSE(w->pbProgress->isVisible());
    EXPECT_TRUE(w->btExtract->isEnabled());
}

namespace {

// The focus chain of the window, from the project box on, as Tab walks it.
QStringList TabChain(QWidget& window, QWidget* start, int steps) {
    // Qt reports a focus widget just for the active window, so the window is made active before
    // the focus is set.
    QApplication::setActiveWindow(&window);
    start->setFocus(Qt::TabFocusReason);
    QStringList names;
    // Notes the widget that has the focus and sends it a Tab key, so the widgets themselves pass
    // the focus on. It stops early when nothing has the focus. Names can repeat, since the chain
    // starts over at its end.
    for (int i = 0; i < steps && QApplication::focusWidget(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        names << focused->objectName();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &tab);
    }
    return names;
}

TEST_F(TransMainTest, TabReachesTheTextDomainAndTheSimilarityBoxHasALabel) {
    auto w = Shown(project);
    // A group of radio buttons takes one place in the chain, and rbDefault has to be reached from
    // the project box within 40 steps.
    const QStringList chain = TabChain(*w, w->cbProjDir, 40);
    EXPECT_TRUE(chain.contains(QStringLiteral("rbDefault"))) << chain.join(u' ').toStdString();
    // The name field is enabled by this choice, and a disabled field is passed over by Tab.
    w->rbOther->setChecked(true);
    EXPECT_TRUE(TabChain(*w, w->rbOther, 3).contains(QStringLiteral("OutputName")));
    EXPECT_EQ(w->laSimLength->text(), QStringLiteral("Similarity measure:"));
    // The buddy receives the focus when the label's shortcut is used. The cast gives both pointers
    // the same type for the comparison.
    EXPECT_EQ(w->laSimLength->buddy(), static_cast<QWidget*>(w->udSimLength));
}

}  // namespace
