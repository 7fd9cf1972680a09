#include "tests/support/GLTestContext.h"

#include "common/app/AppMain.h"

namespace {

bool l_window_open = false;

}  // namespace

void GLTestContext::SetUpTestSuite() { l_window_open = InitSystem(false); }

// The window stays until the process ends: closing SDL unloads the GL driver, which
// ThreadSanitizer's suppressions for that driver do not survive.
void GLTestContext::TearDownTestSuite() {}

void GLTestContext::SetUp() { ASSERT_TRUE(l_window_open) << "no OpenGL window: run under Xvfb"; }

const char* SourceRoot() { return TEST_SOURCE_ROOT; }
