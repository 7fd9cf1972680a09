#pragma once

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

// A test fixture whose tests run with the program's own 1360 × 768 OpenGL window made
// current (under Xvfb in the test runs). The window and its context stay for the whole
// process; each test starts from the context's state when the window opened, with the
// GL layer's cache and matrix stacks as at program start and no GL error pending.
class GLTestContext : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
};

// The root of the source tree, which holds the program's own data folder.
const char* SourceRoot();
