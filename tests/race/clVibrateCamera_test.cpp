/*
 * Checks the camera shake that clVibrateCamera derives from speed and boost, against a script
 * written into a temporary working folder before each test. A camera takes its values from that
 * script when it is constructed, so the test of a missing script removes the file before it
 * creates the camera. Each update() then stands for one frame. The tests follow the state (0 at
 * rest, 1 cruising, level + 1 during a boost), the phase and frame count inside a boost, and the
 * shake value that results.
 */
#include "race/clVibrateCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceCameraScriptWriter.h"

namespace {

class VibrateCameraTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The fraction tells truncation from rounding: 10.7 must be read back as 10, where
        // rounding would give 11.
        m_vibration.wakeTime[0] = {10.7f, 12.0f, 14.0f};  // truncated to 10
        write();
    }
    void write() { WriteRaceCameraScript(m_work.path(), m_vibration); }

    TempWorkDir m_work;
    stVibrationFixture m_vibration;
};

// Runs frames at a speed with no boost until the amplitude has settled.
void Cruise(clVibrateCamera& camera, float speed, int frames = 60)
{
    // Each frame closes 0.7 of the gap to the target and leaves 0.3 of it. After the default 60
    // frames the rest is 0.3 to the 60th power, about 4e-32 of the gap, so the value can be
    // compared with its target.
    for (int i = 0; i < frames; ++i) {
        camera.update(speed, false, false, 0, 0);
    }
}

}  // namespace

TEST_F(VibrateCameraTest, EachBikeReadsItsOwnValues)
{
    for (int b = 0; b < 5; ++b) {
        const clVibrateCamera camera(b);
        EXPECT_EQ(camera.getBaseSpeed(), m_vibration.baseSpeed[b]) << b;
        EXPECT_EQ(camera.getLength(), m_vibration.length) << b;
        EXPECT_EQ(camera.getRate(0, 0), 0.0f) << b;
        EXPECT_EQ(camera.getRate(0, 1), 0.0f) << b;
        // Cruising has one rate for both phases. States 2 to 4 are boost levels 1 to 3, with phase
        // 0 for wake and 1 for loop, hence n + 1 for the state and n - 1 for the fixture's column.
        EXPECT_EQ(camera.getRate(1, 0), m_vibration.speedRate[b]) << b;
        EXPECT_EQ(camera.getRate(1, 1), m_vibration.speedRate[b]) << b;
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(camera.getRate(n + 1, 0), m_vibration.wakeRate[b][n - 1]) << b << "/" << n;
            EXPECT_EQ(camera.getRate(n + 1, 1), m_vibration.loopRate[b][n - 1]) << b << "/" << n;
            EXPECT_EQ(camera.getTime(n + 1, 0), static_cast<int>(m_vibration.wakeTime[b][n - 1])) << b << "/" << n;
            EXPECT_EQ(camera.getTime(n + 1, 1), static_cast<int>(m_vibration.loopTime[b][n - 1])) << b << "/" << n;
        }
        EXPECT_EQ(camera.getState(), 0);
        EXPECT_EQ(camera.getValue(), 0.0f);
    }
    EXPECT_EQ(clVibrateCamera(0).getTime(2, 0), 10) << "10.7 frames";
}

