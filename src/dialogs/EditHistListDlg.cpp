// SPDX-License-Identifier: MIT
#include "dialogs/EditHistListDlg.h"

#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/InpText.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/PathDisplay.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

// Edits a list of strings in a modal window and gives the result back only on OK. The editing
// rules are plain functions on a THistEditState, apart from the widgets: a button's handler takes
// State() from the list widget, lets a Hist function change that copy, and hands it to Show(),
// which rebuilds the widget. Items, Origin and Selected run in parallel, one element per row, so
// rows must be removed or moved in all three together. Origin carries an entry's index in the
// caller's list through moves and removals, so Execute can find the remembered entry again.
THistEditState THistEditState::Of(const QStringList& items) {
    THistEditState s;
    s.Items = items;
    for (int i = 0; i < items.size(); ++i) {
        s.Origin << i;
        s.Selected << false;
    }
    return s;
}

QList<int> THistEditState::SelectedRows() const {
    QList<int> rows;
    for (int i = 0; i < Selected.size(); ++i)
        if (Selected[i]) rows << i;
    return rows;
}

void HistDeleteSelected(THistEditState& s) {
    const QList<int> rows = s.SelectedRows();
    if (rows.isEmpty()) return;
    // From the bottom up, so that the rows still to be removed keep their numbers. With rows 1 and
    // 3 of A B C D E selected, D goes first and then B, and Removed receives them in that order.
    for (qsizetype k = rows.size() - 1; k >= 0; --k) {
        const int row = rows[k];
        s.Removed << s.Items.takeAt(row);
        s.Origin.removeAt(row);
        s.Selected.removeAt(row);
    }
    if (s.Items.isEmpty()) {
        s.Current = -1;
        return;
    }
    // The marked rows are all gone, so this becomes the only marked one. Current is not shifted
    // for rows removed above it: with A C E left and Current 3, the clamp gives 2, the last row.
    // The clamp needs at least one entry, hence the return above.
    s.Current = std::clamp(s.Current, 0, int(s.Items.size()) - 1);
    s.Selected[s.Current] = true;
}

namespace {

// Keeps the three parallel lists in step. Current is left alone; the callers set it when their
// loop is done.
void Swap(THistEditState& s, int a, int b) {
    s.Items.swapItemsAt(a, b);
    s.Origin.swapItemsAt(a, b);
    s.Selected.swapItemsAt(a, b);
}

}  // namespace

// Goes from the top down, so each move opens the gap for the next entry: with B and C selected in
// A B C D, B swaps with A, then C finds the unselected A above it, giving B C A D. With A and C
// selected, A stays and C moves up to it. Current becomes the uppermost selected row; without a
// selection nothing changes.
void HistMoveUp(THistEditState& s) {
    int first = -1;
    for (int i = 0; i < s.Items.size(); ++i) {
        if (!s.Selected[i]) continue;
        // An entry whose upper neighbour is selected too is packed at the top and stays.
        const int to = i > 0 && !s.Selected[i - 1] ? i - 1 : i;
        if (to != i) Swap(s, i, to);
        if (first < 0) first = to;
    }
    if (first >= 0) s.Current = first;
}

// The mirror of HistMoveUp, walking from the bottom. From the top, B in a selected block B C would
// stay because C is selected below it, and C would move away alone. Current becomes the lowest
// selected row, the first one met here.
void HistMoveDown(THistEditState& s) {
    int first = -1;
    for (int i = int(s.Items.size()) - 1; i >= 0; --i) {
        if (!s.Selected[i]) continue;
        const int to = i + 1 < s.Items.size() && !s.Selected[i + 1] ? i + 1 : i;
        if (to != i) Swap(s, i, to);
        if (first < 0) first = to;
    }
    if (first >= 0) s.Current = first;
}

