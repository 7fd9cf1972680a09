#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

// How the run command is started. With `board` the game boots on the board console
// (BOARD=1); with `ownXServer` no DISPLAY is passed on, so the command starts an X server
// of its own.
struct stRunCommandStart {
    // The folder the game this build made lies in.
    static std::string builtGame();

    bool board = false;
    bool ownXServer = false;
    // The clone whose scripts/run-game.sh runs.
    std::filesystem::path root = SourceRoot();
    // GAME_BUILD as the command is given it (a relative one counts from this process's
    // working folder); empty leaves it unset, so that the command installs and builds.
    std::string build = builtGame();
    // A folder put first on PATH (stand-ins for the programs the command runs), or none.
    std::filesystem::path standIns;
    // More of the command's environment, each "NAME=value".
    std::vector<std::string> variables;
};

// The game's run command (scripts/run-game.sh) started as a child process, by default on
// the game this build made (GAME_BUILD: no install, no build), with its run folder in a
// fixture folder (GAME_RUN: `runFolder()`), the command's output and the game's in
// out.txt beside it. The command leads a process group of its own, as a shell starts a
// command at a terminal, so that `signalGroup` reaches it as the terminal's Ctrl-C or
// hang-up does.
//
// While the object lives this process takes in the command's processes that lose their
// parent (it is their subreaper), and it kills whatever of them still runs when it goes.
// A test process that dies sends the command SIGTERM.
class RunCommandProcess {
public:
    RunCommandProcess(bool board, bool ownXServer);
    explicit RunCommandProcess(const stRunCommandStart& start);
    ~RunCommandProcess();
    RunCommandProcess(const RunCommandProcess&) = delete;
    RunCommandProcess& operator=(const RunCommandProcess&) = delete;

    pid_t pid() const { return m_command; }
    std::filesystem::path runFolder() const { return m_folder.path() / "run"; }
    bool outputHas(const std::string& text) const;
    // True once the game's boot has said that the I/O board did not start.
    bool boardFailed() const;
    // Sends `signal` to every process of the command's group.
    void signalGroup(int signal) const;
    // The command and every process below it now, by name ("a.elf", "Xvfb", ...).
    std::map<pid_t, std::string> processes();
    // Whether a process `processes()` named is still there: neither gone nor ended and
    // waited for by this process as its subreaper.
    bool stillRuns(pid_t pid);
    // The processes the command started, at any depth, that still run: once the command
    // has ended, what it left running (each came to this process when its parent ended).
    std::map<pid_t, std::string> leftRunning();
    // Polls `seen` until it holds; false when the command ended first or its processes
    // spent `CPU_SECONDS_TO_START` without it.
    bool waitUntil(const std::function<bool()>& seen);
    // Waits until the game has started (`ProgramProcess::GAME_STARTED`); false at once when
    // its boot said the I/O board did not start, or when the command ended first or its
    // processes spent `CPU_SECONDS_TO_START` without it.
    bool waitForTheGame();
    // Waits for the command to end: its wait status, or nothing when its processes spent
    // `CPU_SECONDS_TO_END` more without it ending.
    std::optional<int> waitForExit();
    // For the message of a failed wait: the last lines written into out.txt.
    std::string describe() const;

    static constexpr double CPU_SECONDS_TO_START = 240.0;
    static constexpr double CPU_SECONDS_TO_END = 120.0;

private:
    // The CPU time the command's processes have used, those it waited for included.
    double cpuSeconds_() const;
    bool ended_();

    TempFolder m_folder;
    pid_t m_command = -1;
    unsigned long long m_start_ticks = 0;
    std::optional<int> m_status;
    int m_was_subreaper = 0;
    // Every process `processes()` saw, by name, so that none outlives the object.
    std::map<pid_t, std::string> m_seen;
};
