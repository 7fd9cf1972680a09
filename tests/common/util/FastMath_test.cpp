/*
 * Compares the fast sine and square root with exact values and with the standard library, after
 * calling fastmath_init.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "common/util/FastMath.h"
#include "tests/support/common/FreshProcess.h"

TEST(FastMathTest, TablesAreFilledByInit)
{
    // This needs a process of its own, since an earlier test that called fastmath_init would have
    // filled the sine table already.
    ExpectAtProcessStart([] { EXPECT_EQ(fsin(1.5707964f), 0.0f) << "zero before fastmath_init"; });
    fastmath_init();
    EXPECT_EQ(fsin(0.0f), 0.0f);
    EXPECT_EQ(fsin(1.5707964f), 1.0f);
    EXPECT_NEAR(fsin(-1.5707964f), -1.0f, 1e-6f);
    EXPECT_NEAR(fsin(0.5f + 6.2831855f), std::sin(0.5f), 2e-4f) << "wraps every turn";
    for (float angle = -10.0f; angle < 10.0f; angle += 0.37f) {
        EXPECT_NEAR(fsin(angle), std::sin(angle), 2e-4f) << angle;
    }
}

TEST(FastMathTest, SquareRoot)
{
    fastmath_init();
    EXPECT_EQ(fsqrt(4.0f), 2.0f);
    EXPECT_EQ(fsqrt(0.0f), 0.0f);
    EXPECT_EQ(fsqrt(1.0f), 1.0f);
    for (float value : {0.01f, 0.5f, 2.0f, 3.0f, 10.0f, 12345.0f, 1e20f}) {
        // Dividing makes the tolerance relative, so 0.01 and 1e20 are held to the same precision.
        EXPECT_NEAR(fsqrt(value) / std::sqrt(value), 1.0f, 1e-4f) << value;
    }
}
