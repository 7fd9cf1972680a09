#pragma once

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

// A test fixture whose tests run with the program's own 1360 × 768 OpenGL window made
// current (under Xvfb in the test runs). Each test case runs as its own process, so
// the window lives for the whole process.
class GLTestContext : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
};

// The root of the source tree, which holds the program's own data folder.
const char* SourceRoot();
