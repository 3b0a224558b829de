// SPDX-License-Identifier: MIT
// The selection dialog's button layout and result, the pop-up list and the check list.
#include "TestSupport.h"
#include "common/Translate.h"
#include "dialogs/ListSelectDlg.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/SelectListItems.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Buttons 100 wide, a font 10 high: buttons 24 high, rows 27 apart, columns at 50, 155 and 260.
TSelectMetrics SmallMetrics() {
    TSelectMetrics m;
    m.ButtonWidth = 100;
    m.CaptionWidth = 40;
    m.FontHeight = 10;
    m.OptionHeight = 17;
    return m;
}

}  // namespace

// The expected cells show rows filled from the right: a last row that isn't full leaves its left
// columns empty. With n = 4 the row below holds button 3 in cell 4 and cancel in cell 5, and cell
// 3 stays free. With n = 3 cancel stands alone in cell 5.
TEST(SelectDialog, ButtonsFillRowsOfThreeWithCancelInTheLastColumn) {
    // Cells are column + 3 * row, the caller's buttons first, the cancel button last.
    const QList<QList<int>> expected = {
        {},
        {1, 2},
        {0, 1, 2},
        {0, 1, 2, 5},
        {0, 1, 2, 4, 5},
        {0, 1, 2, 3, 4, 5},
        {0, 1, 2, 3, 4, 5, 8},
        {0, 1, 2, 3, 4, 5, 7, 8},
    };
    // Counting starts at 1 because the table's first entry is an empty placeholder, so n indexes
    // it directly.
    for (int n = 1; n <= 7; ++n) {
        const TSelectLayout l = SelectDialogLayout(SmallMetrics(), n, false, 0);
        ASSERT_EQ(l.Buttons.size(), n + 1) << n;
        // Three columns of 100 with gaps of 5 start at 50 and end at 360, and a margin of 10 makes
        // 370. The width stays the same even when n = 1 fills only two columns.
        EXPECT_EQ(l.ClientWidth, 370) << n;
        const int top = l.Buttons[0].y();
        // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below
        // the caption, and 10 is the gap.
        EXPECT_EQ(top, l.Caption.bottom() + 1 + 10);
        QList<int> cells;
        for (const QPoint& p : l.Buttons) {
            // The remainders have to be zero before the divisions below can stand for a cell; an
            // offset of a few pixels would otherwise be rounded away.
            EXPECT_EQ((p.x() - 50) % 105, 0) << n;
            EXPECT_EQ((p.y() - top) % 27, 0) << n;
            // For example, x = 260 one row down gives 210 / 105 + 3 * 1 = 5, the last column of
            // the second row.
            cells << (p.x() - 50) / 105 + 3 * ((p.y() - top) / 27);
        }
        EXPECT_EQ(cells, expected[n]) << n << " buttons";
        // The last row counts with its full pitch of 27, which is 24 for the button and 3 for the
        // gap, before the bottom margin of 5.
        EXPECT_EQ(l.ClientHeight, l.Buttons.last().y() + 27 + 5) << n;
        EXPECT_EQ(l.ButtonSize, QSize(100, 24));
    }
}

// A caption of 400 needs 50 + 400 + 10 = 460, more than the 370 of three button columns, so it
// decides the width. It is 34 high from y = 10, so the space below starts at 44: the option goes
// to 49 and the buttons to 44 + 10 + 17 = 71.
TEST(SelectDialog, CaptionWidensTheDialogAndTheOptionMovesTheButtonsDown) {
    TSelectMetrics m = SmallMetrics();
    m.CaptionWidth = 400;
    m.CaptionLines = 2;
    const TSelectLayout wide = SelectDialogLayout(m, 2, true, 0);
    EXPECT_EQ(wide.ClientWidth, 50 + 400 + 10);
    EXPECT_EQ(wide.Caption, QRect(50, 10, 400, 10 + 2 * 12));
    EXPECT_EQ(wide.OptionTop, wide.Caption.bottom() + 1 + 10 - 5);
    EXPECT_EQ(wide.Buttons[0].y(), wide.Caption.bottom() + 1 + 10 + 17);
    // The buttons keep to the right edge.
    EXPECT_EQ(wide.Buttons.last().x() + 100, wide.ClientWidth - 10);
    // The standard button width is 105.
    m.ButtonWidth = 0;
    EXPECT_EQ(SelectDialogLayout(m, 1, false, 0).ButtonSize.width(), 105);
}

