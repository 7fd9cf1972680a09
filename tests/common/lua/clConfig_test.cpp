/*
 * Checks how clConfig::init turns the Lua scripts below the working folder into the program's
 * static settings. A test makes a temporary working folder, writes scripts into it, runs init and
 * then asks the getters. Two rules run through the cases: a script that fails to load leaves its
 * whole group at the defaults, while a script that loads reads a missing number as 0. The scripts
 * fail or load independently of each other. Because the settings outlive a test, the fixture reads
 * once more in an empty folder at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "tests/support/common/CreditPlayFiles.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// Load errors are reported only on standard output, so the capture has to enclose init. The text
// is returned for tests that look for a message, and the others may ignore it.
std::string InitCapturingOutput()
{
    testing::internal::CaptureStdout();
    clConfig::init();
    return testing::internal::GetCapturedStdout();
}

// Each case reads in a folder of its own; a read in an empty folder afterwards leaves
// every default for whatever runs next.
class ConfigTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The folder needs a name: an unnamed temporary would be gone before init looks for the
        // scripts.
        TempWorkDir empty;
        InitCapturingOutput();
    }
};

}  // namespace

TEST_F(ConfigTest, MissingFilesKeepEveryDefault)
{
    TempWorkDir dir;
    // An earlier read that set every value does not outlive the next read.
    WriteDataFile(dir.path(), "data/lua/config.lua",
                  "USE_SYSTEM = 0\nERASE_ATTRACT_2D = 1\nCONSOLE_DRAW = 0\nUSE_SCREEN_SHOT = 1\n"
                  "SCREEN_SHOT_RATE = 2\nGAME_SINGLE_FINISH = 0\nLIGHT_MODE = 1\nADJUSTMENT = 1\n"
                  "FRAME_SKIP_COUNT = 12\nHANDLE_VALUE = 0.75\nJVIO_PORT = '/dev/pts/7'\n"
                  "function GetIP(n) return 'ip' end\n");
    WriteDataFile(dir.path(), "data/lua/menu/timer_short.lua", "name_entry = 1\n");
    WriteDataFile(dir.path(), "data/lua/race/timer.lua", "factory_add_battle = 1\n");
    // This first read has to happen while the files exist. Without it the settings would already
    // be at their defaults and the checks below would pass even if init never reset anything.
    InitCapturingOutput();
    std::filesystem::remove_all(dir.path() / "data");
    const std::string output = InitCapturingOutput();
    // One missing file gives two messages in a row, first from the Lua object and then from the
    // configuration, and the text is matched across both.
    EXPECT_NE(output.find("clLuaObject::load is failed - data/lua/config.lua\n"
                          "config file is load error!! - data/lua/config.lua\n"),
              std::string::npos);
    EXPECT_NE(output.find("config file is load error!! - data/lua/menu/timer_midium.lua\n"), std::string::npos);
    EXPECT_NE(output.find("config file is load error!! - data/lua/race/timer.lua\n"), std::string::npos);
    EXPECT_TRUE(clConfig::isUseSystem());
    EXPECT_FALSE(clConfig::isEraseAttract2D());
    EXPECT_TRUE(clConfig::isConsoleDraw());
    EXPECT_FALSE(clConfig::isScreenShot());
    EXPECT_EQ(clConfig::getScreenShotRate(), 1);
    EXPECT_TRUE(clConfig::isGameSingleFinish());
    EXPECT_FALSE(clConfig::isLightMode());
    EXPECT_FALSE(clConfig::isAdjustment());
    EXPECT_EQ(clConfig::getFrameSkipCount(), 30);
    EXPECT_EQ(clConfig::getHandleValue(), 0.9f);
    EXPECT_EQ(clConfig::getBoardPort(), "/dev/ttyS2");
    // The GetIP function of the first read had filled this slot, so an empty string shows that the
    // addresses are cleared as well.
    EXPECT_STREQ(clConfig::getIPString(0), "");
    EXPECT_EQ(clConfig::getSeqTimer(clConfig::SELECT_TIMER_SHORT).m_name_entry, 99.0f);
    EXPECT_EQ(clConfig::getRaceTimer().m_course[4].m_add_battle, 60.0f);
    EXPECT_EQ(clConfig::getRaceTimer().m_course[0].m_start_single, 100.0f);
}

TEST_F(ConfigTest, ReadsEveryKeyOfConfigLua)
{
    TempWorkDir dir;
    // The values differ from the defaults wherever a key has one to differ from, except
    // USE_SYSTEM, which is on either way. The seats table gives GetIP a string, a number, nothing
    // and an overlong string to return.
    WriteDataFile(dir.path(), "data/lua/config.lua",
                  "USE_SYSTEM = 1\nERASE_ATTRACT_2D = 1\nCONSOLE_DRAW = 0\nUSE_SCREEN_SHOT = 1\n"
                  "SCREEN_SHOT_RATE = 2.9\nGAME_SINGLE_FINISH = 0\nLIGHT_MODE = 1\nADJUSTMENT = 1\n"
                  "FRAME_SKIP_COUNT = 12\nHANDLE_VALUE = 0.75\nJVIO_PORT = '/dev/pts/7'\n"
                  "local seats = {'192.168.0.1', 5, nil, string.rep('9', 100)}\n"
                  "function GetIP(n) return seats[n] end\n");
    InitCapturingOutput();
    EXPECT_TRUE(clConfig::isUseSystem());
    EXPECT_TRUE(clConfig::isEraseAttract2D());
    EXPECT_FALSE(clConfig::isConsoleDraw());
    EXPECT_TRUE(clConfig::isScreenShot());
    // The rate is an integer setting, and 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(clConfig::getScreenShotRate(), 2);
    EXPECT_FALSE(clConfig::isGameSingleFinish());
    EXPECT_TRUE(clConfig::isLightMode());
    EXPECT_TRUE(clConfig::isAdjustment());
    EXPECT_EQ(clConfig::getFrameSkipCount(), 12);
    EXPECT_EQ(clConfig::getHandleValue(), 0.75f);
    EXPECT_EQ(clConfig::getBoardPort(), "/dev/pts/7");
    // Slots count from 0 but GetIP is called with numbers from 1, so slot 0 holds seats[1].
    EXPECT_STREQ(clConfig::getIPString(0), "192.168.0.1");
    // A number returned by GetIP is accepted in its text form, whereas nil leaves the slot empty.
    EXPECT_STREQ(clConfig::getIPString(1), "5");
    EXPECT_STREQ(clConfig::getIPString(2), "");
    // An address is cut to 63 characters, which leaves one byte of a 64-byte slot for the
    // terminator. The 100 nines check that the excess is dropped.
    EXPECT_EQ(std::string(clConfig::getIPString(3)), std::string(63, '9'));
    // There are four slots, 0 to 3. An index on either side of that range gives an empty string,
    // so callers need no check of their own.
    EXPECT_STREQ(clConfig::getIPString(4), "");
    EXPECT_STREQ(clConfig::getIPString(-1), "");
}

TEST_F(ConfigTest, MissingAndWrongKindKeysReadAsOff)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "data/lua/config.lua",
                  "CONSOLE_DRAW = 'yes'\nFRAME_SKIP_COUNT = {}\nHANDLE_VALUE = '0.5'\nGetIP = 7\n");
    InitCapturingOutput();
    EXPECT_FALSE(clConfig::isUseSystem()) << "a script that loads but lacks the key reads it as off";
    EXPECT_FALSE(clConfig::isConsoleDraw());
    // This setting is on by default, so off can only come from the script that loaded without the
    // key.
    EXPECT_FALSE(clConfig::isGameSingleFinish());
    EXPECT_EQ(clConfig::getFrameSkipCount(), 0);
    EXPECT_EQ(clConfig::getHandleValue(), 0.5f);
    // The port is the exception to the rule for missing keys, since an empty device name could not
    // be opened.
    EXPECT_EQ(clConfig::getBoardPort(), "/dev/ttyS2") << "without a port of its own the board is the cabinet's";
    EXPECT_STREQ(clConfig::getIPString(0), "");
}

TEST_F(ConfigTest, LuaBooleansReadAsOffSoTheDesktopConfigWritesNumbers)
{
    TempWorkDir dir;
    // Both settings are on by default. A Lua boolean does not convert to a number and gives 0, so
    // even true switches them off; a script has to write 1.
    WriteDataFile(dir.path(), "data/lua/config.lua", "USE_SYSTEM = true\nGAME_SINGLE_FINISH = true\n");
    InitCapturingOutput();
    EXPECT_FALSE(clConfig::isUseSystem());
    EXPECT_FALSE(clConfig::isGameSingleFinish());

    // The second folder takes over as working folder while the first still exists. They are
    // removed in reverse order at the end of the test.
    TempWorkDir desktop;
    WriteDesktopConfig(desktop.path());
    InitCapturingOutput();
    EXPECT_FALSE(clConfig::isUseSystem());
    EXPECT_FALSE(clConfig::isEraseAttract2D());
    EXPECT_FALSE(clConfig::isConsoleDraw());
    EXPECT_FALSE(clConfig::isScreenShot());
    EXPECT_TRUE(clConfig::isGameSingleFinish()) << "single races end";
    EXPECT_FALSE(clConfig::isLightMode());
    EXPECT_FALSE(clConfig::isAdjustment());
    EXPECT_EQ(clConfig::getFrameSkipCount(), 30);
}

TEST_F(ConfigTest, ConfigWithSyntaxErrorKeepsDefaultsAndOtherFilesStillLoad)
{
    TempWorkDir dir;
    // Lua compiles a whole script before running any of it, so the valid second assignment has no
    // effect either and the count stays 30 instead of 3.
    WriteDataFile(dir.path(), "data/lua/config.lua", "USE_SYSTEM = = 0\nFRAME_SKIP_COUNT = 3");
    WriteDataFile(dir.path(), "data/lua/menu/timer_short.lua", "title = 9");
    const std::string output = InitCapturingOutput();
    EXPECT_NE(output.find("config file is load error!! - data/lua/config.lua"), std::string::npos);
    EXPECT_TRUE(clConfig::isUseSystem());
    EXPECT_EQ(clConfig::getFrameSkipCount(), 30);
    // The time limits are read even after config.lua failed.
    EXPECT_EQ(clConfig::getSeqTimer(clConfig::SELECT_TIMER_SHORT).m_title, 9.0f);
}

TEST_F(ConfigTest, AnErrorInsideGetIPLeavesTheSlotsEmpty)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "data/lua/config.lua",
                  "FRAME_SKIP_COUNT = 4\nfunction GetIP(n) if n == 2 then error('no seat') end return 'ip' .. n end");
    const std::string output = InitCapturingOutput();
    EXPECT_NE(output.find("clLuaObject::call is failed - GetIP"), std::string::npos);
    // The error comes after the script has loaded, so values already read from it stay and do not
    // return to the defaults.
    EXPECT_EQ(clConfig::getFrameSkipCount(), 4);
    EXPECT_STREQ(clConfig::getIPString(0), "ip1");
    EXPECT_STREQ(clConfig::getIPString(1), "");
    EXPECT_STREQ(clConfig::getIPString(3), "");
}

TEST_F(ConfigTest, ScreenTimeLimitSets)
{
    TempWorkDir dir;
    // The short and long sets get a script with few keys and the medium one gets none, which puts
    // both rules for absent values side by side.
    WriteDataFile(dir.path(), "data/lua/menu/timer_short.lua", "network_check = 4\ntitle_coin = 30.9\n");
    WriteDataFile(dir.path(), "data/lua/menu/timer_long.lua", "warning = 8\n");
    InitCapturingOutput();
    const stSeqTimer& shortSet = clConfig::getSeqTimer(clConfig::SELECT_TIMER_SHORT);
    EXPECT_EQ(shortSet.m_network_check, 4.0f);
    // Limits are stored as floats but read as whole numbers, so 30.9 becomes 30.
    EXPECT_EQ(shortSet.m_title_coin, 30.0f);
    EXPECT_EQ(shortSet.m_logo, 0.0f) << "a set that loads reads a missing key as 0";
    const stSeqTimer& medium = clConfig::getSeqTimer(clConfig::SELECT_TIMER_MEDIUM);
    EXPECT_EQ(medium.m_logo, 3.0f) << "a missing file keeps the whole default set";
    EXPECT_EQ(medium.m_transmission_select, 20.0f);
    EXPECT_EQ(clConfig::getSeqTimer(clConfig::SELECT_TIMER_LONG).m_warning, 8.0f);
    // Addresses are compared, not contents, to show that an unknown id such as 7 yields the medium
    // set itself and not a copy or another set with equal values.
    EXPECT_EQ(&clConfig::getSeqTimer(static_cast<clConfig::emSelectTimerID>(7)), &medium);
    EXPECT_EQ(&clConfig::getSeqTimer(), &medium) << "no test-mode settings: the medium set";
}

TEST_F(ConfigTest, TheOperatorsTimeSetPicksTheScreenTimeLimits)
{
    TempWorkDir dir;
    // Creating the manager is enough for getSeqTimer() without an argument to find it; nothing
    // passes it on. With no such object the medium set would be used, as the previous test shows.
    clTestModeManager settings;
    for (auto id : {clConfig::SELECT_TIMER_SHORT, clConfig::SELECT_TIMER_MEDIUM, clConfig::SELECT_TIMER_LONG}) {
        // The operator's choice is looked up at each call, so changing it takes effect without
        // another init. The sets may hold equal defaults, which is why the check compares
        // addresses.
        settings.m_select_time = id;
        EXPECT_EQ(&clConfig::getSeqTimer(), &clConfig::getSeqTimer(id)) << id;
    }
}

TEST_F(ConfigTest, RaceTimeLimitsPerCourse)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "data/lua/race/timer.lua",
                  "metro_start_single = 12.7\nfactory_add_battle = 45\ncoastal_start_timeattack = 'x'\n");
    InitCapturingOutput();
    const stRaceTimer& race = clConfig::getRaceTimer();
    EXPECT_EQ(race.m_course[0].m_start_single, 12.0f);
    EXPECT_EQ(race.m_course[4].m_add_battle, 45.0f);
    // The text 'x' cannot be converted to a number and gives 0, the same as a missing key such as
    // the one checked next for course 1.
    EXPECT_EQ(race.m_course[3].m_start_timeattack, 0.0f);
    EXPECT_EQ(race.m_course[1].m_start_single, 0.0f);
}

TEST_F(ConfigTest, ConstantsAndIdentifiers)
{
    // These values come from the program itself, so no folder and no script are set up.
    EXPECT_TRUE(clConfig::isMaster());
    EXPECT_TRUE(clConfig::isTexturePreLoad());
    EXPECT_TRUE(clConfig::isUseNormalMap());
    EXPECT_EQ(clConfig::getMasterVolume(), 8);
    EXPECT_EQ(clConfig::getAttractVolume(), 8);
    EXPECT_EQ(clConfig::getLocale(), 1);
    EXPECT_TRUE(clConfig::isLocaleUS());
    EXPECT_FALSE(clConfig::isLocaleJP() || clConfig::isLocaleCN());
    EXPECT_EQ(clConfig::getReleaseDate(), "2009/02/12 THU 17:10:23");
    EXPECT_EQ(clConfig::getVersionString().size(), 20u);
}

TEST(MacAddressTest, ParsesSixHexadecimalFields)
{
    const struct {
        const char* text;
        bool valid;
        uint8_t first;
        uint8_t last;
    } cases[] = {
        {"00:1a:2b:3c:4d:5e", true, 0x00, 0x5e},
        {"AA:BB:CC:DD:EE:FF", true, 0xAA, 0xFF},
        {"-1:0:0:0:0:2", true, 0xFF, 0x02},
        {"00:1a:2b:3c:4d", false, 0, 0},
        {"00:1a:2b::4d:5e", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // A new object for each case keeps the bytes of an accepted address from showing up in a
        // rejected one.
        clMacAddress address;
        address.set(c.text);
        EXPECT_EQ(address.m_valid, c.valid) << c.text;
        EXPECT_EQ(address.m_text, c.valid ? c.text : "") << c.text;
        EXPECT_EQ(address.m_address[0], c.first) << c.text;
        EXPECT_EQ(address.m_address[5], c.last) << c.text;
    }
}

// The generated data tree's time limits: every key spelled as the program reads it (a
// misspelled one would read 0 and end its screen or race at once), the race's at the
// built-in values.
TEST_F(ConfigTest, TheGeneratedTreesTimerScriptsGiveEveryLimit)
{
    TempWorkDir dir;
    WriteTreeTimeLimits(dir.path());
    const std::string output = InitCapturingOutput();
    // A load error names the script's path, and the path of each time script contains the word
    // timer. This check has to come first: a script that failed to load would leave nonzero
    // defaults, and the comparisons below would pass without having tested it. A failed config.lua
    // does not matter here.
    EXPECT_EQ(output.find("timer"), std::string::npos) << output;
    // Pointers to members let one loop check 20 limits in each of three sets. A limit added to
    // stSeqTimer must be added here too, or a misspelled key for it goes unnoticed. On failure the
    // output gives the set and the index into this list.
    float stSeqTimer::* const limits[] = {
        &stSeqTimer::m_network_check, &stSeqTimer::m_battle_information, &stSeqTimer::m_battle_player,
        &stSeqTimer::m_bike_select, &stSeqTimer::m_continue_select, &stSeqTimer::m_course_select,
        &stSeqTimer::m_entry, &stSeqTimer::m_ghost_select, &stSeqTimer::m_incursion_select,
        &stSeqTimer::m_logo, &stSeqTimer::m_mode_select, &stSeqTimer::m_name_entry,
        &stSeqTimer::m_notice, &stSeqTimer::m_ranking, &stSeqTimer::m_ranking_attract,
        &stSeqTimer::m_tips, &stSeqTimer::m_title, &stSeqTimer::m_title_coin,
        &stSeqTimer::m_transmission_select, &stSeqTimer::m_warning,
    };
    for (const clConfig::emSelectTimerID set :
         {clConfig::SELECT_TIMER_SHORT, clConfig::SELECT_TIMER_MEDIUM, clConfig::SELECT_TIMER_LONG}) {
        for (size_t i = 0; i < std::size(limits); ++i) {
            EXPECT_GT(clConfig::getSeqTimer(set).*limits[i], 0.0f) << set << " " << i;
        }
    }
    // A default-constructed course carries the built-in limits, so the expected values are not
    // repeated here and follow any change to them. A misspelled key would read 0 and differ.
    const stRaceTimer::stCourse race;
    for (const stRaceTimer::stCourse& course : clConfig::getRaceTimer().m_course) {
        EXPECT_EQ(course.m_start_single, race.m_start_single);
        EXPECT_EQ(course.m_start_timeattack, race.m_start_timeattack);
        EXPECT_EQ(course.m_start_battle, race.m_start_battle);
        EXPECT_EQ(course.m_add_single, race.m_add_single);
        EXPECT_EQ(course.m_add_timeattack, race.m_add_timeattack);
        EXPECT_EQ(course.m_add_battle, race.m_add_battle);
    }
}
