// The built program keeps the race records in its save area: on a cabinet's first start,
// in a folder holding the race layer's data tree (the defaults sheets and the default
// ghosts among it) and empty save folders, it fills both save folders with the default
// ranking records, the ranking base file and the default ghosts, and ends cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    for (int copy = 0; copy < 2; ++copy) {
        EXPECT_EQ(ReadSavePayload(root, copy, "ranking/base.dat"), "DATE = \"010100002008\"\nVERSION = 102\n");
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

TEST(RaceRecordsProgram, AFirstStartLeavesTheDefaultRankingsAndGhostsInBothSaveFolders)
{
    ProgramProcess program([](const std::filesystem::path& folder) { WriteRaceDataTree(folder); });
    ASSERT_GT(program.pid(), 0);
    ASSERT_EQ(program.playThenTerminate(), std::optional<int>(0));
    const std::string root = program.folder().string();
    ExpectDefaultRankings(root);
    ExpectDefaultGhosts(root);
}

}  // namespace
