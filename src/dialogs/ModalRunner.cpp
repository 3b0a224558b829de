// SPDX-License-Identifier: MIT
#include "dialogs/ModalRunner.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>

namespace {

TModalRunner& CurrentRunner() {
    static TModalRunner runner;
    return runner;
}

}  // namespace

TModalRunner SetModalRunner(TModalRunner runner) {
    TModalRunner previous = std::move(CurrentRunner());
    CurrentRunner() = std::move(runner);
    return previous;
}

void CloseCompletionPopups(QWidget& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup() && completer->popup()->isVisible()) completer->popup()->hide();
}

int RunModal(QDialog& dialog) {
    // A copy: the runner may run a nested dialog that installs a runner of its own.
    const TModalRunner runner = CurrentRunner();
    const int result = runner ? runner(dialog) : dialog.exec();
    // A runner that never closes the dialog must not leave it showing.
    if (dialog.isVisible()) dialog.hide();
    CloseCompletionPopups(dialog);
    return result;
}

TScriptedModal::TScriptedModal(TModalRunner runner) : runner_(std::move(runner)) {
    previous_ = SetModalRunner([this](QDialog& dialog) {
        ++runs_;
        return runner_(dialog);
    });
}

TScriptedModal::~TScriptedModal() {
    SetModalRunner(std::move(previous_));
}
