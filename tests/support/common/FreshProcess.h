#pragma once

#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

// Makes the death tests of a scope start the test executable anew ("threadsafe" style)
// instead of forking this process: the child begins with the state of program start,
// not with what earlier tests left in this process.
class ScopedFreshDeathTests {
public:
    ScopedFreshDeathTests() : m_style(GTEST_FLAG_GET(death_test_style))
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    ~ScopedFreshDeathTests() { GTEST_FLAG_SET(death_test_style, m_style); }
    ScopedFreshDeathTests(const ScopedFreshDeathTests&) = delete;
    ScopedFreshDeathTests& operator=(const ScopedFreshDeathTests&) = delete;

private:
    std::string m_style;
};

// Ends a child of ExpectAtProcessStart: its failures go to standard error, which the
// parent shows, and the exit code carries the result.
[[noreturn]] inline void ExitWithTestResult()
{
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        std::cerr << part.file_name() << ':' << part.line_number() << ": " << part.summary() << '\n';
    }
    std::exit(result.Failed() ? EXIT_FAILURE : EXIT_SUCCESS);
}

// Runs `check` (a callable holding EXPECTs) in a child that starts this test executable
// anew and runs only the current test up to this point, so it sees the process-wide state
// as it is at program start whatever other tests did before in this process.
template <class tCheck>
void ExpectAtProcessStart(tCheck check)
{
    const ScopedFreshDeathTests fresh;
    EXPECT_EXIT(
        {
            check();
            ExitWithTestResult();
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "");
}
