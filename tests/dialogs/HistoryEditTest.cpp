// SPDX-License-Identifier: MIT
// The history editor's list moves, the text input with its history, and the character table.
#include "TestSupport.h"
#include "common/IniFile.h"
#include "common/gui/HistoryCombo.h"
#include "dialogs/CharTableDlg.h"
#include "dialogs/EditHistListDlg.h"
#include "dialogs/InpText.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each selected row must be a valid index into items, since it is used on Selected directly. The
// current row is set independently of the selection.
THistEditState StateWith(const QStringList& items, const QList<int>& selected, int current) {
    THistEditState s = THistEditState::Of(items);
    for (int row : selected) s.Selected[row] = true;
    s.Current = current;
    return s;
}

// Single letters, so that a joined list such as bcade shows the order at a glance.
const QStringList kFive = {"a", "b", "c", "d", "e"};

}  // namespace

// A selected entry moves by one row unless it is at the edge or is held up by selected entries
// packed against that edge. The selection travels with the entries.
TEST(EditHistList, MovesKeepPackedEntriesInPlace) {
    struct Case {
        const char* name;
        QList<int> selected;
        bool up;
        int times;
        QString order;
        QList<int> selectedAfter;
        // After a move up this is the topmost selected row, after a move down the lowest. With
        // nothing selected it stays at the 2 each case starts with.
        int current;
    };
    // For 0 and 2 moved up, a is already at the top and stays, while c changes places with b:
    // acbde. Moving 1 and 2 up twice gives bcade the first time. The second time b is at the top
    // and c rests against it, so nothing changes.
    const Case cases[] = {
        {"1 and 2 up once", {1, 2}, true, 1, "bcade", {0, 1}, 0},
        {"1 and 2 up twice stay at the top", {1, 2}, true, 2, "bcade", {0, 1}, 0},
        {"0 and 2 up: 0 is packed, 2 moves", {0, 2}, true, 1, "acbde", {0, 1}, 0},
        {"3 down", {3}, false, 1, "abced", {4}, 4},
        {"2 and 4 down: 4 is packed, 2 moves", {2, 4}, false, 1, "abdce", {3, 4}, 4},
        {"3 and 4 down stay", {3, 4}, false, 3, "abcde", {3, 4}, 4},
        {"nothing selected", {}, true, 1, "abcde", {}, 2},
    };
    for (const Case& c : cases) {
        THistEditState s = StateWith(kFive, c.selected, 2);
        for (int i = 0; i < c.times; ++i) c.up ? HistMoveUp(s) : HistMoveDown(s);
        EXPECT_EQ(s.Items.join(QString()), c.order) << c.name;
        EXPECT_EQ(s.SelectedRows(), c.selectedAfter) << c.name;
        EXPECT_EQ(s.Current, c.current) << c.name;
    }
}

TEST(EditHistList, RemovingAndEditing) {
    // Starts with b and d selected and d current, so the current row itself is among those
    // deleted.
    THistEditState s = StateWith(kFive, {1, 3}, 3);
    HistDeleteSelected(s);
    EXPECT_EQ(s.Items, QStringList({"a", "c", "e"}));
    // Removed entries are listed from the bottom row up: d from row 3 before b from row 1.
    EXPECT_EQ(s.Removed, QStringList({"d", "b"}));
    EXPECT_EQ(s.Current, 2);  // the former current row was past the end: the last entry
    EXPECT_EQ(s.SelectedRows(), QList<int>({2}));
    // HistRowOf takes a row of the original list and gives the present one. Row 4 was e, now at 2;
    // row 1 was b, which is gone, hence -1.
    EXPECT_EQ(HistRowOf(s, 4), 2);
    EXPECT_EQ(HistRowOf(s, 1), -1);

    // Row 1 now holds c. A new text may differ from it only in case, but must not match another
    // row regardless of case.
    s.Current = 1;
    EXPECT_FALSE(HistReplaceCurrent(s, QStringLiteral("A")));  // another entry in another case
    EXPECT_TRUE(HistReplaceCurrent(s, QStringLiteral("C")));   // the entry itself in another case
    EXPECT_EQ(s.Items, QStringList({"a", "C", "e"}));

    THistEditState all = StateWith({"x", "y"}, {0, 1}, 0);
    HistDeleteSelected(all);
    EXPECT_TRUE(all.Items.isEmpty());
    // An empty list has no current row, which is shown as -1 and not as 0.
    EXPECT_EQ(all.Current, -1);
}

