/*
 * Checks two elements that wait for a flag before they play: the start count, which launches a
 * second picture partway through, and the time-up display, which picks a picture by rank. In both,
 * the flag takes effect at the next update.
 */
#include "race_console/clConsoleStartCount.h"

#include <gtest/gtest.h>

#include "common/sprite/clSpriteAnime.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleTimeup.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

class StartCountTest : public testing::Test {
protected:
    void SetUp() override { WriteRaceConsoleAnimations(m_dir.path()); }
    TempWorkDir m_dir;
    clWorkSpace m_work;
};

TEST_F(StartCountTest, TheFollowingPictureStartsOneHundredTwentyFramesIntoTheCount)
{
    clConsoleStartCount count(BIKE_NAKED, nullptr);
    count.update();
    EXPECT_EQ(count.getState(), 0);
    count.m_started = true;
    // This update only moves the element from waiting to counting; the frames of the count begin
    // with the loop below.
    count.update();
    EXPECT_EQ(count.getState(), 1);
    for (int frame = 1; frame <= clConsoleStartCount::FOLLOW_FRAME; ++frame) {
        // Checked before each update, so the picture must still be idle after 119 counted frames
        // and start with the 120th.
        EXPECT_NE(count.getFollowAnime().getMode(), ANM_ONCE) << frame;
        count.update();
    }
    EXPECT_EQ(count.getFollowAnime().getMode(), ANM_ONCE);
    while (count.getState() == 1) {
        count.update();
    }
    EXPECT_EQ(count.getFollowAnime().getMode(), ANM_HIDE_AT_END);
}

TEST_F(StartCountTest, TheTimeupShowsTheRankPictureOutsideTimeAttack)
{
    struct stCase {
        emGameModeID mode;
        int rank;
        int picture;
    };
    // The picture is 740 plus the zero-based rank, capped at 747, so rank 8 shows the same as rank
    // 7. Time attack ignores the rank and keeps picture 1.
    const stCase cases[] = {{GAME_MODE_SINGLE, 0, 740}, {GAME_MODE_SINGLE, 7, 747}, {GAME_MODE_SINGLE, 8, 747},
                            {GAME_MODE_BATTLE, 2, 742}, {GAME_MODE_TIME_ATTACK, 3, 1}};
    for (const stCase& c : cases) {
        m_work.setGameMode(c.mode);
        m_work.setRank(c.rank);
        clConsoleTimeup timeup(BIKE_NAKED, nullptr);
        timeup.update();
        EXPECT_EQ(timeup.getAnime().getMode(), ANM_HIDE_AT_END);
        timeup.m_timeup = true;
        timeup.update();
        EXPECT_EQ(timeup.getAnime().getImageReplace(clConsoleTimeup::RANK_PART), c.picture) << c.rank;
        EXPECT_EQ(timeup.getAnime().getMode(), ANM_ONCE);
    }
}

}  // namespace
