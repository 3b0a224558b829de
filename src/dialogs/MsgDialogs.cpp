// SPDX-License-Identifier: MIT
#include "dialogs/MsgDialogs.h"

#include "common/Translate.h"
#include "common/WmlConsts.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <cstdio>

namespace {

// Puts messages and questions to the user and returns the button pressed. The error, information
// and confirm functions end in MessageDialog, which packs its arguments into a TMsgQuestion. An
// installed answerer replies to it without a box; otherwise ShowBox opens a TMsgBox, or writes to
// stderr when there is no QApplication. TScriptedAnswers installs an answerer while it lives,
// replying from a list and recording the questions. The answerer is one static shared by all
// callers, so nested installers must restore the previous one in reverse order.
TMsgAnswerer& CurrentAnswerer() {
    static TMsgAnswerer answerer;
    return answerer;
}

// A custom message has no icon, as it has no caption of its own in MsgDlgCaption.
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return QMessageBox::Warning;
        case TMsgDlgType::mtError:
            return QMessageBox::Critical;
        case TMsgDlgType::mtInformation:
            return QMessageBox::Information;
        case TMsgDlgType::mtConfirmation:
            return QMessageBox::Question;
        case TMsgDlgType::mtCustom:
            break;
    }
    return QMessageBox::NoIcon;
}

// Button captions come from the runtime's resource texts, like the type captions.
QString ButtonCaption(QMessageBox::StandardButton button) {
    // The ampersand marks the shortcut letter. Yes, No, Yes to All and No to All use Y, N, A and
    // O, so they stay distinct in one box.
    switch (button) {
        case QMessageBox::Ok:
            return dgettext(kDomainDelphi, "OK");
        case QMessageBox::Cancel:
            return dgettext(kDomainDelphi, "Cancel");
        case QMessageBox::Yes:
            return dgettext(kDomainDelphi, "&Yes");
        case QMessageBox::No:
            return dgettext(kDomainDelphi, "&No");
        case QMessageBox::Abort:
            return dgettext(kDomainDelphi, "&Abort");
        case QMessageBox::Retry:
            return dgettext(kDomainDelphi, "&Retry");
        case QMessageBox::Ignore:
            return dgettext(kDomainDelphi, "&Ignore");
        case QMessageBox::YesToAll:
            return dgettext(kDomainDelphi, "Yes to &All");
        case QMessageBox::NoToAll:
            return dgettext(kDomainDelphi, "N&o to All");
        case QMessageBox::Help:
            return dgettext(kDomainDelphi, "&Help");
        case QMessageBox::Close:
            return dgettext(kDomainDelphi, "&Close");
        // An empty caption makes ShowBox keep the text Qt gave the button.
        default:
            return {};
    }
}

// What Escape and the close button answer: No, else Cancel, else OK.
QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons) {
    // The order decides: Yes, No and Cancel together give No, while OK and Cancel give Cancel.
    // Close comes last.
    for (QMessageBox::StandardButton b :
         {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Close})
        if (buttons.testFlag(b)) return b;
    // Reached for sets such as Abort, Retry and Ignore; ShowBox then sets no escape button.
    return QMessageBox::NoButton;
}

// Places itself once its size is known: at Pos, or centred on the active window's screen.
class TMsgBox : public QMessageBox {
public:
    // The box has no parent window to stay above, so the stay-on-top flag keeps it in front.
    TMsgBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons, QPoint pos)
        : QMessageBox(icon, caption, text, buttons, nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint),
          pos_(pos) {}

protected:
    void showEvent(QShowEvent* e) override {
        // The base class goes first because it settles the box's final size, which the placement
        // below needs.
        QMessageBox::showEvent(e);
        const QSize size = frameGeometry().size();
        int x = pos_.x(), y = pos_.y();
        // One negative coordinate is enough to centre the box: (-1, 300) is centred in both
        // directions.
        if (x < 0 || y < 0) {
            const QWidget* active = QApplication::activeWindow();
            // The box may already be the active window itself; it then says nothing about where
            // the user works, and the primary screen is taken.
            const QScreen* screen =
                active && active != this ? active->screen() : QGuiApplication::primaryScreen();
            if (!screen) return;
            const QRect area = screen->availableGeometry();
            // A box 400 wide on an area 1920 wide starting at 0 gets x = 760. The area's origin is
            // added because screens can start elsewhere.
            x = area.x() + (area.width() - size.width()) / 2;
            y = area.y() + (area.height() - size.height()) / 2;
        } else {
            FitToWorkArea(x, y, size.width(), size.height());
        }
        move(x, y);
    }

private:
    QPoint pos_;
};

QMessageBox::StandardButton ShowBox(const TMsgQuestion& q, bool widenForTitle) {
    // The cast also fails for a QCoreApplication or QGuiApplication, under which no widget can be
    // created.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Without windows there is nobody to ask: say it on stderr and take the safe answer.
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(q.Title), qUtf8Printable(q.Text));
        return EscapeAnswer(q.Buttons);
    }
    // A lone CR breaks a line in the texts the programs build, as it does in the system's boxes.
    QString text = q.Text;
    // The pairs must be replaced first: otherwise the CR of each pair would become a second line
    // break and leave an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    TMsgBox box(IconOf(q.Type), q.Title, text, q.Buttons, q.Pos);
    box.setWindowModality(Qt::ApplicationModal);
    for (QAbstractButton* b : box.buttons()) {
        const QString caption = ButtonCaption(box.standardButton(b));
        if (!caption.isEmpty()) b->setText(caption);
    }
    // A default button that is not among the shown buttons is ignored, and QMessageBox chooses its
    // own.
    if (q.DefaultButton != QMessageBox::NoButton && q.Buttons.testFlag(q.DefaultButton))
        box.setDefaultButton(q.DefaultButton);
    if (const QMessageBox::StandardButton escape = EscapeAnswer(q.Buttons); escape != QMessageBox::NoButton)
        box.setEscapeButton(escape);
    if (widenForTitle) {
        // The caption must fit: the client area is at least the title's width plus 50 pixels.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            const int width = box.fontMetrics().horizontalAdvance(q.Title) + 50;
            // An invisible item of no height in a new last row, spanning all columns, forces the
            // width: a title 300 wide asks for at least 350. If the layout is no grid, the box
            // keeps its usual width.
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    // Without a clicked standard button, the result is the same answer as for Escape.
    return pressed != QMessageBox::NoButton ? pressed : EscapeAnswer(q.Buttons);
}

}  // namespace