// The script given to TScriptedModal takes the place of a user: it works the dialog's controls and
// returns the dialog's result. It must be in place before the window is opened.
TEST(EditHistList, WindowConfirmsOrLeavesTheList) {
    QStringList list = kFive;
    int index = 3;
    {
        TScriptedModal script([](QDialog& d) {
            auto& e = static_cast<TEditHistListDialog&>(d);
            // isVisibleTo asks whether the button would show along with the dialog, so the answer
            // does not depend on the dialog being on the screen.
            EXPECT_FALSE(e.btnEdit->isVisibleTo(&e));
            EXPECT_EQ(e.lbxStringList->currentRow(), 3);
            // Row 3 is already selected from the start, so this adds a second row to the
            // selection.
            e.lbxStringList->item(1)->setSelected(true);
            QTest::mouseClick(e.btnDelete, Qt::LeftButton);  // removes b and d
            QTest::mouseClick(e.CancelBtn, Qt::LeftButton);
            return e.result();
        });
        EXPECT_FALSE(EditHistList(CenterPos, QStringLiteral("t"), QStringLiteral("d"), list, true, false, index));
    }
    // The deletion was made on the window's own state. Cancel leaves both the caller's list and
    // the index as they were.
    EXPECT_EQ(list, kFive);
    EXPECT_EQ(index, 3);

    {
        TScriptedModal script([](QDialog& d) {
            auto& e = static_cast<TEditHistListDialog&>(d);
            // The remembered row 3 starts out selected and would otherwise move along with e.
            e.lbxStringList->clearSelection();
            e.lbxStringList->item(4)->setSelected(true);
            QTest::mouseClick(e.UpBtn, Qt::LeftButton);    // e above d
            e.lbxStringList->clearSelection();
            e.lbxStringList->item(0)->setSelected(true);
            QTest::mouseClick(e.btnDelete, Qt::LeftButton);  // a goes
            QTest::mouseClick(e.OKBtn, Qt::LeftButton);
            return e.result();
        });
        ASSERT_TRUE(EditHistList(CenterPos, QStringLiteral("t"), QStringLiteral("d"), list, true, false, index));
    }
    // From abcde the move gives abced, and deleting a leaves bced.
    EXPECT_EQ(list, QStringList({"b", "c", "e", "d"}));
    EXPECT_EQ(index, 3);  // d, remembered at the start, is now the fourth entry

    // Removing the remembered entry gives -1.
    index = 0;
    TScriptedModal script([](QDialog& d) {
        auto& e = static_cast<TEditHistListDialog&>(d);
        // Nothing is selected by the script: the window opens with row 0 selected, so Delete takes
        // b.
        QTest::mouseClick(e.btnDelete, Qt::LeftButton);
        QTest::mouseClick(e.OKBtn, Qt::LeftButton);
        return e.result();
    });
    ASSERT_TRUE(EditHistList(CenterPos, QString(), QString(), list, true, false, index));
    EXPECT_EQ(list, QStringList({"c", "e", "d"}));
    EXPECT_EQ(index, -1);
}

TEST(EditHistList, EditingToAnExistingEntryIsRefused) {
    QStringList list = {"Alpha", "beta"};
    int index = 1;
    TScriptedAnswers answers;
    int step = 0;
    // One script serves both windows. Clicking Edit opens the input dialog inside the editor's own
    // run, which calls the script again, and the cast tells the two apart.
    TScriptedModal script([&step](QDialog& d) {
        if (auto* input = qobject_cast<TInputTextDialog*>(&d)) {
            EXPECT_EQ(input->windowTitle(), QStringLiteral("Edit item"));
            // Holds on both rounds, which shows that the refused text did not get into the list.
            EXPECT_EQ(input->TextFeld->currentText(), QStringLiteral("beta"));
            // The first round tries a text that matches Alpha but for its case, the second a new
            // one.
            input->TextFeld->setEditText(step++ == 0 ? QStringLiteral("ALPHA") : QStringLiteral("Gamma"));
            input->accept();
            return input->result();
        }
        auto& e = static_cast<TEditHistListDialog&>(d);
        // The click returns only after the input dialog has closed, so the two edits run one after
        // the other.
        QTest::mouseClick(e.btnEdit, Qt::LeftButton);  // refused
        QTest::mouseClick(e.btnEdit, Qt::LeftButton);  // taken
        QTest::mouseClick(e.OKBtn, Qt::LeftButton);
        return e.result();
    });
    ASSERT_TRUE(EditHistList(CenterPos, QString(), QStringLiteral("Masks"), list, false, true, index));
    EXPECT_EQ(list, QStringList({"Alpha", "Gamma"}));
    // An edited entry keeps its row, so the remembered index still fits.
    EXPECT_EQ(index, 1);
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Item \"ALPHA\" already exists!"));
}

TEST(EditHistList, ComboHistoryKeepsTheBoxText) {
    QComboBox box;
    box.setEditable(true);
    box.addItems({"/p/one", "/p/two", "/p/three"});
    box.setCurrentIndex(1);
    TScriptedModal script([](QDialog& d) {
        auto& e = static_cast<TEditHistListDialog&>(d);
        // Clears the row selected at the start, so that the current box entry is not deleted with
        // the others.
        e.lbxStringList->clearSelection();
        e.lbxStringList->item(0)->setSelected(true);
        e.lbxStringList->item(2)->setSelected(true);
        QTest::mouseClick(e.btnDelete, Qt::LeftButton);
        QTest::mouseClick(e.OKBtn, Qt::LeftButton);
        return e.result();
    });
    ASSERT_TRUE(EditComboHistory(CenterPos, QString(), QString(), &box));
    EXPECT_EQ(box.count(), 1);
    // The entry moves from row 1 to row 0, yet the box goes on showing its text.
    EXPECT_EQ(box.currentText(), QStringLiteral("/p/two"));
    // With a single entry left there is nothing else to choose, so the box has no drop-down
    // button.
    EXPECT_FALSE(HasDropDownButton(&box));
}

