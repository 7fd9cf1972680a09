// The built program on the game's data tree, its I/O board in use and never answering,
// its output going to a file as the run command's does: once the boot has given the
// board up, the line that says so is in the file while the boot waits for START, so that
// whoever reads the log of a cabinet whose board never started learns it then.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>

#include "tests/support/common/ProgramData.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

// From the boot's first request: it tries the board for some three seconds and writes its
// line on the next frame. Many times that in the program's CPU time, which a loaded
// machine does not stretch.
constexpr double CPU_SECONDS_TO_THE_LINE = 60.0;

TEST(BootProgram, ABoardThatNeverAnswersIsToldInTheOutputWhileTheBootWaitsForStart)
{
    SimulatedJvsBoard board;
    board.setMode(SimulatedJvsBoard::enMode::Silent);
    ProgramProcess program([&](const std::filesystem::path& folder) {
        WriteBoardConfig(folder, board.portPath());
        WriteGameDataTree(folder);
    });
    ASSERT_GT(program.pid(), 0);
    const bool tried = program.waitUntil([&] { return board.requestCount() > 0; });
    ASSERT_TRUE(tried) << "the boot never tried the board\n" << program.describe();
    const bool told = program.waitUntil([&] { return program.boardFailed(); }, CPU_SECONDS_TO_THE_LINE);
    ASSERT_TRUE(told) << "the boot's line is not in its output\n" << program.describe();
    EXPECT_FALSE(program.gameStarted()) << "the boot waits for START";

    kill(program.pid(), SIGTERM);
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end\n" << program.describe();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

}  // namespace
