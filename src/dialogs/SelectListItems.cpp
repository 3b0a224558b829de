// SPDX-License-Identifier: MIT
#include "dialogs/SelectListItems.h"

#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/ModalRunner.h"

#include <QCollator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

// Shows a list of entries with check marks and writes the marks back into bit 0 of their values.
// Execute fills the rows in the order given by SortedItemOrder and stores each entry's original
// index in its row, since row and index differ after sorting. After OK it collects index and mark
// pairs, and ApplyItemChecks changes the entries; the caller's list is not touched before that.
// The sort is stable, so entries that compare equal keep their given order.
QList<int> SortedItemOrder(const TSelectItems& items) {
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<int> order;
    for (int i = 0; i < items.size(); ++i) order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(items[a].Text, items[b].Text) < 0; });
    return order;
}

// Changes bit 0 alone, so the caller's other bits survive: 6 becomes 7 when checked, and 7 becomes
// 6 when unchecked. Entries without a pair keep their value, and an index outside the list is
// skipped.
void ApplyItemChecks(TSelectItems& items, const QList<QPair<int, bool>>& checks) {
    for (const auto& [index, checked] : checks) {
        if (index < 0 || index >= items.size()) continue;
        if (checked)
            items[index].Value |= 1u;
        else
            items[index].Value &= ~1u;
    }
}

TSelectListItemsDialog::TSelectListItemsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectListItemsDialog"));
    setWindowTitle(dgettext(kDomainDialogs, "Select items"));
    laDesc = new QLabel(this);
    laDesc->setObjectName(QStringLiteral("laDesc"));
    laDesc->setWordWrap(true);
    laName = new QLabel(this);
    laName->setObjectName(QStringLiteral("laName"));
    clItems = new QListWidget(this);
    clItems->setObjectName(QStringLiteral("clItems"));
    const auto glyphButton = [this](const char* name, QStyle::StandardPixmap glyph, const QString& hint) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolTip(hint);
        // Without this a focused glyph button would become the dialog's default button and take
        // Enter.
        b->setAutoDefault(false);
        return b;
    };
    btSelNone =
        glyphButton("btSelNone", QStyle::SP_DialogResetButton, dgettext(kDomainDialogs, "Select none"));
    btSelAll = glyphButton("btSelAll", QStyle::SP_DialogApplyButton, dgettext(kDomainDialogs, "Select all"));
    // The layout and the connections below use OKBtn and CancelBtn, so this call has to come
    // before them.
    MakeCloseButtons(this, dgettext(kDomainDialogs, "OK"), OKBtn, CancelBtn);

    auto* grid = new QGridLayout(this);
    grid->addWidget(laDesc, 0, 0, 1, 2);
    grid->addWidget(laName, 1, 0, 1, 2);
    grid->addWidget(clItems, 2, 0, 3, 1);
    grid->addWidget(btSelAll, 2, 1);
    grid->addWidget(btSelNone, 3, 1);
    // The list spans rows 2 to 4. Row 4 takes the spare height, which keeps the two glyph buttons
    // together at the top beside it.
    grid->setRowStretch(4, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    grid->addLayout(bottom, 5, 0, 1, 2);

    connect(btSelAll, &QPushButton::clicked, this, &TSelectListItemsDialog::btSelAllClick);
    connect(btSelNone, &QPushButton::clicked, this, &TSelectListItemsDialog::btSelNoneClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(ScaleValue(389), ScaleValue(326));
    if (const QScreen* s = screen()) ScaleButtonGlyphs(this, 96, qRound(s->logicalDotsPerInch()));
}

void TSelectListItemsDialog::CheckAll(bool checked) {
    for (int row = 0; row < clItems->count(); ++row)
        clItems->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TSelectListItemsDialog::btSelAllClick() {
    CheckAll(true);
}

void TSelectListItemsDialog::btSelNoneClick() {
    CheckAll(false);
}

bool TSelectListItemsDialog::Execute(QPoint pos, const QString& title, const QString& desc,
                                     const QString& name, TSelectItems& items) {
    SetDialogPosition(this, pos);
    setWindowTitle(title);
    laDesc->setText(desc);
    laName->setText(name);
    clItems->setToolTip(name);
    clItems->clear();
    // For the texts "b", "A", "c" the order is 1, 0, 2, so row 0 shows "A" and carries index 1.
    for (int index : SortedItemOrder(items)) {
        // Passing the list to the constructor appends the item and gives the list ownership; the
        // clear() of the next call deletes it.
        auto* item = new QListWidgetItem(items[index].Text, clItems);
        item->setData(Qt::UserRole, index);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(items[index].Selected() ? Qt::Checked : Qt::Unchecked);
    }
    if (clItems->count() > 0) clItems->setCurrentRow(0);
    clItems->setFocus();
    // Leaving here on anything but OK skips the write-back, so items stays as the caller passed
    // it.
    if (RunModal(*this) != QDialog::Accepted) return false;
    QList<QPair<int, bool>> checks;
    for (int row = 0; row < clItems->count(); ++row) {
        const QListWidgetItem* item = clItems->item(row);
        // The stored index, not the row, names the entry; the row would hit the wrong one after
        // sorting.
        checks << qMakePair(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
    ApplyItemChecks(items, checks);
    return true;
}
