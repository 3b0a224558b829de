// SPDX-License-Identifier: MIT
#pragma once
// Every modal run of a reusable dialog goes through RunModal, whose runner can be replaced: a
// test (or a window's test) installs one that sets the dialog's controls, presses its buttons and
// returns the result, so no dialog ever waits for a human.
#include <functional>

class QDialog;
class QWidget;

// Runs Dialog, which is fully prepared, and returns its result code (QDialog::Accepted, ...).
using TModalRunner = std::function<int(QDialog& dialog)>;

// Installs Runner (an empty one restores QDialog::exec) and returns the one it replaces.
TModalRunner SetModalRunner(TModalRunner runner);

// Dialog.exec(), or the installed runner; the completion pop-ups of the dialog are closed with it.
int RunModal(QDialog& dialog);

// Hides the pop-ups of Dialog's completers (a file dialog's file names): left open after the
// dialog, one would take the next click meant for the window below.
void CloseCompletionPopups(QWidget& dialog);

// Installs a runner while it lives and counts the dialogs it ran.
class TScriptedModal {
public:
    explicit TScriptedModal(TModalRunner runner);
    ~TScriptedModal();
    TScriptedModal(const TScriptedModal&) = delete;
    TScriptedModal& operator=(const TScriptedModal&) = delete;

    int Runs() const { return runs_; }

private:
    TModalRunner runner_;
    TModalRunner previous_;
    int runs_ = 0;
};
