#pragma once

#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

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
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            check();
            ExitWithTestResult();
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "");
    GTEST_FLAG_SET(death_test_style, style);
}
