#include "tools/clRatioSweep.h"

#include <gtest/gtest.h>

#include "tests/support/tools/FileText.h"
#include "tools/clRivalPace.h"

// Each lap is logged with the ratio it was ridden at, then the ratio grows.
TEST(RatioSweep, EachLapIsLoggedWithTheRatioItRodeAt)
{
    clRatioSweep sweep(1.0f, 0.05f);
    EXPECT_TRUE(sweep.isApplied());
    sweep.lapDone(1, 61.25f);
    sweep.lapDone(2, 60.5f);
    const std::vector<std::string> lines = TextLines(sweep.getLog());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "LAP : 1 RATIO : 1 TIME : 61.25");
    EXPECT_EQ(lines[1], "LAP : 2 RATIO : 1.05 TIME : 60.5");
    EXPECT_FLOAT_EQ(sweep.getRatio(), 1.1f);
}

// A ratio of 0 is not applied: a sweep from 0 applies from the second lap on.
TEST(RatioSweep, ARatioOfZeroAppliesFromTheSecondLap)
{
    clRatioSweep sweep(0.0f, 0.5f);
    EXPECT_FALSE(sweep.isApplied());
    sweep.lapDone(1, 10.0f);
    EXPECT_TRUE(sweep.isApplied());
    EXPECT_EQ(sweep.getRatio(), 0.5f);
    EXPECT_EQ(TextLines(sweep.getLog())[0], "LAP : 1 RATIO : 0 TIME : 10");
}

// Slowed, the rivals step every 31st frame; frozen, never, slowed or not.
TEST(RivalPace, SlowStepsEveryThirtyFirstFrameAndFreezeWins)
{
    clRivalPace pace;
    EXPECT_TRUE(pace.step());
    pace.toggleSlow();
    std::vector<int> steps;
    for (int frame = 1; frame <= 93; ++frame) {
        if (pace.step()) {
            steps.push_back(frame);
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{31, 62, 93}));
    pace.toggleFreeze();
    for (int frame = 1; frame <= 40; ++frame) {
        EXPECT_FALSE(pace.step()) << frame;
    }
    pace.toggleSlow();
    EXPECT_FALSE(pace.step());
    pace.toggleFreeze();
    EXPECT_TRUE(pace.step());
}
