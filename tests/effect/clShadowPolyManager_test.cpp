// Where the blob shadows lie, without a drawing: the lean's side shift, the ground the
// probes find and the blob scale.
#include "effect/clShadowPolyManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/effect/GroundPose.h"
#include "tests/support/race/ScopedGround.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr int NAKED = 0;
constexpr int AMERICAN = 4;
constexpr int CAR_0 = 5;

// A pose at (x, y, z) heading +z, its up axis turned `degrees` about the heading.
clMatrix44f Leaning(float x, float y, float z, float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f;
    clMatrix44f pose = PoseAt(x, y, z);
    pose.m[0] = std::cos(a);
    pose.m[1] = std::sin(a);
    pose.m[4] = -std::sin(a);
    pose.m[5] = std::cos(a);
    return pose;
}

float ColumnLength(const clMatrix44f& m, int column)
{
    const float* c = &m.m[column * 4];
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

TEST(ShadowPolyManagerTest, AnUprightBikeHasNoSideShiftAndALyingOneTheFullShiftTimesItsScale)
{
    struct stCase {
        float degrees;
        float scale;
        int type;
        float shift;  // along x, before the blob's own offset
    };
    // Leaning towards −x, the up axis (−sin, cos) points to −x: the blob moves that way.
    // Lying all but flat (the side axis keeps a trace of its heading on the ground).
    constexpr float FLAT = 89.99f;
    for (const stCase& c : {stCase{0.0f, 1.0f, AMERICAN, 0.0f}, stCase{FLAT, 1.0f, AMERICAN, -6.0f},
                            stCase{FLAT, 2.0f, NAKED, -4.0f}, stCase{-FLAT, 1.0f, NAKED, 2.0f},
                            stCase{45.0f, 1.0f, AMERICAN, -3.0f}}) {
        const clMatrix44f blob = clShadowPolyManager::BikeBlobMatrix(Leaning(100.0f, 5.0f, 50.0f, c.degrees), c.type,
                                                                     c.scale);
        EXPECT_NEAR(blob.m[12], 100.0f + c.shift, 2e-3f) << c.degrees << " " << c.scale;
        EXPECT_NEAR(blob.m[13], 5.0f + clShadowPolyManager::BIKE_LIFT, 1e-4f) << "no ground: the bike's height";
        const clShadowPolyManager::stOffset& row = clShadowPolyManager::OffsetList[c.type];
        EXPECT_NEAR(blob.m[14], 50.0f + row.z, 1e-3f) << c.degrees;
        EXPECT_NEAR(ColumnLength(blob, 0), c.scale * row.scaleX, 1e-4f);
        EXPECT_NEAR(ColumnLength(blob, 2), c.scale * row.scaleZ, 1e-4f);
    }
}

TEST(ShadowPolyManagerTest, OnFlatGroundTheBlobLiesLevelAboveItAndOnASlopeAlongTheProbes)
{
    {
        const ScopedGround ground(FlatGrid(0.0f, 0.0f, 200.0f, 200.0f, 7.0f));
        const clMatrix44f blob = clShadowPolyManager::BikeBlobMatrix(PoseAt(100.0f, 20.0f, 100.0f), NAKED, 1.0f);
        EXPECT_NEAR(blob.m[13], 7.0f + clShadowPolyManager::BIKE_LIFT, 1e-4f);
        EXPECT_NEAR(blob.m[6], 0.0f, 1e-5f) << "level";
        EXPECT_NEAR(blob.m[9], 0.0f, 1e-5f) << "level";
    }
    // Rising 50 over 200 along x, the bike heading +x: the probes ahead and behind see it.
    const ScopedGround ramp(RampGrid(0.0f, 0.0f, 200.0f, 200.0f, 0.0f, 50.0f));
    struct stCase {
        float scale;
    };
    for (const stCase& c : {stCase{1.0f}, stCase{2.0f}}) {
        clMatrix44f bike = GroundPose(100.0f, 100.0f, 90.0f);
        bike.m[13] = 40.0f;
        const clMatrix44f blob = clShadowPolyManager::BikeBlobMatrix(bike, NAKED, c.scale);
        const float slope = blob.m[9] / blob.m[8];
        EXPECT_NEAR(slope, 0.25f, 1e-3f) << c.scale;
        EXPECT_NEAR(blob.m[13] - (blob.m[12] - 100.0f) * slope, 25.0f + clShadowPolyManager::BIKE_LIFT, 0.05f)
            << "on the ground between the probes, " << c.scale;
    }
}

TEST(ShadowPolyManagerTest, TheProbesReachTwiceAsFarAtScaleTwo)
{
    // Level ground at 0 up to x = 103, a step up to 10 beyond: a bike at x = 100 heading
    // +x sees the step with its front probe only when that probe reaches past 103.
    constexpr float STEP = 10.0f;
    stGridFixture ground;
    AddQuad(ground, 0.0f, 0.0f, 103.0f, 200.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    AddQuad(ground, 103.0f, 0.0f, 200.0f, 200.0f, STEP, STEP, STEP, STEP);
    const ScopedGround step(ground);
    struct stCase {
        float scale;
        float frontHeight;  // the ground under the front probe; the back one stays at 0
    };
    for (const stCase& c : {stCase{1.0f, 0.0f}, stCase{2.0f, STEP}}) {
        clMatrix44f bike = GroundPose(100.0f, 100.0f, 90.0f);
        bike.m[13] = 40.0f;
        const clMatrix44f blob = clShadowPolyManager::BikeBlobMatrix(bike, NAKED, c.scale);
        const float probeSpan = 4.0f * c.scale;
        const float slope = blob.m[9] / blob.m[8];
        EXPECT_NEAR(slope, c.frontHeight / probeSpan, 1e-3f) << c.scale;
        EXPECT_NEAR(blob.m[13] - (blob.m[12] - 100.0f) * slope, c.frontHeight * 0.5f + clShadowPolyManager::BIKE_LIFT,
                    1e-3f)
            << "halfway between the probes' heights, " << c.scale;
    }
}

TEST(ShadowPolyManagerTest, ACarBlobKeepsTheCarsOrientationALittleAboveIt)
{
    const clMatrix44f car = GroundPose(30.0f, 40.0f, 90.0f);
    const clMatrix44f blob = clShadowPolyManager::CarBlobMatrix(car, CAR_0);
    const clShadowPolyManager::stOffset& row = clShadowPolyManager::OffsetList[CAR_0];
    EXPECT_FLOAT_EQ(blob.m[13], clShadowPolyManager::CAR_LIFT);
    EXPECT_FLOAT_EQ(blob.m[12], 30.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(blob.m[i], car.m[i] * row.scaleX, 1e-5f) << i;
        EXPECT_NEAR(blob.m[8 + i], car.m[8 + i] * row.scaleZ, 1e-5f) << i;
    }
}

}  // namespace