TEST(InputText, HistoryGetsTheNewTextOnTop) {
    QStringList history = {"beta", "Alpha"};
    QString text = QStringLiteral("start");
    {
        TScriptedModal script([](QDialog& d) {
            auto& in = static_cast<TInputTextDialog&>(d);
            EXPECT_FALSE(in.CharTabBtn->isVisibleTo(&in));
            EXPECT_EQ(in.TextFeld->itemText(0), QStringLiteral("Alpha"));  // sorted
            EXPECT_EQ(in.TextFeld->currentText(), QStringLiteral("start"));
            EXPECT_TRUE(HasDropDownButton(in.TextFeld));
            // Without this the keys would be added to the offered text start.
            in.TextFeld->lineEdit()->clear();
            QTest::keyClicks(in.TextFeld->lineEdit(), QStringLiteral("BETA"));
            QTest::keyClick(in.TextFeld->lineEdit(), Qt::Key_Return);  // Enter confirms
            return in.result();
        });
        ASSERT_TRUE(InputText(CenterPos, QStringLiteral("t"), QStringLiteral("d"), false, QString(), &history, true,
                              text));
    }
    EXPECT_EQ(text, QStringLiteral("BETA"));
    // BETA replaces beta, which differs only in case, and goes to the top. The box sorts its
    // entries for display, but that order does not reach the caller's history.
    EXPECT_EQ(history, QStringList({"BETA", "Alpha"}));

    TScriptedModal script([](QDialog& d) {
        QTest::keyClick(static_cast<TInputTextDialog&>(d).TextFeld->lineEdit(), Qt::Key_Escape);
        return d.result();
    });
    // Escape leaves the text and the history untouched.
    EXPECT_FALSE(InputText(CenterPos, QString(), QString(), false, QString(), &history, false, text));
    EXPECT_EQ(text, QStringLiteral("BETA"));
    EXPECT_EQ(history, QStringList({"BETA", "Alpha"}));
}

TEST(InputText, HistoryLivesInTheSettingsSection) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("w.ini"));
    {
        // The dialog lives only in this block, so whatever it writes up to its destruction is in
        // the settings before they are read back.
        TInputTextDialog dialog;
        dialog.LoadFromIni(ini, QStringLiteral("Input"));
        QString text = QStringLiteral("one");
        // Accepts without typing, so the offered text one is what enters the history.
        TScriptedModal script([](QDialog& d) {
            d.accept();
            return d.result();
        });
        ASSERT_TRUE(dialog.Execute(CenterPos, QString(), QString(), true, QString(), text));
    }
    const IniFile file(ini);
    EXPECT_EQ(file.ReadString(QStringLiteral("Input"), QStringLiteral("History0"), QString()), QStringLiteral("one"));
    // A second dialog reads the same section, which checks that loading understands what saving
    // wrote.
    TInputTextDialog again;
    again.LoadFromIni(ini, QStringLiteral("Input"));
    EXPECT_EQ(again.TextFeld->count(), 1);
}

TEST(CharTable, HexValueSelectsTheCell) {
    struct Case {
        const char* text;
        std::optional<TCharCell> cell;
    };
    // The first hex digit gives the row and the second the column, both counted from 1: 41 is row
    // 4 + 1 and column 1 + 1. ff reaches the last cell, 16 and 16, while 100 is one past it and
    // has no cell.
    const Case cases[] = {
        {"41", TCharCell{5, 2}}, {"0", TCharCell{1, 1}}, {"ff", TCharCell{16, 16}},
        {"100", std::nullopt},   {"xy", std::nullopt},   {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CharCellOfHex(QString::fromLatin1(c.text)), c.cell) << c.text;
    // The way back: (5 - 1) * 16 + (2 - 1) is 65, or 0x41.
    EXPECT_EQ(CharCodeOfCell({5, 2}), 0x41);
    // Row 0 lies outside the codes, so it gives -1.
    EXPECT_EQ(CharCodeOfCell({0, 2}), -1);

    // The window: typing 41 picks the letter A; a value above FF leaves the cell alone.
    TScriptedModal script([](QDialog& d) {
        auto& t = static_cast<TCharTableDialog&>(d);
        QTest::keyClicks(t.leValue, QStringLiteral("41"));
        EXPECT_EQ(t.CurrentCell(), (TCharCell{5, 2}));
        EXPECT_EQ(t.CharGrid->item(5, 2)->text(), QStringLiteral("A"));
        QTest::keyClicks(t.leValue, QStringLiteral("1"));  // 411
        EXPECT_EQ(t.CurrentCell(), (TCharCell{5, 2}));
        QTest::mouseClick(t.OKBtn, Qt::LeftButton);
        return t.result();
    });
    // The result follows the cell that is still selected, not the longer value typed last.
    EXPECT_EQ(CharTable(CenterPos, QString()), 0x41);
}
