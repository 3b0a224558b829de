// SPDX-License-Identifier: MIT
#pragma once
// The one way a long command reports how far it is and learns that the user wants it to stop:
// a cancellation token the core checks between steps, and a nestable progress object that
// reports through TCommandLog::Progress. Both may be used from a worker thread while the window
// cancels from its own.
#include "common/CommandIo.h"

#include <atomic>

class TCancelToken {
public:
    void Cancel() { canceled_.store(true, std::memory_order_relaxed); }
    bool Canceled() const { return canceled_.load(std::memory_order_relaxed); }
    void Reset() { canceled_.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> canceled_{false};
};

// Steps of work reported as Progress(pos, max). A top-level progress reports its own steps
// (files done of files found); a nested one stands for Steps steps of its parent, and while it
// runs the parent's position moves by its share, in hundredths of a parent step.
class TProgress {
public:
    TProgress(TCommandLog& log, int total);
    TProgress(TProgress& parent, int parentSteps, int total);
    // A nested progress hands its whole share to its parent when it ends.
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    void SetTotal(int total);
    void Step(int count = 1);
    int Done() const { return done_; }
    int Total() const { return total_; }

private:
    // Reports the steps done plus ChildSteps, the share of a running nested progress.
    void Report(double childSteps);

    TCommandLog* log_ = nullptr;
    TProgress* parent_ = nullptr;
    int parentSteps_ = 0;
    int total_ = 0;
    int done_ = 0;
};
