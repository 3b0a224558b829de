// SPDX-License-Identifier: MIT
// The progress channel: what a command's steps report through the log, nested or not.
#include "RecordingIo.h"
#include "common/Progress.h"

#include <gtest/gtest.h>

namespace {

using Reports = QList<QPair<int, int>>;

TEST(Progress, StepsAreReportedAsDoneOfTotal) {
    TRecordingIo log;
    {
        TProgress files(log, 0);
        files.SetTotal(2);
        files.Step();
        files.Step();
        files.Step();  // never beyond the total
        EXPECT_EQ(files.Done(), 2);
    }
    EXPECT_EQ(log.Progresses, (Reports{{0, 0}, {0, 2}, {1, 2}, {2, 2}, {2, 2}}));
}

// A nested progress moves its parent's position by its share while it runs, in hundredths of a
// parent step; when it ends its parent steps are done, and the parent reports whole steps again.
TEST(Progress, NestedProgressMovesTheParentByItsShare) {
    TRecordingIo log;
    TProgress languages(log, 2);
    {
        TProgress one(languages, 1, 4);
        one.Step();
        one.Step(2);
        {
            TProgress inner(one, 1, 2);
            inner.Step();
        }
    }
    EXPECT_EQ(log.Progresses, (Reports{{0, 2}, {25, 200}, {75, 200}, {87, 200}, {100, 200}, {1, 2}}));
}

}  // namespace
