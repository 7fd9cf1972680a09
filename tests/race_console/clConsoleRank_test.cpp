/*
 * Steps the rank element frame by frame and recognises what it plays by the frame its animation
 * jumps to. A test puts a zero-based rank into the shared work space, sets the element's started
 * flag and calls NextRow. Those calls advance the element, so their order matters: the opening
 * row, the steady one, then the row for a change of place.
 */
#include "race_console/clConsoleRank.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/sprite/clSpriteAnime.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// The first frame of each rank row, by its entry of the rank's rows.
constexpr int RowStart[] = {1, 61, 31, 121, 151, 221, 251, 301, 341};

class RankTest : public testing::Test {
protected:
    void SetUp() override { WriteRaceConsoleAnimations(m_dir.path()); }

    // Updates until the rank animation jumps to another row; returns that row's entry.
    static int NextRow(clConsoleRank& rank)
    {
        // A difference of zero or one frame is ordinary playback, anything else a jump. A jump to
        // an unlisted frame gives -1 and 200 updates without one give -2, so neither passes for a
        // row.
        for (int i = 0; i < 200; ++i) {
            const int before = rank.getRankAnime().getFrame();
            rank.update();
            const int now = rank.getRankAnime().getFrame();
            if (now == before || now == before + 1) {
                continue;  // running or holding its last frame
            }
            for (int row = 0; row < 9; ++row) {
                if (now == RowStart[row] || now == RowStart[row] + 1) {
                    return row;
                }
            }
            return -1;
        }
        return -2;
    }

    // The riders count the animation shows (the entry of part 1085 less its base).
    static int Riders(const clConsoleRank& rank)
    {
        // The replacement is held negated. Entries from 43 and entries from 53 form two runs that
        // both start at one rider, so 50 and 60 each mean 8.
        const int entry = -rank.getMaxAnime().getImageReplace(1085);
        return entry - (entry >= 53 ? 53 : 43) + 1;
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
};

TEST_F(RankTest, ChangesOfPlacePlayTheirRowsThenTheSteadyOnes)
{
    struct stCase {
        int from, to;
        int change, steady;
    };
    // Place 0 has its own rows: 5 on reaching it, then 8, and 6 on leaving it. Other moves play 3
    // for a gain (4 to 2) or 4 for a loss (2 to 5), then settle on 1.
    const stCase cases[] = {{1, 0, 5, 8}, {0, 2, 6, 1}, {4, 2, 3, 1}, {2, 5, 4, 1}};
    for (const stCase& c : cases) {
        m_work.setRank(c.from);
        clConsoleRank rank(BIKE_NAKED, nullptr);
        rank.m_started = true;
        EXPECT_EQ(NextRow(rank), c.from == 0 ? 7 : 0) << c.from;
        EXPECT_EQ(NextRow(rank), c.from == 0 ? 8 : 1) << c.from;
        m_work.setRank(c.to);
        EXPECT_EQ(NextRow(rank), c.change) << c.from << " to " << c.to;
        EXPECT_EQ(NextRow(rank), c.steady) << c.from << " to " << c.to;
        EXPECT_EQ(rank.getShownRank(), c.to);
    }
}

TEST_F(RankTest, TheRidersCountIsEightThenNineFromTheNextChangeAfterAGuestJoins)
{
    m_work.setRank(3);
    clConsoleRank rank(BIKE_NAKED, nullptr);
    rank.m_started = true;
    NextRow(rank);
    NextRow(rank);
    EXPECT_EQ(Riders(rank), 8);
    rank.setGuestIncursion();
    m_work.setRank(2);
    NextRow(rank);
    // The change row still carries the old count; the ninth rider appears with the steady row that
    // follows.
    EXPECT_EQ(Riders(rank), 8);
    NextRow(rank);
    EXPECT_EQ(Riders(rank), 9);
}

TEST_F(RankTest, TheRidersCountFollowsTheMode)
{
    struct stCase {
        emGameModeID mode;
        int loops;
        int riders;
    };
    for (const stCase c : {stCase{GAME_MODE_SINGLE, 0, 8}, stCase{GAME_MODE_SINGLE, 1, 6}, stCase{GAME_MODE_BATTLE, 0, 4}}) {
        m_work.setGameMode(c.mode);
        m_work.setSingleLoop(c.loops);
        m_work.setRank(1);
        clConsoleRank rank(BIKE_NAKED, nullptr);
        rank.m_started = true;
        rank.update();
        EXPECT_EQ(Riders(rank), c.riders) << c.mode << " " << c.loops;
    }
}

TEST_F(RankTest, TheGoalFreezesTheRank)
{
    m_work.setRank(1);
    clConsoleRank rank(BIKE_NAKED, nullptr);
    rank.m_started = true;
    NextRow(rank);
    rank.m_goal = true;
    EXPECT_EQ(NextRow(rank), 2);
    m_work.setRank(0);
    // Long enough for the new place to show if the goal did not hold the old one.
    for (int i = 0; i < 40; ++i) {
        rank.update();
    }
    EXPECT_EQ(rank.getShownRank(), 1);
}

}  // namespace
