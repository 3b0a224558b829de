// SPDX-License-Identifier: MIT
#pragma once
// A question with any number of named buttons, laid out in rows of three with the cancel button
// always in the last column, and an optional check box.
#include "dialogs/MsgDialogs.h"

#include <QDialog>
#include <QFlags>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

enum class TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = QFlags<TFontStyle>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// The bit of a result (and of a pre-selection) that stands for the checked option box.
inline constexpr int kSelectOptionBit = 256;

// What the layout needs to know of the texts, in pixels at the dialog's resolution.
struct TSelectMetrics {
    int Dpi = 96;             // pixel constants are written at 96 dots per inch
    int ButtonWidth = 0;      // 0: the standard width of 105
    int CaptionWidth = 0;     // widest caption line in the caption's font
    int CaptionLines = 1;
    int FontHeight = 13;
    int OptionHeight = 17;    // height of the option box, when there is one
};

struct TSelectLayout {
    int ClientWidth = 0;
    int ClientHeight = 0;
    QRect Caption;
    int OptionTop = -1;        // -1: no option box
    QSize ButtonSize;
    QList<QPoint> Buttons;     // the caller's buttons, then the cancel button
    int Focus = -1;            // index into Buttons, -1: no button gets the focus
    bool OptionChecked = false;
};

// Where everything goes for ButtonCount buttons of the caller, with or without an option box.
TSelectLayout SelectDialogLayout(const TSelectMetrics& metrics, int buttonCount, bool hasOption,
                                 int preSelection);

// The result of Execute: Pressed is the index of the button pressed (ButtonCount is the cancel
// button, -1 closing the box); the option bit is added only for one of the caller's buttons.
int SelectDialogResult(int pressed, int buttonCount, bool optionChecked);

class TSelectDialog : public QDialog {
    Q_OBJECT

public:
    explicit TSelectDialog(QWidget* parent = nullptr);
    ~TSelectDialog() override;

    QLabel* imgIcon;
    QLabel* stCaption;
    QCheckBox* cbOption;
    // The buttons of the current call; the cancel button is the last.
    QList<QPushButton*> Buttons;
    int Selection = -1;

    // Index of the button pressed in AButtons, -1 for the cancel button or closing the box;
    // kSelectOptionBit is added when the option box was checked and one of AButtons was pressed.
    // A pre-selection above 0 is taken by its low 8 bits (its bit 8 checks the option box) and
    // focuses that button (AButtons' count means the cancel button, a negative value too).
    int Execute(QPoint pos, const QString& title, const QString& caption, TMsgDlgType dlgType,
                TFontStyles captionFormat, const QStringList& buttons, const QString& option = QString(),
                int buttonWidth = 0, int preSelection = 0, const QString& defaultButton = QString());

    // Builds the dialog for a call without showing it (Execute = Prepare + the modal run).
    void Prepare(QPoint pos, const QString& title, const QString& caption, TMsgDlgType dlgType,
                 TFontStyles captionFormat, const QStringList& buttons, const QString& option,
                 int buttonWidth, int preSelection, const QString& defaultButton);

    // The program's dialog, when it made one; SelectOption uses it.
    static TSelectDialog* Instance();

private:
    void ClearButtons();
};

// Asks through the program's selection dialog (or one made for the call), centred on the main
// window; the result is that of TSelectDialog::Execute.
int SelectOption(const QString& title, const QString& caption, TMsgDlgType dlgType,
                 const QString& defaultButton, int preSelection, int buttonWidth, const QString& option,
                 const QStringList& buttons, TFontStyles captionFormat = {});
