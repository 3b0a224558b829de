// SPDX-License-Identifier: MIT
#include "common/Progress.h"

#include <algorithm>

namespace {
// Sub-steps of one parent step while a nested progress runs.
constexpr int kShareUnits = 100;
}  // namespace

TProgress::TProgress(TCommandLog& log, int total) : log_(&log), total_(std::max(total, 0)) {
    Report(0);
}

TProgress::TProgress(TProgress& parent, int parentSteps, int total)
    : parent_(&parent), parentSteps_(std::max(parentSteps, 0)), total_(std::max(total, 0)) {}

TProgress::~TProgress() {
    if (parent_) parent_->Step(parentSteps_);
}

void TProgress::SetTotal(int total) {
    total_ = std::max(total, 0);
    done_ = std::min(done_, total_);
    Report(0);
}

void TProgress::Step(int count) {
    done_ = std::min(done_ + std::max(count, 0), total_);
    Report(0);
}

void TProgress::Report(double childSteps) {
    if (parent_) {
        // The parent sees this progress as a part of its next ParentSteps steps.
        parent_->Report(total_ > 0 ? parentSteps_ * (done_ + childSteps) / total_ : 0.0);
        return;
    }
    if (childSteps <= 0)
        log_->Progress(done_, total_);
    else
        log_->Progress(int((done_ + childSteps) * kShareUnits), total_ * kShareUnits);
}
