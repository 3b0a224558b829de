// SPDX-License-Identifier: MIT
#include "dialogs/ListSelectDlg.h"

#include "common/gui/WindowPlacement.h"

#include <QCollator>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shows a pop-up list of numbered texts and reports the number of the chosen one. The filling
// methods all go through Append, which makes a TEntry; TEntryDelegate paints the rows and
// ListPopupSize works out the window size for ShowList. The list has to be filled before ShowList,
// which does nothing when it is empty. A click or Enter ends in SelectRow, which hides the window
// and calls OnSelect. Sorting can move rows, so an entry is identified by its number, not its row.
constexpr int kEntryHeight = 17;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// Sorted lists order their entries as the user's language does, ignoring case.
class TEntry : public QListWidgetItem {
public:
    TEntry(const QString& text, int number) : QListWidgetItem(text) { setData(Qt::UserRole, number); }
    // QListWidget sorts through this operator. The collator is built at the first comparison and
    // then shared by all entries, which spares a new one for each comparison.
    bool operator<(const QListWidgetItem& other) const override {
        static const QCollator collator = [] {
            QCollator c{QLocale::system()};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        return collator.compare(text(), other.text()) < 0;
    }
};

// Paints the rows without the widget style, so the selection is light blue with black text
// everywhere. The dialog is also the delegate's parent, so owner_ stays valid while the delegate
// lives.
class TEntryDelegate : public QStyledItemDelegate {
public:
    explicit TEntryDelegate(TListSelectDialog* owner) : QStyledItemDelegate(owner), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, option.state.testFlag(QStyle::State_Selected) ? kSkyBlue : owner_->BakColor());
        painter->setPen(Qt::black);
        // The text's offset grows with the row: 17 pixels high gives 17 * 18 / 100 = 3 pixels from
        // the left and the top.
        const int dx = r.height() * 18 / 100;
        painter->drawText(r.adjusted(dx, dx, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QPen pen(Qt::DotLine);
            painter->setPen(pen);
            // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence
            // the -1.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ScaleValue(kEntryHeight)};
    }

private:
    TListSelectDialog* owner_;
};

}  // namespace

// s() scales from 96 dpi and rounds to nearest: at 144 dpi, 17 becomes 26. At 96 dpi, a widest
// entry of 100 with minWidth 120 gives 120, since 111 is less; with minWidth 0 it gives 122. Ten
// entries need 170: height 0 gives 176, height 100 stays 100.
QSize ListPopupSize(int widestEntry, int minWidth, int height, int count, int dpi) {
    const auto s = [dpi](int n) { return (n * dpi + 48) / 96; };
    const int width = widestEntry + s(11) < minWidth ? minWidth : widestEntry + s(22);
    const int all = s(kEntryHeight) * count;
    return {width, height != 0 && height < all ? height : all + s(6)};
}

TListSelectDialog::TListSelectDialog(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ListSelectDialog"));
    lbSelect = new QListWidget(this);
    lbSelect->setObjectName(QStringLiteral("lbSelect"));
    lbSelect->setItemDelegate(new TEntryDelegate(this));
    lbSelect->setUniformItemSizes(true);
    lbSelect->setFrameShape(QFrame::NoFrame);
    // Has to agree with the start value of sorted_, which is true.
    lbSelect->setSortingEnabled(true);
    bakColor_ = lbSelect->palette().color(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbSelect);
    connect(lbSelect, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SelectRow(lbSelect->row(item)); });
    // Activation covers the keyboard, which itemClicked does not report.
    connect(lbSelect, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SelectRow(lbSelect->row(item)); });
}

void TListSelectDialog::SetBakColor(const QColor& color) {
    bakColor_ = color;
    // The delegate reads the colour while painting, so rows already on screen need a repaint.
    lbSelect->viewport()->update();
}

void TListSelectDialog::SetSorted(bool sorted) {
    sorted_ = sorted;
    lbSelect->setSortingEnabled(sorted);
}

void TListSelectDialog::Clear() {
    lbSelect->clear();
}

// The widget owns the new entry. While sorting is on, the entry goes to its sorted place instead
// of the end.
void TListSelectDialog::Append(const QString& item, int number) {
    lbSelect->addItem(new TEntry(item, number));
}

void TListSelectDialog::Assign(const QStringList& items, int index) {
    Clear();
    for (int i = 0; i < items.size(); ++i) Append(items[i], i);
    if (index < 0) return;
    // The row is searched by number because sorting may have moved it: for "b", "a" and index 0,
    // "b" sits in row 1. An index beyond the list selects nothing.
    for (int row = 0; row < Count(); ++row)
        if (GetNumber(row) == index) lbSelect->setCurrentRow(row);
}

void TListSelectDialog::Add(const QString& item) {
    Append(item, Count());
}

void TListSelectDialog::AddItem(const QString& item, int number) {
    Append(item, number);
}

void TListSelectDialog::AddList(const QStringList& items, const QString& prefix) {
    for (const QString& item : items) Append(prefix + item, 0);
}

QString TListSelectDialog::GetItem(int index) const {
    const QListWidgetItem* item = lbSelect->item(index);
    return item ? item->text() : QString();
}

// A row outside the list gives -1, where GetItem gives an empty text.
int TListSelectDialog::GetNumber(int index) const {
    const QListWidgetItem* item = lbSelect->item(index);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int TListSelectDialog::Count() const {
    return lbSelect->count();
}

void TListSelectDialog::ShowList(QPoint pos, int height) {
    if (Count() == 0) return;
    int widest = 0;
    for (int row = 0; row < Count(); ++row)
        widest = std::max(widest, lbSelect->fontMetrics().horizontalAdvance(GetItem(row)));
    const QScreen* monitor = screen();
    const QSize size =
        ListPopupSize(widest, minWidth_, height, Count(), monitor ? qRound(monitor->logicalDotsPerInch()) : 96);
    resize(size);
    SetDialogPosition(this, pos);
    show();
    lbSelect->setFocus();
}

void TListSelectDialog::SelectRow(int index) {
    // A click also activates the entry on some styles: only the first of the two counts.
    if (!isVisible() || index < 0 || index >= Count()) return;
    // The number is read and the window hidden before the call, so OnSelect may refill the list or
    // show it again.
    const int number = GetNumber(index);
    hide();
    if (OnSelect) OnSelect(number);
}
