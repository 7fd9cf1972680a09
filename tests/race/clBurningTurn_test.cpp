/*
 * Checks the burning turn, in which leaning at speed scores points and coming upright spends them
 * on a boost. Most tests write the state block through getBtData, feed frames to
 * setBurningTurnState and read the same block back. Its judge value tells whether the turn is
 * idle, charging or under a penalty. A boost takes its level from the points, then its dash value
 * runs down frame by frame. The helpers start a turn already charging and count the released
 * frames until it fires.
 */
#include "race/clBurningTurn.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using brn::btData;
using brn::clBurningTurn;

constexpr float FAST = 150.0f;
constexpr float DEEP = 30.0f;  // in band 3 of the built-in bands 15, 20, 25, 32
constexpr float UPRIGHT = 0.0f;

// A burning turn with the built-in bands and `point` points, charging.
clBurningTurn Charged(int point)
{
    clBurningTurn bt;
    bt.getBtData().point = point;
    // A new turn is idle, and its first leaning frame would only start the charge; setting the
    // state here lets the very next frame score.
    bt.getBtData().judge = brn::BURNING_JUDGE_CHARGE;
    return bt;
}

// Runs released frames until the boost fires; the frame it fired on, or 0.
int FramesToFire(clBurningTurn& bt, float speed, int limit = 100)
{
    // Frames count from 1, which leaves 0 free to mean that nothing fired within the limit.
    for (int frame = 1; frame <= limit; ++frame) {
        bt.setBurningTurnState(UPRIGHT, 0.0f, 0.0f, speed, false);
        if (bt.getBtData().fired != 0) {
            return frame;
        }
    }
    return 0;
}

// Restores a tuning global at the end of a test.
class ScopedGlobal {
public:
    // The old value is saved in the initialiser list, before the body overwrites the global.
    ScopedGlobal(int& global, int value) : m_global(global), m_saved(global) { global = value; }
    ~ScopedGlobal() { m_global = m_saved; }
    // A copy would write the saved value back a second time, so copying is ruled out.
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    int& m_global;
    int m_saved;
};

}  // namespace

TEST(BurningTurnTest, TheStateBlockKeepsItsLayout)
{
    EXPECT_EQ(sizeof(btData), 108u);
    EXPECT_EQ(offsetof(btData, levelState), 4u);
    EXPECT_EQ(offsetof(btData, pointDown), 8u);
    EXPECT_EQ(offsetof(btData, levelMax), 12u);
    EXPECT_EQ(offsetof(btData, tpoint), 36u);
    // Offset 36 plus three four-byte thresholds gives 48. Adding or widening a field moves those
    // after it and fails here.
    EXPECT_EQ(offsetof(btData, pointMax), 48u);
    EXPECT_EQ(offsetof(btData, angleMin), 72u);
    EXPECT_EQ(offsetof(btData, hitDown), 104u);
}

TEST(BurningTurnTest, ConstructionGivesTheBuiltInValues)
{
    const clBurningTurn bt;
    const btData& d = bt.getBtData();
    EXPECT_EQ(d.useFlag, 1);
    EXPECT_EQ(d.enabled, 1);
    EXPECT_EQ(d.pointDown, 1);
    EXPECT_EQ(d.levelMax, 3);
    EXPECT_EQ(d.judge, brn::BURNING_JUDGE_IDLE);
    EXPECT_EQ(d.tpoint[0], 100);
    EXPECT_EQ(d.tpoint[2], 250);
    EXPECT_EQ(d.pointMax, 700.0f);
    EXPECT_EQ(d.strength, 1.0f);
    EXPECT_EQ(d.cameraZoom, 1.0f);
    EXPECT_EQ(d.speedFactor, 1.0f);
    EXPECT_EQ(d.angleMin, 15.0f);
    EXPECT_EQ(d.angleMax[2], 32.0f);
    EXPECT_EQ(d.speed[1], 60.0f);
    EXPECT_EQ(d.timeDown, 5.5f);
    EXPECT_EQ(d.hitDown, 20.0f);
    // The same 25 decides the frame on which a released turn fires in the tests below.
    EXPECT_EQ(clBurningTurn::getBurningturnWaitCount(), 25);
}

