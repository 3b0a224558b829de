// SPDX-License-Identifier: MIT
#include "dialogs/CharTableDlg.h"

#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PathDisplay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>

namespace {

// Shows the codes 00 to FF as a 16 by 16 grid with a row and a column of hex headings, and lets
// the user pick one by mouse or by typing its hex value. CharCellOfHex and CharCodeOfCell
// translate between codes and cells, whose numbers start at 1 because index 0 is a heading. The
// grid's current cell holds the choice: typing moves it, and CharTable reads it once the dialog
// has been accepted.
constexpr int kCells = 17;
constexpr int kCellSize = 20;

// Pads to two digits: 10 gives "0A".
QString Hex2(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

std::optional<TCharCell> CharCellOfHex(const QString& text) {
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFF) return std::nullopt;
    // "41" is 65, which gives row 65 / 16 + 1 = 5 and column 65 % 16 + 1 = 2.
    return TCharCell{int(value / 16) + 1, int(value % 16) + 1};
}

// The inverse of CharCellOfHex: row 5, column 2 gives 4 * 16 + 1 = 65. Headings give -1, and so
// does the row and column -1 that Qt reports when no cell is current.
int CharCodeOfCell(TCharCell cell) {
    if (cell.Row < 1 || cell.Col < 1 || cell.Row >= kCells || cell.Col >= kCells) return -1;
    return (cell.Row - 1) * 16 + cell.Col - 1;
}

TCharTableDialog::TCharTableDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CharTableDialog"));
    setWindowTitle(dgettext(kDomainDialogs, "Character table"));
    CharGrid = new QTableWidget(kCells, kCells, this);
    CharGrid->setObjectName(QStringLiteral("CharGrid"));
    CharGrid->horizontalHeader()->hide();
    CharGrid->verticalHeader()->hide();
    CharGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CharGrid->setTextElideMode(Qt::ElideNone);
    CharGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CharGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CharGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int cell = ScaleValue(kCellSize);
    // The style's smallest section would be wider than a cell and push columns out of sight.
    CharGrid->horizontalHeader()->setMinimumSectionSize(1);
    CharGrid->verticalHeader()->setMinimumSectionSize(1);
    for (int i = 0; i < kCells; ++i) {
        CharGrid->setColumnWidth(i, cell);
        CharGrid->setRowHeight(i, cell);
    }
    DefFontName = CharGrid->font().family();
    const QBrush headerBrush = palette().brush(QPalette::Button);
    for (int row = 0; row < kCells; ++row)
        for (int col = 0; col < kCells; ++col) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (row == 0 || col == 0) {
                // Without flags a heading can be neither selected nor edited.
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(headerBrush);
                // The row heading gives the high digit and the column heading the low one: 04 and
                // 01 meet at code 41. The corner, where both are 0, stays blank.
                if (row != col) item->setText(Hex2(row == 0 ? col - 1 : row - 1));
                QFont f(DefFontName);
                f.setPointSize(8);
                item->setFont(f);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                const int code = CharCodeOfCell({row, col});
                // Control characters have no picture of their own.
                if (QChar(code).isPrint()) item->setText(QString(QChar(code)));
            }
            // The table takes ownership of the item.
            CharGrid->setItem(row, col, item);
        }
    const int frame = 2 * CharGrid->frameWidth();
    // With the scroll bars off, the grid has to hold all 17 cells each way plus its frame on both
    // sides, or the last ones would be out of reach.
    CharGrid->setFixedSize(kCells * cell + frame, kCells * cell + frame);

    leValueLabel = new QLabel(dgettext(kDomainDialogs, "Hex value:"), this);
    leValue = new QLineEdit(this);
    leValue->setObjectName(QStringLiteral("leValue"));
    leValue->setMaxLength(4);
    leValueLabel->setBuddy(leValue);
    MakeCloseButtons(this, dgettext(kDomainDialogs, "Select"), OKBtn, CancelBtn);

    auto* layout = new QGridLayout(this);
    layout->addWidget(CharGrid, 0, 0, 1, 4);
    layout->addWidget(leValueLabel, 1, 0);
    layout->addWidget(leValue, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->addWidget(OKBtn, 1, 2);
    layout->addWidget(CancelBtn, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited reports the user's typing and not texts set by the program.
    connect(leValue, &QLineEdit::textEdited, this, &TCharTableDialog::leValueChange);
    connect(CharGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        // A double click on a heading has code -1 and leaves the dialog open.
        if (CharCodeOfCell({row, col}) >= 0) accept();
    });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The cells must exist by now, since SetGridFont goes through them, and DefFontName must be
    // set, since the empty name falls back on it.
    SetGridFont(QString());
    SetCurrentCell({1, 1});
}

void TCharTableDialog::SetGridFont(const QString& fontName) {
    GridFontName = fontName.isEmpty() ? DefFontName : fontName;
    QFont f(GridFontName);
    f.setPointSize(8);
    // Starts at 1 so the headings keep the default font and stay readable when a symbol font is
    // shown.
    for (int row = 1; row < kCells; ++row)
        for (int col = 1; col < kCells; ++col) CharGrid->item(row, col)->setFont(f);
}

TCharCell TCharTableDialog::CurrentCell() const {
    return {CharGrid->currentRow(), CharGrid->currentColumn()};
}

void TCharTableDialog::SetCurrentCell(TCharCell cell) {
    CharGrid->setCurrentCell(cell.Row, cell.Col);
}

void TCharTableDialog::leValueChange(const QString& text) {
    // Text that is no hex number up to FF leaves the selection where it was. Typing "41" selects
    // code 04 after the first digit and 41 after the second.
    if (const std::optional<TCharCell> cell = CharCellOfHex(text)) SetCurrentCell(*cell);
}

int CharTable(QPoint pos, const QString& fontName) {
    TCharTableDialog dialog;
    dialog.SetGridFont(fontName);
    if (pos.x() < 0 || pos.y() < 0) {
        // Centred on the screen, as the table always was.
        dialog.adjustSize();
        CenterOnScreen(&dialog);
    } else {
        SetDialogPosition(&dialog, pos);
    }
    if (RunModal(dialog) != QDialog::Accepted) return 0;
    // The -1 of a cell without a code becomes 0, so the result lies between 0 and 255. Cancelling
    // also gives 0, so a caller cannot tell it from choosing code 00.
    return std::max(0, CharCodeOfCell(dialog.CurrentCell()));
}
