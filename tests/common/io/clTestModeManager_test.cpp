/*
 * The operator settings are taken through clTestModeManager and its four stored files: coin, game,
 * sound and clock. A store loads the files when it is made and writes them when it is destroyed,
 * so many tests use an inner block to force the writing and then read the texts or make a second
 * store. The checks cover the exact text and sum of a file, the range a value is brought into, and
 * what a refused file does to the settings of the others. Both a store and the test's own settings
 * structure are turned into stHeld for the comparison.
 */
#include "common/io/clTestModeManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/common/OperatorSettingsWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

using emId = clTestModeManager::enScreenID;

// What the store holds of the saved settings.
struct stHeld {
    int gameCost, continueCost;
    bool freePlay;
    int pcbId;
    bool isBattle;
    int difficulty, lap, selectTime, gameVolume, attractVolume;
    int64_t clockOffset;
};

// The two overloads bring a store and an expected set of settings into the same form, so one
// comparison serves both.
stHeld Held(const clTestModeManager& store)
{
    return {store.m_game_cost,   store.m_continue_cost,   store.m_free_play,   store.m_pcb_id,
            store.m_is_battle,   store.m_game_difficulty, store.m_lap,         store.m_select_time,
            store.m_game_volume, store.m_attract_volume,  store.m_clock_offset};
}

// The hour, minute and second in s are not used: a store holds the clock as one offset in seconds,
// which the caller passes.
stHeld Held(const stOperatorSettings& s, int64_t clockOffset)
{
    return {s.gameCost, s.continueCost, s.freePlay,   s.pcbId,         s.isBattle, s.gameDifficulty,
            s.lap,      s.selectTime,   s.gameVolume, s.attractVolume, clockOffset};
}

// Compared field by field, so that a failure names the setting as well as the row.
void ExpectHeld(const stHeld& got, const stHeld& want, const std::string& row)
{
    EXPECT_EQ(got.gameCost, want.gameCost) << row;
    EXPECT_EQ(got.continueCost, want.continueCost) << row;
    EXPECT_EQ(got.freePlay, want.freePlay) << row;
    EXPECT_EQ(got.pcbId, want.pcbId) << row;
    EXPECT_EQ(got.isBattle, want.isBattle) << row;
    EXPECT_EQ(got.difficulty, want.difficulty) << row;
    EXPECT_EQ(got.lap, want.lap) << row;
    EXPECT_EQ(got.selectTime, want.selectTime) << row;
    EXPECT_EQ(got.gameVolume, want.gameVolume) << row;
    EXPECT_EQ(got.attractVolume, want.attractVolume) << row;
    EXPECT_EQ(got.clockOffset, want.clockOffset) << row;
}

// The structure's own start values are the factory settings.
const stOperatorSettings Factory{};

class TestModeManagerTest : public testing::Test {
protected:
    // The save folders have to be there before a store is made, because its destructor writes into
    // them.
    void SetUp() override { MakeSaveArea(root()); }

    std::string root() const { return work.path().string(); }
    std::string stored(int backup, int file) const
    {
        return ReadSavePayload(root(), backup, OperatorSettingsName(file));
    }

    TempWorkDir work;
};

TEST_F(TestModeManagerTest, WithNoFilesEverySettingIsItsFactoryValueAndTheFilesAreWrittenWithTheirSums)
{
    clTestModeManager store;
    ExpectHeld(Held(store), Held(Factory, 0), "no files");
    for (int id = 0; id < clTestModeManager::SCREEN_NUM; ++id) {
        // The values are usable, but none of them came from a file, so no screen counts as loaded;
        // writing the files below turns this to true.
        EXPECT_FALSE(store.isNormalLoad(static_cast<emId>(id))) << id;
    }
    store.dumpAllData();
    // The sum adds the values, with a switch counting 1 when on: 2 + 2 + 0 = 4.
    EXPECT_EQ(stored(0, 0),
              "--define\nTRUE = 1\nFALSE = 0\nGAME_COST = 2\nCONTINUE_COST = 2\nFREE_PLAY = FALSE\nCHECK_SUM = 4\n");
    // Cabinet 1, battle on as 1, difficulty 1, 3 laps and time 1 make 7. The helper lines TRUE and
    // FALSE are not part of the sum.
    EXPECT_EQ(stored(0, 1),
              "--define\nTRUE = 1\nFALSE = 0\nPCB_ID = 1\nIS_BATTLE = TRUE\nGAME_DIFFICULTY = 1\n"
              "LAP = 3\nSELECT_TIME = 1\nCHECK_SUM = 7\n");
    EXPECT_EQ(stored(0, 2), "GAME_VOLUME = 8\nATTRACT_VOLUME = 8\nCHECK_SUM = 16\n");
    EXPECT_EQ(stored(0, 3), "HOUR = 0\nMINUTE = 0\nSECOND = 0\nCHECK_SUM = 0\n");
    for (int file = 0; file < OPERATOR_SETTINGS_FILES; ++file) {
        EXPECT_EQ(stored(1, file), stored(0, file)) << file;
        EXPECT_EQ(stored(0, file), OperatorSettingsText(file, Factory)) << file;
        EXPECT_TRUE(store.isNormalLoad(static_cast<emId>(file))) << file;
    }
}

