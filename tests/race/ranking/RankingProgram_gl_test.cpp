// The built program on a cabinet's first start, in a folder holding the race layer's
// data tree (the defaults sheets among it) and empty save folders: the sequence
// controller makes the ranking data, which fills the save area with its default files.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/RankingWriter.h"

TEST(RankingProgramTest, AFirstStartLeavesTheDefaultRecordFilesAndTheBaseFileInBothSaveFolders)
{
    ProgramProcess program([](const std::filesystem::path& folder) { WriteRaceDataTree(folder); });
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame());
    kill(program.pid(), SIGTERM);
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const std::string root = program.folder().string();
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
