#pragma once

#include <gtest/gtest.h>

#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/PendingInput.h"
#include "tests/support/common/TempFolder.h"

// A test fixture whose tests run with the program's own 1360 × 768 OpenGL window made
// current (under Xvfb in the test runs). The window and its context stay for the whole
// process; each test starts from the context's state when the window opened, with the
// GL layer's cache and matrix stacks as at program start, no GL error pending and no
// request to end the program pending. Kept in this header so that the support library
// itself needs no test framework.
class GLTestContext : public ::testing::Test {
protected:
    // One window for the suites of a process.
    static void SetUpTestSuite() { windowOpen_() = OpenTestWindow(); }
    // The window stays until the process ends: closing SDL unloads the GL driver, which
    // ThreadSanitizer's suppressions for that driver do not survive.
    static void TearDownTestSuite() {}
    void SetUp() override
    {
        ASSERT_TRUE(windowOpen_()) << "no OpenGL window: run under Xvfb";
        RestoreGLOpeningState();
        DropPendingInput();
    }
    // A test's GL errors are its own (a damaged model may ask GL for what it refuses): the
    // next test, or a program started in this process, must not find them pending.
    void TearDown() override { DropPendingGLErrors(); }

private:
    static bool& windowOpen_()
    {
        static bool open = false;
        return open;
    }
};
