// The game's run command (scripts/run-game.sh). Sent SIGTERM once the game plays, or
// hung up on as a closed terminal does, the game ends in order and the command after it,
// with the game's status, and nothing the command started is left running: not the game,
// not its X server, not the board console. Asked to end before the game runs (during the
// install, the build, the data tree or the X server's start), it ends every process it
// started before it ends itself, whatever more it is sent while it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/common/ProgramData.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/RunCommandProcess.h"
#include "tests/support/common/TempFolder.h"

namespace {

std::set<std::string> NamesOf(const std::map<pid_t, std::string>& processes)
{
    std::set<std::string> names;
    for (const auto& [pid, name] : processes) {
        names.insert(name);
    }
    return names;
}

std::size_t CountOf(const std::map<pid_t, std::string>& processes, const std::string& name)
{
    std::size_t count = 0;
    for (const auto& [pid, seen] : processes) {
        count += seen == name ? 1 : 0;
    }
    return count;
}

// Once the command has ended, nothing it started runs on.
void ExpectNoneRuns(RunCommandProcess& command, const char* what)
{
    for (const auto& [pid, name] : command.leftRunning()) {
        ADD_FAILURE() << what << ": " << name << " (" << pid << ") runs on";
    }
}

bool ExitedWith(const std::optional<int>& status, int code)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

TEST(RunCommand, ASigtermOrAHangUpEndsTheGameInOrderAndThenItsXServerAndBoardConsole)
{
    struct stCase {
        const char* what;
        bool board;
        bool ownXServer;
        // The build named relative to the working folder, which the command leaves for
        // the run folder.
        bool relativeBuild;
        // SIGHUP to the command's whole group, as a terminal closed under it sends it;
        // else SIGTERM to the command alone.
        bool hangUp;
    };
    for (const stCase& c :
         {stCase{"without a board, on an X server of its own", false, true, false, false},
          stCase{"on the board console, on the test's display", true, false, false, false},
          stCase{"hung up on, on the board console and an X server of its own, its build named relatively", true, true,
                 true, true}}) {
        stRunCommandStart start;
        start.board = c.board;
        start.ownXServer = c.ownXServer;
        if (c.relativeBuild) {
            start.build = std::filesystem::relative(start.build, std::filesystem::current_path()).string();
        }
        const std::unique_ptr<RunCommandProcess> started = StartTheGame<RunCommandProcess>(start);
        RunCommandProcess& command = *started;
        ASSERT_TRUE(command.outputHas(ProgramProcess::GAME_STARTED))
            << c.what << (command.boardFailed() ? ": the I/O board did not start\n" : ": the game did not start\n")
            << command.describe();

        const std::set<std::string> names = NamesOf(command.processes());
        EXPECT_EQ(names.count("a.elf"), 1u) << c.what;
        EXPECT_EQ(names.count("Xvfb"), c.ownXServer ? 1u : 0u) << c.what;
        EXPECT_EQ(names.count("board_console"), c.board ? 1u : 0u) << c.what;

        // The operator's counts are written last of all in an orderly end.
        const std::filesystem::path signalled = command.runFolder() / "signalled";
        std::ofstream(signalled) << (c.hangUp ? "SIGHUP\n" : "SIGTERM\n");
        if (c.hangUp) {
            command.signalGroup(SIGHUP);
        } else {
            kill(command.pid(), SIGTERM);
        }
        const std::optional<int> status = command.waitForExit();
        ASSERT_TRUE(status.has_value()) << c.what << ": the command did not end\n" << command.describe();
        EXPECT_TRUE(ExitedWith(status, 0)) << c.what << ": wait status " << *status << "\n" << command.describe();
        ExpectNoneRuns(command, c.what);
        for (const char* copy : {"save0", "save1"}) {
            const std::filesystem::path counts = command.runFolder() / copy / "testmode" / "book_keeping.lua";
            std::error_code missing;
            EXPECT_GE(std::filesystem::last_write_time(counts, missing), std::filesystem::last_write_time(signalled))
                << c.what << ": " << counts << " not written at the end";
        }
    }
}

// Stand-ins for the programs the run command starts, as small shell scripts in a fixture
// folder: `bin/` goes first on PATH, `build/` is a GAME_BUILD, and `clone/` holds a copy
// of the clone's scripts, so that a command that installs and builds there changes
// nothing of the real clone.
class StandIns {
public:
    StandIns()
    {
        std::filesystem::create_directories(m_folder.path() / "clone");
        std::filesystem::copy(std::filesystem::path(SourceRoot()) / "scripts", m_folder.path() / "clone/scripts",
                              std::filesystem::copy_options::recursive);
        write("build/a.elf", "exit 0\n");
    }

    std::filesystem::path operator/(const std::string& relative) const { return m_folder.path() / relative; }

    void write(const std::string& relative, const std::string& body) const
    {
        const std::filesystem::path path = m_folder.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/bash\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }

