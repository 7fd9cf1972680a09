/*
 * Starts Xvfb in a child process and learns its display number through a pipe, whose write end the
 * server inherits. The constructor blocks until the number's line is complete or the pipe closes,
 * so the display is settled once the object exists. Stopping reaps the child and may be repeated.
 */
#include "tests/support/common/PrivateXServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

PrivateXServer::PrivateXServer()
{
    int ready[2];
    if (pipe(ready) != 0) {
        return;
    }
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The parent may have died before the death signal was set, in which case it would never
        // come; the changed parent id shows that.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
            _exit(96);
        }
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // The server writes the display number it took, and a line's end, once it listens.
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1360x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(98);
    }
    // With this copy left open, a server that fails to start would never bring the read below to
    // its end of file.
    close(ready[1]);
    std::string number;
    char c = 0;
    while (m_pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(ready[0]);
    if (!number.empty()) {
        m_display = ":" + number;
    }
}

PrivateXServer::~PrivateXServer() { stop(); }

void PrivateXServer::stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}