TEST_F(VibrateCameraTest, WithoutTheScriptTheFailureIsPrintedAndEveryValueIsZero)
{
    std::filesystem::remove("data/lua/race/race_camera.lua");
    // The capture must begin before the camera is built, since the constructor is what prints the
    // failure.
    testing::internal::CaptureStdout();
    clVibrateCamera camera(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/race/race_camera.lua\n"), std::string::npos) << out;
    EXPECT_EQ(camera.getBaseSpeed(), 0.0f);
    EXPECT_EQ(camera.getLength(), 0.0f);
    for (int state = 0; state < 5; ++state) {
        EXPECT_EQ(camera.getRate(state, 0), 0.0f) << state;
        EXPECT_EQ(camera.getTime(state, 1), 0) << state;
    }
    // Any speed counts as cruising, with no shake.
    Cruise(camera, 0.0f, 1);
    EXPECT_EQ(camera.getState(), clVibrateCamera::STATE_CRUISE);
    EXPECT_EQ(camera.getValue(), 0.0f);
}

TEST_F(VibrateCameraTest, CruisingFromTheBaseSpeedEasesTowardItsRate)
{
    clVibrateCamera camera(1);
    const float base = m_vibration.baseSpeed[1];
    const float rate = m_vibration.speedRate[1];
    // The base speed itself counts as cruising: 0.01 below it the camera stays at rest, exactly on
    // it the state changes.
    camera.update(base - 0.01f, false, false, 0, 0);
    EXPECT_EQ(camera.getState(), 0);
    camera.update(base, false, false, 0, 0);
    EXPECT_EQ(camera.getState(), 1);
    EXPECT_FLOAT_EQ(camera.getValue(), rate * 0.7f);
    camera.update(base, false, false, 0, 0);
    // With a rate of 1 the value would run 0, 0.7, 0.91: the second frame adds 0.7 of the 0.3
    // still left.
    EXPECT_FLOAT_EQ(camera.getValue(), rate * 0.7f + (rate - rate * 0.7f) * 0.7f);
    // Going 50 over the base speed does not raise the target, which stays the cruising rate.
    Cruise(camera, base + 50.0f);
    EXPECT_FLOAT_EQ(camera.getValue(), rate);
    Cruise(camera, base - 1.0f);
    EXPECT_EQ(camera.getState(), 0);
    EXPECT_NEAR(camera.getValue(), 0.0f, 1e-6f);
}

// A boost shakes in its wake phase, then its loop phase, then settles; at cruising speed
// it returns to the cruising shake.
TEST_F(VibrateCameraTest, ABoostRunsItsWakeAndLoopPhasesOfItsLevel)
{
    for (int level = 1; level <= 3; ++level) {
        clVibrateCamera camera(0);
        const int wake = camera.getTime(level + 1, 0);
        const int loop = camera.getTime(level + 1, 1);
        const float speed = m_vibration.baseSpeed[0] + 10.0f;
        camera.update(speed, false, true, 200, level);
        EXPECT_EQ(camera.getState(), level + 1) << level;
        EXPECT_EQ(camera.getPhase(), 0) << level;
        // The update that fires the boost already uses up one wake frame: level 1 has a wake time
        // of 10, so 9 are left.
        EXPECT_EQ(camera.getCount(), wake - 1) << level;
        EXPECT_FLOAT_EQ(camera.getValue(), camera.getRate(level + 1, 0)) << "starts at the wake rate";
        int frames = 1;
        // The phase changes on the update that uses the last wake frame, and the count is then
        // loaded with the loop time. The limit of 1000 ends the test if the phase never changes.
        while (camera.getPhase() == 0 && frames < 1000) {
            camera.update(speed, false, false, 200 - frames, level);
            ++frames;
        }
        EXPECT_EQ(frames, wake) << level;
        EXPECT_EQ(camera.getCount(), loop) << level;
        while (camera.getState() == level + 1 && frames < 1000) {
            camera.update(speed, false, false, 200 - frames, level);
            ++frames;
        }
        EXPECT_EQ(frames, wake + loop) << level;
        EXPECT_EQ(camera.getState(), clVibrateCamera::STATE_CRUISE) << level;
        EXPECT_EQ(camera.getPhase(), 0) << level;
    }
}

// The shake is cut when the count passed in falls to 0 straight from more than 20. A fall from 21
// cuts it, while falls from 20 and from 1 let it play on. Level 2 has a wake time of 12 here, so
// an uncut shake is still in state 3 on the third update.
TEST_F(VibrateCameraTest, ABoostThatRunsOutAfterMoreThanTwentyFramesIsCut)
{
    struct stCase {
        int lastCount;
        bool cut;
    };
    for (const stCase& c : {stCase{21, true}, stCase{20, false}, stCase{1, false}}) {
        clVibrateCamera camera(0);
        camera.update(0.0f, false, true, 300, 2);
        camera.update(0.0f, false, false, c.lastCount, 2);
        camera.update(0.0f, false, false, 0, 2);
        EXPECT_EQ(camera.getState(), c.cut ? 0 : 3) << c.lastCount;
    }
}

TEST_F(VibrateCameraTest, AFiredBoostOutsideTheThreeLevelsHasNoShake)
{
    // By the level + 1 rule level 0 would land on the cruising state and level 4 on state 5, past
    // the last boost state, so these levels must be refused before a state is chosen.
    for (int level : {0, 4, -1}) {
        clVibrateCamera camera(0);
        camera.update(0.0f, false, true, 100, level);
        EXPECT_EQ(camera.getState(), 0) << level;
        EXPECT_EQ(camera.getValue(), 0.0f) << level;
    }
}
