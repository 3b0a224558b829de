// SPDX-License-Identifier: MIT
// Gleaner's window in-process: settings file and argument in, dialogs answered, files and settings out.
#include "ProgramSettingsFile.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "dialogs/MsgDialogs.h"
#include "tools/gleaner/GleanerMain.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using testsupport::FixturePath;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// These tests run Gleaner's main window inside the test process and check which files it takes,
// what it asks, and what it leaves in the po file and the settings. The fixture gives each test
// its own folder with copies of the two fixture files, plus a fresh settings file. A test writes
// its settings first, then builds the window, replaces RunOpenDialog and only then shows it,
// because showing and running the event loop loads the files and may already ask. TScriptedAnswers
// records the message boxes, while the fixture's lists record the file dialogs.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

class GleanerWindow : public ::testing::Test {
protected:
    // Runs once before the first test. The option list is empty because each test passes its
    // arguments to the window's constructor instead.
    static void SetUpTestSuite() {
        QStringList noOptions;
        StartProgram(QStringLiteral("Gleaner"), &noOptions);
    }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        iniName = testsupport::FreshProgramIni();
        edFile = dir.filePath(QStringLiteral("de.po"));
        importFile = dir.filePath(QStringLiteral("import.po"));
        // Tests save over the edited file, so they work on copies. A failed ASSERT in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("edited.po")), edFile));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("import.po")), importFile));
        savedCurrent = QDir::currentPath();
    }

    // The current folder belongs to the whole process, so it is put back here, before the
    // fixture's destructor removes the temporary folder it may point to.
    void TearDown() override { QDir::setCurrent(savedCurrent); }

    void WriteSettings(const QString& text) { WriteBytes(iniName, text.toUtf8()); }

    // The open dialog answers with Answer and records how it was set up.
    void AnswerOpenDialog(TfrmMain& w, const QString& answer) {
        // The answer is captured by value, so a later call simply replaces it, while the records
        // in the fixture go on growing. An empty answer stands for a cancelled dialog.
        w.RunOpenDialog = [this, answer](QFileDialog& d) {
            dialogs << d.windowTitle() + u'|' + d.directory().absolutePath() + u'|' +
                           d.nameFilters().join(u';');
            // value(0) yields an empty name when the dialog has no file selected, where an index
            // would be out of range.
            named << QFileInfo(d.selectedFiles().value(0)).fileName();
            return answer;
        };
    }

    QTemporaryDir dir;
    QString iniName, edFile, importFile, savedCurrent;
    QStringList dialogs;
    QStringList named;  // the file name each open dialog showed
};

