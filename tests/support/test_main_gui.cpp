// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testsupport::IsolateEnvironment();
    // Listing the tests must work without any display, even without the offscreen platform.
    // (Looked for before InitGoogleTest, which takes its own flags out of argv.)
    bool listOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listOnly = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (listOnly) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
