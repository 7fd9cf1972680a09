#include "tests/support/common/ProgramProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/common/ProgramData.h"

ProgramProcess::ProgramProcess(const tPrepare& prepare)
{
    if (prepare) {
        prepare(m_folder.path());
    }
    WriteDesktopConfig(m_folder.path());
    LinkProgramData(m_folder.path());
    std::filesystem::create_directory(m_folder.path() / "save0");
    std::filesystem::create_directory(m_folder.path() / "save1");
    m_output = m_folder / "out.txt";
    m_child = fork();
    if (m_child == 0) {
        if (chdir(m_folder.path().c_str()) != 0 || freopen(m_output.c_str(), "w", stdout) == nullptr) {
            _exit(99);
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
    std::ifstream in(m_output);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

bool ProgramProcess::waitForTheGame() const
{
    const char* const started = "drop_caches=3 > /dev/null'\n\n";
    // Generous: a sanitizer build on a busy two-core machine compiles its shaders slowly.
    for (int i = 0; i < 2400 && !outputHas(started); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return outputHas(started);
}

std::optional<int> ProgramProcess::waitForExit()
{
    int status = 0;
    for (int i = 0; i < 3600; ++i) {
        if (waitpid(m_child, &status, WNOHANG) == m_child) {
            m_child = 0;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

std::optional<int> ProgramProcess::playThenTerminate()
{
    const bool started = waitForTheGame();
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
        if (tail.size() > 30) {
            tail.pop_front();
        }
    }
    std::string text = "last output:\n";
    for (const std::string& line : tail) {
        text += "  " + line + "\n";
    }
    if (m_child <= 0 || kill(m_child, 0) != 0) {
        return text;
    }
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
