/*
 * Checks the OTHERS screen: its running date, the question it asks before initialising, and what
 * the initialisation leaves on disk. A fixture fills a harness's root folder with factory data and
 * changes the settings, then plays the operator's key presses until the INITIALIZING message is
 * gone. The tests read the outcome from the COMPLETE! or FAILED! line and, on success, from the
 * settings loaded back from their files.
 */
#include "testmode/clTestModeOthers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/io/clBookKeeping.h"
#include "common/io/clHandleSetting.h"
#include "common/io/clInputBits.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;

// OTHERS with everything BACKUP MEMORY INITIALIZE puts back: the factory copies of the
// bookkeeping and calibration, the ranking sheets and default ghosts, and settings away
// from their factory values.
class BackupInitialize {
public:
    // The factory files are written before clBookKeeping is created. The settings below are
    // changed in memory and differ from what the first test expects afterwards, for example a lap
    // count of 7 against 3, so a value left alone would show.
    BackupInitialize()
    {
        const std::string root = m_harness.root();
        WriteBookKeepingFactory(root);
        WriteHandleSettingFactory(root, {30000, 5000, 50000, 1, 2, 3, 4});
        WriteRankingSheets(root);
        WriteDefaultGhosts(root);
        m_bookkeeping = std::make_unique<clBookKeeping>();
        clTestModeManager& settings = m_harness.settings();
        settings.m_game_cost = 5;
        settings.m_continue_cost = 4;
        settings.m_free_play = true;
        settings.m_pcb_id = 3;
        settings.m_is_battle = false;
        settings.m_game_difficulty = 2;
        settings.m_lap = 7;
        settings.m_select_time = 0;
        settings.m_game_volume = 3;
        settings.m_attract_volume = 12;
        // This one has to survive: the test expects 4242 again after the initialisation.
        settings.m_clock_offset = 4242;
    }
    TestModeHarness& harness() { return m_harness; }
    // Opens OTHERS, chooses BACKUP MEMORY INITIALIZE and YES, and waits for the end.
    bool run()
    {
        if (!m_harness.reach(TEST_MODE_OTHERS)) {
            return false;
        }
        m_harness.tap(SELECT_DOWN);
        m_harness.tap(SELECT_DOWN);
        m_harness.tap(ENTER);
        m_harness.tap(SELECT_DOWN);
        m_harness.tap(ENTER);
        return m_harness.stepWhileShown("INITIALIZING");
    }

private:
    // Declared before the bookkeeping, so the harness is built first and destroyed last.
    TestModeHarness m_harness{TEST_MODE_OTHERS};
    std::unique_ptr<clBookKeeping> m_bookkeeping;
};

}  // namespace

TEST(Others, BackupMemoryInitializeRestoresTheFactorySettingsAndKeepsTheClock)
{
    BackupInitialize screen;
    ASSERT_TRUE(screen.run());
    TestModeHarness& harness = screen.harness();
    EXPECT_EQ(harness.colorOf("COMPLETE!"), clTestMode::COLOR_GREEN);
    clTestModeManager& settings = harness.settings();
    // Spoils the value in memory, so that the 2 expected below can come from nowhere but the
    // settings file.
    settings.m_game_cost = 0;
    for (const auto id : {clTestModeManager::SCREEN_COIN, clTestModeManager::SCREEN_GAME,
                          clTestModeManager::SCREEN_SOUND, clTestModeManager::SCREEN_CLOCK}) {
        EXPECT_TRUE(settings.dataLoad(id, clTestModeManager::FILE_NAME[id])) << id;
    }
    EXPECT_EQ(settings.m_game_cost, 2);
    EXPECT_EQ(settings.m_continue_cost, 2);
    EXPECT_FALSE(settings.m_free_play);
    EXPECT_EQ(settings.m_pcb_id, 1);
    EXPECT_TRUE(settings.m_is_battle);
    EXPECT_EQ(settings.m_game_difficulty, 1);
    EXPECT_EQ(settings.m_lap, 3);
    EXPECT_EQ(settings.m_select_time, 1);
    EXPECT_EQ(settings.m_game_volume, 8);
    EXPECT_EQ(settings.m_attract_volume, 8);
    EXPECT_EQ(settings.m_clock_offset, 4242);
    // 30000 is the first value of the factory calibration written by the fixture.
    EXPECT_EQ(clHandleSetting::getHandleCenter(), 30000);
    harness.tap(ENTER);
    EXPECT_EQ(harness.find("COMPLETE!"), nullptr);
}

TEST(Others, AFailedSaveWriteShowsNoComplete)
{
    BackupInitialize screen;
    // The settings' folders are files now: no settings file can be written.
    for (const char* folder : {"save0/testmode", "save1/testmode"}) {
        const std::filesystem::path path = std::filesystem::path(screen.harness().root()) / folder;
        // The folder has to go before a plain file can take its name. The temporary stream closes
        // at the end of its statement, so the file is in place before the initialisation starts.
        std::filesystem::remove_all(path);
        std::ofstream(path) << "not a folder";
    }
    ASSERT_TRUE(screen.run());
    EXPECT_EQ(screen.harness().find("COMPLETE!"), nullptr);
    EXPECT_EQ(screen.harness().colorOf("FAILED!"), clTestMode::COLOR_RED);
}

TEST(Others, TheScreenShowsTheGamesRunningDateAndAsksBeforeInitialising)
{
    TestModeHarness harness(TEST_MODE_OTHERS);
    ASSERT_TRUE(harness.reach(TEST_MODE_OTHERS));
    EXPECT_NE(harness.find("2010/01/01 FRI 09:00:00"), nullptr);
    // The clock is a static of the harness, in seconds: 61 more turn 09:00:00 into 09:01:01. The
    // text follows with the next drawn frame, hence the step.
    TestModeHarness::sm_now += 61;
    harness.step();
    EXPECT_NE(harness.find("2010/01/01 FRI 09:01:01"), nullptr);
    EXPECT_EQ(harness.colorOf("EXIT"), clTestMode::COLOR_RED);
    harness.tap(SELECT_DOWN);
    harness.tap(SELECT_DOWN);
    harness.tap(ENTER);
    EXPECT_EQ(harness.colorOf("BACKUP MEMORY INITIALIZE?"), clTestMode::COLOR_RED);
    EXPECT_NE(harness.find("NO"), nullptr);
    // The question opens on NO, so ENTER alone declines and the row's own text, without the
    // question mark, is back.
    harness.tap(ENTER);
    EXPECT_EQ(harness.find("NO"), nullptr);
    EXPECT_NE(harness.find("BACKUP MEMORY INITIALIZE"), nullptr);
}
