/*
 * Steps the wheelie and jump pose of the bike model, one frame per setBurningTurn call. A call
 * with the first argument true starts the pose, and later calls with it false carry it on until
 * getBurningTurn returns false. After a call the tests read the angle and the event, where event 2
 * marks the landing. The rider's action flags are checked apart from the angle, because the
 * rider's layer runs out through setupRider while the bike's pose goes on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "common/draw/clDrawObject.h"
#include "race/clBikeModel.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"

namespace {

float Degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

class BikeModelWheelieTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int type = 0; type < 5; ++type) {
            WriteBikeModelFiles(m_work.path(), type, 1);
        }
    }

    static float rootPitch(const clBikeModel& model)
    {
        const auto* root = model.m_bike_object->getMatrix2("pg_root");
        // In a turn about x, element 5 holds the cosine and element 6 the sine, so atan2 gives the
        // angle back with its sign.
        return Degrees(std::atan2(root->m[6], root->m[5]));
    }

    // Runs the pose without requests until it is idle again; the events and angles seen.
    struct stRun {
        std::vector<int> events;
        std::vector<float> angles;
    };
    static stRun runOut(clBikeModel& model)
    {
        stRun run;
        // The limit of 200 ends the loop even if the pose never goes idle. The state is tested
        // before the call, so the last entry recorded is the call that made the pose idle.
        for (int i = 0; i < 200 && model.getBurningTurn(); ++i) {
            model.setBurningTurn(false, false, false, false);
            run.events.push_back(model.m_wheelie_event);
            run.angles.push_back(model.m_wheelie_angle);
        }
        return run;
    }

    TempWorkDir m_work;
};

TEST_F(BikeModelWheelieTest, TheAmericanRisesAtOnceTheOthersWait11FramesPitchingTo8point8)
{
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        clBikeModel model(type, 1, false, false, type, false, false);
        model.setBurningTurn(true, false, false, false);
        EXPECT_TRUE((model.getRiderFlags() & (1u << RIDER_WHEELIE)) != 0);
        if (type == BIKE_MODEL_AMERICAN) {
            EXPECT_FLOAT_EQ(model.m_wheelie_angle, 3.0f);
            continue;
        }
        EXPECT_EQ(model.m_wheelie_angle, 0.0f);
        // The starting call and these ten make the 11 frames of waiting; the next call is the
        // first to lift the body.
        for (int i = 0; i < 10; ++i) {
            model.setBurningTurn(false, false, false, false);
        }
        EXPECT_EQ(model.m_wheelie_angle, 0.0f);
        // Sitting pitched down to the swing arm while the body lifts (rotate x is negative up).
        EXPECT_NEAR(std::fabs(rootPitch(model)), 8.8f, 1e-3f);
        // Each step is 0.1 smaller than the one before: 3.0, 2.9, 2.8, then 2.7 degrees.
        const std::vector<float> rise{3.0f, 5.9f, 8.7f, 11.4f};
        for (float angle : rise) {
            model.setBurningTurn(false, false, false, false);
            EXPECT_NEAR(model.m_wheelie_angle, angle, 1e-4f);
        }
    }
}

TEST_F(BikeModelWheelieTest, TheBodyDropsBelow39AndLandsWithEventTwoOnThatFrameOnly)
{
    clBikeModel model(0, 1, false, false, 0, false, false);
    model.setBurningTurn(true, false, false, false);
    const stRun run = runOut(model);
    const auto top = std::max_element(run.angles.begin(), run.angles.end());
    EXPECT_FLOAT_EQ(*top, 40.0f);
    const auto landed = std::find(run.events.begin(), run.events.end(), 2);
    ASSERT_NE(landed, run.events.end());
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), 2), 1);
    // Events and angles are recorded in pairs, so one index serves both. Reading the entry before
    // it is valid because the waiting frames of this type come first.
    const std::size_t at = static_cast<std::size_t>(landed - run.events.begin());
    EXPECT_EQ(run.angles[at], 0.0f);
    EXPECT_GE(run.angles[at - 1], 0.0f);
    // Finished for one more call, then idle.
    EXPECT_EQ(at + 2, run.events.size());
    EXPECT_EQ(run.events.back(), 0);
}

TEST_F(BikeModelWheelieTest, TheFinishedPoseStillCountsUntilTheNextCall)
{
    clBikeModel model(4, 1, false, false, 4, false, false);
    model.setBurningTurn(true, false, false, false);
    // Ends on the landing call itself, where the pose must still count as running; one more call
    // clears both the state and the event.
    while (model.m_wheelie_event != 2) {
        model.setBurningTurn(false, true, false, false);
    }
    EXPECT_TRUE(model.getBurningTurn());
    model.setBurningTurn(false, false, false, false);
    EXPECT_FALSE(model.getBurningTurn());
    EXPECT_EQ(model.m_wheelie_event, 0);
}

TEST_F(BikeModelWheelieTest, AStartWhileRunningRestartsTheWaitWithoutANewRiderAction)
{
    clBikeModel model(0, 1, false, false, 0, false, false);
    model.setBurningTurn(true, false, false, false);
    // The first ten calls use up the wait and the last five lift the body, so the restart meets an
    // angle above zero.
    for (int i = 0; i < 15; ++i) {
        model.setBurningTurn(false, false, false, false);
    }
    // Let the rider's wheelie layer end so that a new request would show.
    for (int i = 0; i < 70; ++i) {
        model.setupRider(50.0f, 200.0f, 0, 0, 0, 0.0f, 0.5f);
    }
    // If the flag were still set here, the check after the restart could not tell an old action
    // from a new one.
    ASSERT_EQ(model.getRiderFlags() & (1u << RIDER_WHEELIE), 0u);
    const float angle = model.m_wheelie_angle;
    model.setBurningTurn(true, false, false, false);
    EXPECT_EQ(model.getRiderFlags() & (1u << RIDER_WHEELIE), 0u);
    EXPECT_EQ(model.m_wheelie_angle, angle);
    // The angle neither drops to zero nor grows during the second wait; it is held where the
    // restart found it.
    for (int i = 0; i < 10; ++i) {
        model.setBurningTurn(false, false, false, false);
    }
    EXPECT_EQ(model.m_wheelie_angle, angle);
}

TEST_F(BikeModelWheelieTest, AJumpLiftsAtTheJumpSpeedAndHoldsUntilItEnds)
{
    clBikeModel model(1, 1, false, false, 1, false, false);
    model.setBurningTurn(true, false, true, false);
    EXPECT_TRUE((model.getRiderFlags() & (1u << RIDER_JUMP_START)) != 0);
    // A jump lifts on the starting call, without the 11 frame wait this type has for a wheelie.
    EXPECT_FLOAT_EQ(model.m_wheelie_angle, DEF_JUMP_UP_SPEED);
    // Far more calls than a wheelie needs to land, none of them asking for the end, so only
    // holding can keep the pose running.
    for (int i = 0; i < 400; ++i) {
        model.setBurningTurn(false, false, true, false);
    }
    EXPECT_TRUE(model.getBurningTurn());
    model.setBurningTurn(false, true, true, false);
    EXPECT_TRUE((model.getRiderFlags() & (1u << RIDER_JUMP_END)) != 0);
    clBikeModel dash(1, 1, false, false, 1, false, false);
    // With the fourth argument also true, the same jump request gives the rider the wheelie action
    // instead of the jump start.
    dash.setBurningTurn(true, false, true, true);
    EXPECT_TRUE((dash.getRiderFlags() & (1u << RIDER_WHEELIE)) != 0);
}

}  // namespace
