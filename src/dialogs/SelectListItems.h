// SPDX-License-Identifier: MIT
#pragma once
// A check list for choosing several entries of a list: each entry carries a value whose bit 0
// says whether it is chosen.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

struct TSelectItem {
    QString Text;
    quint32 Value = 0;
    bool Selected() const { return (Value & 1u) != 0; }
};
using TSelectItems = QList<TSelectItem>;

// Indexes of Items in the order the check list shows them (the user's language, ignoring case).
QList<int> SortedItemOrder(const TSelectItems& items);

// Sets bit 0 of the value of each entry named by its index in Checks, and clears it for the others.
void ApplyItemChecks(TSelectItems& items, const QList<QPair<int, bool>>& checks);

class TSelectListItemsDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSelectListItemsDialog(QWidget* parent = nullptr);

    QLabel* laDesc;
    QLabel* laName;
    QListWidget* clItems;
    QPushButton* btSelNone;
    QPushButton* btSelAll;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Shows Items checked by bit 0 of their values; OK writes the check marks back into those
    // bits and gives true, Cancel leaves Items as they were.
    bool Execute(QPoint pos, const QString& title, const QString& desc, const QString& name, TSelectItems& items);

    void btSelAllClick();
    void btSelNoneClick();

private:
    void CheckAll(bool checked);
};
