/*
 * Joins the test to a forked child by two pipes, one to stop it and one for its answer. `m_stop`
 * also marks whether there is anything to stop: it is -1 until both pipes exist and again after
 * the first stop.
 */
#include "tests/support/network/LinkSideProcess.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

LinkSideProcess::LinkSideProcess(const Body& body)
{
    int stopEnds[2];
    int resultEnds[2];
    if (::pipe(stopEnds) != 0) {
        return;
    }
    if (::pipe(resultEnds) != 0) {
        ::close(stopEnds[0]);
        ::close(stopEnds[1]);
        return;
    }
    // Text still buffered would be copied into the child, whose own flush would print it a second
    // time.
    std::fflush(stdout);
    m_child = ::fork();
    if (m_child == 0) {
        ::close(stopEnds[1]);
        ::close(resultEnds[0]);
        const std::string answer = body(stopEnds[0]);
        const bool written =
            ::write(resultEnds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        std::fflush(stdout);
        ::_exit(written ? 0 : 1);
    }
    ::close(stopEnds[0]);
    ::close(resultEnds[1]);
    m_stop = stopEnds[1];
    m_result = resultEnds[0];
    // With no child, `stop` reads an empty answer and closes both remaining ends.
    if (m_child < 0) {
        stop();
    }
}

std::string LinkSideProcess::stop()
{
    std::string answer;
    if (m_stop < 0) {
        return answer;
    }
    // A byte rather than the end of the pipe: processes forked later (the cabinets) hold
    // this end too.
    const char now = 1;
    [[maybe_unused]] const ssize_t told = ::write(m_stop, &now, 1);
    ::close(m_stop);
    m_stop = -1;
    char buffer[256];
    ssize_t got = 0;
    // Read to the end before waiting: a child whose answer overfills the pipe could not exit until
    // it is read.
    while ((got = ::read(m_result, buffer, sizeof(buffer))) > 0) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(m_result);
    m_result = -1;
    if (m_child > 0) {
        ::waitpid(m_child, nullptr, 0);
    }
    m_child = -1;
    return answer;
}

bool LinkSideProcess::isStopped(int stopFd)
{
    pollfd stop{stopFd, POLLIN, 0};
    // Not zero also on a hang-up or a failed poll, so the body ends then too.
    return ::poll(&stop, 1, 0) != 0;
}
