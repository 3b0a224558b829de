#include "dialogs/ModalRunner.h"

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

int RunModal(QDialog& dialog) {
    // A copy: the runner may run a nested dialog that installs a runner of its own.
    const TModalRunner runner = CurrentRunner();
    if (!runner) return dialog.exec();
    // A runner that never closes the dialog must not leave it showing.
    const int result = runner(dialog);
    if (dialog.isVisible()) dialog.hide();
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
