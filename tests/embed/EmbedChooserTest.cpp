// SPDX-License-Identifier: MIT
// The embed command through the item selection dialog, as the workbench window runs it.
#include "EmbedFolderTest.h"
#include "RecordingIo.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/SelectListItems.h"
#include "workbench/gui/SelectListChooser.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using EmbedChooser = EmbedFolderTest;

TEST_F(EmbedChooser, DialogTicksDecideWhatIsEmbeddedWhere) {
    TSelectListItemsDialog dialog;
    QStringList shown;
    TScriptedModal script([&](QDialog& d) {
        auto& s = static_cast<TSelectListItemsDialog&>(d);
        QStringList rows;
        for (int row = 0; row < s.clItems->count(); ++row) {
            EXPECT_EQ(s.clItems->item(row)->checkState(), Qt::Checked);
            rows << s.clItems->item(row)->text();
        }
        shown << s.windowTitle() + u':' + s.laDesc->text() + u':' + s.laName->text() + u':' + rows.join(u',');
        if (shown.size() == 1) {
            // Only the German catalogue, and only into tool.dll.
            QTest::mouseClick(s.btSelNone, Qt::LeftButton);
            s.clItems->findItems(ShownTranslationName(kDe), Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
        } else {
            s.clItems->findItems(QStringLiteral("app.exe"), Qt::MatchExactly)[0]->setCheckState(
                Qt::Unchecked);
        }
        QTest::mouseClick(s.OKBtn, Qt::LeftButton);
        return s.result();
    });
    TRecordingIo io;
    TSelectListChooser chooser(dialog, QPoint(10, 10));
    EXPECT_EQ(EmbedTranslations(folder, io, io, chooser), 1);
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Embed translations:Select the translations you want to embed into "
                                          "your executables:") +
                               folder + u':' + ShownTranslationName(kDe) + u',' + ShownTranslationName(kFr),
                           QStringLiteral("Executable files:Select all executables where you want to embed "
                                          "the translations:") +
                               folder + QStringLiteral(":app.exe,tool.dll")}));
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("1 file processed")});
    EXPECT_EQ(Embedded("app.exe"), QStringList());
    EXPECT_EQ(Embedded("tool.dll"), QStringList{kDe});
}

// Cancel on the first list ends the command: one run of the script means the executables list
// never opened. The result is -1 rather than 0, yet the status line still reports that nothing was
// processed.
TEST_F(EmbedChooser, CancelEmbedsNothing) {
    TSelectListItemsDialog dialog;
    TScriptedModal script([](QDialog& d) {
        auto& s = static_cast<TSelectListItemsDialog&>(d);
        QTest::mouseClick(s.CancelBtn, Qt::LeftButton);
        return s.result();
    });
    TRecordingIo io;
    TSelectListChooser chooser(dialog, QPoint(10, 10));
    EXPECT_EQ(EmbedTranslations(folder, io, io, chooser), -1);
    EXPECT_EQ(script.Runs(), 1);
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("No files processed")});
    EXPECT_EQ(Embedded("app.exe"), QStringList());
}

}  // namespace
