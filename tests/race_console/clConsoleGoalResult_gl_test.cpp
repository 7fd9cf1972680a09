/*
 * Drives the goal result from the goal flag to its end for the single race, the battle and the
 * time attack. The work space gets its mode, win count or goal time before the result is built,
 * then m_goal is set and update is called until isEnd. Along the way the tests note the update at
 * which a clip, a board state or a voice first appears and compare the distances between them. The
 * voices come from the recording sound service.
 */
#include "race_console/clConsoleGoalResult.h"

#include <gtest/gtest.h>

#include <memory>

#include "race/ranking/clRankingDataManager.h"
#include "race_console/clResultFinish.h"
#include "race_console/clResultTimeAttack.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// The goal result over the HUD's fixtures, the graphic frame (the finish draws through a
// render target), the default rankings and a recording sound service.
class GoalResultTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteRaceConsoleAnimations(m_dir.path());
        MakeSaveArea(m_dir.path().string());
        WriteRankingSheets(m_dir.path().string());
        // Made after the base class has set up the GL context. The ranking manager follows the
        // writing of the ranking sheets.
        m_stack = std::make_unique<GraphicFrameStack>();
        m_rankings = std::make_unique<clRankingDataManager>();
    }
    void TearDown() override
    {
        // Releases the two in the reverse order of their making, while the folder and the work
        // space still exist.
        m_rankings.reset();
        m_stack.reset();
    }

    // Returns the number of updates made. A result that never ends stops at the limit, so a caller
    // has to check isEnd to tell the two apart.
    static int Run(clConsoleGoalResult& result, int limit = 2000)
    {
        int updates = 0;
        while (!result.isEnd() && updates < limit) {
            result.update();
            ++updates;
        }
        return updates;
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    FakeSoundService m_sound;
    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clRankingDataManager> m_rankings;
};

TEST_F(GoalResultTest, TheSingleRaceEndsWithItsFinishAnimation)
{
    clConsoleGoalResult result(BIKE_NAKED, nullptr);
    ASSERT_NE(result.getFinish(), nullptr);
    // Without the goal flag the result must wait, however often it is updated.
    for (int i = 0; i < 10; ++i) {
        result.update();
    }
    EXPECT_FALSE(result.isEnd());
    result.m_goal = true;
    const int updates = Run(result);
    EXPECT_GT(updates, 30);
    EXPECT_TRUE(result.isEnd());
}

TEST_F(GoalResultTest, BattleWinsShowTheirClipDigitsAndVoice)
{
    struct stCase {
        int wins;
        int clipStart;
        int tens, units;
        int voice;
    };
    // Wins are held between 0 and 99 before they are split: -3 shows 0 and 0 like no win, and 150
    // shows 9 and 9. One win has its own clip and voice 208; the other counts use voice 209.
    const stCase cases[] = {{1, 401, 0, 1, 208}, {12, 1, 1, 2, 209}, {-3, 201, 0, 0, 209}, {0, 201, 0, 0, 209},
                            {150, 1, 9, 9, 209}};
    m_work.setGameMode(GAME_MODE_BATTLE);
    m_work.setRank(0);
    m_work.setGoal(true);
    for (const stCase& c : cases) {
        m_work.setBattleWin(c.wins);
        // Drops the voices of the previous case, which would otherwise stay in the list.
        m_sound.oneshots.clear();
        clConsoleGoalResult result(BIKE_NAKED, nullptr);
        result.m_goal = true;
        const stBattleGoal& battle = *result.getBattle();
        int shownAt = -1;
        int voiceAt = -1;
        for (int update = 0; update < 1000 && !result.isEnd(); ++update) {
            // Comparing the size before and after the update tells in which update a sound
            // arrived.
            const size_t sounds = m_sound.oneshots.size();
            result.update();
            // Checked once, at the first update that shows the clip. That update has already
            // advanced it by a frame, so one win reads 402. Both digit parts count from image 68:
            // 12 wins give 69 and 70.
            if (battle.win.isShown() && shownAt < 0) {
                shownAt = update;
                EXPECT_EQ(battle.win.getAnime().getFrame(), c.clipStart + 1) << c.wins;
                EXPECT_EQ(battle.win.getAnime().getImageReplace(68), 68 + c.tens) << c.wins;
                EXPECT_EQ(battle.win.getAnime().getImageReplace(71), 68 + c.units) << c.wins;
            }
            if (m_sound.oneshots.size() > sounds && m_sound.oneshots.back() == c.voice && shownAt >= 0) {
                voiceAt = update;
            }
        }
        EXPECT_TRUE(result.isEnd()) << c.wins;
        EXPECT_EQ(voiceAt - shownAt, 19) << c.wins;  // on the twentieth update of the count
    }
}

