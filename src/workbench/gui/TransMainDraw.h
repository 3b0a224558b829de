// SPDX-License-Identifier: MIT
#pragma once
// How the language list and the box of available languages draw their items.
#include <QColor>
#include <QStyledItemDelegate>

class QScreen;

// Colours of an entry with its incomplete mark: the text when not selected, and text and
// background when selected.
inline const QColor kIncompleteText(255, 69, 0);
inline const QColor kIncompleteSelectedText(255, 0, 0);
inline const QColor kIncompleteSelectedBack(166, 202, 240);
// The disc that marks a language whose translation has errors (format strings that no longer fit).
inline const QColor kErrorMark(200, 0, 0);

// The colours an entry of the language list is drawn in.
struct TItemColors {
    QColor Back;
    QColor Text;
};
TItemColors LanguageItemColors(const QPalette& palette, bool selected, bool incomplete);
// The error mark at the right end of a row of the language list.
void DrawErrorMark(QPainter* painter, const QRect& row);

// The place of an entry's completion bar in its row: at the right end, 4 pixels from it, a fifth of
// the row wide (at least 40 and at most 80 pixels at 96 dots per inch).
QRect CompletionBarRect(const QRect& row, const QScreen* screen);

// Entries of the language list: the whole row filled, the text 5 pixels from the left, the
// completion bar with its percentage at the right end once the file was read, items 14 pixels
// high (at 96 dots per inch; never lower than the font).
class TLanguageItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Items of the available languages: a blank before the text, the highlight when selected.
class TLanguageComboDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
