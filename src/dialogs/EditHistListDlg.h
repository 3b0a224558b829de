// SPDX-License-Identifier: MIT
#pragma once
// Tidying a history list: remove entries (several at once), edit one, move selected entries up
// or down. The caller's list changes only when the user confirms.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The list being edited: each entry with its index in the caller's list and its selection mark.
struct THistEditState {
    QStringList Items;
    QList<int> Origin;
    QList<bool> Selected;
    int Current = -1;
    QStringList Removed;

    static THistEditState Of(const QStringList& items);
    QList<int> SelectedRows() const;
};

// Moves the selected entries to Removed; the entry now at the former current row (or the last
// entry) becomes current and selected.
void HistDeleteSelected(THistEditState& state);
// Each selected entry moves one row up (down); entries already packed at the top (bottom) stay.
// The moved entries stay selected, the first one moved becomes current.
void HistMoveUp(THistEditState& state);
void HistMoveDown(THistEditState& state);
// Replaces the current entry by Text unless another entry already holds it (ignoring case);
// false when refused.
bool HistReplaceCurrent(THistEditState& state, const QString& text);
// The new row of the caller's entry Origin, -1 when it was removed.
int HistRowOf(const THistEditState& state, int origin);

class TEditHistListDialog : public QDialog {
    Q_OBJECT

public:
    explicit TEditHistListDialog(QWidget* parent = nullptr);

    QLabel* lbDesc;
    QListWidget* lbxStringList;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QGroupBox* gbxMove;
    QPushButton* UpBtn;
    QPushButton* DownBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    // The entries removed during the current run.
    QStringList DelList;

    // Edits HList; true when confirmed. AIndex: the entry to select at start; afterwards the
    // current row (with AEdit) or the new row of that entry (-1 when it was removed).
    bool Execute(QPoint pos, const QString& titel, const QString& desc, QStringList& hList, bool aDelete,
                 bool aEdit, int& aIndex);

    void btnDeleteClick();
    void btnEditClick();
    void UpBtnClick();
    void DownBtnClick();

    // The list as the window shows it.
    THistEditState State() const;

private:
    void Show(const THistEditState& state);
};

bool EditHistList(QPoint pos, const QString& title, const QString& desc, QStringList& hList, bool aDelete,
                  bool aEdit, int& aIndex);
// The history editor on Box's items (removal only); afterwards the box shows its drop-down
// button only when it holds more than one item. Its edit text stays as it was.
bool EditComboHistory(QPoint pos, const QString& title, const QString& desc, QComboBox* box);
