/*
 * Checks the game options page: its value ranges and file, its effect on a linked battle, and the
 * clearing of the rankings. The clearing normally runs on a worker thread while the page goes on
 * drawing, so the tests control it through two static hooks of clClearRankingData, one refusing
 * threads and one holding the worker before it starts. Both hooks outlive any single screen, which
 * is why scoped objects set them and put them back. Opening the page is a separate call, so a test
 * can change settings or remove files first.
 */
#include "testmode/clTestModeGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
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
    // Only the files are written here; the page is not reached until open() is called.
    GameOptions()
    {
        WriteRankingSheets(m_harness.root());
        WriteDefaultGhosts(m_harness.root());
    }
    bool open() { return m_harness.reach(TEST_MODE_GAME); }
    TestModeHarness& harness() { return m_harness; }
    const clTestModeGame& game() { return dynamic_cast<const clTestModeGame&>(*m_harness.frame().getScreen()); }
    // Presses down until the cursor is on the row. Edit mode must be off, or the presses change
    // the value and the loop does not end.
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
    // RANKING INITIALIZE answered YES: the frame after ENTER has started the clearing.
    void initializeRankings()
    {
        moveTo(emRow::ROW_RANKING_INITIALIZE);
        m_harness.tap(ENTER);
        m_harness.tap(SELECT_DOWN);
        // ENTER is held for one single step, so that the caller gets control back right after the
        // clearing has begun and can watch the frames that follow.
        m_harness.hold(ENTER);
        m_harness.step();
        m_harness.release(ENTER);
    }

private:
    TestModeHarness m_harness{TEST_MODE_GAME};
};

// The refusal of worker threads for the length of a test.
class ScopedRefusedThreads {
public:
    // The flag is static and holds for every clearing in the process. The destructor always turns
    // it off, also when a failed assertion leaves the test early.
    ScopedRefusedThreads() { clClearRankingData::setRefuseThreads(true); }
    ~ScopedRefusedThreads() { clClearRankingData::setRefuseThreads(false); }
};

// Every ranking clearing started while it lives waits on its worker, before it clears
// anything, until the test releases it; released at the latest as it ends, so a failed
// test leaves no worker waiting.
class HeldClearing {
public:
    HeldClearing()
    {
        // A shared future can be copied into the hook. Both captures are held by value, so a
        // worker still inside the hook does not depend on this object's members.
        std::shared_future<void> released = m_release.get_future().share();
        std::shared_ptr<std::promise<void>> entered = m_entered;
        clClearRankingData::setBeforeClearing([released, entered] {
            // Reports the arrival first and waits afterwards; the other way round, awaitWorker
            // could not see a worker that is being held.
            entered->set_value();
            released.wait();
        });
    }
    ~HeldClearing()
    {
        // Lets a waiting worker go before the hook is removed.
        release();
        clClearRankingData::setBeforeClearing({});
    }
    HeldClearing(const HeldClearing&) = delete;
    HeldClearing& operator=(const HeldClearing&) = delete;

