// SPDX-License-Identifier: MIT
#include "workbench/gui/TransMainDraw.h"

#include "common/gui/WindowPlacement.h"
#include "workbench/LanguageList.h"

#include <QLocale>
#include <QPainter>
#include <QWidget>

// Paints the rows of the language list and the items of the box of available languages from model
// roles and the option's palette. A list row is built up in layers: background and text in the
// colours LanguageItemColors picks, then the completion bar, then the error mark. The bar is
// placed before the mark because the mark has to move to its left. Both paint methods and
// DrawErrorMark restore the painter they were given, as the view goes on using it.
TItemColors LanguageItemColors(const QPalette& palette, bool selected, bool incomplete) {
    if (selected)
        return incomplete ? TItemColors{kIncompleteSelectedBack, kIncompleteSelectedText}
                          : TItemColors{palette.color(QPalette::Highlight),
                                        palette.color(QPalette::HighlightedText)};
    return {palette.color(QPalette::Base), incomplete ? kIncompleteText : palette.color(QPalette::Text)};
}

void TLanguageItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool incomplete = index.data(TLanguageListModel::WordRole).toUInt() & lwIncomplete;
    const TItemColors colors =
        LanguageItemColors(option.palette, option.state.testFlag(QStyle::State_Selected), incomplete);
    painter->save();
    painter->fillRect(option.rect, colors.Back);
    painter->setPen(colors.Text);
    painter->setFont(option.font);
    const QRect text =
        option.rect.adjusted(ScaleValue(5, option.widget ? option.widget->screen() : nullptr), 0, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    // A negative percentage means no bar, while 0 still draws an empty one.
    const int percent = index.data(TLanguageListModel::CompletionRole).toInt();
    QRect markRow = option.rect;
    if (percent >= 0) {
        const QRect bar = CompletionBarRect(option.rect, option.widget ? option.widget->screen() : nullptr);
        painter->fillRect(bar, option.palette.color(QPalette::Base));
        QRect done = bar;
        // Integer division rounds down: at 33 percent a bar 60 pixels wide is filled for 60 * 33 /
        // 100 = 19 pixels.
        done.setWidth(bar.width() * percent / 100);
        painter->fillRect(done, QColor(144, 200, 144));
        painter->setPen(option.palette.color(QPalette::Mid));
        // drawRect() with a one pixel pen reaches one pixel beyond the rectangle's width and
        // height, hence the smaller rectangle.
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, QLocale().toString(percent) + u'%');
        markRow.setRight(bar.left() - 1);
    }
    if (index.data(TLanguageListModel::ErrorsRole).toBool()) DrawErrorMark(painter, markRow);

    painter->restore();
}

void DrawErrorMark(QPainter* painter, const QRect& row) {
    // A white "!" on a red disc at the right end of the row, whatever the row's colours.
    const int size = std::max(8, row.height() - 2);
    // In a row 14 pixels high the disc measures 12 and starts one pixel below the top. In rows
    // lower than 10 pixels it stays at 8.
    const QRect disc(row.right() - size - 3, row.top() + (row.height() - size) / 2, size, size);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kErrorMark);
    painter->drawEllipse(disc);
    QFont font = painter->font();
    font.setBold(true);
    font.setPixelSize(std::max(6, size - 3));
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(disc, Qt::AlignCenter, QStringLiteral("!"));
    painter->restore();
}

QRect CompletionBarRect(const QRect& row, const QScreen* screen) {
    // At 96 dots per inch a row of 300 pixels gets a bar of 60; a row of 150 would give 30 and is
    // raised to 40, one of 500 would give 100 and is cut to 80.
    const int width = std::clamp(row.width() / 5, ScaleValue(40, screen), ScaleValue(80, screen));
    const int margin = ScaleValue(4, screen);
    return QRect(row.right() - margin - width, row.top() + 1, width, row.height() - 2);
}

// The height must not depend on the entry, because the list view is set to uniform item sizes.
QSize TLanguageItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int height = std::max(ScaleValue(14, option.widget ? option.widget->screen() : nullptr),
                                option.fontMetrics.height());
    return {QStyledItemDelegate::sizeHint(option, index).width(), height};
}

void TLanguageComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    // The blank is added only while drawing, so the text in the model stays without it.
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      u' ' + index.data().toString());
    painter->restore();
}
