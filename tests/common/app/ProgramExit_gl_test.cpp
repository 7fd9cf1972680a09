// The built program asked to end while it is still starting, and after its I/O board
// did not start: start-up stops where it is and the program ends in order with status 0,
// the game never started and every save readable. The window lost with its X server
// ends it in order too, with status 1, and so does a display lost while the window
// closes, once everything is saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "common/app/AppMain.h"
#include "common/file/clFileSaveSystem.h"
#include "common/system/clWindowLoss.h"
#include "tests/support/common/DataTree.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/PrivateXServer.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/SimulatedPlayer.h"
#include "tests/support/common/TempFolder.h"

namespace {

const char* const FIRST_PICTURE = "first picture ";
const char* const START_UP_OVER = "start-up over ";

// Every save the program holds in either folder reads back whole.
void ExpectSavesIntact(const ProgramProcess& program, const std::string& what)
{
    const ScopedChdir inside(program.folder());
    int saves = 0;
    for (const char* copy : {"save0", "save1"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(copy)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".tmp") {
                continue;
            }
            const std::string name = entry.path().lexically_relative(copy).string();
            EXPECT_FALSE(clFileSaveSystem::isBreak(name)) << what << ": " << copy << "/" << name;
            ++saves;
        }
    }
    EXPECT_GT(saves, 0) << what << ": the boot's repair of the empty save folders left nothing";
}

// The program ended by itself with `expected` after an orderly shut-down.
void ExpectEnded(ProgramProcess& program, int expected, const std::string& what)
{
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << what << ": the program did not end\n" << program.describe();
    ASSERT_TRUE(WIFEXITED(*status)) << what << ": ended by signal " << WTERMSIG(*status) << "\n" << program.describe();
    EXPECT_EQ(WEXITSTATUS(*status), expected) << what << "\n" << program.describe();
}

// Ended with status 0 before the game started: start-up stopped at the request.
void ExpectEndedBeforeTheGame(ProgramProcess& program, const std::string& what)
{
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(program, 0, what));
    EXPECT_FALSE(program.gameStarted()) << what << ": start-up went on to the game";
    EXPECT_FALSE(program.outputHas(START_UP_OVER)) << what;
}

}  // namespace

// SIGTERM before the window, at the boot screen's first picture, and while the boot
// still tries to connect a board that does not answer: start-up goes no further (the
// board's connection is called off rather than tried to its end) and the program ends.
TEST(ProgramExit, ASigtermAtAnyMomentOfStartUpEndsItThereInOrder)
{
    enum class enMoment { BeforeTheWindow, FirstPicture, BoardConnection };
    for (const enMoment moment : {enMoment::BeforeTheWindow, enMoment::FirstPicture, enMoment::BoardConnection}) {
        const std::string what = moment == enMoment::BeforeTheWindow ? "before the window"
                                 : moment == enMoment::FirstPicture  ? "at the first picture"
                                                                     : "during the board connection";
        SimulatedJvsBoard board;
        board.setMode(SimulatedJvsBoard::enMode::Silent);
        ProgramProcess program([&](const std::filesystem::path& folder) {
            WriteCommonDataTree(folder);
            if (moment == enMoment::BoardConnection) {
                WriteBoardConfig(folder, board.portPath());
            }
        });
        ASSERT_GT(program.pid(), 0);
        const bool reached = program.waitUntil([&] {
            switch (moment) {
            case enMoment::BeforeTheWindow:
                return program.outputHas("main\n");
            case enMoment::FirstPicture:
                return program.outputHas(FIRST_PICTURE);
            default:
                return board.requestCount() > 0;
            }
        });
        ASSERT_TRUE(reached) << what << "\n" << program.describe();
        kill(program.pid(), SIGTERM);
        ASSERT_NO_FATAL_FAILURE(ExpectEndedBeforeTheGame(program, what));
        if (moment == enMoment::BoardConnection) {
            EXPECT_FALSE(program.boardFailed()) << "the connection was tried to its end";
        }
        if (moment != enMoment::BeforeTheWindow) {
            ExpectSavesIntact(program, what);
        }
    }
}

// Q pressed and released as soon as the window is there, while the program still makes
// its process-wide objects: start-up finds the key in the window's queue between two of
// its steps.
TEST(ProgramExit, QWhileStartUpIsUnderWayEndsItThereInOrder)
{
    ProgramProcess program([](const std::filesystem::path& folder) { WriteCommonDataTree(folder); });
    ASSERT_GT(program.pid(), 0);
    const bool pressed = program.waitUntil([&] { return PressAndReleaseKey(program.pid(), "q"); });
    ASSERT_TRUE(pressed) << "the window was not found\n" << program.describe();
    ExpectEndedBeforeTheGame(program, "Q during start-up");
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
        const bool failed = program.waitUntil([&] { return program.boardFailed(); });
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
        ExpectEndedBeforeTheGame(program, what);
        ExpectSavesIntact(program, what);
    }
}

// The X server stopped under the running game: the program says so in one line, shuts
// down in order (the board's step removed, the operator's counts written) and ends with
// status 1.
TEST(ProgramExit, TheWindowLostWithItsXServerEndsTheProgramInOrderAsFailed)
{
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    ProgramProcess program([](const std::filesystem::path& folder) { WriteCommonDataTree(folder); }, nullptr,
                           server.display());
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame()) << program.describe();
    server.stop();
    ASSERT_NO_FATAL_FAILURE(ExpectEnded(program, 1, "the X server stopped"));
    EXPECT_TRUE(program.outputHas("The window's display is gone: the program ends.\n")) << program.describe();
    EXPECT_TRUE(program.outputHas("delete\n")) << "the board's step was removed";
    EXPECT_NE(ReadSavePayload(program.folder().string(), 0, "testmode/book_keeping.lua").find("CHK_SUM = "),
              std::string::npos)
        << "the operator's counts were written";
    ExpectSavesIntact(program, "the X server stopped");
}

namespace {

// In a test process of its own: opens the program's window on an X server of its own,
// stops the server, then closes the window as the program's end does, its output going
// to the standard error the death test reads. It ends with 0 if the close returns, 2 if
// the window did not open, and by SIGXCPU after a minute more of its CPU time if the close
// spins.
[[noreturn]] void CloseTheWindowOfAStoppedServer()
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // A write to the lost display's connection is an error, not a signal, as in the program.
    signal(SIGPIPE, SIG_IGN);
    PrivateXServer server;
    if (server.display().empty() || setenv("DISPLAY", server.display().c_str(), 1) != 0 || !InitSystem(false)) {
        std::_Exit(2);
    }
    clWindowLoss::watch();
    server.stop();
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const rlimit cpu{static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 60, RLIM_INFINITY};
    setrlimit(RLIMIT_CPU, &cpu);
    CloseWindow();
    std::_Exit(0);
}

}  // namespace

// The display lost after the program's last look at it, while the window closes at the
// end: the process ends there with status 1, the loss told in its output, where the
// window library would wait for the lost display's answer for ever at a full core.
TEST(ProgramExit, ADisplayLostWhileTheWindowClosesEndsTheProcessAsFailed)
{
    const ScopedFreshDeathTests fresh;
    EXPECT_EXIT(CloseTheWindowOfAStoppedServer(), testing::ExitedWithCode(1),
                "The window's display is gone: the program ends.");
}