// An empty answerer brings the real boxes back. The returned one is what the caller has to install
// again later.
TMsgAnswerer SetMsgAnswerer(TMsgAnswerer answerer) {
    TMsgAnswerer previous = std::move(CurrentAnswerer());
    CurrentAnswerer() = std::move(answerer);
    return previous;
}

// Answers are used up in order. With only Yes in the list, the first question gets Yes and a
// second one its default button, or the Escape answer if it has no default. The installed function
// holds this, so the object must stay in place until its destructor restores the previous
// answerer.
TScriptedAnswers::TScriptedAnswers(QList<QMessageBox::StandardButton> answers)
    : answers_(std::move(answers)) {
    previous_ = SetMsgAnswerer([this](const TMsgQuestion& q) {
        questions_ << q;
        if (!answers_.isEmpty()) return answers_.takeFirst();
        return q.DefaultButton != QMessageBox::NoButton ? q.DefaultButton : EscapeAnswer(q.Buttons);
    });
}

TScriptedAnswers::~TScriptedAnswers() {
    SetMsgAnswerer(std::move(previous_));
}

QString MsgDlgCaption(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return dgettext(kDomainDelphi, "Warning");
        case TMsgDlgType::mtError:
            return dgettext(kDomainDelphi, "Error");
        case TMsgDlgType::mtInformation:
            return dgettext(kDomainDelphi, "Information");
        case TMsgDlgType::mtConfirmation:
            return dgettext(kDomainDelphi, "Confirm");
        case TMsgDlgType::mtCustom:
            break;
    }
    return {};
}

// An empty title is replaced by the caption of the type. The answerer sees the finished question,
// including that caption, so a script can check what the user would have read.
QMessageBox::StandardButton MessageDialog(const QString& title, const QString& msg, TMsgDlgType type,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton, QPoint pos) {
    TMsgQuestion q;
    q.Type = type;
    q.Title = title.isEmpty() ? MsgDlgCaption(type) : title;
    q.Text = msg;
    q.Buttons = buttons;
    q.DefaultButton = defaultButton;
    q.Pos = pos;
    if (const TMsgAnswerer& answerer = CurrentAnswerer()) return answerer(q);
    // Tests the argument, not q.Title: only a title given by the caller widens the box, not a
    // type's caption.
    return ShowBox(q, !title.isEmpty());
}

void ErrorDialog(const QString& msg) {
    ErrorDialog(CenterPos, QString(), msg);
}
void ErrorDialog(const QString& title, const QString& msg) {
    ErrorDialog(CenterPos, title, msg);
}
void ErrorDialog(QPoint pos, const QString& msg) {
    ErrorDialog(pos, QString(), msg);
}
// The other ErrorDialog overloads lead here, filling in CenterPos or an empty title. OK is the
// only button, so the answer is dropped.
void ErrorDialog(QPoint pos, const QString& title, const QString& msg) {
    MessageDialog(title, msg, TMsgDlgType::mtError, QMessageBox::Ok, QMessageBox::Ok, pos);
}

void InfoDialog(const QString& msg) {
    InfoDialog(CenterPos, QString(), msg);
}
void InfoDialog(const QString& title, const QString& msg) {
    InfoDialog(CenterPos, title, msg);
}
void InfoDialog(QPoint pos, const QString& msg) {
    InfoDialog(pos, QString(), msg);
}
// Works like the full ErrorDialog, with the information type deciding icon and caption.
void InfoDialog(QPoint pos, const QString& title, const QString& msg) {
    MessageDialog(title, msg, TMsgDlgType::mtInformation, QMessageBox::Ok, QMessageBox::Ok, pos);
}

bool ConfirmDialog(const QString& msg) {
    return ConfirmDialog(CenterPos, QString(), msg);
}
bool ConfirmDialog(const QString& title, const QString& msg) {
    return ConfirmDialog(CenterPos, title, msg);
}
bool ConfirmDialog(QPoint pos, const QString& msg) {
    return ConfirmDialog(pos, QString(), msg);
}
// Only Yes gives true. Enter answers Yes by default, but Escape gives No, and so does a run
// without a QApplication, where ShowBox takes the Escape answer.
bool ConfirmDialog(QPoint pos, const QString& title, const QString& msg) {
    return MessageDialog(title, msg, TMsgDlgType::mtConfirmation, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Yes, pos) == QMessageBox::Yes;
}
bool ConfirmDialog(const QString& msg, QMessageBox::StandardButton defaultButton) {
    return ConfirmDialog(CenterPos, msg, defaultButton);
}
// For questions where Enter should not mean Yes: with No as defaultButton, Enter gives false. The
// title is empty, so the caption is that of a confirmation.
bool ConfirmDialog(QPoint pos, const QString& msg, QMessageBox::StandardButton defaultButton) {
    return MessageDialog(QString(), msg, TMsgDlgType::mtConfirmation, QMessageBox::Yes | QMessageBox::No,
                         defaultButton, pos) == QMessageBox::Yes;
}
