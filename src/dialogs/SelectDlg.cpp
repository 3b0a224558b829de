// SPDX-License-Identifier: MIT
#include "dialogs/SelectDlg.h"

#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/ModalRunner.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <memory>

namespace {

// Asks a question with a row-wise set of buttons and reports the choice as a number. Execute
// drives a call: Prepare builds the buttons and places everything by SelectDialogLayout, RunModal
// waits, and SelectDialogResult turns Selection and the check box into the result. The layout and
// result functions touch no widget, so they work from plain numbers. The first dialog constructed
// registers itself in this pointer, and SelectOption reuses it or makes one for the single call.
TSelectDialog* g_instance = nullptr;

QStyle::StandardPixmap IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return QStyle::SP_MessageBoxWarning;
        case TMsgDlgType::mtError:
            return QStyle::SP_MessageBoxCritical;
        case TMsgDlgType::mtInformation:
            return QStyle::SP_MessageBoxInformation;
        case TMsgDlgType::mtConfirmation:
            return QStyle::SP_MessageBoxQuestion;
        case TMsgDlgType::mtCustom:
            break;
    }
    return QStyle::SP_CustomBase;
}

}  // namespace

TSelectLayout SelectDialogLayout(const TSelectMetrics& m, int buttonCount, bool hasOption, int preSelection) {
    // Scales a 96 dpi constant with rounding to the nearest pixel: 105 at 120 dpi is (12600 + 48)
    // / 96 = 131.
    const auto s = [&m](int n) { return (n * m.Dpi + 48) / 96; };
    const int n = std::max(0, buttonCount);
    const int bw = s(m.ButtonWidth > 0 ? m.ButtonWidth : 105);
    const int rowWidth = s(70) + 3 * bw;
    TSelectLayout l;

    // The width is the larger of three button columns and the caption with its margins. At 96 dpi
    // with standard buttons a row needs 70 + 315 = 385; a caption of 400 widens the box to 460.
    l.ClientWidth = m.CaptionWidth < rowWidth - s(60) ? rowWidth : s(50) + m.CaptionWidth + s(10);
    const int captionHeight = s(10) + m.CaptionLines * (m.FontHeight * 12 / 10);
    l.Caption = QRect(s(50), s(10), std::max(m.CaptionWidth, rowWidth - s(50) - s(10)), captionHeight);

    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get below it.
    int y = l.Caption.bottom() + 1 + s(10);
    if (hasOption) {
        l.OptionTop = y - s(5);
        // Negative numbers have bit 8 set too, so without the test for > 0 a pre-selection of -1
        // would check the box.
        l.OptionChecked = preSelection > 0 && (preSelection & kSelectOptionBit) != 0;
        y += m.OptionHeight;
    }

    const int h = m.FontHeight * 24 / 10;
    const int step = h * 30 / 26;
    l.ButtonSize = QSize(bw, h);
    // In a box 385 wide x0 is 385 - 335 = 50, which puts the columns at 50, 160 and 270 and leaves
    // 10 pixels at the right.
    const int x0 = l.ClientWidth - (3 * bw + s(20));
    const auto columnLeft = [&](int c) { return x0 + c * (bw + s(5)); };
    const int fullRows = n / 3;
    for (int i = 0; i < fullRows * 3; ++i) l.Buttons << QPoint(columnLeft(i % 3), y + (i / 3) * step);
    // The last row is filled from the right, so that the cancel button ends in column 2.
    const int lastTop = y + fullRows * step;
    // Four buttons fill one row, the fourth goes to column 1 and cancel to column 2. With three,
    // rest is 0 and cancel stands alone in the second row.
    const int rest = n % 3;
    for (int i = 0; i < rest; ++i) l.Buttons << QPoint(columnLeft(2 - rest + i), lastTop);
    l.Buttons << QPoint(columnLeft(2), lastTop);
    l.ClientHeight = lastTop + step + s(5);

    int focus = preSelection;
    // Dropping the option bit leaves the index: 257 focuses button 1. An index beyond the cancel
    // button ends as -1, no focus, so Prepare can index Buttons with any value from 0 up.
    if (focus > 0) focus &= 0xFF;
    if (focus < 0) focus = n;
    l.Focus = focus > n ? -1 : focus;
    return l;
}

int SelectDialogResult(int pressed, int buttonCount, bool optionChecked) {
    // The cancel button has the index buttonCount, so it gives -1 just like closing the box,
    // whatever the check box says. Button 1 with the box checked gives 257.
    if (pressed < 0 || pressed >= buttonCount) return -1;
    return optionChecked ? pressed + kSelectOptionBit : pressed;
}

TSelectDialog::TSelectDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SelectDialog"));
    setWindowTitle(dgettext(kDomainDialogs, "Dialog"));
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    stCaption = new QLabel(this);
    stCaption->setObjectName(QStringLiteral("stCaption"));
    stCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stCaption->setTextFormat(Qt::PlainText);
    cbOption = new QCheckBox(this);
    cbOption->setObjectName(QStringLiteral("cbOption"));
    // A later dialog does not displace the registered one, and the destructor clears the pointer
    // only for the dialog that holds it.
    if (!g_instance) g_instance = this;
}

TSelectDialog::~TSelectDialog() {
    if (g_instance == this) g_instance = nullptr;
}