// The boot puts these in place of a broken settings file: they hold what the store
// writes of its factory values.
TEST_F(TestModeManagerTest, TheFactoryCopiesHoldTheFactorySettingsAsTheStoreWritesThem)
{
    {
        // Made and destroyed at once: without files it holds the factory values, and its
        // destructor writes them.
        clTestModeManager store;
    }
    for (int id = 0; id < clTestModeManager::SCREEN_NUM; ++id) {
        const std::string factory = ReadDataFile(
            SourceRoot(), std::string(clTestModeManager::FACTORY_FOLDER) + clTestModeManager::FILE_NAME[id]);
        EXPECT_EQ(factory, stored(0, id)) << clTestModeManager::FILE_NAME[id];
    }
}

TEST_F(TestModeManagerTest, TheDestructorWritesAllFourFilesInBothSaveFolders)
{
    {
        clTestModeManager store;
        store.m_game_cost = 5;
        store.m_lap = 7;
        store.m_attract_volume = 3;
        // 7322 seconds are 2 x 3600 + 2 x 60 + 2, the 2, 2 and 2 expected in the clock file.
        store.m_clock_offset = 7322;
    }
    stOperatorSettings written;
    written.gameCost = 5;
    written.lap = 7;
    written.attractVolume = 3;
    written.hour = 2;
    written.minute = 2;
    written.second = 2;
    // Both save folders must hold the same four texts.
    for (int backup : {0, 1}) {
        for (int file = 0; file < OPERATOR_SETTINGS_FILES; ++file) {
            EXPECT_EQ(stored(backup, file), OperatorSettingsText(file, written)) << backup << "/" << file;
        }
    }
}

TEST_F(TestModeManagerTest, ANegativeClockOffsetIsWrittenAsNegativePartsAndReadsBack)
{
    {
        clTestModeManager store;
        // -3661 is -(3600 + 60 + 1), so all three parts carry the sign and their sum is -3.
        store.m_clock_offset = -3661;
        store.dataDump(clTestModeManager::SCREEN_CLOCK);
    }
    EXPECT_EQ(stored(0, 3), "HOUR = -1\nMINUTE = -1\nSECOND = -1\nCHECK_SUM = -3\n");
    // A second store is needed to read the file, since loading happens when a store is made.
    clTestModeManager store;
    EXPECT_EQ(store.m_clock_offset, -3661);
    EXPECT_TRUE(store.isNormalLoad(clTestModeManager::SCREEN_CLOCK));
}

TEST_F(TestModeManagerTest, TheLargestClockOffsetsEitherWaySaveAndLoadBackUnchanged)
{
    // These are 2^31 - 1 hours, or -2^31 hours, with 59 minutes and 59 seconds further out from
    // zero. One second more and the hours would no longer fit into 32 bits.
    for (const int64_t offset : {int64_t{7730941132799}, int64_t{-7730941136399}}) {
        {
            clTestModeManager store;
            store.m_clock_offset = offset;
            store.dataDump(clTestModeManager::SCREEN_CLOCK);
        }
        clTestModeManager store;
        EXPECT_EQ(store.m_clock_offset, offset);
        EXPECT_TRUE(store.isNormalLoad(clTestModeManager::SCREEN_CLOCK)) << offset;
    }
}

