// SPDX-License-Identifier: MIT
// The embed button of the workbench window: enabled in single-folder mode only, and running the
// command with the window's log, status label, message boxes and check lists.
#include "EmbedFolderTest.h"
#include "embed/EmbedCommand.h"
#include "ProgramSettingsFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectListItems.h"
#include "workbench/gui/TransMain.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

class EmbedWindow : public EmbedFolderTest {
protected:
    static void SetUpTestSuite() {
        QStringList noOptions;
        StartProgram(QStringLiteral("Wordmill"), &noOptions);
    }

    // The window on a project of its own, its folder of executables the fixture's folder.
    std::unique_ptr<TfrmTransMain> Shown() {
        const QString project = Path(QStringLiteral("proj"));
        QDir().mkpath(project);
        testsupport::WriteBytes(testsupport::ProgramIniName(),
                                "[Config]\nLastDir=" + project.toUtf8() + "\n");
        auto w = std::make_unique<TfrmTransMain>();
        // Without a text editor on the machine the window would ask for one.
        w->SelectTextEditor = [](const QString&) { return QString(); };
        w->show();
        QApplication::processEvents();
        w->edTargetDir->setText(folder);
        return w;
    }
};

TEST_F(EmbedWindow, ButtonFollowsTheCopyMode) {
    auto w = Shown();
    w->rbSingle->setChecked(true);
    EXPECT_TRUE(w->btAssemble->isEnabled());
    w->rbMulti->setChecked(true);
    EXPECT_FALSE(w->btAssemble->isEnabled());
    w->rbSingle->setChecked(true);
    EXPECT_TRUE(w->btAssemble->isEnabled());
}

TEST_F(EmbedWindow, EmbedsThroughTheCheckListsAndLogs) {
    auto w = Shown();
    w->meProgress->clear();
    QStringList titles;
    TScriptedModal script([&](QDialog& d) {
        auto& s = static_cast<TSelectListItemsDialog&>(d);
        titles << s.windowTitle();
        if (titles.size() == 1) s.clItems->findItems(ShownTranslationName(kFr), Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
        QTest::mouseClick(s.OKBtn, Qt::LeftButton);
        return s.result();
    });
    TScriptedAnswers answers;
    QTest::mouseClick(w->btAssemble, Qt::LeftButton);
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Embed translations"), QStringLiteral("Executable files")}));
    EXPECT_TRUE(answers.Questions().isEmpty());
    EXPECT_EQ(w->meProgress->toPlainText(),
              QStringLiteral("Embedding translation in app.exe\nEmbedding translation in tool.dll\n"));
    EXPECT_EQ(w->laProgress->text(), QStringLiteral("2 files processed"));
    EXPECT_EQ(Embedded("app.exe"), QStringList{kDe});
    EXPECT_EQ(Embedded("tool.dll"), QStringList{kDe});

    // A folder that is not there: the error box and nothing else.
    w->edTargetDir->setText(Path(QStringLiteral("nowhere")));
    w->meProgress->clear();
    QTest::mouseClick(w->btAssemble, Qt::LeftButton);
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(answers.Questions()[0].Text,
              QStringLiteral("Folder for executables not found: ") + Path(QStringLiteral("nowhere")));
    EXPECT_EQ(w->meProgress->toPlainText(), QString());
    EXPECT_EQ(w->laProgress->text(), QStringLiteral("2 files processed"));
    EXPECT_EQ(script.Runs(), 2);
}

}  // namespace