// sendEvent delivers the key before it returns, so the effect can be checked on the next line. It
// does not take ownership, which is why the event may live on the stack.
void PressEnter(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// The window reads last time's files once it is on the screen.
void Show(TfrmMain& w) {
    w.show();
    // show() alone does not load the files; the window leaves that to the event loop, so this call
    // must come before any check of the loaded state.
    QApplication::processEvents();
}

TEST_F(GleanerWindow, ImportsWithSettingsAndArgumentAndWritesSettingsAtClose) {
    const QString older = dir.filePath(QStringLiteral("older.po"));
    // The file named in the settings exists and can be read, so if it won over the argument the
    // test would see a wrong EdFile rather than an error.
    ASSERT_TRUE(QFile::copy(edFile, older));
    // A file in another charset: read in it and written back in it, without a question.
    QByteArray latin1 = ReadBytes(edFile);
    // Text and header change together. The lone byte E9 is é in ISO-8859-1 but not valid UTF-8, so
    // reading or writing in the wrong charset would show in the saved bytes.
    latin1.replace("msgid \"Only here\"", "msgid \"Caf\xe9\"").replace("charset=UTF-8", "charset=ISO-8859-1");
    WriteBytes(edFile, latin1);
    WriteSettings(QStringLiteral("[Config]\nTemplate=%1\nTranslation=%2\n"
                                 "[Templates]\nHistory0=%1\nHistory1=%3\n"
                                 "[Translations]\nHistory0=%2\n")
                      .arg(older, importFile, dir.filePath(QStringLiteral("DE.po"))));
    // The argument below is a bare file name, so the current folder must be the temporary one
    // before the window is built.
    QDir::setCurrent(dir.path());

    TScriptedAnswers answers;
    TfrmMain w({QStringLiteral("de.po")});
    AnswerOpenDialog(w, QString());
    Show(w);
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Gleaner (Version ")))
        << w.windowTitle().toStdString();
    EXPECT_EQ(w.EdFile, edFile) << "the argument wins over the settings and is made a full path";
    EXPECT_EQ(w.ImportFile, importFile);
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(answers.Questions().isEmpty());
    EXPECT_TRUE(w.bbSave->isEnabled());
    // The name differing only in case moved to the top in the new letter case.
    EXPECT_EQ(Items(w.cbEdit), (QStringList{edFile, older}));
    EXPECT_EQ(w.cbEdit->currentText(), edFile);

    // click() runs the save to its end before returning. The backup must then hold the exact bytes
    // from before the import.
    w.bbSave->click();
    EXPECT_TRUE(answers.Questions().isEmpty());
    EXPECT_EQ(w.laStatus->text(), QStringLiteral("4 strings imported"));
    EXPECT_EQ(ReadBytes(edFile + QStringLiteral(".bak")), latin1);
    EXPECT_FALSE(QFileInfo::exists(edFile + QStringLiteral(".tmp")));
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(edFile), 0);
    // ASSERT stops the test here, since the next line dereferences the entry.
    ASSERT_NE(saved.FindEntry(QStringLiteral("Open")), nullptr);
    EXPECT_EQ(saved.FindEntry(QStringLiteral("Open"))->MsgStr, QStringLiteral("Öffnen"));
    EXPECT_TRUE(ReadBytes(edFile).contains("msgid \"Caf\xe9\""));

    // Closing writes the settings, so the file is opened after it. The window itself lives on
    // until the end of the test.
    w.close();
    const IniFile ini(iniName);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("Template"), {}), edFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("Translation"), {}), importFile);
    // The list began as older.po, DE.po. Opening de.po replaced the second entry and moved it up,
    // so there are still two entries and not three.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Templates")),
              (QStringList{QStringLiteral("History0=") + edFile, QStringLiteral("History1=") + older}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Translations")),
              QStringList{QStringLiteral("History0=") + importFile});
}

TEST_F(GleanerWindow, EditedFileFailingOnStartLeavesTheImportFileAlone) {
    const QString broken = dir.filePath(QStringLiteral("broken.po"));
    WriteBytes(broken, "msgid \"a\"\nbogus\n");
    const QString missingImport = dir.filePath(QStringLiteral("gone.po"));
    WriteSettings(QStringLiteral("[Config]\nTemplate=%1\nTranslation=%2\n").arg(broken, missingImport));

    TScriptedAnswers answers;
    TfrmMain w({});
    // The answer is a good import file, so if the window did ask, both the dialog record and
    // ImportFile would give it away.
    AnswerOpenDialog(w, importFile);
    // The Show helper is not used here, because the check between show() and the event loop is
    // part of the test.
    w.show();
    EXPECT_TRUE(answers.Questions().isEmpty()) << "no box before the window is on the screen";
    QApplication::processEvents();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(answers.Questions()[0].Text,
              QStringLiteral("Error in line 2 of file \"%1\"!\r\nkeyword \"bogus\" unknown").arg(broken));
    EXPECT_TRUE(dialogs.isEmpty()) << "the import file must not be asked for";
    EXPECT_FALSE(w.ImportList->Loaded());
    EXPECT_FALSE(w.bbSave->isEnabled());
    // The import path stays as the settings gave it, in the field and in the list, although no
    // such file exists.
    EXPECT_EQ(w.ImportFile, missingImport);
    EXPECT_EQ(Items(w.cbTrans), QStringList{missingImport});
}