// One stored file, what the store makes of it, and whether it counted as read whole.
TEST_F(TestModeManagerTest, EachFileLoadsWhenItsSumHoldsAndItsValuesAreBroughtIntoRange)
{
    // Starts from the factory settings and applies one change, so that a row shows just what
    // differs.
    auto with = [](auto change) {
        stOperatorSettings s;
        change(s);
        return s;
    };
    // Here text is the content of one file, loads is the expected isNormalLoad, and held is what
    // the store should have in the end, over all four files.
    struct Case {
        const char* row;
        int file;
        std::string text;
        bool loads;
        stHeld held;
    };
    // The sum is 19 + 19 + 1 = 39 and loads, while the 40 of the next set is refused. One row
    // stores these same values with a sum of 38, which fails because it does not match.
    const stOperatorSettings highCosts = with([](stOperatorSettings& s) {
        s.gameCost = 19;
        s.continueCost = 19;
        s.freePlay = true;
    });
    const stOperatorSettings tooHigh = with([](stOperatorSettings& s) {
        s.gameCost = 20;
        s.continueCost = 20;
    });
    // Cabinet 0 falls back to 1, while 9 laps are kept.
    const stOperatorSettings outOfRange = with([](stOperatorSettings& s) {
        s.pcbId = 0;
        s.lap = 9;
    });
    // The range of a sum is judged before the single values, so one setting out of range can pass
    // if the total is acceptable. Clock sums wrap at 32 bits: 2147483647 + 60 is stored as
    // -2147483589. Those sums match, so the refused clock rows with such large hours fail for the
    // hours alone: 60 minutes carry into one hour more than 32 bits can hold.
    const std::vector<Case> cases = {
        {"costs 19 and 19 with free play", 0, OperatorSettingsText(0, highCosts), true, Held(highCosts, 0)},
        {"costs 20 and 20", 0, OperatorSettingsText(0, tooHigh), false, Held(Factory, 0)},
        {"a sum that does not match", 0, OperatorSettingsText(0, highCosts, 38), false, Held(Factory, 0)},
        {"a negative sum", 0, OperatorSettingsText(0, with([](auto& s) { s.gameCost = -5; })), false, Held(Factory, 0)},
        {"continue above start", 0, OperatorSettingsText(0, with([](auto& s) { s.continueCost = 5; })), true,
         Held(with([](auto& s) { s.continueCost = 2; }), 0)},
        {"costs below 1", 0, OperatorSettingsText(0, with([](auto& s) {
                                                      // -1 + 1 + 0 gives a sum of 0, which is accepted,
                                                      // and then both costs are raised to 1. The -5 of an
                                                      // earlier row gives -5 + 2 = -3, and a negative sum
                                                      // refuses the whole file.
                                                      s.gameCost = -1;
                                                      s.continueCost = 1;
                                                  })),
         true, Held(with([](auto& s) { s.gameCost = s.continueCost = 1; }), 0)},
        {"cabinet 0 and 9 laps", 1, OperatorSettingsText(1, outOfRange), true,
         Held(with([](auto& s) { s.lap = 9; }), 0)},
        {"difficulty and time set beyond 2, 2 laps", 1, OperatorSettingsText(1, with([](auto& s) {
                                                                                 // The sum is 1 + 0 + 4 + 2 + 3 = 10, so the file
                                                                                 // loads and its values are then brought into range
                                                                                 // one by one.
                                                                                 s.gameDifficulty = 4;
                                                                                 s.selectTime = 3;
                                                                                 s.lap = 2;
                                                                                 s.isBattle = false;
                                                                             })),
         true,
         Held(with([](auto& s) {
                  // The upper limit applies to difficulty and time, the lower one to the laps: 2
                  // become 3.
                  s.gameDifficulty = 2;
                  s.selectTime = 2;
                  s.lap = 3;
                  s.isBattle = false;
              }),
              0)},
        {"a game sum of 20", 1, OperatorSettingsText(1, with([](auto& s) { s.lap = 16; })), false, Held(Factory, 0)},
        {"game file without its sum", 1, "PCB_ID = 2\n", false, Held(Factory, 0)},
        {"volumes 15 and 15", 2, OperatorSettingsText(2, with([](auto& s) { s.gameVolume = s.attractVolume = 15; })),
         true, Held(with([](auto& s) { s.gameVolume = s.attractVolume = 15; }), 0)},
        {"volumes -1 and 31", 2, OperatorSettingsText(2, with([](auto& s) {
                                                          // -1 + 31 = 30 is still an accepted sum, the same as
                                                          // for 15 and 15; the row after this one has 23 + 8 =
                                                          // 31 and is refused.
                                                          s.gameVolume = -1;
                                                          s.attractVolume = 31;
                                                      })),
         true,
         Held(with([](auto& s) {
                  // Brought to the nearest end of the range 0 to 15.
                  s.gameVolume = 0;
                  s.attractVolume = 15;
              }),
              0)},
        {"a sound sum of 31", 2, OperatorSettingsText(2, with([](auto& s) { s.gameVolume = 23; })), false,
         Held(Factory, 0)},
        {"100000 hours", 3, OperatorSettingsText(3, with([](auto& s) {
                                                     // The hours may go far beyond a day: 100000 x 3600 +
                                                     // 2 x 60 + 3 = 360000123 seconds.
                                                     s.hour = 100000;
                                                     s.minute = 2;
                                                     s.second = 3;
                                                 })),
         true, Held(Factory, 360000123)},
        {"a clock sum that does not match", 3, "HOUR = 1\nMINUTE = 0\nSECOND = 0\nCHECK_SUM = 0\n", false,
         Held(Factory, 0)},
        // An offset whose hours a save could not write back in 32 bits is a bad file; the
        // largest offsets either way load.
        {"hours and minutes of 2^31 - 1", 3, "HOUR = 2147483647\nMINUTE = 2147483647\nSECOND = 0\nCHECK_SUM = -2\n",
         false, Held(Factory, 0)},
        {"2^31 - 1 hours and 60 minutes", 3, "HOUR = 2147483647\nMINUTE = 60\nSECOND = 0\nCHECK_SUM = -2147483589\n",
         false, Held(Factory, 0)},
        {"2^31 - 1 hours, 59 minutes and 59 seconds", 3,
         "HOUR = 2147483647\nMINUTE = 59\nSECOND = 59\nCHECK_SUM = -2147483531\n", true, Held(Factory, 7730941132799)},
        {"-2^31 hours and -60 minutes", 3, "HOUR = -2147483648\nMINUTE = -60\nSECOND = 0\nCHECK_SUM = 2147483588\n",
         false, Held(Factory, 0)},
        {"-2^31 hours, -59 minutes and -59 seconds", 3,
         "HOUR = -2147483648\nMINUTE = -59\nSECOND = -59\nCHECK_SUM = 2147483530\n", true,
         Held(Factory, -7730941136399)},
        // Numbers beyond 32 bits keep their low 32 bits (2^32 + 1 is 1); beyond 64 bits
        // and not-a-number they read 0.
        {"hours of 2^32 + 1", 3, "HOUR = 4294967297\nMINUTE = 1e300\nSECOND = 0/0\nCHECK_SUM = 1\n", true,
         Held(Factory, 3600)},
        {"free play of a half", 0, "GAME_COST = 3\nCONTINUE_COST = 1\nFREE_PLAY = 0.5\nCHECK_SUM = 5\n", true,
         Held(with([](auto& s) {
                  // Free play of 0.5 counts as on and adds a whole 1 to the sum: 3 + 1 + 1 = 5.
                  s.gameCost = 3;
                  s.continueCost = 1;
                  s.freePlay = true;
              }),
              0)},
        {"a text that does not run", 0, "GAME_COST = \n", false, Held(Factory, 0)},
        {"a text that reaches for the system", 3, "os.exit(3)\nCHECK_SUM = 0\n", false, Held(Factory, 0)},
    };
    for (const Case& c : cases) {
        // A folder for every row, because the store writes its files again at the end of the pass.
        // The store is declared later than the folder and so is destroyed first, while the folder
        // still exists.
        TempWorkDir folder;
        MakeSaveArea(folder.path().string());
        // The other files hold the factory values: a file that fails to load puts the
        // others' values back too.
        WriteOperatorSettings(folder.path().string(), Factory);
        // Replaces one of the four good files just written, so the row's text is the only thing
        // that can fail.
        WriteOperatorSettingsFile(folder.path().string(), c.file, c.text);
        testing::internal::CaptureStdout();
        clTestModeManager store;
        testing::internal::GetCapturedStdout();
        ExpectHeld(Held(store), c.held, c.row);
        // The numbers of the files and of the screens run alike, so the file's number serves as
        // the screen id.
        EXPECT_EQ(store.isNormalLoad(static_cast<emId>(c.file)), c.loads) << c.row;
    }
}

