/*
 * Starts the run script in a process group of its own and follows its process tree through /proc.
 * The constructor makes this process a subreaper before it forks, so that the command's orphans
 * come here. The waits poll the output file and the command's wait status, bounded by the CPU time
 * the tree has spent. Pids are recorded with their names in m_seen, and the destructor kills what
 * still matches that record before it puts the subreaper setting back.
 */
#include "tests/support/common/RunCommandProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/common/ProcessTree.h"
#include "tests/support/common/ProgramProcess.h"

extern char** environ;

namespace {

// This process's environment for the command: DISPLAY left out for an X server of its
// own, the stand-ins put first on PATH, the switches that start the game in the
// fixture's run folder added.
std::vector<std::string> CommandEnvironment(const std::filesystem::path& run, const stRunCommandStart& start)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        // These names are dropped from the inherited environment so that a value from the test's
        // own shell cannot reach the command. GAME_DATA gets no replacement below; it is set only
        // when start.variables holds it.
        if (name == "GAME_BUILD" || name == "GAME_RUN" || name == "GAME_DATA" || name == "BOARD" ||
            (start.ownXServer && name == "DISPLAY")) {
            continue;
        }
        if (name == "PATH" && !start.standIns.empty()) {
            variables.push_back("PATH=" + start.standIns.string() + ":" + entry.substr(name.size() + 1));
            continue;
        }
        variables.push_back(entry);
    }
    if (!start.build.empty()) {
        variables.push_back("GAME_BUILD=" + start.build);
    }
    variables.push_back("GAME_RUN=" + run.string());
    variables.push_back(std::string("BOARD=") + (start.board ? "1" : "0"));
    variables.insert(variables.end(), start.variables.begin(), start.variables.end());
    return variables;
}

stRunCommandStart Start(bool board, bool ownXServer)
{
    stRunCommandStart start;
    start.board = board;
    start.ownXServer = ownXServer;
    return start;
}

// Each look at the command's processes reads every process's entry in /proc.
constexpr std::chrono::milliseconds POLL(100);

}  // namespace

std::string stRunCommandStart::builtGame() { return std::filesystem::path(APP_BINARY).parent_path().string(); }

RunCommandProcess::RunCommandProcess(bool board, bool ownXServer) : RunCommandProcess(Start(board, ownXServer)) {}

RunCommandProcess::RunCommandProcess(const stRunCommandStart& start)
{
    // The former setting is kept for the destructor. The attribute has to be on before the fork,
    // or an early orphan would go to another reaper.
    prctl(PR_GET_CHILD_SUBREAPER, &m_was_subreaper);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const std::string script = (start.root / "scripts/run-game.sh").string();
    const std::string output = m_folder / "out.txt";
    // envp holds pointers into these strings, so the vector must stay unchanged until the child
    // has called execle.
    const std::vector<std::string> variables = CommandEnvironment(runFolder(), start);
    std::vector<char*> envp;
    for (const std::string& variable : variables) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    // Taken before the fork: a parent that dies before the child has armed its death signal sends
    // none, and the child notices it by getppid() no longer giving this pid.
    const pid_t parent = getpid();
    m_command = fork();
    if (m_command == 0) {
        // SIGTERM rather than a kill: the command then ends what it started.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent || setpgid(0, 0) != 0) {
            // The exit codes tell the failed step: 96 the death signal or the process group, 99
            // the redirected output, 98 the exec itself.
            _exit(96);
        }
        if (freopen(output.c_str(), "w", stdout) == nullptr || dup2(STDOUT_FILENO, STDERR_FILENO) < 0) {
            _exit(99);
        }
        execle("/bin/bash", "bash", script.c_str(), static_cast<char*>(nullptr), envp.data());
        _exit(98);
    }
    // The start time is the lower bound leftRunning() works with; if the entry cannot be read it
    // stays 0 and no process is left out by age.
    if (const std::optional<stProcessInfo> command = ReadProcessInfo(m_command)) {
        m_start_ticks = command->startTicks;
    }
}