TEST_F(GleanerWindow, MissingFilesAskOrKeepTheEarlierFile) {
    const QString sub = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    // Neither the file nor its folder gone exists, so the search for a starting folder has to
    // climb one level, to sub.
    const QString gone = sub + QStringLiteral("/gone/de.po");
    WriteSettings(QStringLiteral("[Config]\nTemplate=%1\nTranslation=%2\n[Templates]\nHistory0=%1\n")
                      .arg(gone, importFile));

    TScriptedAnswers answers;
    TfrmMain w({});
    AnswerOpenDialog(w, edFile);
    Show(w);
    // The dialog opens in the nearest folder that still exists.
    EXPECT_EQ(
        dialogs,
        QStringList{QStringLiteral("Select po file to be edited|%1|po files (*.po);all (*)").arg(sub)});
    EXPECT_TRUE(answers.Questions().isEmpty());
    EXPECT_EQ(w.EdFile, edFile);
    EXPECT_EQ(Items(w.cbEdit), (QStringList{edFile, gone}));
    EXPECT_TRUE(w.bbSave->isEnabled());

    // Choosing the vanished file from the list keeps the file the catalogue belongs to.
    w.cbEdit->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it itself.
    Q_EMIT w.cbEdit->activated(1);
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("File not found: \"%1\"!").arg(gone));
    EXPECT_EQ(w.EdFile, edFile);
    EXPECT_EQ(w.cbEdit->currentText(), edFile);
    EXPECT_TRUE(w.bbSave->isEnabled());

    // A cancelled dialog changes nothing.
    AnswerOpenDialog(w, QString());
    w.sbTrans->click();
    EXPECT_EQ(w.ImportFile, importFile);
    EXPECT_TRUE(w.ImportList->Loaded());

    w.bbSave->click();
    EXPECT_EQ(w.laStatus->text(), QStringLiteral("4 strings imported"));
    EXPECT_EQ(ReadBytes(edFile + QStringLiteral(".bak")),
              ReadBytes(FixturePath(QStringLiteral("edited.po"))));

    // Each dialog shows its own field's file, whatever the other one showed last.
    named.clear();
    AnswerOpenDialog(w, QString());
    w.sbEdit->click();
    w.sbTrans->click();
    w.sbEdit->click();
    EXPECT_EQ(named, (QStringList{"de.po", "import.po", "de.po"}));

    // A later import that fails does not leave the earlier result beside its error.
    ASSERT_TRUE(QFile::remove(edFile + QStringLiteral(".bak")));
    // The folder has something in it, so it can be neither overwritten by a file nor removed as an
    // empty folder.
    ASSERT_TRUE(QDir().mkpath(edFile + QStringLiteral(".bak/in-the-way")));  // the backup cannot be made
    // The question about the vanished file is already on record, so the check compares with the
    // count before the click.
    const qsizetype asked = answers.Questions().size();
    w.bbSave->click();
    EXPECT_GT(answers.Questions().size(), asked);
    EXPECT_NE(w.laStatus->text(), QStringLiteral("4 strings imported"));
}

// A path typed into a box and confirmed with Enter is taken; a typo keeps the file before it.
TEST_F(GleanerWindow, PathsCanBeTyped) {
    WriteSettings(QStringLiteral("[Config]\nTemplate=%1\nTranslation=%2\n").arg(edFile, importFile));
    const QString other = dir.filePath(QStringLiteral("other.po"));
    ASSERT_TRUE(QFile::copy(importFile, other));
    TScriptedAnswers answers;
    TfrmMain w({});
    AnswerOpenDialog(w, QString());
    Show(w);
    // lineEdit() returns null for a box that is not editable, so the test must stop here in that
    // case.
    ASSERT_TRUE(w.cbTrans->isEditable());
    w.cbTrans->lineEdit()->setText(other);
    PressEnter(w.cbTrans->lineEdit());
    EXPECT_EQ(w.ImportFile, other);
    EXPECT_EQ(Items(w.cbTrans).value(0), other);
    EXPECT_TRUE(answers.Questions().isEmpty());

    w.cbTrans->lineEdit()->setText(dir.filePath(QStringLiteral("typo.po")));
    PressEnter(w.cbTrans->lineEdit());
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(w.ImportFile, other);
    EXPECT_EQ(w.cbTrans->currentText(), other);
    // A path that could not be opened must not enter the history either, or it would be offered
    // again.
    EXPECT_FALSE(Items(w.cbTrans).contains(dir.filePath(QStringLiteral("typo.po"))));
    EXPECT_TRUE(w.bbSave->isEnabled());
}

}  // namespace
