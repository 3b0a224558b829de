// SPDX-License-Identifier: MIT
#include "dialogs/InpText.h"

#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/CharTableDlg.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/ModalRunner.h"

#include <QCollator>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Asks for one line of text in an editable combo box whose list holds earlier texts. InputText
// builds a dialog, fills the list from the caller's texts and calls Execute, which prepares the
// controls, runs the dialog through RunModal and adds an accepted text to the list. A caller with
// a TInputTextDialog of its own can call LoadFromIni before Execute; the destructor then saves the
// list under the same names. typed_ keeps the letter case the user entered, which the combo box
// may replace.
constexpr int kHistoryCount = 15;

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

}  // namespace

TInputTextDialog::TInputTextDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("InputTextDialog"));
    setWindowTitle(dgettext(kDomainDialogs, "Edit text"));
    Descriptor = new QLabel(this);
    Descriptor->setObjectName(QStringLiteral("Descriptor"));
    TextFeld = new QComboBox(this);
    TextFeld->setObjectName(QStringLiteral("TextFeld"));
    TextFeld->setEditable(true);
    // With another policy Enter would insert the text by itself; Execute adds it after an accepted
    // run.
    TextFeld->setInsertPolicy(QComboBox::NoInsert);
    TextFeld->setMaxVisibleItems(kHistoryCount);
    // The line edit and its completer exist only once the box is editable, so setEditable(true)
    // has to come first.
    TextFeld->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    TextFeld->completer()->setCompletionMode(QCompleter::InlineCompletion);
    Descriptor->setBuddy(TextFeld);
    CharTabBtn = new QPushButton(dgettext(kDomainDialogs, "Character table"), this);
    CharTabBtn->setObjectName(QStringLiteral("CharTabBtn"));
    CharTabBtn->setAutoDefault(false);
    // Sets OKBtn and CancelBtn, which the layout and the connections below use.
    MakeCloseButtons(this, dgettext(kDomainDialogs, "OK"), OKBtn, CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Descriptor);
    layout->addWidget(TextFeld);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CharTabBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    connect(CharTabBtn, &QPushButton::clicked, this, &TInputTextDialog::CharTabBtnClick);
    // The editable box keeps Enter to itself; in this field it confirms.
    connect(TextFeld->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    // textEdited reports the user's typing but not setEditText, so code that sets the text must
    // update typed_ itself.
    connect(TextFeld->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { typed_ = text; });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    defWidth = ScaleValue(311);
    resize(defWidth, ScaleValue(106));
}

// Without both names nothing is saved, which is the case for InputText's dialog. The catch-all
// matters because an exception leaving a destructor would end the program.
TInputTextDialog::~TInputTextDialog() {
    if (FIniName.isEmpty() || FIniSection.isEmpty()) return;
    try {
        SaveHistory(FIniName, FIniSection, TextFeld, false, kHistoryCount);
    } catch (...) {
        // A settings file that cannot be written costs the history, nothing else.
    }
}

void TInputTextDialog::LoadFromIni(const QString& iniName, const QString& section) {
    FIniName = iniName;
    FIniSection = section;
    if (!FIniName.isEmpty() && !FIniSection.isEmpty())
        LoadHistory(FIniName, FIniSection, TextFeld, false, kHistoryCount);
}

// text changes only on OK; after Cancel it and the history stay as they were.
bool TInputTextDialog::Execute(QPoint pos, const QString& titel, const QString& desc, bool showTable,
                               const QString& fontName, QString& text) {
    if (!titel.isEmpty()) setWindowTitle(titel);
    Descriptor->setText(desc);
    TextFeld->setToolTip(desc);
    CharTabBtn->setVisible(showTable);
    if (!fontName.isEmpty()) TextFeld->setFont(QFont(fontName));
    SetDropDownButton(TextFeld, TextFeld->count() > 0);
    TextFeld->setEditText(text);
    typed_ = text;
    // The font must be set before this measurement. If ScaleValue left its numbers unchanged, a
    // text 400 wide would give 420, and one 100 wide the minimum of 311.
    const int width = TextFeld->fontMetrics().horizontalAdvance(text) + ScaleValue(20);
    resize(std::max(width, defWidth), height());
    SetDialogPosition(this, pos);
    TextFeld->setFocus();
    if (RunModal(*this) != QDialog::Accepted) return false;
    // On Enter the box swaps a text for the list entry that differs only in case; a new letter
    // case is what the user typed, so it stays.
    text = TextFeld->currentText();
    // If "berlin" was typed and the box returns "Berlin", "berlin" wins. An unrelated entry picked
    // from the list differs from typed_ and is kept.
    if (text.compare(typed_, Qt::CaseInsensitive) == 0) text = typed_;
    AddToHistory(TextFeld, text, false);
    return true;
}

// A code of 0 or less changes nothing. Otherwise the character goes to the end of the text,
// wherever the cursor stood.
void TInputTextDialog::CharTabBtnClick() {
    const int code = CharTable(ControlTopRight(CharTabBtn), TextFeld->font().family());
    if (code <= 0) return;
    typed_ = TextFeld->currentText() + QChar(code);
    TextFeld->setEditText(typed_);
    TextFeld->lineEdit()->end(false);
}

// history may be null: the list then starts empty and nothing is handed back. Sorting works on a
// copy, so Cancel leaves the caller's order alone.
bool InputText(QPoint pos, const QString& title, const QString& desc, bool showTable, const QString& fontName,
               QStringList* history, bool sorted, QString& text) {
    TInputTextDialog dialog;
    if (history) {
        QStringList items = *history;
        if (sorted) {
            QCollator collator{QLocale::system()};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::stable_sort(items.begin(), items.end(),
                             [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        }
        dialog.TextFeld->clear();
        dialog.TextFeld->addItems(items);
    }
    if (!dialog.Execute(pos, title, desc, showTable, fontName, text)) return false;
    if (history) *history = Items(dialog.TextFeld);
    return true;
}
