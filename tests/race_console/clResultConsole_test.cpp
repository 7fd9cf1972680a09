/*
 * Runs the result console update by update and checks when its two stages end, what the win count
 * shows and when its voice sounds. The position stage begins with setStart and the bonus stage
 * with setStartBonus, each with its own finish question. The time-up state reaches the console
 * through the shared work space, not through an argument.
 */
#include "race_console/clResultConsole.h"

#include <gtest/gtest.h>

#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

class ResultConsoleTest : public testing::Test {
protected:
    void SetUp() override { WriteRaceConsoleAnimations(m_dir.path()); }
    TempWorkDir m_dir;
    clWorkSpace m_work;
    FakeSoundService m_sound;
};

TEST_F(ResultConsoleTest, ThePositionEndsOneHundredUpdatesAfterItsAnimation)
{
    clResultConsole result(GAME_MODE_SINGLE, 2, 0);
    result.setStart();
    int updates = 0;
    // The limit ends the loop if the stage never finishes, and the range check below then fails.
    while (!result.isFinish() && updates < 1000) {
        result.update();
        ++updates;
    }
    // 199 frames of the clip, then 100 held.
    EXPECT_GE(updates, 299);
    EXPECT_LE(updates, 302);
    result.setStartBonus();
    EXPECT_FALSE(result.isFinish());
    // A single race has no bonus to play, so that stage is over at once and silent.
    EXPECT_TRUE(result.isFinishBonus());
    EXPECT_TRUE(m_sound.oneshots.empty());
}

TEST_F(ResultConsoleTest, AWonBattleShowsItsWinsWithTheirVoice)
{
    struct stCase {
        int wins;
        bool timeUp;
        int clipStart, tens, units, voice;
    };
    // One win starts the clip at 401 and 25 wins at 1. A voice of 0 means that none is expected,
    // as after a time-up.
    const stCase cases[] = {{1, false, 401, 0, 1, 208}, {25, false, 1, 2, 5, 209}, {1, true, 401, 0, 1, 0}};
    for (const stCase& c : cases) {
        m_work.setTimeUp(c.timeUp);
        m_sound.oneshots.clear();
        clResultConsole result(GAME_MODE_BATTLE, 0, c.wins);
        result.setStart();
        result.setStartBonus();
        EXPECT_FALSE(result.isFinishBonus());
        // Both digits count from image 68: 25 wins put 70 in place of image 68 and 73 in place of
        // image 71.
        EXPECT_EQ(result.getWinCount().getAnime().getImageReplace(68), 68 + c.tens) << c.wins;
        EXPECT_EQ(result.getWinCount().getAnime().getImageReplace(71), 68 + c.units) << c.wins;
        for (int update = 1; update <= 20; ++update) {
            result.update();
            if (update == 1) {
                EXPECT_EQ(result.getWinCount().getAnime().getFrame(), c.clipStart + 1) << c.wins;
            }
            // The voice must sound on the twentieth update exactly, neither earlier nor twice by
            // then.
            EXPECT_EQ(m_sound.oneshots.size(), update == 20 && c.voice != 0 ? 1u : 0u) << c.wins << " " << update;
        }
        if (c.voice != 0) {
            EXPECT_EQ(m_sound.oneshots[0], c.voice);
        }
        int updates = 0;
        while (!result.isFinishBonus() && updates < 1000) {
            result.update();
            ++updates;
        }
        EXPECT_TRUE(result.isFinishBonus());
    }
}

}  // namespace
