#include "tests/support/GLTestContext.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/app/AppMain.h"

namespace {

bool l_window_open = false;

}  // namespace

void GLTestContext::SetUpTestSuite() { l_window_open = InitSystem(false); }

// The window stays until the process ends: closing SDL unloads the GL driver, which
// ThreadSanitizer's suppressions for that driver do not survive.
void GLTestContext::TearDownTestSuite() {}

void GLTestContext::SetUp() { ASSERT_TRUE(l_window_open) << "no OpenGL window: run under Xvfb"; }

ScopedWorkingFolder::ScopedWorkingFolder(const std::string& folder)
    : m_previous(std::filesystem::current_path().string())
{
    std::filesystem::current_path(folder);
}

ScopedWorkingFolder::~ScopedWorkingFolder() { std::filesystem::current_path(m_previous); }

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "bike_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!m_path.empty()) {
        std::filesystem::remove_all(m_path, ignored);
    }
}

const char* SourceRoot() { return TEST_SOURCE_ROOT; }
