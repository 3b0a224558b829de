// SPDX-License-Identifier: MIT
#pragma once
// A window's prompter: the questions of a core command go to the suite's message boxes.
#include "common/CommandIo.h"
#include "dialogs/MsgDialogs.h"

class TDialogPrompter : public TPrompter {
public:
    bool Confirm(const QString& title, const QString& text) override { return ConfirmDialog(title, text); }
    void Error(const QString& title, const QString& text) override { ErrorDialog(title, text); }
    int Choose(const QString& title, const QString& text, const QStringList&) override {
        return ConfirmDialog(title, text) ? 0 : -1;
    }
};
