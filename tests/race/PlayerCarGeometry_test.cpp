#include "race/PlayerCarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/math/VectorOps.h"

TEST(PointSegmentDistanceTest, GivesThePlanDistanceWhileTheFootLiesOnTheSegment)
{
    struct Case {
        stVector3 p;
        float distance;  // -1: the foot lies outside
    };
    const stVector3 a = {0.0f, 0.0f, 0.0f};
    const stVector3 b = {0.0f, 50.0f, 10.0f};
    const Case cases[] = {
        {{3.0f, 0.0f, 5.0f}, 3.0f},     // beside the middle
        {{-4.0f, 99.0f, 2.0f}, 4.0f},   // height does not count
        {{2.0f, 0.0f, 0.0f}, 2.0f},     // foot on an end
        {{2.0f, 0.0f, 10.0f}, 2.0f},    // on the other
        {{2.0f, 0.0f, -0.01f}, -1.0f},  // before the segment
        {{2.0f, 0.0f, 10.01f}, -1.0f},  // past it
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PointSegmentDistance(c.p, a, b), c.distance) << c.p.x << ',' << c.p.z;
    }
}

TEST(PointSegmentDistanceTest, ASegmentOfNoLengthHasNoFootOnIt)
{
    const stVector3 a = {5.0f, 0.0f, 5.0f};
    EXPECT_EQ(PointSegmentDistance({5.0f, 0.0f, 5.0f}, a, a), -1.0f);
    EXPECT_EQ(PointSegmentDistance({9.0f, 0.0f, 1.0f}, a, {5.0f, 7.0f, 5.0f}), -1.0f);
}

TEST(CalcPostureTest, FourPointsGiveForwardSideAndMeanHeight)
{
    // Front pair a (-x), b (+x); rear pair c (-x), d (+x), on a slope rising forward.
    const stVector3 points[4] = {{-3.0f, 2.0f, 8.0f}, {3.0f, 2.0f, 8.0f}, {-3.0f, 0.0f, -8.0f}, {3.0f, 0.0f, -8.0f}};
    stVector3 axes[3] = {{}, {7.0f, 7.0f, 7.0f}, {}};
    float height = 0.0f;
    CalcPosture(points, axes, &height);
    const stVector3 forward = nsVector::Unit({0.0f, 2.0f, 16.0f});
    EXPECT_FLOAT_EQ(axes[2].x, forward.x);
    EXPECT_FLOAT_EQ(axes[2].y, forward.y);
    EXPECT_FLOAT_EQ(axes[2].z, forward.z);
    EXPECT_FLOAT_EQ(axes[0].x, 1.0f);
    EXPECT_EQ(axes[0].y, 0.0f);
    EXPECT_EQ(axes[0].z, 0.0f);
    EXPECT_EQ(axes[1].x, 7.0f) << "the up axis is left alone";
    EXPECT_FLOAT_EQ(height, 1.0f);

    stVector3 same[3] = {};
    CalcPosture(&points[0], &points[1], &points[2], &points[3], same, &height);
    EXPECT_EQ(same[2].z, axes[2].z);
}

TEST(CalcPostureTest, PointsInOnePlaceGiveZeroAxes)
{
    const stVector3 p = {4.0f, 1.0f, 4.0f};
    stVector3 axes[3] = {};
    float height = 0.0f;
    CalcPosture(&p, &p, &p, &p, axes, &height);
    EXPECT_EQ(nsVector::Length(axes[0]), 0.0f);
    EXPECT_EQ(nsVector::Length(axes[2]), 0.0f);
    EXPECT_FLOAT_EQ(height, 1.0f);
}

TEST(RotationTest, TurnsKeepTheirOwnAxisAndMoveTheOthersTheRightWay)
{
    // The vertical turn by a heading takes forward to that heading's direction.
    const stVector3 f = nsRotation::AboutVertical(90.0f).getForward();
    EXPECT_NEAR(f.x, 1.0f, 1e-6f);
    EXPECT_NEAR(f.z, 0.0f, 1e-6f);
    const stVector3 side = nsRotation::AboutVertical(90.0f).getSide();
    EXPECT_NEAR(side.z, -1.0f, 1e-6f);
    // About x: up towards forward; about z: side towards up.
    const clMatrix x = nsRotation::AboutXRadians(std::acos(0.0f));
    EXPECT_NEAR(x.m[6], 1.0f, 1e-6f);
    const clMatrix z = nsRotation::AboutZRadians(std::acos(0.0f));
    EXPECT_NEAR(z.m[1], 1.0f, 1e-6f);
}

TEST(RotationTest, ProductsApplyTheRightFactorFirst)
{
    clMatrix move = clMatrix::identity();
    move.m[12] = 5.0f;
    const clMatrix turn = nsRotation::AboutVertical(90.0f);
    // Turn then move: the translation stays (5, 0, 0); move then turn: it turns too.
    EXPECT_FLOAT_EQ(nsRotation::Multiply(move, turn).m[12], 5.0f);
    const clMatrix turned = nsRotation::Multiply(turn, move);
    EXPECT_NEAR(turned.m[12], 0.0f, 1e-5f);
    EXPECT_NEAR(turned.m[14], -5.0f, 1e-5f);
    const stVector3 v = nsRotation::Turn(turned, {0.0f, 0.0f, 2.0f});
    EXPECT_NEAR(v.x, 2.0f, 1e-6f);
}

TEST(RotationTest, ReorthonormalisingKeepsForwardAndRebuildsTheOthers)
{
    clMatrix m = clMatrix::identity();
    m.m[0] = 2.0f;  // side, too long and leaning
    m.m[1] = 0.5f;
    m.m[4] = 0.0f;  // up lost
    m.m[5] = 0.0f;
    m.m[8] = 0.0f;  // forward, too long
    m.m[10] = 3.0f;
    m.m[12] = 9.0f;
    Reorthonormalise(m);
    EXPECT_FLOAT_EQ(m.m[10], 1.0f);
    EXPECT_NEAR(nsVector::Length(m.getSide()), 1.0f, 1e-6f);
    EXPECT_NEAR(nsVector::Dot(m.getSide(), m.getForward()), 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[5], nsVector::Unit({0.0f, 6.0f, -1.5f}).y, 1e-6f);
    EXPECT_EQ(m.m[12], 9.0f);
}