// The low part of the pre-selection is a button index and 256 is the option's check mark, so 257
// means button 1 with the option checked. An index equal to the number of buttons, or -1, focuses
// cancel, and a larger index focuses nothing. Without an option the 256 has no effect on the
// check, but the index still counts.
TEST(SelectDialog, PreSelectionFocusesAButtonAndChecksTheOption) {
    struct Case {
        int buttons, preSelection;
        bool option;
        int focus;
        bool checked;
    };
    const Case cases[] = {
        {2, 0, true, 0, false},     {2, 1, true, 1, false},   {2, 257, true, 1, true},
        {3, 256, true, 0, true},    {2, 2, false, 2, false},  {2, -1, false, 2, false},
        {2, 3, false, -1, false},   {2, 256 + 9, true, -1, true}, {2, 257, false, 1, false},
    };
    for (const Case& c : cases) {
        const TSelectLayout l = SelectDialogLayout(SmallMetrics(), c.buttons, c.option, c.preSelection);
        EXPECT_EQ(l.Focus, c.focus) << c.buttons << "/" << c.preSelection;
        EXPECT_EQ(l.OptionChecked, c.checked) << c.buttons << "/" << c.preSelection;
        // A negative OptionTop means that the dialog has no option.
        EXPECT_EQ(l.OptionTop >= 0, c.option);
    }
}

// The result uses the same coding as the pre-selection: button 1 with the option checked is 1 +
// 256 = 257. Cancel has the index that follows the caller's buttons, here 2, and gives -1 like a
// closed window, so the option's state is lost in both cases.
TEST(SelectDialog, ResultNamesTheButtonAndAddsTheOptionBit) {
    EXPECT_EQ(SelectDialogResult(0, 2, false), 0);
    EXPECT_EQ(SelectDialogResult(1, 2, true), 257);
    EXPECT_EQ(SelectDialogResult(2, 2, true), -1);  // the cancel button
    EXPECT_EQ(SelectDialogResult(-1, 2, true), -1); // closed
}

