#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/common/TempFolder.h"

// The built program run as a child process in a fixture folder holding the program's
// data, save0/ and save1/, with its standard output in out.txt there. `prepare` writes
// the fixture's own files into the folder before the program's data is linked beside
// them and the program starts; without a "data/lua/config.lua" of its own the program
// runs without the I/O board.
class ProgramProcess {
public:
    using tPrepare = std::function<void(const std::filesystem::path& folder)>;

    explicit ProgramProcess(const tPrepare& prepare = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t pid() const { return m_child; }
    const std::filesystem::path& folder() const { return m_folder.path(); }
    bool outputHas(const std::string& text) const;
    // Waits (bounded) until the sequence loop has started the game, whose creation writes
    // the empty line that follows the page-cache drop, then lets it play a few frames.
    bool waitForTheGame() const;
    // Waits at most three minutes for the program to end (its last saves flush to a disk
    // that a loaded machine may keep busy); its wait status, or nothing.
    std::optional<int> waitForExit();
    // Lets the game start, then asks the program to end (SIGTERM) and waits for it: its
    // wait status, or nothing when the game never started or the program did not end.
    std::optional<int> playThenTerminate();
    // For the message of a failed wait: the last lines the program printed and, while it
    // still runs, where each of its threads is.
    std::string describe() const;

private:
    TempFolder m_folder;
    std::string m_output;
    pid_t m_child = -1;
};