TEST(BurningTurnTest, ALeanScoresOnePointAndItsBandsBonus)
{
    struct stCase {
        float lean;
        int band;
        int points;
    };
    // Bands from 15 (inclusive) up to 20, 25 and 32; beyond, no bonus.
    const stCase cases[] = {{15.0f, 1, 2}, {19.9f, 1, 2}, {20.0f, 2, 3}, {24.0f, 2, 3},
                            {25.0f, 3, 4}, {31.9f, 3, 4}, {32.0f, 4, 1}, {80.0f, 4, 1}};
    for (const stCase& c : cases) {
        // Starting at 50 keeps the result clear of zero and of the maximum, so the difference is
        // the plain score. A lean of 24 lies in band 2 and gives 1 + 2 points, making 53.
        clBurningTurn bt = Charged(50);
        bt.setBurningTurnState(c.lean, 0.0f, 0.0f, FAST, false);
        EXPECT_EQ(bt.getBtData().leanBand, c.band) << c.lean;
        EXPECT_EQ(bt.getBtData().point, 50 + c.points) << c.lean;
    }
}

TEST(BurningTurnTest, PointsStayWithinZeroAndTheTruncatedMaximum)
{
    clBurningTurn bt;
    bt.setLevel(3, 700);
    // Points are whole numbers and the maximum is a float, so 130.9 allows 130 and not 131. It is
    // set after setLevel, which is given a maximum of its own.
    bt.getBtData().pointMax = 130.9f;
    bt.setBurningTurnState(DEEP, 0.0f, 0.0f, FAST, false);  // starts charging
    for (int frame = 0; frame < 100; ++frame) {
        bt.setBurningTurnState(DEEP, 0.0f, 0.0f, FAST, false);
        ASSERT_LE(bt.getBtData().point, 130) << frame;
    }
    EXPECT_EQ(bt.getBtData().point, 130);
    // Slow and leaning, the points drain to 0 and stay there.
    bt.getBtData().pointDown = 7;
    // Seven does not divide 130: 18 losses leave 4 points, so the nineteenth has to be cut off at
    // 0 instead of giving -3.
    for (int frame = 0; frame < 30; ++frame) {
        bt.setBurningTurnState(DEEP, 0.0f, 0.0f, 100.0f, false);
        ASSERT_GE(bt.getBtData().point, 0) << frame;
    }
    EXPECT_EQ(bt.getBtData().point, 0);
}

TEST(BurningTurnTest, PointsScoreFromTheStartSpeedButFiringNeedsMore)
{
    struct stCase {
        float speed;
        int point;
        bool scores;
        bool fires;
    };
    // Scoring includes 120.0 while firing needs a speed above it. The points have a strict limit
    // too: 100 do not fire, 101 do.
    const stCase cases[] = {{119.9f, 200, false, false},
                            {120.0f, 200, true, false},
                            {120.1f, 200, true, true},
                            {150.0f, 100, true, false},
                            {150.0f, 101, true, true}};
    for (const stCase& c : cases) {
        clBurningTurn bt = Charged(c.point);
        // Without this the frame below the start speed would lose points, and the case could not
        // show a score of plain zero.
        bt.getBtData().pointDown = 0;
        bt.setBurningTurnState(DEEP, 0.0f, 0.0f, c.speed, false);
        EXPECT_EQ(bt.getBtData().point > c.point, c.scores) << c.speed << ' ' << c.point;
        // Released at racing speed each frame scores 1 point: start so that the firing
        // frame, the 25th, sees the point count under test.
        bt.getBtData().point = c.point - (c.speed >= 120.0f ? 25 : 0);
        // For 101 points at 150 the count starts at 76 and reaches 101 on the 25th frame. The
        // limit of 25 stops a later frame from firing with more points than the case intends.
        EXPECT_EQ(FramesToFire(bt, c.speed, 25) != 0, c.fires) << c.speed << ' ' << c.point;
    }
}