TEST_F(TestModeManagerTest, AFailedGameFilePutsTheCoinSettingsBackWhileTheFilesAfterItKeepTheirs)
{
    stOperatorSettings s;
    s.gameCost = 3;
    s.continueCost = 1;
    s.freePlay = true;
    s.gameVolume = 12;
    s.hour = 5;
    WriteOperatorSettings(root(), s);
    // Without a CHECK_SUM line the file is refused, although its values alone would be in range.
    WriteOperatorSettingsFile(root(), 1, "--define\nTRUE = 1\nFALSE = 0\nPCB_ID = 2\nLAP = 4\n");
    clTestModeManager store;
    stOperatorSettings expected;
    expected.gameVolume = 12;
    // The files load in the order coin, game, sound, clock. The game file's failure puts back the
    // costs already read, and the volume of 12 and the five hours are read after that, so they
    // stay.
    ExpectHeld(Held(store), Held(expected, 5 * 3600), "game file without its sum");
    // The coin file itself was read whole, so it still counts as loaded although its values were
    // put back.
    EXPECT_TRUE(store.isNormalLoad(clTestModeManager::SCREEN_COIN));
    EXPECT_FALSE(store.isNormalLoad(clTestModeManager::SCREEN_GAME));
    // Nothing is written while loading.
    EXPECT_EQ(stored(0, 1), "--define\nTRUE = 1\nFALSE = 0\nPCB_ID = 2\nLAP = 4\n");
}

