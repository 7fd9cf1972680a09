/*
 * Checks a bike's turn in two ways: by stepping the scene object by hand, and by running it as a
 * scene under scripted key presses. The first test calls startTurn once, then acceleTurn
 * repeatedly, and reads the yaw and the bike's matrix between the calls. The second finds the
 * running scene in the control's draw list after a frame and keeps the step counter it last saw.
 */
#include "debug/clSeqActionTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/debug/DebugSceneTest.h"

namespace {

constexpr int START = 0x4;
constexpr int SLOW = 0x20;
constexpr int TURN_RESET = 0x80;

using ActionTest = DebugSceneTest;

TEST_F(ActionTest, SixtyStepsTurnTheBikeHalfACircleAboutThePivotLeaningMostHalfWay)
{
    clSeqActionTest test;
    test.startTurn();
    test.acceleTurn();
    EXPECT_EQ(test.getTurnYaw(), 0.0f) << "the first step has no weight";
    float steepest = 0.0f;
    for (int step = 1; step < clSeqActionTest::TURN_STEPS; ++step) {
        test.acceleTurn();
        // Row 0's height is the sine of the lean.
        steepest = std::max(steepest, std::fabs(test.getBikeMatrix()[1]));
    }
    EXPECT_NEAR(test.getTurnYaw(), -180.0f, 1e-3f);
    const float* m = test.getBikeMatrix();
    EXPECT_NEAR(m[12], -5.0f, 1e-3f);
    EXPECT_NEAR(m[13], 0.0f, 1e-3f);
    EXPECT_NEAR(m[14], 2.5f, 1e-3f);
    EXPECT_NEAR(m[1], 0.0f, 1e-3f) << "upright again at the end";
    // The steps pass 90 degrees of turn between two of them: the lean peaks just short of 45.
    EXPECT_GT(steepest, std::sin(0.7f));
    // sin(0.7) is about 0.644 and the sine of 45 degrees about 0.707, so the steepest lean has to
    // fall between the two.
    EXPECT_LT(steepest, std::sin(0.7853982f) + 1e-4f);
    test.acceleTurn();
    EXPECT_NEAR(test.getTurnYaw(), -180.0f, 1e-3f) << "held at the end";
}

TEST_F(ActionTest, ButtonTwoStartsTheTurnOnceSlowMotionQuartersItAndButtonSevenSetsItBack)
{
    struct Case {
        std::vector<stStep> steps;
        float step;  // the turn's step counter at the end
    };
    const Case cases[] = {
        // A step a frame from the first press on; the second press changes nothing.
        {{{START}, {0, 5}, {START}, {0, 5}}, 16.0f},
        {{{SLOW}, {START}, {0, 20}}, 6.0f},
        {{{START}, {0, 10}, {TURN_RESET}, {0, 3}}, -1.0f},
    };
    m_creators.entry[SEQ_ID_RUN] = [](clFiberManager& manager) { seqActionTest(manager); };
    for (const Case& c : cases) {
        float step = -2.0f;
        m_on_frame = [&](int) {
            const clSeqControl* control = clSeqControl::getInstance();
            for (int i = 0; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
                if (const auto* test = dynamic_cast<const clSeqActionTest*>(control->getDrawListEntry(i))) {
                    step = test->getStep();
                }
            }
        };
        int frames = 0;
        for (const stStep& s : c.steps) {
            // The run is given just the script's own length, counting an entry as its `frames`
            // plus one.
            frames += s.frames + 1;
        }
        run(SEQ_ID_RUN, c.steps, frames);
        EXPECT_NEAR(step, c.step, 1.0f) << &c - cases;
    }
    // The callback holds a reference to `step`, which is gone with the loop body, so it has to be
    // cleared before the next run.
    m_on_frame = nullptr;
    run(SEQ_ID_RUN, {{LEAVE}}, 4);
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_DEBUG_ORBISTEN}) << "the race test menu again";
}

}  // namespace