RunCommandProcess::~RunCommandProcess()
{
    // A last look at the tree, so that processes no test asked about are killed too. Once the wait
    // status has been taken the pid is no longer the command's, and the look is skipped.
    if (m_command > 0 && !m_status) {
        processes();
    }
    for (const auto& [pid, name] : m_seen) {
        if (stillRuns(pid)) {
            kill(pid, SIGKILL);
        }
    }
    // Each killed process is waited for by its parent, or by this process once its parent
    // is gone.
    for (const auto& [pid, name] : m_seen) {
        // stillRuns() also reaps, so this loop both waits for the killed processes and collects
        // those that are children of this one, the command included.
        while (stillRuns(pid)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    prctl(PR_SET_CHILD_SUBREAPER, m_was_subreaper);
}

bool RunCommandProcess::outputHas(const std::string& text) const
{
    // The file is read anew from its start at each call, so a text that arrives in two pieces is
    // found once it is complete. A file not there yet reads as empty.
    std::ifstream in(m_folder / "out.txt");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

bool RunCommandProcess::boardFailed() const { return outputHas(ProgramProcess::BOARD_FAILED); }

// The command's pid is also its group's id, since the child calls setpgid(0, 0) before the exec.
void RunCommandProcess::signalGroup(int signal) const { killpg(m_command, signal); }

std::map<pid_t, std::string> RunCommandProcess::processes()
{
    std::map<pid_t, std::string> now;
    for (const stProcessInfo& process : ReadProcessTree(m_command)) {
        now.emplace(process.pid, process.name);
        m_seen.emplace(process.pid, process.name);
    }
    return now;
}

bool RunCommandProcess::stillRuns(pid_t pid)
{
    const auto seen = m_seen.find(pid);
    const std::optional<stProcessInfo> info = ReadProcessInfo(pid);
    // The name is compared because the kernel reuses pids: one now held by a program of another
    // name counts as gone, as does a pid that was never recorded.
    if (seen == m_seen.end() || !info || info->name != seen->second) {
        return false;
    }
    if (info->state != 'Z') {
        return true;
    }
    // A zombie of ours (its parent gone) is waited for; another's is ended all the same.
    waitpid(pid, nullptr, WNOHANG);
    return false;
}

std::map<pid_t, std::string> RunCommandProcess::leftRunning()
{
    std::map<pid_t, std::string> running;
    // The walk starts at this process, not at the command, because orphans hang below it. The
    // start time leaves out children it had before the command.
    for (const stProcessInfo& process : ReadProcessTree(getpid())) {
        if (process.pid == getpid() || process.startTicks < m_start_ticks) {
            continue;
        }
        if (process.state == 'Z') {
            waitpid(process.pid, nullptr, WNOHANG);
            continue;
        }
        // So that the object kills it when it goes.
        m_seen[process.pid] = process.name;
        running.emplace(process.pid, process.name);
    }
    return running;
}

double RunCommandProcess::cpuSeconds_() const
{
    double seconds = 0.0;
    for (const stProcessInfo& process : ReadProcessTree(m_command)) {
        // Children the command has already waited for are no longer in the tree and show only in
        // its own total: 1 s of its own, 3 s waited for and a running game's 5 s make 9 s.
        seconds += process.cpuSeconds + (process.pid == m_command ? process.waitedChildrenCpuSeconds : 0.0);
    }
    return seconds;
}

bool RunCommandProcess::ended_()
{
    int status = 0;
    // waitpid gives the status out only once, so it is kept, and later calls answer from m_status
    // without asking again.
    if (!m_status && waitpid(m_command, &status, WNOHANG) == m_command) {
        m_status = status;
    }
    return m_status.has_value();
}

bool RunCommandProcess::waitUntil(const std::function<bool()>& seen)
{
    bool held = false;
    // `seen` is asked before ended_(), so a condition that already holds when the command ends
    // still counts.
    WaitWhileWorking([&] { return (held = seen()) || ended_(); }, [this] { return cpuSeconds_(); },
                     CPU_SECONDS_TO_START, POLL);
    return held;
}

bool RunCommandProcess::waitForTheGame()
{
    const auto started = [this] { return outputHas(ProgramProcess::GAME_STARTED); };
    // Either line ends the wait, so a failed board does not use up the CPU budget; the second look
    // tells which of the two it was.
    return waitUntil([&] { return started() || boardFailed(); }) && started();
}

std::optional<int> RunCommandProcess::waitForExit()
{
    WaitWhileWorking([this] { return ended_(); }, [this] { return cpuSeconds_(); }, CPU_SECONDS_TO_END, POLL);
    return m_status;
}

std::string RunCommandProcess::describe() const
{
    std::ifstream in(m_folder / "out.txt");
    return "the command's output:\n" +
           std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
