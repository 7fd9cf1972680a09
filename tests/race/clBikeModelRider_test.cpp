/*
 * Checks how clBikeModel animates its rider. setRiderAction sets a bit for an action, and each
 * setupRider call plays one frame: it advances motions, fades layers in or out and clears the bits
 * of an action that has run out. The tests run a known number of frames and then compare motion
 * frames, layer weights and flags. SetUp writes the model files before the first model is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "race/clBikeModel.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"

namespace {

constexpr float FULL_TILT = 0.9599311f;
constexpr float SPEED = 50.0f;
constexpr float MAX_SPEED = 200.0f;

std::uint32_t Bit(int n) { return std::uint32_t{1} << n; }

class BikeModelRiderTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int type : {0, 1, 4}) {
            WriteBikeModelFiles(m_work.path(), type, 1);
        }
        m_bike = std::make_unique<clBikeModel>(0, 1, false, false, 0, false, false);
    }

    // Each call of setupRider is one frame, so the frame counts in the tests are counts of calls.
    // The default speed is above 0, which keeps the standstill layer out.
    void ride(clBikeModel& model, int frames, float speed = SPEED, float tilt = 0.0f, float maxSpeed = MAX_SPEED)
    {
        for (int i = 0; i < frames; ++i) {
            model.setupRider(speed, maxSpeed, 0, 0, 0, tilt, 0.5f);
        }
    }

    TempWorkDir m_work;
    std::unique_ptr<clBikeModel> m_bike;
    clBikeModel& m_model() { return *m_bike; }
};

TEST_F(BikeModelRiderTest, ASecondActionIsIgnoredAndTheSameOneRestartsAfterTheEnd)
{
    m_model().setRiderAction(RIDER_LOOKBACK_L);
    ride(m_model(), 5);
    m_model().setRiderAction(RIDER_ACTION_R);
    EXPECT_EQ(m_model().getRiderFlags(), Bit(RIDER_LOOKBACK_L));
    // The look back plays motion 5 on layer 1, one motion frame a call, while the weight gains 0.1
    // a call: 5 calls give frame 5 and 0.5. The other action left no bit, and it is not queued
    // either, as the flags are 0 after 40 calls.
    EXPECT_EQ(m_model().getMotion(5)->m_frame, 5.0f);
    EXPECT_NEAR(m_model().getLayerWeight(1), 0.5f, 1e-5f);
    ride(m_model(), 35);
    EXPECT_EQ(m_model().getRiderFlags(), 0u);
    EXPECT_EQ(m_model().getLayerMotion(1), clBikeModel::LAYER_EMPTY);
    EXPECT_EQ(m_model().getMotion(5)->m_frame, 0.0f);
    m_model().setRiderAction(RIDER_LOOKBACK_L);
    ride(m_model(), 1);
    EXPECT_EQ(m_model().getMotion(5)->m_frame, 1.0f);
}

TEST_F(BikeModelRiderTest, AResultPoseBlocksAllButItsEndAndTheContinuePosesEnd)
{
    struct Case {
        int pose;
        int request;
        bool taken;
    };
    std::vector<Case> cases;
    for (int request = RIDER_LOOKBACK_L; request <= RIDER_CONTINUE_WIN; ++request) {
        cases.push_back({RIDER_WIN, request, false});
    }
    cases.push_back({RIDER_WIN, RIDER_RESULT_END, true});
    cases.push_back({RIDER_WIN, RIDER_CONTINUE_END, false});
    cases.push_back({RIDER_CONTINUE_LOSE, RIDER_CONTINUE_END, true});
    cases.push_back({RIDER_CONTINUE_WIN, RIDER_CRASH, false});
    for (const Case& c : cases) {
        clBikeModel model(0, 1, false, false, 0, false, false);
        model.setRiderAction(c.pose);
        model.setRiderAction(c.request);
        // An accepted end request adds its bit beside the pose's, because the pose still has to
        // fade out; a refused one leaves the pose's bit alone.
        const std::uint32_t expected = Bit(c.pose) | (c.taken ? Bit(c.request) : 0u);
        EXPECT_EQ(model.getRiderFlags(), expected) << c.pose << " then " << c.request;
    }
}

TEST_F(BikeModelRiderTest, TheResultEndFadesTheWinPoseOutAndClearsItsBits)
{
    m_model().setRiderAction(RIDER_WIN);
    ride(m_model(), 12);
    EXPECT_EQ(m_model().getLayerWeight(7), 1.0f);
    m_model().setRiderAction(RIDER_RESULT_END);
    // Ten frames take the weight from 1 to 0; then the layer is emptied, motion 18 rewinds and
    // both bits go.
    ride(m_model(), 10);
    EXPECT_EQ(m_model().getRiderFlags(), 0u);
    EXPECT_EQ(m_model().getLayerMotion(7), clBikeModel::LAYER_EMPTY);
    EXPECT_EQ(m_model().getMotion(18)->m_frame, 0.0f);
}

TEST_F(BikeModelRiderTest, TheStandstillHandleLayerFadesInOver20FramesAndOutOver10)
{
    m_model().setHandleAngle(1.0f);
    for (int i = 1; i <= 20; ++i) {
        ride(m_model(), 1, 0.0f);
        // Speed 0 with the handle turned adds 0.05 a frame. Once the bike moves, the loop below
        // loses 0.1 a frame, and the layer is released when the weight reaches 0.
        EXPECT_NEAR(m_model().getLayerWeight(0), std::min(i * 0.05f, 1.0f), 1e-5f) << i;
    }
    for (int i = 1; i <= 10; ++i) {
        ride(m_model(), 1);
        EXPECT_NEAR(m_model().getLayerWeight(0), std::max(1.0f - i * 0.1f, 0.0f), 1e-5f) << i;
    }
    EXPECT_EQ(m_model().getLayerMotion(0), clBikeModel::LAYER_EMPTY);
}

TEST_F(BikeModelRiderTest, TheLeanFollowsTheTiltToFullLeanAndRecentresAtZero)
{
    struct Case {
        float tilt;
        float frame;
    };
    const float c = BikeModel[0].lean_center;
    const float h = BikeModel[0].lean_range;
    // The frame moves against the sign of the tilt, by lean_range at full tilt: half of -FULL_TILT
    // gives c + h / 2 and a weight of 0.5, and twice the full tilt stops at c + h.
    for (const Case& k : {Case{-FULL_TILT, c + h}, Case{FULL_TILT, c - h}, Case{-2.0f * FULL_TILT, c + h},
                          Case{-FULL_TILT / 2.0f, c + h / 2.0f}}) {
        clBikeModel model(0, 1, false, false, 0, false, false);
        ride(model, 60, SPEED, k.tilt);
        EXPECT_NEAR(model.getMotion(3)->m_frame, k.frame, 0.051f) << k.tilt;
        EXPECT_NEAR(model.getLeanWeight(), std::fabs(k.frame - c) / h, 1e-3f);
        ride(model, 60, SPEED, 0.0f);
        // Compared exactly, because at zero tilt the lean has to land on its centre, not just come
        // near it.
        EXPECT_EQ(model.getMotion(3)->m_frame, c);
        EXPECT_EQ(model.getLeanWeight(), 0.0f);
    }
}

TEST_F(BikeModelRiderTest, OnlyThePlayersCrashPlaysTheTumbleSoundOnceAtFrame45)
{
    for (bool player : {true, false}) {
        SndCallRecorder recorder;
        clBikeModel model(0, 1, false, false, 0, false, false);
        model.setPlayerFlg(player);
        model.setRiderAction(RIDER_CRASH);
        int at = -1;
        // 120 frames run past the end of the crash motion, which then holds its last frame until
        // RIDER_RELEASE. The motion frame is read right after the call that played the sound.
        for (int i = 0; i < 120; ++i) {
            ride(model, 1);
            if (at < 0 && recorder.plays(18) > 0) {
                at = static_cast<int>(model.getMotion(16)->m_frame);
            }
        }
        EXPECT_EQ(recorder.plays(18), player ? 1 : 0);
        EXPECT_EQ(at, player ? 45 : -1);
        EXPECT_EQ(model.getMotion(16)->m_frame, RIDER_MOTION_END[16]);
        model.setRiderAction(RIDER_RELEASE);
        ride(model, 1);
        EXPECT_EQ(model.getRiderFlags(), 0u);
        EXPECT_EQ(model.getBaseMotion(), 1);
    }
}

TEST_F(BikeModelRiderTest, ANegativeMaximumSpeedLeavesTheBaseMotion)
{
    ride(m_model(), 10, SPEED, 0.0f, -1.0f);
    // A negative maximum speed keeps motion 2 at 0. With 200 it moves half a frame a call at speed
    // 50, so 10 calls give 5.
    EXPECT_EQ(m_model().getMotion(2)->m_frame, 0.0f);
    ride(m_model(), 10, SPEED, 0.0f, MAX_SPEED);
    EXPECT_EQ(m_model().getMotion(2)->m_frame, 5.0f);
}

TEST_F(BikeModelRiderTest, TheSimpleRiderIdlesBetween30And90AndPlaysOnWhenChosen)
{
    clBikeModel model(0, 0, false, false, 0, false, false);
    clDrawMotion* select = model.getMotion(0);
    for (int i = 0; i < 90; ++i) {
        model.setupRider();
    }
    // The 90th call reaches frame 90 and wraps to 30, the start of the idle loop.
    EXPECT_EQ(select->m_frame, 30.0f);
    model.setRiderAction(0);
    model.setupRider();
    // Choosing the bike leaves the loop at its end: the motion goes from 30 straight to 91, not to
    // 31.
    EXPECT_EQ(select->m_frame, 91.0f);
    model.setRiderAction(RIDER_RELEASE);
    model.setupRider();
    EXPECT_EQ(select->m_frame, 0.0f);
    EXPECT_EQ(model.getRiderFlags(), 0u);
}

TEST_F(BikeModelRiderTest, InitRiderStandsOrRidesWithEveryLayerEmpty)
{
    m_model().setRiderAction(RIDER_HIT_L);
    ride(m_model(), 3);
    m_model().initRider(true);
    EXPECT_EQ(m_model().getRiderFlags(), 0u);
    EXPECT_EQ(m_model().getBaseMotion(), 1);
    // Standing is motion 1 held at its last frame, so the rider does not play the way into it; the
    // interrupted hit motion 14 is rewound.
    EXPECT_EQ(m_model().getMotion(1)->m_frame, RIDER_MOTION_END[1]);
    EXPECT_EQ(m_model().getMotion(14)->m_frame, 0.0f);
    for (int layer = 0; layer < clBikeModel::LAYER_NUM; ++layer) {
        EXPECT_EQ(m_model().getLayerMotion(layer), clBikeModel::LAYER_EMPTY);
    }
    m_model().initRider(false);
    EXPECT_EQ(m_model().getBaseMotion(), 2);
}

}  // namespace
