// The catch-up boost of a linked battle's player against the leader.
#include "seq/race/clBattleBoost.h"

#include <gtest/gtest.h>

#include "seq/race/clNetworkMatrix.h"

namespace {

// Every course's rubber row: the band distances and the two targets.
constexpr float ROW[8] = {100.0f, 400.0f, 1000.0f, 1200.0f, 1700.0f, 1850.0f, 0.25f, 0.31f};
// The three distances pick the band through ROW: 1000 lands in the middle band, 2000 lies beyond
// the largest distance (1850) and 200 lies between the first two (100 and 400).
constexpr float MIDDLE = 1000.0f;
constexpr float FAR = 2000.0f;
constexpr float NEAR = 200.0f;

}  // namespace

TEST(BattleBoost, APlayerLosingSixtyKmhInTheMiddleBandReachesTheTargetAfterThreeHundredFrames)
{
    clBattleBoost boost;
    boost.update(false, MIDDLE, 100.0f, 160.0f, ROW);
    // The step is the middle target 0.25 times the 60 km/h lost, over 600 * 30: 15 / 18000, about
    // 0.00083 a frame, so 300 frames make 0.25.
    EXPECT_FLOAT_EQ(boost.getStep(), 0.25f * 60.0f / (600.0f * 30.0f));
    EXPECT_EQ(boost.getBand(), clBattleBoost::BAND_MIDDLE);
    // Counts from 2 because the update above was frame 1; after 299 steps the boost is about
    // 0.2492, still short.
    for (int frame = 2; frame <= 299; ++frame) {
        boost.update(false, MIDDLE, 100.0f, 160.0f, ROW);
    }
    EXPECT_LT(boost.getBoost(), 0.25f);
    boost.update(false, MIDDLE, 100.0f, 160.0f, ROW);
    // One call past the 300th absorbs rounding in the sum, and shows the boost stops at the target
    // instead of adding another step.
    boost.update(false, MIDDLE, 100.0f, 160.0f, ROW);
    EXPECT_FLOAT_EQ(boost.getBoost(), 0.25f);
    EXPECT_NEAR(boost.getBoost(), 0.25f, 1e-6f);
}

TEST(BattleBoost, AtEqualSpeedTheStepIsTheMinimumAndTheFarBandRisesTowardsItsOwnTarget)
{
    clBattleBoost boost;
    boost.update(false, MIDDLE, 150.0f, 150.0f, ROW);
    // With no speed lost the formula would give 0 and the boost would never rise, so a floor
    // applies.
    EXPECT_FLOAT_EQ(boost.getStep(), clBattleBoost::STEP_MIN);
    boost.update(false, FAR, 150.0f, 150.0f, ROW);
    EXPECT_EQ(boost.getBand(), clBattleBoost::BAND_FAR);
    for (int frame = 0; frame < 5000; ++frame) {
        boost.update(false, FAR, 150.0f, 150.0f, ROW);
    }
    EXPECT_FLOAT_EQ(boost.getBoost(), 0.31f);
}

TEST(BattleBoost, TheLeadersBoostOnlyDecaysAndANearPlayerLosesItsBoost)
{
    clBattleBoost boost;
    for (int frame = 0; frame < 400; ++frame) {
        boost.update(false, MIDDLE, 100.0f, 160.0f, ROW);
    }
    // 400 frames outlast the 300 that the climb takes, so the decay starts from the full middle
    // target.
    const float raised = boost.getBoost();
    ASSERT_GT(raised, 0.0f);
    boost.update(false, NEAR, 170.0f, 160.0f, ROW);
    EXPECT_EQ(boost.getBand(), clBattleBoost::BAND_NEAR);
    EXPECT_LT(boost.getBoost(), raised);
    float last = boost.getBoost();
    for (int frame = 0; frame < 3000; ++frame) {
        // FAR would raise another player's boost; only the leader flag turns it into decay here.
        boost.update(true, FAR, 100.0f, 100.0f, ROW);
        EXPECT_LE(boost.getBoost(), last);
        last = boost.getBoost();
    }
    EXPECT_FLOAT_EQ(boost.getBoost(), 0.0f);
}

TEST(NetworkMatrix, APostureKeepsItsAxesAndPositionAndGetsItsFourthRowBack)
{
    float m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<float>(i + 1);
    }
    clNetworkMatrix packed;
    packed.setMatrix(m);
    // The inputs 4, 8, 12 and 16, the last of each row, are dropped; getMatrix puts 0, 0, 0 and 1
    // there.
    const float expected[12] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(packed.m[i], expected[i]) << i;
    }
    const clMatrix back = packed.getMatrix();
    const float rebuilt[16] = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(back.m[i], rebuilt[i]) << i;
    }
}