TSelectDialog* TSelectDialog::Instance() {
    return g_instance;
}

void TSelectDialog::ClearButtons() {
    qDeleteAll(Buttons);
    Buttons.clear();
}

void TSelectDialog::Prepare(QPoint pos, const QString& title, const QString& caption, TMsgDlgType dlgType,
                            TFontStyles captionFormat, const QStringList& buttons, const QString& option,
                            int buttonWidth, int preSelection, const QString& defaultButton) {
    ClearButtons();
    // Closing the box runs no click handler, so this value stays and is reported as -1.
    Selection = -1;
    setWindowTitle(title);

    QFont captionFont = font();
    captionFont.setBold(captionFormat.testFlag(TFontStyle::fsBold));
    captionFont.setItalic(captionFormat.testFlag(TFontStyle::fsItalic));
    captionFont.setUnderline(captionFormat.testFlag(TFontStyle::fsUnderline));
    captionFont.setStrikeOut(captionFormat.testFlag(TFontStyle::fsStrikeOut));
    stCaption->setFont(captionFont);
    stCaption->setText(QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    TSelectMetrics m;
    const QScreen* screen = this->screen();
    m.Dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    m.ButtonWidth = buttonWidth;
    m.CaptionWidth = MaxTextWidth(caption, fontMetrics());
    // The width was measured with the dialog's normal font; bold text runs wider, so a quarter is
    // added, 200 becoming 250.
    if (captionFormat.testFlag(TFontStyle::fsBold)) m.CaptionWidth = m.CaptionWidth * 5 / 4;
    m.CaptionLines = TextLineCount(caption);
    m.FontHeight = fontMetrics().height();
    cbOption->setText(option);
    m.OptionHeight = cbOption->sizeHint().height();
    const TSelectLayout l = SelectDialogLayout(m, int(buttons.size()), !option.isEmpty(), preSelection);

    stCaption->setGeometry(l.Caption);
    const int margin = (10 * m.Dpi + 48) / 96;
    imgIcon->setGeometry(margin, margin, 32, 32);
    const QStyle::StandardPixmap icon = IconOf(dlgType);
    imgIcon->setVisible(icon != QStyle::SP_CustomBase);
    if (icon != QStyle::SP_CustomBase) imgIcon->setPixmap(style()->standardIcon(icon).pixmap(32, 32));

    // A box checked in an earlier call must not count in a call without one.
    cbOption->setChecked(l.OptionChecked);
    cbOption->setVisible(l.OptionTop >= 0);
    if (l.OptionTop >= 0)
        cbOption->setGeometry(l.Caption.left(), l.OptionTop, l.ClientWidth - l.Caption.left() - margin,
                              m.OptionHeight);

    // A copy takes the cancel caption, so that buttons.size() still counts the caller's buttons
    // alone. Its order matches l.Buttons, which has one position more than the caller has buttons.
    QStringList captions = buttons;
    captions << (defaultButton.isEmpty() ? dgettext(kDomainDialogs, "Cancel") : defaultButton);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        b->setGeometry(QRect(l.Buttons[i], l.ButtonSize));
        b->setAutoDefault(true);
        b->show();
        connect(b, &QPushButton::clicked, this, [this, i] {
            Selection = i;
            // Buttons.size() is read at the click, when the list is complete, so the last index
            // means cancel.
            done(i == Buttons.size() - 1 ? QDialog::Rejected : QDialog::Accepted);
        });
        Buttons << b;
    }
    // Tab order follows the buttons; the option box comes after them.
    for (int i = 1; i < Buttons.size(); ++i) setTabOrder(Buttons[i - 1], Buttons[i]);
    // Buttons is not empty here, as the cancel button is added in every call.
    setTabOrder(Buttons.last(), cbOption);
    if (l.Focus >= 0) {
        Buttons[l.Focus]->setDefault(true);
        Buttons[l.Focus]->setFocus();
    }
    setFixedSize(l.ClientWidth, l.ClientHeight);
    SetDialogPosition(this, pos);
}

int TSelectDialog::Execute(QPoint pos, const QString& title, const QString& caption, TMsgDlgType dlgType,
                           TFontStyles captionFormat, const QStringList& buttons, const QString& option,
                           int buttonWidth, int preSelection, const QString& defaultButton) {
    Prepare(pos, title, caption, dlgType, captionFormat, buttons, option, buttonWidth, preSelection,
            defaultButton);
    RunModal(*this);
    const int result = SelectDialogResult(Selection, int(buttons.size()), cbOption->isChecked());
    // The push buttons live for one call; the result is computed before they go.
    ClearButtons();
    return result;
}

int SelectOption(const QString& title, const QString& caption, TMsgDlgType dlgType, const QString& defaultButton,
                 int preSelection, int buttonWidth, const QString& option, const QStringList& buttons,
                 TFontStyles captionFormat) {
    // Owns the dialog made for this call. Its destructor on return also clears the registration,
    // so the next call does not find a dead pointer.
    std::unique_ptr<TSelectDialog> own;
    TSelectDialog* dialog = TSelectDialog::Instance();
    if (!dialog) {
        own = std::make_unique<TSelectDialog>();
        dialog = own.get();
    }
    return dialog->Execute(CenterPos, title, caption, dlgType, captionFormat, buttons, option, buttonWidth,
                           preSelection, defaultButton);
}
