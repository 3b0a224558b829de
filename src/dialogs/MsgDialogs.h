// SPDX-License-Identifier: MIT
#pragma once
// The suite's message boxes. Every box goes through MessageDialog, whose answerer can be
// replaced: a test installs answers and reads back every question asked, so no box blocks.
#include "common/gui/WindowPlacement.h"

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <functional>

// mtCustom: no icon and no standard caption (the selection dialog's plain questions).
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// One question as the user sees it: Title is the caption shown (the type's standard caption
// when the caller gave none), Text the message.
struct TMsgQuestion {
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    QString Title;
    QString Text;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    QPoint Pos = CenterPos;
};

// Answers a question instead of the user; the result is the button "pressed".
using TMsgAnswerer = std::function<QMessageBox::StandardButton(const TMsgQuestion&)>;
// Installs Answerer (an empty one restores the real boxes) and returns the one it replaces.
TMsgAnswerer SetMsgAnswerer(TMsgAnswerer answerer);

// Answers questions from a list while it lives, recording each question; when the list runs out
// the default button is taken, as if the user had pressed Enter.
class TScriptedAnswers {
public:
    explicit TScriptedAnswers(QList<QMessageBox::StandardButton> answers = {});
    ~TScriptedAnswers();
    TScriptedAnswers(const TScriptedAnswers&) = delete;
    TScriptedAnswers& operator=(const TScriptedAnswers&) = delete;

    void Add(QMessageBox::StandardButton answer) { answers_ << answer; }
    const QList<TMsgQuestion>& Questions() const { return questions_; }

private:
    QList<QMessageBox::StandardButton> answers_;
    QList<TMsgQuestion> questions_;
    TMsgAnswerer previous_;
};

// The standard caption of a type ("Warning", "Error", "Information", "Confirm"), translated.
QString MsgDlgCaption(TMsgDlgType type);

// Shows Msg modally with the icon of Type, the given buttons and default button, placed at Pos
// (its top-left corner, kept inside the work area) or centred on the screen for CenterPos.
// Returns the button pressed; Escape and the close button give No, Cancel or OK, whichever the
// box has.
QMessageBox::StandardButton MessageDialog(const QString& title, const QString& msg, TMsgDlgType type,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton, QPoint pos = CenterPos);

void ErrorDialog(const QString& msg);
void ErrorDialog(const QString& title, const QString& msg);
void ErrorDialog(QPoint pos, const QString& msg);
void ErrorDialog(QPoint pos, const QString& title, const QString& msg);

void InfoDialog(const QString& msg);
void InfoDialog(const QString& title, const QString& msg);
void InfoDialog(QPoint pos, const QString& msg);
void InfoDialog(QPoint pos, const QString& title, const QString& msg);

// Yes and No; true when Yes was pressed.
bool ConfirmDialog(const QString& msg);
bool ConfirmDialog(const QString& title, const QString& msg);
bool ConfirmDialog(QPoint pos, const QString& msg);
bool ConfirmDialog(QPoint pos, const QString& title, const QString& msg);
bool ConfirmDialog(const QString& msg, QMessageBox::StandardButton defaultButton);
bool ConfirmDialog(QPoint pos, const QString& msg, QMessageBox::StandardButton defaultButton);
