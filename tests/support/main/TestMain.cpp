// The main of every test executable: GoogleTest's, and with THREAD_TESTS_FILE set in the
// environment, a list in that file of the tests that started a thread of the program's
// own or the program itself (one "Suite.Test" a line): the ThreadSanitizer suite runs
// those.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/common/ThreadStarts.h"

namespace {

class ThreadTestList : public testing::EmptyTestEventListener {
public:
    explicit ThreadTestList(const std::filesystem::path& path) : m_path(path)
    {
        std::filesystem::create_directories(path.parent_path());
    }

    void OnTestStart(const testing::TestInfo&) override { m_startsBefore = ThreadsStarted(); }

    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (ThreadsStarted() != m_startsBefore) {
            std::ofstream(m_path, std::ios::app) << test.test_suite_name() << '.' << test.name() << '\n';
        }
    }

private:
    std::filesystem::path m_path;
    int m_startsBefore = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (const char* path = std::getenv("THREAD_TESTS_FILE")) {
        testing::UnitTest::GetInstance()->listeners().Append(new ThreadTestList(path));
    }
    return RUN_ALL_TESTS();
}
