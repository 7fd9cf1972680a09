/*
 * Checks with hand-worked numbers that a matrix turns and then moves a point, and that vector
 * lengths and unit vectors cope with zero input.
 */
#include "common/math/clMatrix.h"

#include <gtest/gtest.h>

#include "common/math/VectorOps.h"
#include "common/math/clVector3d.h"

TEST(MatrixTest, CalcVectorTurnsThePointThenMovesIt)
{
    clMatrix m = clMatrix::identity();
    // Side axis along +z, up along +y, forward along -x; translation (10, 20, 30).
    m.m[0] = 0.0f;
    m.m[2] = 1.0f;
    m.m[8] = -1.0f;
    m.m[10] = 0.0f;
    m.m[12] = 10.0f;
    m.m[13] = 20.0f;
    m.m[14] = 30.0f;
    const stVector3 in = {1.0f, 2.0f, 3.0f};
    stVector3 out{};
    // The x axis turns to +z and z to -x, so x is 10 - 3, y is 20 + 2 and z is 30 + 1.
    m.calcVector(&out, &in);
    EXPECT_EQ(out.x, 10.0f - 3.0f);
    EXPECT_EQ(out.y, 22.0f);
    EXPECT_EQ(out.z, 31.0f);
    // In place.
    stVector3 same = in;
    // Input and output are the same object, so x must not be overwritten before z is computed from
    // it.
    m.calcVector(&same, &same);
    EXPECT_EQ(same.x, out.x);
    EXPECT_EQ(same.z, out.z);
}

TEST(MatrixTest, AVectorsLengthCountsAllThreeComponents)
{
    EXPECT_EQ((clVector3d{3.0f, 4.0f, 12.0f}.length()), 13.0f);
    EXPECT_EQ((clVector3d{}.length()), 0.0f);
    EXPECT_EQ(nsVector::Length({-3.0f, 4.0f, 12.0f}), 13.0f);
}

TEST(MatrixTest, UnitVectorsOfNothingAreZero)
{
    const stVector3 zero = nsVector::Unit({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    const stVector3 flat = nsVector::HorizontalUnit({0.0f, 5.0f, 0.0f});
    EXPECT_EQ(nsVector::Length(flat), 0.0f);
    // The height is dropped before scaling: 3 and 4 have length 5, giving 0.6 and 0.8.
    const stVector3 h = nsVector::HorizontalUnit({3.0f, 9.0f, 4.0f});
    EXPECT_FLOAT_EQ(h.x, 0.6f);
    EXPECT_EQ(h.y, 0.0f);
    EXPECT_FLOAT_EQ(h.z, 0.8f);
}
