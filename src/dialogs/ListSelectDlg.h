// SPDX-License-Identifier: MIT
#pragma once
// A borderless pop-up list: the user clicks an entry, the caller hears its number, the list
// closes (it also closes when it loses the focus).
#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;

using TOnSelect = std::function<void(int number)>;

// Client size of the pop-up: at least MinWidth wide, 17 pixels (at 96 dots per inch) per entry;
// a Height that is not 0 and smaller than all entries need makes the list scroll.
QSize ListPopupSize(int widestEntry, int minWidth, int height, int count, int dpi = 96);

class TListSelectDialog : public QWidget {
    Q_OBJECT

public:
    explicit TListSelectDialog(QWidget* parent = nullptr);

    QListWidget* lbSelect;
    TOnSelect OnSelect;

    void SetBakColor(const QColor& color);
    QColor BakColor() const { return bakColor_; }
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }
    // Minimum client width (0 at start).
    void SetWidth(int width) { minWidth_ = width; }
    int Width() const { return minWidth_; }

    void Clear();
    // Replaces the entries by Items, numbered by their index there; Index >= 0 makes the entry
    // of that number current.
    void Assign(const QStringList& items, int index = -1);
    // Appends an entry numbered by its index at the time it was added.
    void Add(const QString& item);
    // Appends an entry with the given number.
    void AddItem(const QString& item, int number);
    // Appends every entry of Items with Prefix in front (number 0).
    void AddList(const QStringList& items, const QString& prefix);
    // Text and number of the entry shown at row Index.
    QString GetItem(int index) const;
    int GetNumber(int index) const;
    int Count() const;

    // Shows the pop-up with its top-left corner at Pos (not modal); nothing for an empty list.
    void ShowList(QPoint pos, int height = 0);

    // What a click on row Index does: tell OnSelect and close.
    void SelectRow(int index);

private:
    void Append(const QString& item, int number);

    QColor bakColor_;
    bool sorted_ = true;
    int minWidth_ = 0;
};