// The current row is left out of the comparison, so an entry can be confirmed unchanged or altered
// in case only, "abc" to "ABC". Without a valid current row the answer is false too.
bool HistReplaceCurrent(THistEditState& s, const QString& text) {
    if (s.Current < 0 || s.Current >= s.Items.size()) return false;
    for (int i = 0; i < s.Items.size(); ++i)
        if (i != s.Current && s.Items[i].compare(text, Qt::CaseInsensitive) == 0) return false;
    s.Items[s.Current] = text;
    return true;
}

int HistRowOf(const THistEditState& s, int origin) {
    return int(s.Origin.indexOf(origin));
}

TEditHistListDialog::TEditHistListDialog(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("EditHistListDialog"));
    setWindowTitle(dgettext(kDomainDialogs, "Edit list entries"));
    lbDesc = new QLabel(this);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbxStringList = new QListWidget(this);
    lbxStringList->setObjectName(QStringLiteral("lbxStringList"));
    lbxStringList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbDesc->setBuddy(lbxStringList);
    btnEdit = new QPushButton(dgettext(kDomainDialogs, "Edit"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setToolTip(dgettext(kDomainDialogs, "Edit item"));
    btnDelete = new QPushButton(dgettext(kDomainDialogs, "Remove"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setToolTip(dgettext(kDomainDialogs, "Remove item"));
    gbxMove = new QGroupBox(dgettext(kDomainDialogs, "Move entry"), this);
    gbxMove->setObjectName(QStringLiteral("gbxMove"));
    UpBtn = new QPushButton(gbxMove);
    UpBtn->setObjectName(QStringLiteral("UpBtn"));
    UpBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    UpBtn->setToolTip(dgettext(kDomainDialogs, "Move item up"));
    DownBtn = new QPushButton(gbxMove);
    DownBtn->setObjectName(QStringLiteral("DownBtn"));
    DownBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    DownBtn->setToolTip(dgettext(kDomainDialogs, "Move item down"));
    MakeCloseButtons(this, dgettext(kDomainDialogs, "OK"), OKBtn, CancelBtn);
    // Push buttons in a dialog are auto-default, so one with the focus would take the Enter key.
    // With this off, Enter still presses OK.
    for (QPushButton* b : {btnEdit, btnDelete, UpBtn, DownBtn}) b->setAutoDefault(false);

    auto* move = new QHBoxLayout(gbxMove);
    move->addWidget(UpBtn);
    move->addWidget(DownBtn);
    auto* side = new QVBoxLayout;
    side->addWidget(btnEdit);
    side->addWidget(btnDelete);
    side->addWidget(gbxMove);
    side->addStretch();
    side->addWidget(OKBtn);
    side->addWidget(CancelBtn);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbDesc, 0, 0);
    grid->addWidget(lbxStringList, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->setRowStretch(1, 1);

    connect(btnEdit, &QPushButton::clicked, this, &TEditHistListDialog::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TEditHistListDialog::btnDeleteClick);
    connect(UpBtn, &QPushButton::clicked, this, &TEditHistListDialog::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TEditHistListDialog::DownBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(ScaleValue(336), ScaleValue(276));
}

// Origin comes from the user data that Show() stored on the item, so it follows the entry to
// whatever row it has reached. Current is -1 when the list has no current item.
THistEditState TEditHistListDialog::State() const {
    THistEditState s;
    for (int row = 0; row < lbxStringList->count(); ++row) {
        const QListWidgetItem* item = lbxStringList->item(row);
        s.Items << item->text();
        s.Origin << item->data(Qt::UserRole).toInt();
        s.Selected << item->isSelected();
    }
    s.Current = lbxStringList->currentRow();
    s.Removed = DelList;
    return s;
}

void TEditHistListDialog::Show(const THistEditState& s) {
    lbxStringList->clear();
    for (int row = 0; row < s.Items.size(); ++row) {
        auto* item = new QListWidgetItem(s.Items[row], lbxStringList);
        item->setData(Qt::UserRole, s.Origin[row]);
    }
    // NoUpdate moves the current row without touching the selection. The marks come from Selected
    // alone, because the current entry need not be a selected one.
    if (s.Current >= 0 && s.Current < s.Items.size())
        lbxStringList->setCurrentRow(s.Current, QItemSelectionModel::NoUpdate);
    for (int row = 0; row < s.Items.size(); ++row) lbxStringList->item(row)->setSelected(s.Selected[row]);
    DelList = s.Removed;
}

void TEditHistListDialog::btnDeleteClick() {
    THistEditState s = State();
    HistDeleteSelected(s);
    Show(s);
    lbxStringList->setFocus();
}

void TEditHistListDialog::UpBtnClick() {
    THistEditState s = State();
    HistMoveUp(s);
    Show(s);
    lbxStringList->setFocus();
}

void TEditHistListDialog::DownBtnClick() {
    THistEditState s = State();
    HistMoveDown(s);
    Show(s);
    lbxStringList->setFocus();
}

// Works on copies until the new text is accepted: on Cancel or a duplicate it returns before
// Show(), and the list stays as it was.
void TEditHistListDialog::btnEditClick() {
    THistEditState s = State();
    if (s.Current < 0) return;
    QString text = s.Items[s.Current];
    if (!InputText(ControlBottomRight(btnEdit), dgettext(kDomainDialogs, "Edit item"), lbDesc->text(), false,
                   QString(), nullptr, false, text))
        return;
    if (!HistReplaceCurrent(s, text)) {
        ErrorDialog(ControlTopLeft(btnEdit),
                    SafeFormat(dgettext(kDomainDialogs, "Item \"%s\" already exists!"), {text}));
        return;
    }
    std::fill(s.Selected.begin(), s.Selected.end(), false);
    s.Selected[s.Current] = true;
    Show(s);
}

// A negative coordinate in pos centres the window; otherwise it opens at pos, adjusted to the work
// area. hList and aIndex are written only after OK, so a cancelled run leaves both as they came
// in.
bool TEditHistListDialog::Execute(QPoint pos, const QString& titel, const QString& desc, QStringList& hList,
                                  bool aDelete, bool aEdit, int& aIndex) {
    adjustSize();
    if (pos.x() < 0 || pos.y() < 0) {
        CenterOnScreen(this);
    } else {
        int x = pos.x(), y = pos.y();
        FitToWorkArea(x, y, frameGeometry().width(), frameGeometry().height());
        move(x, y);
    }
    if (!titel.isEmpty()) setWindowTitle(titel);
    lbDesc->setText(desc);
    THistEditState s = THistEditState::Of(hList);
    // An index outside the list counts as no entry to remember: nothing is selected at the start.
    const int remembered = aIndex >= 0 && aIndex < hList.size() ? aIndex : -1;
    if (remembered >= 0) {
        s.Current = remembered;
        s.Selected[remembered] = true;
    }
    DelList.clear();
    Show(s);
    btnDelete->setVisible(aDelete);
    btnEdit->setVisible(aEdit);
    lbxStringList->setFocus();
    if (RunModal(*this) != QDialog::Accepted) return false;
    const THistEditState result = State();
    hList = result.Items;
    // Without editing, aIndex follows the remembered entry: if it was 2 and the entry at row 0 was
    // removed, it becomes 1. If no entry was remembered, aIndex keeps the value it came with.
    if (aEdit)
        aIndex = result.Current;
    else if (remembered >= 0)
        aIndex = HistRowOf(result, remembered);
    return true;
}

bool EditHistList(QPoint pos, const QString& title, const QString& desc, QStringList& hList, bool aDelete,
                  bool aEdit, int& aIndex) {
    TEditHistListDialog dialog;
    return dialog.Execute(pos, title, desc, hList, aDelete, aEdit, aIndex);
}

bool EditComboHistory(QPoint pos, const QString& title, const QString& desc, QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    int index = box->currentIndex();
    if (!EditHistList(pos, title, desc, items, true, false, index)) return false;
    // Must be read before clear(), which takes the items and the current text with them.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    // The box keeps naming what it named (a project stays open even when its entry went).
    const int row = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (row >= 0)
        box->setCurrentIndex(row);
    else if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(index >= 0 ? index : 0);
    SetDropDownButton(box, box->count() > 1);
    return true;
}
