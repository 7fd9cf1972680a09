#include "effect/clCarHeadLightManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effect/clCarHeadLight.h"
#include "tests/support/effect/GroundPose.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr float PI = 3.14159265f;

// The manager's list and beams without its GL half.
class LightList final : public clCarHeadLightManager {
public:
    LightList() : clCarHeadLightManager(0.0f) {}
};

// Where the light's projection puts a world point, in texture space.
std::array<float, 2> Projected(const clCarHeadLight& light, float x, float y, float z)
{
    const float* p = light.m_projection.m;
    const float w = p[3] * x + p[7] * y + p[11] * z + p[15];
    return {(p[0] * x + p[4] * y + p[8] * z + p[12]) / w, (p[1] * x + p[5] * y + p[9] * z + p[13]) / w};
}

TEST(CarHeadLightTest, TheLampSitsOnItsClassSideShiftedByTheLeanAndNarrowsAsItLeans)
{
    struct stCase {
        int bike;
        float roll;
        float side;
        float fovy;
    };
    // Bike 0 at roll 3 would go 4 units aside: two at most.
    const stCase cases[] = {{0, 0.0f, -1.0f, 110.0f}, {0, 3.0f, -2.0f, 35.0f},  {1, 0.0f, 0.0f, 110.0f},
                            {2, 0.0f, 0.0f, 110.0f},  {3, 0.0f, -1.1f, 110.0f}, {4, -1.0f, -0.5f, 85.0f},
                            {0, -3.0f, 2.0f, 35.0f}};
    for (const stCase& c : cases) {
        clCarHeadLight light(false, c.bike);
        light.m_pose = GroundPose(100.0f, 50.0f, 90.0f);
        light.m_pose.m[13] = 2.0f;
        light.m_roll = c.roll;
        light.update();
        // The first axis of a pose heading +x is −z.
        EXPECT_NEAR(light.getEye()[0], 100.0f, 1e-4f) << c.bike << " " << c.roll;
        EXPECT_NEAR(light.getEye()[1], 2.0f, 1e-4f) << c.bike << " " << c.roll;
        EXPECT_NEAR(light.getEye()[2], 50.0f - c.side, 1e-4f) << c.bike << " " << c.roll;
        EXPECT_NEAR(light.getFovy(), c.fovy, 1e-4f) << c.bike << " " << c.roll;
    }
}

TEST(CarHeadLightTest, TheProjectionThrowsTheTextureMiddleAheadOfTheUprightLampAndUsesTheOverride)
{
    clCarHeadLight light(true, 1);
    clMatrix44f moved = GroundPose(0.0f, 0.0f, 0.0f);
    moved.m[12] = 40.0f;
    light.m_pose_override = &moved;
    light.update();
    const std::array<float, 2> ahead = Projected(light, 40.0f, 0.0f, 30.0f);
    EXPECT_NEAR(ahead[0], 0.5f, 1e-4f);
    EXPECT_NEAR(ahead[1], 0.5f, 1e-4f);
    // 110° wide: a point 45° off the axis lies inside the texture, 60° off outside.
    const float inside = Projected(light, 40.0f + 30.0f, 0.0f, 30.0f)[0];
    const float outside = Projected(light, 40.0f + 30.0f * std::tan(60.0f * PI / 180.0f), 0.0f, 30.0f)[0];
    EXPECT_GT(std::fabs(inside - 0.5f), 0.3f);
    EXPECT_LT(std::fabs(inside - 0.5f), 0.5f);
    EXPECT_GT(std::fabs(outside - 0.5f), 0.5f);
}

TEST(CarHeadLightManagerTest, NineLightsAreListedAndADeletedLightLeavesTheList)
{
    LightList manager;
    std::vector<std::unique_ptr<clCarHeadLight>> lights;
    for (int i = 0; i < clCarHeadLightManager::LIGHT_MAX; ++i) {
        lights.emplace_back(manager.createLight(i == 0, i % 5));
        ASSERT_NE(lights.back(), nullptr) << i;
    }
    EXPECT_EQ(manager.createLight(false, 0), nullptr) << "the tenth";
    EXPECT_EQ(manager.getLightCount(), 9);
    // A light in the beam's way, deleted by its lamp, is no longer asked.
    lights[3]->m_pose = GroundPose(0.0f, 0.0f, 0.0f);
    lights.erase(lights.begin() + 3);
    EXPECT_EQ(manager.getLightCount(), 8);
    std::unique_ptr<clCarHeadLight> again(manager.createLight(false, 0));
    EXPECT_NE(again, nullptr) << "its place is free again";
}

TEST(CarHeadLightManagerTest, ALampMayDeleteItsLightAfterTheManagerHasGone)
{
    std::unique_ptr<clCarHeadLight> light;
    {
        LightList manager;
        light.reset(manager.createLight(true, 0));
    }
    light.reset();
    SUCCEED();
}

TEST(CarHeadLightManagerTest, TheLightCountIsClampedIntoZeroToNine)
{
    LightList manager;
    EXPECT_EQ(manager.getLightNum(), 4) << "the effect manager's count from the start";
    for (const auto& [asked, kept] : {std::pair{12, 9}, std::pair{-1, 0}, std::pair{3, 3}, std::pair{9, 9}}) {
        manager.setLightNum(asked);
        EXPECT_EQ(manager.getLightNum(), kept) << asked;
    }
}

TEST(CarHeadLightManagerTest, AVehicleIsInABeamWithinTwentyDegreesOfItsAxisAndBelowAThousandUnits)
{
    LightList manager;
    std::unique_ptr<clCarHeadLight> light(manager.createLight(false, 0));
    light->m_pose = GroundPose(10.0f, 20.0f, 90.0f);
    light->m_draw = false;  // the drawn flag does not count here
    struct stCase {
        float degrees;
        float distance;
        bool inBeam;
    };
    // At the lamp itself the direction is nought: not in the beam.
    const stCase cases[] = {{20.0f, 999.0f, true},  {-20.0f, 500.0f, true}, {20.0f, 1000.1f, false},
                            {21.0f, 500.0f, false}, {0.0f, 0.0f, false},    {180.0f, 100.0f, false},
                            {0.0f, 1000.0f, false}, {0.0f, 999.9f, true}};
    for (const stCase& c : cases) {
        // Measured from the light's heading (+x), turning towards +z.
        // A hair inside the angle, which the float sums would otherwise round either way.
        const float a = c.degrees * 0.99995f * PI / 180.0f;
        clMatrix44f model = clMatrix44f::identity();
        model.m[12] = 10.0f + c.distance * std::cos(a);
        model.m[14] = 20.0f + c.distance * std::sin(a);
        model.m[13] = 300.0f;  // height does not count
        EXPECT_EQ(manager.isArea(model), c.inBeam) << c.degrees << "° at " << c.distance;
    }
    EXPECT_FALSE(LightList().isArea(clMatrix44f::identity())) << "no lights";
}

}  // namespace
