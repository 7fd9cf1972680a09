// The built program keeps the race records in its save area: started in a fixture
// folder holding the race layer's data tree and empty save folders, it puts the default
// ghosts into both save folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/GhostFileWriter.h"

namespace {

TEST(RaceRecordsProgram, TheBuiltProgramLeavesTheDefaultGhostsInBothSaveFolders)
{
    ProgramProcess program([](const std::filesystem::path& folder) { WriteRaceDataTree(folder); });
    ASSERT_GT(program.pid(), 0);
    EXPECT_TRUE(program.waitForTheGame());
    kill(program.pid(), SIGTERM);
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    const std::string root = program.folder().string();
    std::vector<std::string> ghosts(std::begin(TitleGhostNames), std::end(TitleGhostNames));
    ghosts.push_back("gh_tutorial.bin");
    for (const std::string& name : ghosts) {
        const std::string expected = ReadDataFile(root, "data/def_ghost/" + name);
        ASSERT_FALSE(expected.empty()) << name;
        for (int backupNo : {0, 1}) {
            EXPECT_EQ(ReadSavePayload(root, backupNo, "ghost/" + name), expected) << backupNo << ' ' << name;
        }
    }
}

}  // namespace
