/*
 * Steps the start prompt through its states by setting the lean, points and fire inputs before
 * each update, and checks the boost level, the animation pair played and the marker positions.
 * Show brings a prompt from idle to shown, and Fire takes it on through the fire wait and the
 * boost back to idle, so Fire is called on a prompt that Show has prepared. The marker formula is
 * tested separately, as a static function that needs no fixture.
 */
#include "race_console/clConsoleBurningTurnStart.h"

#include <gtest/gtest.h>

#include "common/sprite/clSpriteAnime.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

using tPrompt = clConsoleBurningTurnStart;

class BurningTurnStartTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteRaceConsoleAnimations(m_dir.path());
        // Two levels, at 500 and 800 points; the 900 points that Show sets are therefore level 2.
        m_record.boost(2, 500, 800);
    }

    // Leans past the start angle with the burning turn usable until the markers are shown.
    static void Show(tPrompt& prompt)
    {
        prompt.m_param.useBurningTurn = true;
        prompt.m_param.steer = -0.7f;
        prompt.m_param.burningTurnPoint = 900;
        // The limit keeps a prompt that never reaches state 2 from looping for ever. Nothing is
        // reported here, so the caller has to check the state.
        for (int i = 0; i < 30 && prompt.getState() != 2; ++i) {
            prompt.update();
        }
    }

    // Releases the lean into the fire wait and fires `level`; runs until idle again and
    // returns the boost level whose pair played.
    static int Fire(tPrompt& prompt, int level)
    {
        // The wait must be seen by an update of its own before the boost fires. The start flag is
        // then held for a single update.
        prompt.m_param.burningTurnFireWait = 5;
        prompt.update();
        prompt.m_param.burningTurnLevel = level;
        prompt.m_param.burningTurnStart = true;
        prompt.update();
        prompt.m_param.burningTurnStart = false;
        prompt.m_param.burningTurnFireWait = 0;
        int played[2] = {-1, -1};
        for (int i = 0; i < 200 && prompt.getState() != 0; ++i) {
            prompt.update();
            // All three pairs are searched after every update, while the animation is still
            // playing, because the prompt is idle again by the end of the loop.
            for (int l = 1; l <= 3; ++l) {
                for (int which = 0; which < 2; ++which) {
                    if (prompt.getLevelAnime(l, which).getMode() == ANM_ONCE) {
                        played[which] = l;
                    }
                }
            }
        }
        // Two values of -1 would be equal as well; a boost that played nothing is caught by the
        // caller's comparison with the expected level.
        EXPECT_EQ(played[0], played[1]);
        return played[0];
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    clCarStatusBuilder m_record;
};

TEST(BurningTurnStartMarkers, MarkersSpreadWithTheLeanAndCloseInOnTheCentreAsTheFireWaitRuns)
{
    struct stCase {
        float leanRate, fireRate, jitter, left, right;
    };
    // Full lean leaves the markers 20 either side of 680, and each unit less adds 380: a rate of
    // -0.5 gives 660 - 570 = 90. Jitter shifts both the same way, and the fire rate then closes
    // the gap to 680: 660 + 2 = 662, and halfway from there is 671.
    const stCase cases[] = {{1, 0, 0, 660, 700},     {1, 0, -4, 656, 696},  {1, 0, 3.99f, 663.99f, 703.99f},
                            {1, 1, 3.99f, 680, 680}, {0, 0, 0, 280, 1080},  {0, 1, -4, 680, 680},
                            {-0.5f, 0, 0, 90, 1270}, {1, 0.5f, 2, 671, 691}};
    for (const stCase& c : cases) {
        EXPECT_FLOAT_EQ(tPrompt::markerX(false, c.leanRate, c.fireRate, c.jitter), c.left) << c.leanRate;
        EXPECT_FLOAT_EQ(tPrompt::markerX(true, c.leanRate, c.fireRate, c.jitter), c.right) << c.leanRate;
    }
    EXPECT_EQ(tPrompt::PosMaxLeft, 280.0f);
    EXPECT_EQ(tPrompt::PosMaxRight, 1080.0f);
}

TEST_F(BurningTurnStartTest, TheTopLevelOfATwoLevelBikePlaysTheLevelThreePair)
{
    struct stCase {
        int fired;
        int played;
    };
    // Firing level 2, the highest of this bike, plays pair 3, while level 1 keeps its own pair.
    for (const stCase& c : {stCase{2, 3}, stCase{1, 1}}) {
        tPrompt prompt(BIKE_NAKED, nullptr, m_record.get());
        Show(prompt);
        ASSERT_EQ(prompt.getState(), 2);
        EXPECT_EQ(prompt.getLevel(), 2);
        EXPECT_EQ(Fire(prompt, c.fired), c.played) << c.fired;
        EXPECT_EQ(prompt.getFireLevel(), -1);
        EXPECT_EQ(prompt.getFireRate(), 0.0f);
    }
    EXPECT_EQ(tPrompt::StartAnimeID[2][0], 10);
    EXPECT_EQ(tPrompt::StartAnimeID[2][1], 11);
    EXPECT_EQ(tPrompt::StartAnimeID[0][0], 6);
}

TEST_F(BurningTurnStartTest, WithoutAUsableBurningTurnItFallsBackToIdleAfterTheWaitAndTen)
{
    tPrompt prompt(BIKE_NAKED, nullptr, m_record.get());
    Show(prompt);
    prompt.m_param.useBurningTurn = false;
    // A wait of 30 and ten more make 40 updates during which the prompt stays up; the 41st returns
    // it to idle.
    prompt.m_param.burningTurnWaitCount = 30;
    for (int i = 0; i < 40; ++i) {
        prompt.update();
    }
    EXPECT_EQ(prompt.getState(), 2);
    EXPECT_EQ(prompt.getLevel(), 2);
    prompt.update();
    EXPECT_EQ(prompt.getState(), 0);
    EXPECT_EQ(prompt.getLevel(), 2);
    EXPECT_EQ(prompt.getAlpha(), 1.0f);
}

TEST_F(BurningTurnStartTest, ALeanDeeperThanFullDrivesTheMarkersOutwardOnlyWhileShown)
{
    tPrompt prompt(BIKE_NAKED, nullptr, m_record.get());
    // This prompt enters the fire wait straight from idle without having been shown, so the deep
    // lean must leave its rate at 0.
    prompt.m_param.steer = 1.5f;
    prompt.m_param.burningTurnFireWait = 3;
    prompt.update();
    EXPECT_EQ(prompt.getState(), 3);
    EXPECT_EQ(prompt.getLeanRate(), 0.0f);
    tPrompt shown(BIKE_NAKED, nullptr, m_record.get());
    Show(shown);
    shown.m_param.steer = 1.5f;
    shown.update();
    // A negative rate puts the markers beyond their normal outer places of 280 and 1080.
    EXPECT_LT(shown.getLeanRate(), 0.0f);
}

}  // namespace