TEST_F(GoalResultTest, NoWinVoiceAfterATimeup)
{
    m_work.setGameMode(GAME_MODE_BATTLE);
    m_work.setRank(0);
    m_work.setBattleWin(1);
    // The single win would call for voice 208, as in the test above; the timeup has to suppress
    // it.
    m_work.setTimeUp(true);
    clConsoleGoalResult result(BIKE_NAKED, nullptr);
    result.m_goal = true;
    Run(result);
    for (int id : m_sound.oneshots) {
        EXPECT_NE(id, 208);
    }
}

// A time-attack goal time of the course's all-time sheet, between entries n - 1 and n.
float GoalTimeAtPlace(int course, int n)
{
    const int slower = DefaultRankingEntry(false, course, n).time;
    // First place has no faster entry, so one 2000 below the first stands in for it.
    const int faster = n > 1 ? DefaultRankingEntry(false, course, n - 1).time : slower - 2000;
    // The mean of the two entries, turned from thousandths into seconds: 60000 and 64000 give
    // 124000 / 2000 = 62.0.
    return static_cast<float>(faster + slower) / 2000.0f;
}

TEST_F(GoalResultTest, TheTimeAttackBoardComesInPlaysTheRankingVoiceAndHolds)
{
    struct stCase {
        int place;  // 0: does not place
        int clipsToFinish;
        int rankAdd;
        int voice;
    };
    // A time that places runs nine clips, one that doesn't runs eight. First place adds 200 and
    // has a voice; place 15 adds 100 and stays silent.
    const stCase cases[] = {{1, 9, 200, 189}, {15, 9, 100, 0}, {0, 8, 0, 0}};
    m_work.setGameMode(GAME_MODE_TIME_ATTACK);
    m_work.setGoal(true);
    for (const stCase& c : cases) {
        m_work.setGoalTime(c.place == 0 ? 5999.0f : GoalTimeAtPlace(0, c.place));
        m_sound.oneshots.clear();
        clConsoleGoalResult result(BIKE_NAKED, nullptr);
        const clResultTimeAttack& board = *result.getTimeAttack();
        result.m_goal = true;
        int boardAt = -1;
        int voiceAt = -1;
        int holdAt = -1;
        for (int update = 0; update < 3000 && !result.isEnd(); ++update) {
            result.update();
            // The check for a negative index keeps the first update in this state; later ones must
            // not move it.
            if (board.m_state == clResultTimeAttack::BUILD && boardAt < 0) {
                boardAt = update;
            }
            // Notes the first sound of whatever id. The checks after the loop make sure that it
            // was the one sound and the expected voice.
            if (!m_sound.oneshots.empty() && voiceAt < 0) {
                voiceAt = update;
            }
            if (board.m_state == clResultTimeAttack::HOLD && holdAt < 0) {
                holdAt = update;
            }
        }
        EXPECT_TRUE(result.isEnd()) << c.place;
        EXPECT_EQ(board.m_clips_to_finish, c.clipsToFinish) << c.place;
        EXPECT_EQ(board.m_rank_add, c.rankAdd) << c.place;
        // Also fails if the hold never came, because holdAt is then still -1.
        EXPECT_GT(holdAt, boardAt) << c.place;
        if (c.voice != 0) {
            ASSERT_EQ(m_sound.oneshots.size(), 1u);
            EXPECT_EQ(m_sound.oneshots[0], c.voice);
            // A board that starts building at update 50 has its voice at update 230.
            EXPECT_EQ(voiceAt - boardAt, 180) << c.place;
        } else {
            EXPECT_TRUE(m_sound.oneshots.empty()) << c.place;
        }
    }
}

}  // namespace