TEST_F(TestModeManagerTest, InitializeKeepsTheClockOffsetAndOtherIdsDoNothing)
{
    stOperatorSettings s;
    s.lap = 5;
    s.minute = 3;
    WriteOperatorSettings(root(), s);
    clTestModeManager store;
    // This count is not one of the operator settings, so initialize() must leave it alone.
    store.m_deleted_coin = 4;
    store.initialize();
    // The 180 is the stored three minutes, kept while the laps go from 5 back to 3.
    ExpectHeld(Held(store), Held(Factory, 180), "initialized");
    EXPECT_EQ(store.m_deleted_coin, 4);
    // SCREEN_NUM is one past the last screen and stands for an id that names no file.
    store.dataLoad(clTestModeManager::SCREEN_NUM);
    store.dataDump(clTestModeManager::SCREEN_NUM);
    EXPECT_FALSE(store.dataLoad(clTestModeManager::SCREEN_NUM, "testmode_game.lua"));
    EXPECT_FALSE(store.isNormalLoad(clTestModeManager::SCREEN_NUM));
    // Still the value set by initialize(); a load would have brought back the 5 of the file.
    EXPECT_EQ(store.m_lap, 3);
}

TEST_F(TestModeManagerTest, WritingSaysWhetherTheFilesWereWrittenWhole)
{
    clTestModeManager store;
    EXPECT_TRUE(store.dataDump(clTestModeManager::SCREEN_COIN));
    EXPECT_TRUE(store.dumpAllData());
    EXPECT_FALSE(store.dataDump(clTestModeManager::SCREEN_NUM));
    // The paths are relative because the temporary folder is the current one. A plain file in the
    // folder's place makes the writing fail in both save folders.
    for (const char* folder : {"save0/testmode", "save1/testmode"}) {
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
    }
    EXPECT_FALSE(store.dataDump(clTestModeManager::SCREEN_GAME));
    EXPECT_FALSE(store.dumpAllData());
    // The folders are put back because the store's destructor writes once more at the end of the
    // test.
    for (const char* folder : {"save0/testmode", "save1/testmode"}) {
        std::filesystem::remove(folder);
        std::filesystem::create_directories(folder);
    }
}

TEST_F(TestModeManagerTest, CreateMakesOneStoreAndDestroyWritesItsFiles)
{
    clTestModeManager* store = clTestModeManager::create();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(clTestModeManager::getInstance(), store);
    // A second create() returns the existing store instead of making another.
    EXPECT_EQ(clTestModeManager::create(), store);
    store->m_select_time = 0;
    // From here on the pointer kept in store is no longer valid; the change shows in the written
    // file alone.
    clTestModeManager::destroy();
    EXPECT_EQ(clTestModeManager::getInstance(), nullptr);
    // Read from the second save folder, so destroy() writes that one as well.
    EXPECT_NE(stored(1, 1).find("SELECT_TIME = 0\n"), std::string::npos);
}

}  // namespace
