/*
 * Checks how clDynamicLight gives the nearest points to its four alpha lights, fades them in and
 * out, and places lamps read for a course. A case builds the object from a list of points or from
 * a course type, calls update with a position and reads the lights back. The fade counts updates,
 * so the number and order of update calls belong to what a case checks.
 */
#include "effect/clDynamicLight.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/model/MDLTransform.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/EffectTreeWriter.h"

namespace {

using stData = clDynamicLight::stData;

stData At(float x, float r = 1.0f) { return {x, 0.0f, 0.0f, r, 0.5f, 0.25f}; }

// Starts at -1, which no case expects, so a call that leaves the rate unwritten fails the
// comparison.
float Rate(const clDynamicLight& lights, int i)
{
    float rate = -1.0f;
    lights.getAlphaLight(i, &rate);
    return rate;
}

TEST(DynamicLight, APointSevenHundredUnitsAwayIsACandidateAndTiesTakeTheLowerIndex)
{
    struct stCase {
        std::vector<stData> points;
        std::vector<int> nearest;
    };
    const stCase cases[] = {
        {{At(700.0f), At(700.1f)}, {0, -1, -1, -1}},
        {{At(-10.0f), At(10.0f), At(5.0f)}, {2, 0, 1, -1}},
        {{At(1), At(2), At(3), At(4), At(5)}, {0, 1, 2, 3}},
    };
    // Seen from the origin, 700.0 is in reach and 700.1 is not. Distances 10, 10 and 5 give index
    // 2 first, then 0 before 1, and of five points in reach the farthest gets no light.
    for (const stCase& c : cases) {
        clDynamicLight lights(c.points);
        lights.update({0.0f, 0.0f, 0.0f});
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lights.getIndex(i), c.nearest[static_cast<std::size_t>(i)]) << i;
        }
    }
}

TEST(DynamicLight, AnEnteringPointFadesInOverSixUpdatesAndALeavingOneFadesOut)
{
    clDynamicLight lights({At(0.0f, 0.8f)});
    for (int step = 1; step <= 5; ++step) {
        lights.update({0.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(Rate(lights, 0), step / 6.0f) << step;
    }
    lights.update({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Rate(lights, 0), 1.0f);
    float rate = 0.0f;
    EXPECT_FLOAT_EQ(lights.getAlphaLight(0, &rate).r, 0.8f);
    for (int step = 1; step <= 5; ++step) {
        // 5000 is far beyond the 700 reach, so the point leaves and its rate drops by a sixth per
        // update: 5/6 after the first.
        lights.update({5000.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(Rate(lights, 0), 1.0f - step / 6.0f) << step;
    }
    lights.update({5000.0f, 0.0f, 0.0f});
    EXPECT_FALSE(lights.isActiveAlphaLight(0));
    EXPECT_FLOAT_EQ(Rate(lights, 0), 0.0f);
    // Back in reach, the point is still held by its off light: no light fades it in
    // (only the default light, without a point, while every light is off).
    lights.update({0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(!lights.isActiveAlphaLight(i) || lights.isDefaultAlphaLight(i)) << i;
        // The point's red is 0.8, so a red of 0 shows that no light carries it.
        EXPECT_EQ(lights.getAlphaLight(i, nullptr).r, 0.0f) << i;
    }
}

// A lamp under a turned parent is turned by the negated stored angles, about X, then Y,
// then Z nearest the lamp: about Z the x axis goes to (cos a, −sin a, 0).
TEST(DynamicLight, ALampUnderATurnedParentIsTurnedByTheNegatedAngles)
{
    constexpr float QUARTER = 1.5707964f;
    struct stCase {
        std::array<float, 3> rotate;
        std::array<float, 3> translate;
        float scale;
        std::array<float, 3> lamp;
        std::array<float, 3> expected;
    };
    const stCase cases[] = {
        {{0.0f, 0.0f, QUARTER}, {0.0f, 0.0f, 0.0f}, 1.0f, {10.0f, 0.0f, 0.0f}, {0.0f, -10.0f, 0.0f}},
        {{QUARTER, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, -10.0f}},
        {{0.0f, QUARTER, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 0.0f, 10.0f}, {-10.0f, 0.0f, 0.0f}},
        {{QUARTER, 0.0f, QUARTER}, {0.0f, 0.0f, 0.0f}, 1.0f, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}},
        {{0.0f, 0.0f, QUARTER}, {100.0f, 5.0f, 0.0f}, 2.0f, {10.0f, 0.0f, 0.0f}, {100.0f, -15.0f, 0.0f}},
    };
    TempWorkDir work;
    // The fourth case fixes the order: about Z (10, 0, 0) becomes (0, -10, 0), then about X (0, 0,
    // 10); X first would end at (0, -10, 0). The fifth scales to 20, turns to (0, -20, 0), then
    // adds (100, 5, 0).
    for (const stCase& c : cases) {
        MDLTransform parent;
        parent.rotate = c.rotate;
        parent.translate = c.translate;
        parent.scale = {c.scale, c.scale, c.scale};
        // Has to come before the constructor below, which gets only the course type and finds the
        // point through the files.
        WriteLightPoints(work.path(), 0, parent, {c.lamp});
        const clDynamicLight lights(clEffCourseType(0));
        ASSERT_EQ(lights.getPointCount(), 1);
        const stData point = lights.getDataFromIndex(0);
        const float got[3] = {point.x, point.y, point.z};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k], c.expected[static_cast<std::size_t>(k)], 1e-4f)
                << "axis " << k << " of the lamp turned by " << c.rotate[0] << ", " << c.rotate[1] << ", "
                << c.rotate[2];
        }
    }
}

TEST(DynamicLight, WithoutPointsTheDefaultLightFadesInWithoutAPositionAndStaysOn)
{
    clDynamicLight lights(std::vector<stData>{});
    lights.update({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(lights.isDefaultAlphaLight(0));
    EXPECT_TRUE(lights.isActiveAlphaLight(0));
    float rate = 0.0f;
    const stData light = lights.getAlphaLight(0, &rate);
    EXPECT_FLOAT_EQ(rate, 1.0f / 6.0f);
    EXPECT_EQ(light.x, 0.0f);
    EXPECT_EQ(light.r, 0.0f);
    // One update is already done, so the count goes on at 2; steps 6 to 8 check that the rate
    // stops at 1.
    for (int step = 2; step <= 8; ++step) {
        lights.update({0.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(Rate(lights, 0), step >= 6 ? 1.0f : step / 6.0f) << step;
    }
    // Alpha light 4, which the index type admits, names none.
    EXPECT_FLOAT_EQ(Rate(lights, 4), 0.0f);
    EXPECT_FALSE(lights.isActiveAlphaLight(4));
    EXPECT_EQ(lights.getIndex(4), -1);
}

}  // namespace
