/*
 * Checks the tumble of a crashed bike, first in clBikeCrash alone and then as clBikeModel drives
 * it. start() takes a pose and a velocity, and each update() adds the fall, turns the body and
 * resolves hits against the ground or a wall. In the model, setWipe both starts a crash and
 * advances it, so it is called once a frame until getWipe() is back at 0.
 */
#include "race/clBikeCrash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/SndInterface.h"
#include "race/clBikeModel.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/sound/clBikeSoundManager.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

clMatrix44f At(float x, float y, float z)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// The angle between the body's up axis before and after a frame, in degrees.
float TurnDegrees(const clMatrix44f& a, const clMatrix44f& b)
{
    // Elements 4 to 6 are the up axis, so a turn about that axis itself would read as 0. Rounding
    // can push the dot product just past 1, where acos gives NaN, hence the clamp.
    const float dot = a.m[4] * b.m[4] + a.m[5] * b.m[5] + a.m[6] * b.m[6];
    return std::acos(std::clamp(dot, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
}

TEST(BikeCrashTest, ZeroForceChoosesTheSideAtOnceThenTipsEverFasterToTheCap)
{
    clBikeCrash crash;
    crash.start(At(0, 100, 0), {0, 0, 0});
    crash.update();
    EXPECT_EQ(crash.m_side, clBikeCrash::SIDE_RIGHT);
    EXPECT_EQ(crash.m_tip_step, 0.0f);
    EXPECT_FLOAT_EQ(crash.m_velocity.y, -0.2f);
    // The growth itself grows by 0.02 a frame, so step n is 0.01 * n * (n + 1): 0.02, 0.06, 0.12
    // and, for n = 10, 1.1.
    const std::vector<float> steps{0.02f, 0.06f, 0.12f, 0.2f, 0.3f, 0.42f, 0.56f, 0.72f, 0.9f, 1.1f};
    for (float expected : steps) {
        const clMatrix44f before = crash.m_matrix;
        crash.update();
        EXPECT_NEAR(crash.m_tip_step, expected, 1e-5f);
        EXPECT_NEAR(TurnDegrees(before, crash.m_matrix), expected, 2e-2f);
    }
    // By step 50 the formula would give 25.5 degrees, so the cap has to have taken hold.
    for (int i = 0; i < 40; ++i) {
        crash.update();
    }
    EXPECT_EQ(crash.m_tip_step, clBikeCrash::TIP_STEP_MAX);
}

TEST(BikeCrashTest, TheSpinGrowsWithTheSquaredSpeedUpToTheCap)
{
    struct Case {
        float speed, degrees;
    };
    // The degrees are the speed squared, up to 22: 2 gives 4 and 4 gives 16, while 4.7 would give
    // 22.09 and is cut.
    for (const Case& c : {Case{2.0f, 4.0f}, Case{4.0f, 16.0f}, Case{4.7f, 22.0f}, Case{10.0f, 22.0f}}) {
        clBikeCrash crash;
        crash.start(At(0, 100, 0), {c.speed, 0, 0});
        const clMatrix44f before = crash.m_matrix;
        crash.update();
        EXPECT_NEAR(TurnDegrees(before, crash.m_matrix), c.degrees, 0.05f) << c.speed;
        EXPECT_EQ(crash.m_side, clBikeCrash::SIDE_NONE);
    }
}

TEST(BikeCrashTest, AGroundBounceKeepsAFifthOfTheFallAndMostOfTheSlideSoundingOnlyWhenHard)
{
    TempWorkDir work;
    SndCallRecorder recorder;
    clBikeSoundManager sounds;
    const ScopedGround ground(FlatGrid(-1000, -1000, 1000, 1000, 0));
    struct Case {
        float vy;
        bool sounds;
    };
    for (const Case& c : {Case{-1.0f, true}, Case{-0.7f, false}}) {
        recorder.clear();
        clBikeCrash crash;
        crash.start(At(0, 3, 0), {0.3f, c.vy, 0});
        crash.update();
        // The bounce is a fifth of the speed before this frame's fall is added: -1.0 gives 0.2,
        // whereas -1.2 would give 0.24.
        EXPECT_NEAR(crash.m_velocity.y, -0.2f * c.vy, 1e-5f);
        EXPECT_NEAR(crash.m_velocity.x, 0.3f * 0.97f, 1e-5f);
        EXPECT_GE(crash.m_matrix.m[13], 3.0f - 1e-4f);
        int plays = 0;
        // One of several sounds may be chosen, so the plays of all of them are added up.
        for (nsAudio::emOneshotType id : clBikeSoundManager::BIKE_ROUND_SOUND) {
            plays += recorder.plays(id);
        }
        EXPECT_EQ(plays, c.sounds ? 1 : 0) << c.vy;
    }
}

// The bike meets the wall's upper triangle, whose edges from its first vertex lie 45
// degrees apart: that plane's normal is about 0.71 long, and the slide still takes away
// the whole speed along it.
TEST(BikeCrashTest, AWallTakesAwayTheSpeedAlongItsNormalWithoutABounce)
{
    const clPlaneHitManager::stPlaneHeader none = {nullptr, 0};
    clPlaneHitManager::create(none, 8);
    for (const clPlaneHitManager::stPlane& plane : UprightWall(-500, 20, 500, 20, -500, 500)) {
        clPlaneHitManager::getInstance()->addPlane(plane);
    }
    clBikeCrash crash;
    crash.start(At(0, 100, 30), {0.5f, 0, -1.5f});
    // A hit shows as the approach speed of -1.5 dropping out. The wall is 10 units away, about 7
    // frames, so 20 are enough.
    bool hit = false;
    for (int i = 0; i < 20 && !hit; ++i) {
        crash.update();
        hit = crash.m_velocity.z > -1.0f;
    }
    // Destroyed before the assert, which leaves the test on failure and would keep the planes for
    // later tests.
    clPlaneHitManager::destroy();
    ASSERT_TRUE(hit);
    EXPECT_NEAR(crash.m_velocity.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(crash.m_velocity.x, 0.5f);
    EXPECT_GE(crash.m_matrix.m[14], 20.0f);
}

class BikeModelWipeTest : public testing::Test {
protected:
    void SetUp() override { WriteBikeModelFiles(m_work.path(), 0, 1); }
    TempWorkDir m_work;
};

TEST_F(BikeModelWipeTest, ACrashRuns33And5And100FramesAndIgnoresAStartWhileRunning)
{
    clBikeModel model(0, 1, false, false, 0, false, false);
    model.m_matrix = At(0, 100, 0);
    model.setWipe(true, {}, {0, 0, 0});
    EXPECT_EQ(model.getWipe(), 1);
    EXPECT_FALSE(model.m_rider_attached);
    EXPECT_TRUE((model.getRiderFlags() & (1u << RIDER_CRASH)) != 0);
    // Starts at 1 because the setWipe above has already run the first frame.
    int frames = 1;
    std::vector<int> stages{1};
    while (model.getWipe() != 0 && frames < 500) {
        // The count stays at 100 through stages 1 and 2. In stage 3 the value is compared with
        // itself, so it is free to run down.
        EXPECT_EQ(model.getWipeCount(), model.getWipe() < 3 ? 100 : model.getWipeCount());
        // The force differs from the first call's, so a restart would show in the velocity checked
        // at the end.
        model.setWipe(true, {}, {50, 50, 50});
        ++frames;
        if (stages.back() != model.getWipe()) {
            stages.push_back(model.getWipe());
        }
    }
    EXPECT_EQ(frames, 33 + 5 + 100);
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(model.getWipeCount(), 0);
    EXPECT_TRUE(model.m_rider_attached);
    EXPECT_EQ(model.getCrash()->m_velocity.x, 0.0f);
}

TEST_F(BikeModelWipeTest, TheImpulseIsScaledAndAResultPoseStopsTheCrash)
{
    clBikeModel model(0, 1, false, false, 0, false, false);
    model.m_matrix = At(0, 100, 0);
    model.setWipe(true, {}, {10, 5, 20});
    const float length = std::sqrt(100.0f + 25.0f + 400.0f);
    EXPECT_FLOAT_EQ(model.getCrash()->m_velocity.x, 4.0f);
    EXPECT_FLOAT_EQ(model.getCrash()->m_velocity.z, 3.0f);
    // The upward speed comes from the length of the whole impulse: 22.9 * 0.1 is cut to 2, plus 1,
    // less the 0.2 of the frame setWipe has already run, which makes 2.8.
    EXPECT_NEAR(model.getCrash()->m_velocity.y, std::min(length * 0.1f, 2.0f) + 1.0f - 0.2f, 1e-5f);
    EXPECT_EQ(model.getCrashMatrix().m[12], model.getCrash()->m_matrix.m[12]);

    clBikeModel winner(0, 1, false, false, 0, false, false);
    winner.setRiderAction(RIDER_WIN);
    winner.setWipe(true, {}, {});
    EXPECT_EQ(winner.getWipe(), 0);
}

}  // namespace