    // A data tree writer that writes just the configuration the command edits.
    void writeDataTree() const
    {
        write("build/tests/support/make_data_tree",
              "mkdir -p \"$1/data/lua\" && echo 'USE_SYSTEM = 0' > \"$1/data/lua/config.lua\"\n");
    }

private:
    TempFolder m_folder;
};

// A step's work: two processes of its own for twenty seconds, then "<stand-in>.done"
// written beside the stand-in.
constexpr const char* STEP = "sleep 20 & sleep 20 & wait\ntouch \"$0.done\"\n";

// A program that runs until it is sent SIGTERM (or for `seconds`), then ends. It waits in
// short sleeps that it waits for, and starts none in the background: a SIGTERM passed on to
// a background sleep as it was being forked could come before that child had taken the
// signal's default action back, and be lost, the sleep running on after its parent.
std::string UntilEnded(int seconds)
{
    return "trap 'exit 0' TERM\nend=$((SECONDS + " + std::to_string(seconds) +
           "))\nwhile [ \"$SECONDS\" -lt \"$end\" ]; do sleep 0.05; done\n";
}

// SIGTERM while the install, the build or the data tree runs ends the command with 143,
// and only once every process of the step has ended: none runs on, and none finishes its
// work after the end. A step whose processes ignore SIGTERM is killed (the tests shorten
// the ten seconds it is given to one), its first process as well; and sudo asking for the
// password is asked to end at its prompt.
TEST(RunCommand, ASigtermDuringAStepEndsEveryProcessOfTheStep)
{
    const std::string notInstalled = "exit 0\n";
    const std::string installed = "printf 'install ok installed'\n";
    const std::string sudo = "[ \"$1\" = -v ] || exec \"$@\"\n";
    struct stCase {
        const char* what;
        // The clone's own install and build; else a build made already (GAME_BUILD).
        bool installAndBuild;
        std::vector<std::pair<std::string, std::string>> programs;
        // The stand-in doing the step's work.
        const char* step;
        // The step works once this many processes of this name run.
        const char* working;
        std::size_t count;
    };
    const stCase cases[] = {
        {"the install",
         true,
         {{"bin/dpkg-query", notInstalled}, {"bin/sudo", sudo}, {"bin/apt-get", STEP}},
         "bin/apt-get",
         "sleep",
         2},
        {"the install, ignoring SIGTERM",
         true,
         {{"bin/dpkg-query", notInstalled}, {"bin/sudo", sudo}, {"bin/apt-get", std::string("trap '' TERM\n") + STEP}},
         "bin/apt-get",
         "sleep",
         2},
        {"the password prompt",
         true,
         {{"bin/dpkg-query", notInstalled},
          // Not root, whoever runs the test: the install asks sudo for the password first.
          {"bin/id", "echo 1000\n"},
          {"bin/sudo", sudo + UntilEnded(20) + "touch \"$0.done\"\n"},
          {"bin/apt-get", STEP}},
         "bin/sudo",
         "sudo",
         1},
        {"the build",
         true,
         {{"bin/dpkg-query", installed},
          {"bin/sudo", sudo},
          {"bin/cmake", std::string("[ \"$1\" = --build ] || exit 0\n") + STEP}},
         "bin/cmake",
         "sleep",
         2},
        {"the data tree",
         false,
         {{"build/tests/support/make_data_tree", STEP}},
         "build/tests/support/make_data_tree",
         "sleep",
         2},
    };
    for (const stCase& c : cases) {
        StandIns standIns;
        for (const auto& [path, body] : c.programs) {
            standIns.write(path, body);
        }
        stRunCommandStart start;
        start.root = standIns / "clone";
        start.build = c.installAndBuild ? "" : (standIns / "build").string();
        start.standIns = standIns / "bin";
        start.variables = {"STEP_KILL_AFTER=1"};
        RunCommandProcess command(start);
        const bool working = command.waitUntil([&] { return CountOf(command.processes(), c.working) == c.count; });
        ASSERT_TRUE(working) << c.what << ": the step did not start\n" << command.describe();
        kill(command.pid(), SIGTERM);
        const std::optional<int> status = command.waitForExit();
        ASSERT_TRUE(status.has_value()) << c.what << ": the command did not end\n" << command.describe();
        EXPECT_TRUE(ExitedWith(status, 143)) << c.what << ": wait status " << *status << "\n" << command.describe();
        ExpectNoneRuns(command, c.what);
        EXPECT_FALSE(std::filesystem::exists(standIns / (std::string(c.step) + ".done")))
            << c.what << ": the step finished its work";
    }
}

// A second SIGTERM and a SIGINT that come while the command ends (asked to end as it
// waits for its X server, it is waiting for the board console to end) change nothing:
// the X server is ended after the board console all the same.
TEST(RunCommand, RequestsThatComeWhileTheCommandEndsChangeNothingOfItsEnd)
{
    StandIns standIns;
    standIns.writeDataTree();
    const std::string ending = (standIns / "ending").string();
    const std::string release = (standIns / "release").string();
    standIns.write("build/tests/support/board_console",
                   "echo /dev/null > \"$1\"\n"
                   "trap 'touch \"" +
                       ending + "\"; until [ -e \"" + release +
                       "\" ]; do sleep 0.05; done; kill $!; exit 0' TERM\n"
                       "sleep 600 & wait\n");
    // An X server that never says it listens.
    standIns.write("bin/Xvfb", UntilEnded(600));
    stRunCommandStart start;
    start.board = true;
    start.ownXServer = true;
    start.build = (standIns / "build").string();
    start.standIns = standIns / "bin";
    RunCommandProcess command(start);
    const bool waiting = command.waitUntil([&] { return NamesOf(command.processes()).count("Xvfb") == 1; });
    ASSERT_TRUE(waiting) << "the X server was not started\n" << command.describe();
    ASSERT_EQ(NamesOf(command.processes()).count("board_console"), 1u) << command.describe();

    kill(command.pid(), SIGTERM);
    const bool endingBoard = command.waitUntil([&] { return std::filesystem::exists(ending); });
    ASSERT_TRUE(endingBoard) << "the board console was not asked to end\n" << command.describe();
    kill(command.pid(), SIGTERM);
    kill(command.pid(), SIGINT);
    std::ofstream(release).put('\n');
    const std::optional<int> status = command.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the command did not end\n" << command.describe();
    EXPECT_TRUE(ExitedWith(status, 143)) << "wait status " << *status << "\n" << command.describe();
    ExpectNoneRuns(command, "ended during start-up");
}

// A request that comes as a child is being started, once it is forked and before the
// command has kept its id (a DEBUG trap the shell reads from BASH_ENV sends it there),
// ends that child as well: the command ends and nothing runs on.
TEST(RunCommand, ARequestAsAChildStartsEndsItToo)
{
    const struct {
        const char* what;
        // The line that keeps the child's id.
        const char* keeps;
    } cases[] = {
        {"the data tree", "step=$!"},
        {"the X server", "helpers+=($!)"},
        {"the game", "game=$!"},
    };
    for (const auto& c : cases) {
        StandIns standIns;
        if (std::string(c.keeps) == "step=$!") {
            standIns.write("build/tests/support/make_data_tree", STEP);
        } else {
            standIns.writeDataTree();
        }
        standIns.write("build/a.elf", UntilEnded(30));
        standIns.write("bin/Xvfb", "echo 99 >&3\n" + UntilEnded(600));
        const std::filesystem::path debugTrap = standIns / "at-the-start.sh";
        const std::filesystem::path sent = standIns / "sent";
        std::string keeps = c.keeps;
        keeps.replace(keeps.find('$'), 1, "\\$");
        std::ofstream(debugTrap) << "set -T\ntrap '[ \"$BASH_COMMAND\" != \"" << keeps << "\" ] || [ -e \""
                                 << sent.string() << "\" ] || { touch \"" << sent.string()
                                 << "\"; kill -TERM $$; }' DEBUG\n";
        stRunCommandStart start;
        start.ownXServer = true;
        start.build = (standIns / "build").string();
        start.standIns = standIns / "bin";
        start.variables = {"BASH_ENV=" + debugTrap.string()};
        RunCommandProcess command(start);
        const std::optional<int> status = command.waitForExit();
        ASSERT_TRUE(status.has_value()) << c.what << ": the command did not end\n" << command.describe();
        ASSERT_TRUE(std::filesystem::exists(sent)) << c.what << ": no request was sent as it started";
        EXPECT_TRUE(WIFEXITED(*status)) << c.what << ": wait status " << *status << "\n" << command.describe();
        ExpectNoneRuns(command, c.what);
    }
}

// A GAME_BUILD that holds no game is named in a message of the command's own, before
// anything is made or started; a relative one is named as the folder it is.
TEST(RunCommand, ABuildThatIsNotThereIsNamed)
{
    StandIns standIns;
    const std::filesystem::path missing = standIns / "missing-build";
    stRunCommandStart start;
    start.build = std::filesystem::relative(missing, std::filesystem::current_path()).string();
    RunCommandProcess command(start);
    const std::optional<int> status = command.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the command did not end\n" << command.describe();
    EXPECT_TRUE(ExitedWith(status, 2)) << "wait status " << *status << "\n" << command.describe();
    EXPECT_TRUE(command.outputHas("no game to start: " + missing.string() + "/a.elf is missing (build it with " +
                                  "./scripts/build.sh " + missing.string() + ")"))
        << command.describe();
    EXPECT_FALSE(std::filesystem::exists(command.runFolder()));
}

}  // namespace
