#include "testmode/clTestModeGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/io/clInputBits.h"
#include "network/clBattle.h"
#include "race/ranking/clClearRankingData.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;
using emRow = clTestModeGame::emRow;

// GAME OPTIONS on a harness of its own, with the ranking sheets and default ghosts the
// clearing puts back.
class GameOptions {
public:
    GameOptions()
    {
        WriteRankingSheets(m_harness.root());
        WriteDefaultGhosts(m_harness.root());
    }
    bool open() { return m_harness.reach(TEST_MODE_GAME); }
    TestModeHarness& harness() { return m_harness; }
    const clTestModeGame& game() { return dynamic_cast<const clTestModeGame&>(*m_harness.frame().getScreen()); }
    void moveTo(int row)
    {
        while (game().getCursor() != row) {
            m_harness.tap(SELECT_DOWN);
        }
    }
    void edit(emRow row)
    {
        moveTo(row);
        m_harness.tap(ENTER);
    }

private:
    TestModeHarness m_harness{TEST_MODE_GAME};
};

// The refusal of worker threads for the length of a test.
class ScopedRefusedThreads {
public:
    ScopedRefusedThreads() { clClearRankingData::setRefuseThreads(true); }
    ~ScopedRefusedThreads() { clClearRankingData::setRefuseThreads(false); }
};

}  // namespace

TEST(GameOptions, ValuesWrapInTheirRangesAndEachChangeRewritesTheGameFile)
{
    struct Case {
        emRow row;
        int stored;
        uint32_t step;
        int want;
    };
    for (const Case& c : {Case{emRow::ROW_PCB_ID, 1, SELECT_DOWN, 4}, Case{emRow::ROW_VERSUS_LAP, 10, SELECT_UP, 3},
                          Case{emRow::ROW_DIFFICULTY, 2, SELECT_UP, 0}, Case{emRow::ROW_SELECT_TIME, 0, SELECT_DOWN, 2},
                          Case{emRow::ROW_OPERATION_TYPE, 1, SELECT_UP, 0}}) {
        GameOptions screen;
        clTestModeManager& settings = screen.harness().settings();
        settings.m_pcb_id = c.row == emRow::ROW_PCB_ID ? c.stored : 1;
        settings.m_lap = c.row == emRow::ROW_VERSUS_LAP ? c.stored : 3;
        settings.m_game_difficulty = c.row == emRow::ROW_DIFFICULTY ? c.stored : 1;
        settings.m_select_time = c.row == emRow::ROW_SELECT_TIME ? c.stored : 1;
        ASSERT_TRUE(screen.open());
        screen.edit(c.row);
        screen.harness().tap(c.step);
        EXPECT_EQ(screen.game().getValue(c.row), c.want) << c.row;
        settings.initialize();
        settings.dataLoad(clTestModeManager::SCREEN_GAME);
        const int saved[] = {settings.m_pcb_id, settings.m_is_battle ? 1 : 0, settings.m_game_difficulty,
                             settings.m_lap, settings.m_select_time};
        EXPECT_EQ(saved[c.row], c.want) << c.row;
    }
}

TEST(GameOptions, APcbIdChangeReseatsTheLinkedBattleStateADifficultyChangeDoesNot)
{
    GameOptions screen;
    clBattle battle;
    ASSERT_TRUE(screen.open());
    battle.setPCBID(2);
    battle.setScene(5);
    screen.edit(emRow::ROW_DIFFICULTY);
    screen.harness().tap(SELECT_UP);
    EXPECT_EQ(battle.getPCBID(), 2);
    EXPECT_EQ(battle.getScene(), 5);
    screen.harness().tap(ENTER);
    screen.edit(emRow::ROW_PCB_ID);
    screen.harness().tap(SELECT_UP);
    EXPECT_EQ(battle.getPCBID(), 1);
    EXPECT_EQ(battle.getScene(), 0) << "the battle state starts over";
}

TEST(GameOptions, NamedValuesShowTheirWordsGreenAtTheDefaultAndTheLinkLineSaysOff)
{
    GameOptions screen;
    screen.harness().settings().m_game_difficulty = 2;
    ASSERT_TRUE(screen.open());
    TestModeHarness& harness = screen.harness();
    EXPECT_EQ(harness.colorOf("MULTI"), clTestMode::COLOR_GREEN);
    EXPECT_EQ(harness.colorOf("HARD"), clTestMode::COLOR_RED);
    EXPECT_EQ(harness.colorOf("MEDIUM"), clTestMode::COLOR_GREEN);
    const clTestMode::stDrawData* link = harness.find("LINK OFF");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->font, clTestMode::TEXT_FONT_2);
    EXPECT_FLOAT_EQ(link->y, 100.0f);
    EXPECT_EQ(link->just, clTestMode::JUST_CENTER);
}

TEST(GameOptions, RankingInitializeAsksWithNoBlinkingAndNoGoesBack)
{
    GameOptions screen;
    ASSERT_TRUE(screen.open());
    TestModeHarness& harness = screen.harness();
    screen.moveTo(emRow::ROW_RANKING_INITIALIZE);
    harness.tap(ENTER);
    EXPECT_EQ(harness.colorOf("RANKING INITIALIZE?"), clTestMode::COLOR_RED);
    EXPECT_EQ(harness.colorOf("YES"), clTestMode::COLOR_WHITE);
    std::string noColors;
    for (int frame = 0; frame < 60; ++frame) {
        harness.step();
        noColors += harness.colorOf("NO") == clTestMode::COLOR_RED ? 'r' : 'w';
    }
    EXPECT_NE(noColors.find('r'), std::string::npos);
    EXPECT_NE(noColors.find('w'), std::string::npos);
    harness.tap(ENTER);
    EXPECT_EQ(harness.find("RANKING INITIALIZE?"), nullptr);
    EXPECT_EQ(harness.find("NO"), nullptr);
    EXPECT_EQ(screen.game().m_cursor_mode, 1);
}

TEST(GameOptions, RankingInitializeShowsCompleteOnlyOnceTheWorkerHasWrittenEverything)
{
    struct Case {
        bool refused;
        bool defaultGhosts;
        const char* result;
        clTestMode::enTextColor color;
    };
    for (const Case& c : {Case{false, true, "COMPLETE!", clTestMode::COLOR_GREEN},
                          Case{true, true, "COMPLETE!", clTestMode::COLOR_GREEN},
                          Case{false, false, "FAILED!", clTestMode::COLOR_RED}}) {
        GameOptions screen;
        if (!c.defaultGhosts) {
            std::filesystem::remove_all(std::filesystem::path(screen.harness().root()) / "data/def_ghost");
        }
        ScopedRefusedThreads refusal;
        clClearRankingData::setRefuseThreads(c.refused);
        ASSERT_TRUE(screen.open());
        TestModeHarness& harness = screen.harness();
        screen.moveTo(emRow::ROW_RANKING_INITIALIZE);
        harness.tap(ENTER);
        harness.tap(SELECT_DOWN);
        testing::internal::CaptureStdout();
        harness.hold(ENTER);
        harness.step();
        harness.release(ENTER);
        const bool ended = harness.stepWhileShown("INITIALIZING");
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended) << c.result;
        EXPECT_EQ(harness.colorOf(c.result), c.color) << c.refused << c.defaultGhosts;
        EXPECT_EQ(out.find("pthread_create Error!! : ") != std::string::npos, c.refused) << out;
        harness.tap(SELECT_DOWN);
        EXPECT_EQ(harness.find(c.result), nullptr);
        EXPECT_EQ(screen.game().getCursor(), emRow::ROW_EXIT);
    }
}
