// The built program keeps the race records in its save area: on a cabinet's first start,
// in a folder holding the race layer's data tree (the defaults sheets and the default
// ghosts among it) and empty save folders, it fills both save folders with the default
// ranking records, the ranking base file and the default ghosts, and ends cleanly.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/common/OperatorSettingsWriter.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/RankingWriter.h"

namespace {

void ExpectDefaultRankings(const std::string& root)
{
    for (const bool monthly : {false, true}) {
        for (int course = 0; course < RANKING_COURSES; ++course) {
            for (int id = 0; id < RANKING_RECORDS; ++id) {
                const std::string name = RankingNameTA(monthly, course, id);
                stRankingFixture record;
                ASSERT_TRUE(ReadRankingRecordTA(root, name, record)) << name;
                EXPECT_EQ(record.time, RANKING_DEFAULT_TIME) << name;
                EXPECT_EQ(ReadDataFile(root, "save0/" + name), ReadDataFile(root, "save1/" + name)) << name;
            }
        }
    }
    // The month check stored the game's date, a day of January 2008.
    for (int copy = 0; copy < 2; ++copy) {
        const std::string base = ReadSavePayload(root, copy, "ranking/base.dat");
        EXPECT_EQ(base.substr(0, 10), "DATE = \"01") << base;
        EXPECT_NE(base.find("2008\"\nVERSION = 102\n"), std::string::npos) << base;
    }
}

void ExpectDefaultGhosts(const std::string& root)
{
    std::vector<std::string> ghosts(std::begin(TitleGhostNames), std::end(TitleGhostNames));
    ghosts.push_back("gh_tutorial.bin");
    for (const std::string& name : ghosts) {
        const std::string expected = ReadDataFile(root, "data/def_ghost/" + name);
        ASSERT_FALSE(expected.empty()) << name;
        for (int copy : {0, 1}) {
            EXPECT_EQ(ReadSavePayload(root, copy, "ghost/" + name), expected) << copy << ' ' << name;
        }
    }
}

// The operator's clock set so that the game's date lies in January 2008, the month of the
// fresh ranking base file: the game's month check in its attract loop then keeps the
// monthly records.
void SetGameDateToJanuary2008(const std::filesystem::path& folder)
{
    const long long target = 1200369600;  // 2008-01-15 03:00 UTC
    const long long offset = target - static_cast<long long>(std::time(nullptr));
    stOperatorSettings settings;
    settings.hour = static_cast<int>(offset / 3600);
    settings.minute = static_cast<int>(offset % 3600 / 60);
    settings.second = static_cast<int>(offset % 60);
    WriteOperatorSettings(folder.string(), settings);
}

TEST(RaceRecordsProgram, AFirstStartLeavesTheDefaultRankingsAndGhostsInBothSaveFolders)
{
    ProgramProcess program([](const std::filesystem::path& folder) {
        WriteRaceDataTree(folder);
        SetGameDateToJanuary2008(folder);
    });
    ASSERT_GT(program.pid(), 0);
    ASSERT_EQ(program.playThenTerminate(), std::optional<int>(0)) << program.describe();
    const std::string root = program.folder().string();
    ExpectDefaultRankings(root);
    ExpectDefaultGhosts(root);
}

}  // namespace
