#pragma once

#include <sched.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/common/TempFolder.h"

// The built program run as a child process in a fixture folder holding the program's
// data, save0/ and save1/, with its standard output in out.txt there. `prepare` writes
// the fixture's own files into the folder before the program's data is linked beside
// them and the program starts; without a "data/lua/config.lua" of its own the program
// runs without the I/O board. With `cpus` the program is started confined to them, as
// taskset would start it; with `display` it opens its window there (an X server of the
// test's own) instead of on the test's display. The program is killed when the thread that started it ends,
// so a test process that dies does not leave it running.
//
// Its waits are bounded by the program's work, not by the clock: a loaded machine gives
// the program less of each second, but it needs the same CPU time to get as far.
class ProgramProcess {
public:
    using tPrepare = std::function<void(const std::filesystem::path& folder)>;

    explicit ProgramProcess(const tPrepare& prepare = {}, const cpu_set_t* cpus = nullptr,
                            const std::string& display = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t pid() const { return m_child; }
    const std::filesystem::path& folder() const { return m_folder.path(); }
    bool outputHas(const std::string& text) const;
    // Polls `seen` until it holds; false when the program ended first or spent
    // `cpuSeconds` (by default `CPU_SECONDS_TO_START`) without it.
    bool waitUntil(const std::function<bool()>& seen, double cpuSeconds = CPU_SECONDS_TO_START) const;
    // True once the sequence loop has started the game, whose creation writes the empty
    // line that follows the page-cache drop (`GAME_STARTED`).
    bool gameStarted() const;
    // True once the boot has said that the I/O board did not start (`BOARD_FAILED`).
    bool boardFailed() const;
    // Waits until the game has started, then lets it play a few frames; false at once
    // when the boot said its I/O board did not start.
    bool waitForTheGame() const;
    // Waits for the program to end; its wait status, or nothing when it spent
    // `CPU_SECONDS_TO_END` more without ending (its last saves may wait on a busy disk:
    // that waiting costs no CPU time, and a wall-clock bound of ten minutes covers it).
    std::optional<int> waitForExit();
    // The CPU seconds the program has used so far (its own threads).
    double cpuSeconds() const;
    // Lets the game start, then asks the program to end (SIGTERM) and waits for it: its
    // wait status, or nothing when the game never started or the program did not end.
    std::optional<int> playThenTerminate();
    // For the message of a failed wait: whether the I/O board did not start, the last
    // lines the program printed and, while it still runs, where each of its threads is.
    std::string describe() const;

    // Generous: a sanitizer build compiles its shaders and writes its tree slowly.
    static constexpr double CPU_SECONDS_TO_START = 240.0;
    static constexpr double CPU_SECONDS_TO_END = 120.0;
    static constexpr const char* GAME_STARTED = "drop_caches=3 > /dev/null'\n\n";
    static constexpr const char* BOARD_FAILED = "JV I/O ERROR : the I/O board did not start\n";

private:
    // Polls `done` until it holds, the program has spent `cpuSeconds` more, or it has
    // been stopped for ten minutes without using the CPU at all.
    bool waitWhileWorking(const std::function<bool()>& done, double cpuSeconds) const;

    TempFolder m_folder;
    std::string m_output;
    pid_t m_child = -1;
};

// Starts the game (a `ProgramProcess` or a `RunCommandProcess` made from `start`) and waits
// for it, starting it anew when the boot said its I/O board did not start, up to
// `BOARD_BOOTS` boots: the process whose game started, or the last one, for its
// `describe()`. For a test on the simulated board that is not about the board's start: on
// a busy machine the kernel hands the board's answer over past the boot's window now and
// then (some 2 % of boots at a load of 36), which the boot rightly takes for a board that
// did not start. Three such boots in a row come some once in a hundred thousand; a board
// whose start is broken fails them all.
constexpr int BOARD_BOOTS = 3;
template <class tProcess, class tStart>
std::unique_ptr<tProcess> StartTheGame(const tStart& start)
{
    for (int boot = 1;; ++boot) {
        auto process = std::make_unique<tProcess>(start);
        if (process->waitForTheGame() || !process->boardFailed() || boot == BOARD_BOOTS) {
            return process;
        }
    }
}
