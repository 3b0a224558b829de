// SPDX-License-Identifier: MIT
// Sifter's window in-process: command line and settings in, the file the box shows converted,
// settings out.
#include "ProgramSettingsFile.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "common/gui/HistoryCombo.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "dialogs/MsgDialogs.h"
#include "tools/sifter/SifterMain.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// These tests build Sifter's window in the test process and check that the script shown in its box
// is the one converted. The fixture supplies a fresh settings file and two small scripts, which
// give the same message name different texts, so the unit reveals its source. Arguments go in
// through the constructor, and RunOpenDialog is replaced before show(), which is when a missing
// script is asked for. Closing the window writes the settings, which are then read back from the
// file.
class SifterWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QStringList noOptions;
        StartProgram(QStringLiteral("Sifter"), &noOptions);
    }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        iniName = testsupport::FreshProgramIni();
        first = dir.filePath(QStringLiteral("first.iss"));
        second = dir.filePath(QStringLiteral("second.iss"));
        WriteBytes(first, "[CustomMessages]\nde.A=erstes\n");
        WriteBytes(second, "[CustomMessages]\nde.A=zweites\nen.A=second\npt_BR.A=segundo\n");
    }
    QTemporaryDir dir;
    QString iniName, first, second;
};

TEST_F(SifterWindow, ConvertsTheShownScriptAndKeepsSettings) {
    // The settings name the second script and en, while the arguments below name the first script
    // and de, so the checks after show() tell which of them wins.
    WriteBytes(iniName, QStringLiteral("[Config]\nLastFile=%1\nLastLanguage=en\n[IssFiles]\nHistory0=%1\n"
                                       "[Languages]\nHistory0=en\n")
                            .arg(second)
                            .toUtf8());
    QStringList dialogs;
    TfrmMain w({QStringLiteral("/lang:de"), QStringLiteral("/P:de"), QStringLiteral("-out:Msg.txt"), first});
    w.RunOpenDialog = [&](QFileDialog& d) {
        dialogs << d.windowTitle();
        return QString();
    };
    w.show();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(w.IssName, first);
    EXPECT_EQ(w.LangId, QStringLiteral("de"));
    EXPECT_EQ(w.edOutName->text(), QStringLiteral("Msg.txt"));
    EXPECT_EQ(w.edIssFile->currentText(), first);
    const auto prefixes = [&w] {
        QStringList items;
        for (int i = 0; i < w.edLanguage->count(); ++i) items << w.edLanguage->itemText(i);
        return items;
    };
    // The settings held just en. The de from the command line comes ahead of it and is listed
    // once, although the script has it too.
    EXPECT_EQ(prefixes(), (QStringList{"de", "en"})) << "the history, then the script's own languages";

    // The script picked from the list is the one converted; its languages are offered.
    w.edIssFile->setCurrentIndex(w.edIssFile->findText(second));
    // setCurrentIndex does not emit activated, so the user's choice is completed by hand.
    Q_EMIT w.edIssFile->activated(w.edIssFile->currentIndex());
    EXPECT_EQ(prefixes(), (QStringList{"de", "en", "pt_BR"}));
    EXPECT_TRUE(HasDropDownButton(w.edLanguage));
    w.bbSave->click();
    // The box keeps Msg.txt as typed; the extension becomes .pas when the unit is written, beside
    // the script.
    const QString unit = dir.filePath(QStringLiteral("Msg.pas"));
    EXPECT_EQ(w.laStatus->text(), QStringLiteral("1 string written to \"%1\"").arg(unit));
    EXPECT_TRUE(ReadBytes(unit).contains("  A = 'zweites';"));

    w.bbCopyName->click();
    EXPECT_EQ(w.edOutName->text(), QStringLiteral("second.pas"));
    // Asked for UTF-8, the unit is UTF-8 whatever the code page holds; the choice is kept.
    EXPECT_FALSE(w.cbUtf8->isChecked());
    w.cbUtf8->setChecked(true);
    w.bbSave->click();
    EXPECT_TRUE(ReadBytes(dir.filePath(QStringLiteral("second.pas"))).startsWith("\xEF\xBB\xBF"));
    // No script has fr. It is still stored as the last language, but the failed run does not add
    // it to the history checked below.
    w.edLanguage->setEditText(QStringLiteral("fr"));
    w.bbSave->click();
    EXPECT_EQ(w.laStatus->text(), QStringLiteral("No messages found for ID: \"fr\""));

    w.close();
    const IniFile ini(iniName);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("LastFile"), {}), second);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("LastLanguage"), {}),
              QStringLiteral("fr"));
    // Picking the second script moved it ahead of the first.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("IssFiles")),
              (QStringList{QStringLiteral("History0=") + second, QStringLiteral("History1=") + first}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Languages")),
              (QStringList{QStringLiteral("History0=de"), QStringLiteral("History1=en")}));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Config"), QStringLiteral("Top")));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("Utf8"), false));
    // This window is never shown: the check box already has its stored state once the constructor
    // is done.
    TfrmMain again({});
    EXPECT_TRUE(again.cbUtf8->isChecked());
}

TEST_F(SifterWindow, MissingScriptAsksForOne) {
    // Only the file is missing, not its folder, so the dialog is expected to open in that folder.
    TfrmMain w({dir.filePath(QStringLiteral("gone.iss"))});
    QString asked;
    w.RunOpenDialog = [&](QFileDialog& d) {
        asked = d.windowTitle() + u'|' + d.directory().absolutePath() + u'|' + d.nameFilters().join(u';');
        return first;
    };
    w.show();
    // No event loop is needed here, as the question comes within show() itself.
    EXPECT_EQ(asked, QStringLiteral("Select iss file|%1|iss files (*.iss);all (*)").arg(dir.path()));
    EXPECT_EQ(w.IssName, first);
    EXPECT_EQ(w.edIssFile->currentText(), first);
}

}  // namespace
