// The built program asked to end while it is still starting, and after its I/O board
// did not start: it ends as it does from the game, through its whole shut-down with
// status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/common/DataTree.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/SimulatedPlayer.h"

namespace {

// What the boot prints when the board connection failed.
const char* const BOARD_FAILED = "JV I/O ERROR : the I/O board did not start\n";

// The program ended with status 0 after its whole shut-down: the board step removed and
// the operator's counts written.
void ExpectOrderlyEnd(ProgramProcess& program, const std::string& what)
{
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << what << ": the program did not end\n" << program.describe();
    ASSERT_TRUE(WIFEXITED(*status)) << what << ": ended by signal " << WTERMSIG(*status) << "\n" << program.describe();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << what;
    EXPECT_TRUE(program.outputHas("delete\n")) << what;
    EXPECT_NE(ReadSavePayload(program.folder().string(), 0, "testmode/book_keeping.lua").find("CHK_SUM = "),
              std::string::npos)
        << what;
}

// SIGTERM before the window exists, and while the boot still tries to connect a board
// that does not answer.
TEST(ProgramExit, ASigtermWhileStartUpIsUnderWayEndsTheProgramInOrder)
{
    for (const bool withBoard : {false, true}) {
        const std::string what = withBoard ? "during the board connection" : "before the window";
        SimulatedJvsBoard board;
        board.setMode(SimulatedJvsBoard::enMode::Silent);
        ProgramProcess program([&](const std::filesystem::path& folder) {
            WriteCommonDataTree(folder);
            if (withBoard) {
                WriteBoardConfig(folder, board.portPath());
            }
        });
        ASSERT_GT(program.pid(), 0);
        const bool started =
            program.waitUntil([&] { return withBoard ? board.requestCount() > 0 : program.outputHas("main\n"); });
        ASSERT_TRUE(started) << what << "\n" << program.describe();
        kill(program.pid(), SIGTERM);
        ExpectOrderlyEnd(program, what);
        if (withBoard) {
            EXPECT_TRUE(program.outputHas(BOARD_FAILED)) << "the connection was tried to its end";
        }
    }
}

// Q pressed and released as soon as the window is there, while the program still makes
// its process-wide objects: the key waits in the window's queue for the frame loop's
// first look at it.
TEST(ProgramExit, QWhileStartUpIsUnderWayEndsTheProgramInOrder)
{
    ProgramProcess program([](const std::filesystem::path& folder) { WriteCommonDataTree(folder); });
    ASSERT_GT(program.pid(), 0);
    const bool pressed = program.waitUntil([&] { return PressAndReleaseKey(program.pid(), "q"); });
    ASSERT_TRUE(pressed) << "the window was not found\n" << program.describe();
    EXPECT_FALSE(program.gameStarted()) << "the key went in before the frame loop ran";
    ExpectOrderlyEnd(program, "Q during start-up");
}

// With the board in use and none answering the boot waits for START; SIGTERM or Q ends
// the program from there as from anywhere else.
TEST(ProgramExit, AfterTheBoardConnectionFailedAnExitRequestEndsTheProgramInOrder)
{
    for (const bool silentBoard : {true, false}) {
        const std::string what = silentBoard ? "a board that does not answer, SIGTERM" : "no board at the port, Q";
        SimulatedJvsBoard board;
        board.setMode(SimulatedJvsBoard::enMode::Silent);
        ProgramProcess program([&](const std::filesystem::path& folder) {
            WriteCommonDataTree(folder);
            WriteBoardConfig(folder, silentBoard ? board.portPath() : (folder / "no-board").string());
        });
        ASSERT_GT(program.pid(), 0);
        const bool failed = program.waitUntil([&] { return program.outputHas(BOARD_FAILED); });
        ASSERT_TRUE(failed) << what << "\n" << program.describe();
        if (silentBoard) {
            EXPECT_GT(board.requestCount(), 0u) << "the program tried the simulated board";
            kill(program.pid(), SIGTERM);
        } else {
            // The boot's window takes a moment to appear on a loaded machine.
            bool pressed = false;
            for (int attempt = 0; attempt < 100 && !pressed; ++attempt) {
                pressed = PressAndReleaseKey(program.pid(), "q");
                if (!pressed) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            EXPECT_TRUE(pressed) << what << ": the window was not found";
        }
        ExpectOrderlyEnd(program, what);
    }
}

}  // namespace