TEST(BurningTurnTest, TheBoostFiresWhenBothWaitsAreOver)
{
    struct stCase {
        int dashWait;
        int frame;
    };
    // The two waits overlap instead of adding up. A dash wait of 0 or 1 changes nothing, and 3
    // delays the boost by two frames, from 25 to 27.
    for (const stCase& c : {stCase{0, 25}, stCase{1, 25}, stCase{3, 27}}) {
        ScopedGlobal wait(DEF_BT_DASH_WAIT, c.dashWait);
        clBurningTurn bt = Charged(300);
        bt.setBurningTurnState(DEEP, 0.0f, 0.0f, FAST, false);
        EXPECT_EQ(FramesToFire(bt, FAST), c.frame) << c.dashWait;
        const btData& d = bt.getBtData();
        EXPECT_EQ(d.judge, brn::BURNING_JUDGE_IDLE) << c.dashWait;
        // Firing empties the points completely, even though level 3 costs 250 and the turn held
        // more than 300.
        EXPECT_EQ(d.point, 0) << c.dashWait;
        EXPECT_EQ(d.leanBand, 0) << c.dashWait;
        EXPECT_EQ(d.levelState, brn::BURNING_LEVEL_3) << c.dashWait;
    }
}

TEST(BurningTurnTest, TheHighestAffordableLevelUpToTheMaximumFires)
{
    struct stCase {
        int levelMax;
        int point;
        int level;
        float cameraZoom;
        float strength;
        float dash;
        float targetSpeed;
    };
    // Built-in levels cost 100, 180 and 250 points for 50, 60 and 70 km/h.
    const stCase cases[] = {{3, 120, 1, 6.0f, 2.0f, 100.0f, 50.0f}, {3, 200, 2, 7.0f, 3.0f, 180.0f, 60.0f},
                            {3, 260, 3, 9.0f, 4.0f, 250.0f, 70.0f}, {2, 260, 2, 7.0f, 3.0f, 180.0f, 60.0f},
                            {1, 260, 1, 6.0f, 2.0f, 100.0f, 50.0f}, {0, 260, 0, 1.0f, 1.0f, 0.0f, 0.0f},
                            {4, 260, 0, 1.0f, 1.0f, 0.0f, 0.0f},    {3, 99, 0, 1.0f, 1.0f, 0.0f, 0.0f}};
    // A maximum of 2 holds 260 points down to level 2, and 99 points miss level 1 by one. A
    // maximum of 0 or 4 gives no boost at all, however many points there are. When a level fires,
    // its cost also becomes the starting dash.
    for (const stCase& c : cases) {
        clBurningTurn bt;
        bt.setLevel(c.levelMax, 700);
        bt.getBtData().point = c.point;
        EXPECT_EQ(bt.set_Accelerate(), c.level > 0) << c.levelMax << ' ' << c.point;
        const btData& d = bt.getBtData();
        EXPECT_EQ(d.levelState, c.level) << c.levelMax << ' ' << c.point;
        EXPECT_EQ(d.cameraZoom, c.cameraZoom) << c.levelMax << ' ' << c.point;
        EXPECT_EQ(d.strength, c.strength) << c.levelMax << ' ' << c.point;
        EXPECT_EQ(d.dash, c.dash) << c.levelMax << ' ' << c.point;
        EXPECT_EQ(d.targetSpeed, c.targetSpeed) << c.levelMax << ' ' << c.point;
    }
}

TEST(BurningTurnTest, TheBoostRunsDownAndStopsUnderTheStopSpeed)
{
    clBurningTurn bt;
    bt.getBtData().point = 200;
    // 200 points buy level 2, so the dash starts at 180 and one frame at 5.5 leaves 174.5.
    ASSERT_TRUE(bt.set_Accelerate());
    bt.setBurningTurnState(UPRIGHT, 0.0f, 0.0f, 119.0f, false);
    EXPECT_EQ(bt.getBtData().dash, 180.0f - 5.5f);
    // 119.0 still keeps the boost alive; anything less ends it at once and clears strength, target
    // speed and level with it.
    bt.setBurningTurnState(UPRIGHT, 0.0f, 0.0f, 118.99f, false);
    const btData& d = bt.getBtData();
    EXPECT_EQ(d.dash, 0.0f);
    EXPECT_EQ(d.strength, 1.0f);
    EXPECT_EQ(d.targetSpeed, 0.0f);
    EXPECT_EQ(d.levelState, brn::BURNING_LEVEL_NONE);
}

