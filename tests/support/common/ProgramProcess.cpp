/*
 * Runs the program as a child process in a temporary folder and follows it from outside, through
 * its output file, its CPU time and its wait status. The constructor prepares the folder, then
 * forks and starts the program. The waits poll on a CPU-time budget and leave an ended child
 * uncollected until waitForExit takes its status. A child not collected by then is killed and
 * reaped by the destructor.
 */
#include "tests/support/common/ProgramProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/common/ProcessTree.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/ThreadStarts.h"

ProgramProcess::ProgramProcess(const tPrepare& prepare, const cpu_set_t* cpus, const std::string& display)
{
    // The test's files go in first because the default configuration and the data links skip what
    // is already there.
    if (prepare) {
        prepare(m_folder.path());
    }
    WriteDesktopConfig(m_folder.path());
    LinkProgramData(m_folder.path());
    std::filesystem::create_directory(m_folder.path() / "save0");
    std::filesystem::create_directory(m_folder.path() / "save1");
    m_output = m_folder / "out.txt";
    // The program runs its frame loop, fibers and loader on threads of its own.
    NoteThreadStarted();
    // Taken before the fork so that the child can tell whether its parent died before the death
    // signal was set.
    const pid_t parent = getpid();
    m_child = fork();
    if (m_child == 0) {
        // A test process that dies (a crash, a timeout's kill) takes the program with it:
        // left running, it would hold the test runner's output open and stall the suite.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
            // Each step that can fail before the program runs has its own exit code, 95 to 99, so
            // the status from waitForExit tells which one it was.
            _exit(96);
        }
        if (chdir(m_folder.path().c_str()) != 0 || freopen(m_output.c_str(), "w", stdout) == nullptr) {
            _exit(99);
        }
        // The CPU set and the environment survive the exec, so both are set here, in the child,
        // and leave the test process as it was.
        if (cpus != nullptr && sched_setaffinity(0, sizeof(*cpus), cpus) != 0) {
            _exit(97);
        }
        if (!display.empty() && setenv("DISPLAY", display.c_str(), 1) != 0) {
            _exit(95);
        }
        execl(APP_BINARY, "a.elf", static_cast<char*>(nullptr));
        _exit(98);
    }
}

ProgramProcess::~ProgramProcess()
{
    if (m_child > 0) {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
}

bool ProgramProcess::outputHas(const std::string& text) const
{
    // Reads the whole file afresh at each call, so text the program has written since the last
    // look is found.
    std::ifstream in(m_output);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

double ProgramProcess::cpuSeconds() const
{
    const std::optional<stProcessInfo> info = ReadProcessInfo(m_child);
    // Reads 0 once the child has been collected; the wait does not take such a drop for progress.
    return info ? info->cpuSeconds : 0.0;
}

bool ProgramProcess::waitWhileWorking(const std::function<bool()>& done, double cpuSeconds) const
{
    // Often enough to catch a moment of start-up (the window takes seconds to open),
    // seldom enough that re-reading the growing output costs the test little.
    return WaitWhileWorking(
        done, [this] { return this->cpuSeconds(); }, cpuSeconds, std::chrono::milliseconds(10));
}

bool ProgramProcess::waitUntil(const std::function<bool()>& seen, double cpuSeconds) const
{
    const auto ended = [this] {
        siginfo_t info{};
        // WNOWAIT leaves the ended child waitable, so waitForExit can still fetch its status. With
        // WNOHANG the call also returns 0 while the child runs, leaving si_pid at 0, hence the
        // comparison.
        return waitid(P_PID, static_cast<id_t>(m_child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == m_child;
    };
    bool held = false;
    // The wait also stops when the child ends, so its own result does not tell whether the
    // condition held; `held` keeps the last answer of `seen`.
    waitWhileWorking([&] { return (held = seen()) || ended(); }, cpuSeconds);
    return held;
}

bool ProgramProcess::gameStarted() const { return outputHas(GAME_STARTED); }

bool ProgramProcess::boardFailed() const { return outputHas(BOARD_FAILED); }

bool ProgramProcess::waitForTheGame() const
{
    // A boot whose board did not start waits for the operator, never for the game.
    const bool seen = waitUntil([&] { return gameStarted() || boardFailed(); }) && gameStarted();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return seen;
}

std::optional<int> ProgramProcess::waitForExit()
{
    int status = 0;
    const bool ended = waitWhileWorking([&] { return waitpid(m_child, &status, WNOHANG) == m_child; },
                                        CPU_SECONDS_TO_END);
    if (!ended) {
        // The child is still running and still owned here, so the destructor will kill it.
        return std::nullopt;
    }
    // The process id is free for reuse once collected; clearing it keeps the destructor from
    // killing a stranger.
    m_child = 0;
    // This is the raw wait status, to be taken apart with WIFEXITED, WEXITSTATUS and the like.
    return status;
}

std::optional<int> ProgramProcess::playThenTerminate()
{
    const bool started = waitForTheGame();
    // Sent even when the game never started, so that the child is ended and collected either way;
    // the result is then empty whatever the status.
    kill(m_child, SIGTERM);
    const std::optional<int> status = waitForExit();
    return started ? status : std::nullopt;
}

std::string ProgramProcess::describe() const
{
    std::ifstream in(m_output);
    std::deque<std::string> tail;
    for (std::string line; std::getline(in, line);) {
        tail.push_back(line);
        // Keeps a sliding window of the last 30 lines, so a long output does not swamp the report.
        if (tail.size() > 30) {
            tail.pop_front();
        }
    }
    std::string text = boardFailed() ? "the I/O board did not start\n" : "";
    text += "last output:\n";
    for (const std::string& line : tail) {
        text += "  " + line + "\n";
    }
    // Signal 0 delivers nothing and only asks whether the process exists; without one there are no
    // threads to show.
    if (m_child <= 0 || kill(m_child, 0) != 0) {
        return text;
    }
    // The debugger attaches to the live child and prints every thread's stack, which shows where a
    // hanging program is stuck.
    const std::string command = "gdb -batch -p " + std::to_string(m_child) + " -ex 'thread apply all bt' 2>/dev/null";
    if (FILE* gdb = popen(command.c_str(), "r")) {
        text += "threads:\n";
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, gdb)) > 0;) {
            text.append(buffer, read);
        }
        pclose(gdb);
    }
    return text;
}
