// A test process that dies while the program it started runs takes the program with it:
// a program left running holds the test runner's output open and stalls the whole suite.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/common/ProgramProcess.h"

namespace {

// Whether process `pid` has ended: gone, or a zombie its new parent has yet to reap.
bool HasEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

TEST(ProgramProcess, TheProgramEndsWhenTheTestProcessThatStartedItDies)
{
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t tester = fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        close(pipe_fds[0]);
        ProgramProcess program;
        const pid_t started = program.pid();
        // Dies at once, as a crashed test does: no destructor ends the program.
        if (write(pipe_fds[1], &started, sizeof(started)) != sizeof(started)) {
            _exit(2);
        }
        _exit(0);
    }
    close(pipe_fds[1]);
    pid_t started = -1;
    const ssize_t got = read(pipe_fds[0], &started, sizeof(started));
    close(pipe_fds[0]);
    waitpid(tester, nullptr, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof(started)));
    ASSERT_GT(started, 0);
    // The kill comes as the tester ends; allow the system a moment to deliver it.
    bool ended = HasEnded(started);
    for (int look = 0; look < 500 && !ended; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = HasEnded(started);
    }
    EXPECT_TRUE(ended) << "the program outlived the test process that started it";
    if (!ended) {
        kill(started, SIGKILL);
    }
}

}  // namespace