TEST(SelectDialog, WindowReturnsThePressedButton) {
    // One dialog object serves all three runs, so each Execute has to replace the buttons, texts
    // and option of the run before.
    TSelectDialog dialog;
    {
        // The inner block ends this script's lifetime before the next script is created.
        TScriptedModal script([](QDialog& d) {
            auto& s = static_cast<TSelectDialog&>(d);
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Delete directory"));
            EXPECT_TRUE(s.cbOption->isChecked());
            EXPECT_TRUE(s.Buttons[1]->isDefault());
            EXPECT_EQ(s.Buttons.last()->text(), QStringLiteral("Keep"));
            EXPECT_TRUE(s.stCaption->font().bold());
            // The option is left as the pre-selection set it, so this click returns button 1 plus
            // 256.
            QTest::mouseClick(s.Buttons[1], Qt::LeftButton);
            return s.result();
        });
        EXPECT_EQ(dialog.Execute(CenterPos, QStringLiteral("Delete directory"), QStringLiteral("Delete \"x\""),
                                 TMsgDlgType::mtConfirmation, TFontStyle::fsBold,
                                 {QStringLiteral("Definitely"), QStringLiteral("To recycle bin")},
                                 QStringLiteral("Always"), 0, 257, QStringLiteral("Keep")),
                  257);
        // Expectations inside a script that never ran could not fail, so the number of runs is
        // checked as well.
        EXPECT_EQ(script.Runs(), 1);
    }
    {
        TScriptedModal script([](QDialog& d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        });
        EXPECT_EQ(dialog.Execute(CenterPos, QStringLiteral("t"), QStringLiteral("c"), TMsgDlgType::mtCustom, {},
                                 {QStringLiteral("a")}),
                  -1);
    }
    // SelectOption asks through the program's dialog.
    TScriptedModal script([&dialog](QDialog& d) {
        // The addresses are compared because SelectOption takes no dialog argument; it has to find
        // the object created above.
        EXPECT_EQ(&d, &dialog);
        auto& s = static_cast<TSelectDialog&>(d);
        // Three caller's buttons and the cancel button make four.
        EXPECT_EQ(s.Buttons.size(), 4);
        EXPECT_EQ(s.Buttons.last()->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(s.Buttons[2], Qt::LeftButton);
        return s.result();
    });
    EXPECT_EQ(SelectOption(QStringLiteral("t"), QStringLiteral("c"), TMsgDlgType::mtWarning, QString(), 0, 0,
                           QString(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
              2);
}

// The width is the widest entry plus 22, but the minimum is compared with the widest entry plus
// 11: a minimum of 200 is above 111 and is taken, while one of 111 is not and leaves 122. A height
// of 0 sets no limit.
TEST(ListSelectDialog, PopupSizeFollowsEntriesWidthAndHeight) {
    struct Case {
        int widest, minWidth, height, count;
        QSize size;
    };
    const Case cases[] = {
        {100, 0, 0, 3, {122, 57}},    // all entries
        {100, 200, 0, 3, {200, 57}},  // the minimum width
        {100, 111, 0, 3, {122, 57}},  // widest + 11 not below the minimum
        {100, 0, 30, 3, {122, 30}},   // a small height scrolls
        {100, 0, 100, 3, {122, 57}},  // a larger height than needed is not taken
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListPopupSize(c.widest, c.minWidth, c.height, c.count), c.size)
            << c.widest << " " << c.minWidth << " " << c.height;
}

TEST(ListSelectDialog, ClickTellsTheEntrysNumberAndCloses) {
    TListSelectDialog popup;
    int chosen = -1;
    popup.OnSelect = [&chosen](int number) { chosen = number; };
    popup.ShowList(QPoint(10, 10));
    EXPECT_FALSE(popup.isVisible());  // nothing to show

    // The 2 is the number of the entry to select, counted in the order given here, so it means
    // *.cpp although sorting moves that entry to row 0.
    popup.Assign({QStringLiteral("*.pas"), QStringLiteral("*.DFM"), QStringLiteral("*.cpp")}, 2);
    // This entry brings its own number, 7, which differs from its row.
    popup.AddItem(QStringLiteral("*.inc"), 7);
    popup.AddList({QStringLiteral("a")}, QStringLiteral("+"));
    QStringList shown;
    for (int row = 0; row < popup.Count(); ++row) shown << popup.GetItem(row);
    // Sorting ignores letter case; otherwise *.DFM would come before *.cpp.
    EXPECT_EQ(shown, QStringList({"*.cpp", "*.DFM", "*.inc", "*.pas", "+a"}));
    EXPECT_EQ(popup.GetItem(popup.lbSelect->currentRow()), QStringLiteral("*.cpp"));

    popup.ShowList(QPoint(10, 10), 0);
    ASSERT_TRUE(popup.isVisible());
    // The list shown mirrors the rows of the widget, so its index is the row. The rectangle is in
    // viewport coordinates, which is why the click goes to the viewport.
    const QRect rect = popup.lbSelect->visualItemRect(popup.lbSelect->item(shown.indexOf(QStringLiteral("*.inc"))));
    QTest::mouseClick(popup.lbSelect->viewport(), Qt::LeftButton, {}, rect.center());
    // The callback gets the entry's number and not its row, which is 2.
    EXPECT_EQ(chosen, 7);
    EXPECT_FALSE(popup.isVisible());
}

TEST(SelectListItems, ChecksGoBackToTheirEntriesWhateverTheOrder) {
    TSelectItems items = {{QStringLiteral("zeta.exe"), 1}, {QStringLiteral("Alpha.dll"), 0},
                          {QStringLiteral("beta.exe"), 3}};
    // The order gives the entry's index for each row: row 0 shows entry 1 (Alpha), row 1 entry 2
    // (beta) and row 2 entry 0 (zeta).
    EXPECT_EQ(SortedItemOrder(items), QList<int>({1, 2, 0}));

    TSelectListItemsDialog dialog;
    TScriptedModal script([](QDialog& d) {
        auto& s = static_cast<TSelectListItemsDialog&>(d);
        EXPECT_EQ(s.clItems->item(0)->text(), QStringLiteral("Alpha.dll"));
        EXPECT_EQ(s.clItems->item(0)->checkState(), Qt::Unchecked);
        // The check mark is bit 0 of the value, so beta with 3 is checked.
        EXPECT_EQ(s.clItems->item(1)->checkState(), Qt::Checked);
        s.clItems->item(0)->setCheckState(Qt::Checked);    // Alpha
        s.clItems->item(2)->setCheckState(Qt::Unchecked);  // zeta
        QTest::mouseClick(s.OKBtn, Qt::LeftButton);
        return s.result();
    });
    ASSERT_TRUE(dialog.Execute(CenterPos, QStringLiteral("Embed"), QStringLiteral("d"), QStringLiteral("n"), items));
    // Row 2 was unchecked, and through the order that clears entry 0. Writing back by row number
    // would have changed beta instead.
    EXPECT_EQ(items[0].Value, 0u);
    EXPECT_EQ(items[1].Value, 1u);
    EXPECT_EQ(items[2].Value, 3u);  // other bits stay
}

TEST(SelectListItems, SelectAllThenCancelLeavesTheList) {
    // Both entries start unchecked, as 2 has bit 0 clear. Taking over the checks would turn the
    // values into 1 and 3, so the comparison at the end would notice it.
    TSelectItems items = {{QStringLiteral("a"), 0}, {QStringLiteral("b"), 2}};
    const TSelectItems before = items;
    TSelectListItemsDialog dialog;
    TScriptedModal script([](QDialog& d) {
        auto& s = static_cast<TSelectListItemsDialog&>(d);
        QTest::mouseClick(s.btSelAll, Qt::LeftButton);
        for (int row = 0; row < s.clItems->count(); ++row)
            EXPECT_EQ(s.clItems->item(row)->checkState(), Qt::Checked);
        QTest::mouseClick(s.CancelBtn, Qt::LeftButton);
        return s.result();
    });
    EXPECT_FALSE(dialog.Execute(CenterPos, QString(), QString(), QString(), items));
    for (int i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].Value, before[i].Value);
}

TEST(SelectDialog, DialogsSpeakGerman) {
    translate::UseLanguage(QStringLiteral("de"));
    {
        // The dialog is created after the language is switched, and its title is checked without
        // showing it. The script below handles the dialog that SelectOption opens.
        TSelectListItemsDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einträge auswählen"));
        TScriptedModal script([](QDialog& d) {
            auto& s = static_cast<TSelectDialog&>(d);
            EXPECT_EQ(s.Buttons.last()->text(), QStringLiteral("Abbrechen"));
            d.reject();
            return d.result();
        });
        SelectOption(QString(), QString(), TMsgDlgType::mtCustom, QString(), 0, 0, QString(), {QStringLiteral("a")});
    }
    // The language setting outlives this test, so it is put back for the tests that follow.
    translate::UseLanguage(QString());
}
