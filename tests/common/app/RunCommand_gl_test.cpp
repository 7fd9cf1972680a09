// The game's run command (scripts/run-game.sh) sent SIGTERM once the game plays: the game
// ends in order and the command after it, with the game's status, and nothing the
// command started is left running: not the game, not its X server, not the board console.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/RunCommandProcess.h"

TEST(RunCommand, ASigtermEndsTheGameInOrderAndThenItsXServerAndBoardConsole)
{
    struct stCase {
        const char* what;
        bool board;
        bool ownXServer;
    };
    for (const stCase& c : {stCase{"without a board, on an X server of its own", false, true},
                            stCase{"on the board console, on the test's display", true, false}}) {
        RunCommandProcess command(c.board, c.ownXServer);
        ASSERT_GT(command.pid(), 0) << c.what;
        const bool started = command.waitUntil([&] { return command.outputHas(ProgramProcess::GAME_STARTED); });
        ASSERT_TRUE(started) << c.what << ": the game did not start\n" << command.describe();

        const std::map<pid_t, std::string> processes = command.processes();
        std::set<std::string> names;
        for (const auto& [pid, name] : processes) {
            names.insert(name);
        }
        EXPECT_EQ(names.count("a.elf"), 1u) << c.what;
        EXPECT_EQ(names.count("Xvfb"), c.ownXServer ? 1u : 0u) << c.what;
        EXPECT_EQ(names.count("board_console"), c.board ? 1u : 0u) << c.what;

        // The operator's counts are written last of all in an orderly end.
        const std::filesystem::path signalled = command.runFolder() / "signalled";
        std::ofstream(signalled) << "SIGTERM\n";
        kill(command.pid(), SIGTERM);
        const std::optional<int> status = command.waitForExit();
        ASSERT_TRUE(status.has_value()) << c.what << ": the command did not end\n" << command.describe();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.what << ": wait status " << *status << "\n"
                                                                     << command.describe();
        for (const auto& [pid, name] : processes) {
            EXPECT_FALSE(command.stillRuns(pid)) << c.what << ": " << name << " (" << pid << ") runs on";
        }
        for (const char* copy : {"save0", "save1"}) {
            const std::filesystem::path counts = command.runFolder() / copy / "testmode" / "book_keeping.lua";
            std::error_code missing;
            EXPECT_GE(std::filesystem::last_write_time(counts, missing), std::filesystem::last_write_time(signalled))
                << c.what << ": " << counts << " not written at the end";
        }
    }
}
