// SPDX-License-Identifier: MIT
#pragma once
// The log and the prompter of the commands that print their status line and answer questions by
// flags.
#include "cli/CliCommand.h"
#include "common/CommandIo.h"
#include "common/Translate.h"

namespace cli {

class TCliLog : public TCommandLog {
public:
    void Line(const QString& text) override { Out(text); }
    void ErrorLine(const QString& text) override { Err(text); }
    void Status(const QString& text) override { Out(text); }
    void Progress(int, int) override {}
};

// Questions are answered by flags: a confirmation only with --force.
class TCliPrompter : public TPrompter {
public:
    explicit TCliPrompter(bool force = false) : force_(force) {}
    bool Confirm(const QString&, const QString& text) override {
        if (force_) return true;
        Err(text);
        Err(_("Not done: give --force to go ahead all the same."));
        return false;
    }
    void Error(const QString&, const QString& text) override { Err(text); }
    int Choose(const QString&, const QString& text, const QStringList&) override {
        Err(text);
        return -1;
    }

private:
    bool force_;
};

}  // namespace cli
