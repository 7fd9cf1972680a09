/*
 * Captures standard output to pin the exact text error() prints, with the message and the place
 * joined by @ and the value below them.
 */
#include "common/system/RangeError.h"

#include <gtest/gtest.h>

#include <string>

TEST(RangeErrorTest, PrintsTheBlockBetweenTwoRulesOfFiftyOneMarks)
{
    testing::internal::CaptureStdout();
    error("designated id is invalid", "getModelPath", -26);
    const std::string rule(51, '!');
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              rule + "\n!!!! ERROR : designated id is invalid@getModelPath\n!!!! VALUE : -26\n" + rule + "\n");
}