    // Whether a worker has come to the hold (waiting for it at most `seconds`).
    bool awaitWorker(int seconds)
    {
        // Gives false when the time runs out, so a clearing that never reaches a worker fails the
        // test instead of hanging it. Waiting does not use up the future, so the call can be
        // repeated.
        return m_entered_future.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
    }
    void release()
    {
        // A promise may be fulfilled only once and throws the second time. The flag lets a test
        // release early and the destructor call this again.
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
    // Has to be declared before m_entered_future, whose initializer uses it; members are
    // initialized in the order of declaration.
    std::shared_ptr<std::promise<void>> m_entered = std::make_shared<std::promise<void>>();
    std::future<void> m_entered_future = m_entered->get_future();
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
    // Each case starts at one end of its range and steps over it: PCB ID 1 goes down to 4, ten
    // laps go up to 3, and difficulty 2 goes up to 0.
    for (const Case& c : {Case{emRow::ROW_PCB_ID, 1, SELECT_DOWN, 4}, Case{emRow::ROW_VERSUS_LAP, 10, SELECT_UP, 3},
                          Case{emRow::ROW_DIFFICULTY, 2, SELECT_UP, 0}, Case{emRow::ROW_SELECT_TIME, 0, SELECT_DOWN, 2},
                          Case{emRow::ROW_OPERATION_TYPE, 1, SELECT_UP, 0}}) {
        GameOptions screen;
        clTestModeManager& settings = screen.harness().settings();
        // Only the row under test gets the case's stored value, the others a fixed one. The
        // operation type is not set here, so its case starts from the harness's own value.
        settings.m_pcb_id = c.row == emRow::ROW_PCB_ID ? c.stored : 1;
        settings.m_lap = c.row == emRow::ROW_VERSUS_LAP ? c.stored : 3;
        settings.m_game_difficulty = c.row == emRow::ROW_DIFFICULTY ? c.stored : 1;
        settings.m_select_time = c.row == emRow::ROW_SELECT_TIME ? c.stored : 1;
        ASSERT_TRUE(screen.open());
        screen.edit(c.row);
        screen.harness().tap(c.step);
        EXPECT_EQ(screen.game().getValue(c.row), c.want) << c.row;
        // Resets the settings in memory, so that what is compared next comes from the game file.
        settings.initialize();
        settings.dataLoad(clTestModeManager::SCREEN_GAME);
        // Indexed by the row number, so the order of the entries has to match emRow.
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
    // ID 2 and scene 5 serve as marks. They survive the difficulty change, while the restart after
    // the PCB ID change leaves 1 and 0.
    battle.setPCBID(2);
    battle.setScene(5);
    screen.edit(emRow::ROW_DIFFICULTY);
    screen.harness().tap(SELECT_UP);
    EXPECT_EQ(battle.getPCBID(), 2);
    EXPECT_EQ(battle.getScene(), 5);
    EXPECT_FALSE(battle.isTestMode());
    // Ends the edit of the difficulty; otherwise the move to the PCB ID row would only keep
    // changing that value.
    screen.harness().tap(ENTER);
    screen.edit(emRow::ROW_PCB_ID);
    screen.harness().tap(SELECT_UP);
    EXPECT_EQ(battle.getPCBID(), 1);
    EXPECT_EQ(battle.getScene(), 0) << "the battle state starts over";
    EXPECT_TRUE(battle.isTestMode()) << "in its test state";
}

TEST(GameOptions, NamedValuesShowTheirWordsGreenAtTheDefaultAndTheLinkLineSaysOff)
{
    GameOptions screen;
    // One value away from its default, so that red and green can both be seen on the same page.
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
    // Collects one letter a frame for a second's worth of 60 frames and asks only that both
    // colours occur, which leaves the exact blink rate open.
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
    // With threads refused the clearing still completes, only without a worker. Without the
    // default ghosts it cannot put everything back and ends as FAILED!.
    for (const Case& c : {Case{false, true, "COMPLETE!", clTestMode::COLOR_GREEN},
                          Case{true, true, "COMPLETE!", clTestMode::COLOR_GREEN},
                          Case{false, false, "FAILED!", clTestMode::COLOR_RED}}) {
        GameOptions screen;
        if (!c.defaultGhosts) {
            std::filesystem::remove_all(std::filesystem::path(screen.harness().root()) / "data/def_ghost");
        }
        ScopedRefusedThreads refusal;
        // Overrides what the guard has just set, since not every case refuses threads; the guard
        // still turns the flag off at the end of the case.
        clClearRankingData::setRefuseThreads(c.refused);
        ASSERT_TRUE(screen.open());
        TestModeHarness& harness = screen.harness();
        testing::internal::CaptureStdout();
        screen.initializeRankings();
        const bool ended = harness.stepWhileShown("INITIALIZING");
        // The capture is ended before the assertion, which would otherwise leave the test with the
        // output still being captured.
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended) << c.result;
        EXPECT_EQ(harness.colorOf(c.result), c.color) << c.refused << c.defaultGhosts;
        // The error text must appear exactly when threads are refused, which shows that the case
        // really took the path it is meant for.
        EXPECT_EQ(out.find("pthread_create Error!! : ") != std::string::npos, c.refused) << out;
        harness.tap(SELECT_DOWN);
        EXPECT_EQ(harness.find(c.result), nullptr);
        EXPECT_EQ(screen.game().getCursor(), emRow::ROW_EXIT);
    }
}

TEST(GameOptions, RankingInitializeShowsInitializingWhileTheWorkerRunsThenCompleteInGreen)
{
    constexpr int HELD_FRAMES = 5;
    GameOptions screen;
    ASSERT_TRUE(screen.open());
    TestModeHarness& harness = screen.harness();
    // Made after the screen, so released before the screen waits for its worker.
    HeldClearing held;
    screen.initializeRankings();
    // Past this point the worker is known to be waiting in the hook, so the frames below cannot
    // race with its finishing.
    ASSERT_TRUE(held.awaitWorker(60)) << "the clearing ran on a worker";
    for (int frame = 0; frame < HELD_FRAMES; ++frame) {
        harness.step();
        EXPECT_NE(harness.find("INITIALIZING"), nullptr) << frame;
        EXPECT_EQ(harness.find("COMPLETE!"), nullptr) << frame;
    }
    // From here the worker can finish at any time, so the test steps until the text is gone
    // instead of counting frames.
    held.release();
    ASSERT_TRUE(harness.stepWhileShown("INITIALIZING"));
    EXPECT_EQ(harness.colorOf("COMPLETE!"), clTestMode::COLOR_GREEN);
}