TEST(BurningTurnTest, InTheAirOnlyTheBoostRunsDown)
{
    clBurningTurn bt = Charged(150);
    bt.getBtData().dash = 50.0f;
    bt.getBtData().fireWait = 3;
    // The last argument says the bike is in the air. The lean is deep enough to score, yet points,
    // wait and judge stay frozen while the dash falls from 50 to 44.5.
    bt.setBurningTurnState(DEEP, 0.0f, 0.0f, FAST, true);
    const btData& d = bt.getBtData();
    EXPECT_EQ(d.dash, 44.5f);
    EXPECT_EQ(d.point, 150);
    EXPECT_EQ(d.fireWait, 3);
    EXPECT_EQ(d.judge, brn::BURNING_JUDGE_CHARGE);
}

TEST(BurningTurnTest, AWallHitCostsPointsAndKeepsChargingWhileLevelOneIsPaid)
{
    struct stCase {
        int point;
        int left;
        brn::enBurningJudge judge;
    };
    const stCase cases[] = {
        {150, 130, brn::BURNING_JUDGE_CHARGE}, {110, 90, brn::BURNING_JUDGE_IDLE}, {10, 0, brn::BURNING_JUDGE_IDLE}};
    for (const stCase& c : cases) {
        clBurningTurn bt = Charged(c.point);
        bt.getBtData().fireWait = 9;
        // A hit takes 20 points, never going below 0. From 150 the 130 left still pay the 100 of
        // level 1, so charging goes on; from 110 the 90 left do not. The firing wait is cleared
        // either way.
        bt.setWallHit_StateInit();
        EXPECT_EQ(bt.getBtData().point, c.left) << c.point;
        EXPECT_EQ(bt.getBtData().judge, c.judge) << c.point;
        EXPECT_EQ(bt.getBtData().fireWait, 0) << c.point;
    }
}

TEST(BurningTurnTest, TheOverLeanPenaltyHoldsAHundredFrames)
{
    clBurningTurn bt;
    bt.getBtData().judge = brn::BURNING_JUDGE_PENALTY;
    // After 99 frames the penalty must still hold the speed factor at 0.7; the hundredth call
    // below restores 1.0 and returns to idle.
    for (int frame = 1; frame <= 99; ++frame) {
        bt.setBurningTurnState(DEEP, 0.0f, 0.0f, FAST, false);
    }
    EXPECT_TRUE(bt.check_AngleLevelMaxOver());
    EXPECT_EQ(bt.getBtData().speedFactor, 0.7f);
    bt.setBurningTurnState(DEEP, 0.0f, 0.0f, FAST, false);
    EXPECT_EQ(bt.getBtData().speedFactor, 1.0f);
    EXPECT_EQ(bt.getBtData().judge, brn::BURNING_JUDGE_IDLE);
    EXPECT_FALSE(bt.check_AngleLevelMaxOver());
}

TEST(BurningTurnTest, TheNextUprightIdleFrameResetsTheZoomAndLevel)
{
    clBurningTurn bt = Charged(200);
    bt.setBurningTurnState(DEEP, 0.0f, 0.0f, FAST, false);
    ASSERT_NE(FramesToFire(bt, FAST), 0);
    // The deep frame brings 200 points to 204 and released frames add one each, which stays below
    // the 250 of level 3. Level 2 fires, with its zoom of 7.0.
    EXPECT_EQ(bt.getBtData().cameraZoom, 7.0f);
    bt.setBurningTurnState(UPRIGHT, 0.0f, 0.0f, FAST, false);
    EXPECT_EQ(bt.getBtData().cameraZoom, 1.0f);
    EXPECT_EQ(bt.getBtData().levelState, brn::BURNING_LEVEL_NONE);
    EXPECT_GT(bt.getBtData().dash, 0.0f);  // the boost itself runs on
}

TEST(BurningTurnTest, PushAndPopSaveTheLiveBlock)
{
    clBurningTurn bt = Charged(123);
    bt.push();
    // Wipes the live block, so the 123 points seen after pop can only come from the saved one.
    bt.clear(0);
    EXPECT_EQ(bt.getBtData().point, 0);
    bt.pop();
    EXPECT_EQ(bt.getBtData().point, 123);
    EXPECT_TRUE(bt.getUseBurningturn(FAST));
    // The start speed itself is not enough here, just as it is not enough for firing.
    EXPECT_FALSE(bt.getUseBurningturn(120.0f));
    EXPECT_TRUE(bt.check_FireFlg(0.0f, FAST));
}
