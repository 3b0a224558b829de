// SPDX-License-Identifier: MIT
#pragma once
// A table of the 256 characters of one font for picking a character by sight or by its code.
#include <QDialog>
#include <QPoint>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// A cell of the table; row 0 and column 0 hold the headers.
struct TCharCell {
    int Row = 1;
    int Col = 1;
    bool operator==(const TCharCell&) const = default;
};

// The cell of a code typed in hexadecimal; none for text that is not a hexadecimal number or
// for a code the table does not hold (above FF).
std::optional<TCharCell> CharCellOfHex(const QString& text);
// The character code shown in a cell; -1 for a header cell.
int CharCodeOfCell(TCharCell cell);

class TCharTableDialog : public QDialog {
    Q_OBJECT

public:
    explicit TCharTableDialog(QWidget* parent = nullptr);

    QTableWidget* CharGrid;
    QLabel* leValueLabel;
    QLineEdit* leValue;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QString DefFontName;
    QString GridFontName;

    // Shows the characters in FontName (the grid's own font when empty).
    void SetGridFont(const QString& fontName);
    TCharCell CurrentCell() const;
    void SetCurrentCell(TCharCell cell);

    void leValueChange(const QString& text);
};

// Shows the table at Pos with the characters in FontName; the code chosen, or 0 when the user
// cancelled.
int CharTable(QPoint pos, const QString& fontName);
