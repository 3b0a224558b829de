// SPDX-License-Identifier: MIT
#pragma once
// Long commands run on a worker thread while the window goes on handling its events: the log
// and the questions of the command are handed to the window's thread, in the order they come.
#include "common/CommandIo.h"

#include <functional>

// Runs Work on a thread of its own and handles the calling thread's events until it has ended;
// what Work throws is thrown here. Log lines and questions Work sent are all delivered by then.
void RunInBackground(const std::function<void()>& work);

// Runs Call on the GUI thread without waiting for it (at once when called there); calls posted
// from one thread arrive in the order they were posted.
void PostToGuiThread(std::function<void()> call);

// Runs Call on the GUI thread and waits for it; called on the GUI thread, it runs at once.
void CallOnGuiThread(const std::function<void()>& call);

// A log usable from the worker: every call reaches Target on the GUI thread, in order. Lines and
// status texts go without waiting; a progress step waits until the window has shown it and all
// that came before, so the worker is never further than one step ahead of what the user sees, and
// a cancel given at a step shown stops the work at the next.
class TGuiThreadLog : public TCommandLog {
public:
    explicit TGuiThreadLog(TCommandLog& target) : target_(target) {}
    void Line(const QString& text) override;
    void Status(const QString& text) override;
    void Progress(int pos, int max) override;

private:
    TCommandLog& target_;
};

// A prompter usable from the worker: each question is asked by Target on the GUI thread and
// waited for.
class TGuiThreadPrompter : public TPrompter {
public:
    explicit TGuiThreadPrompter(TPrompter& target) : target_(target) {}
    bool Confirm(const QString& title, const QString& text) override;
    void Error(const QString& title, const QString& text) override;
    int Choose(const QString& title, const QString& text, const QStringList& choices) override;

private:
    TPrompter& target_;
};
