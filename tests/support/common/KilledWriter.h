#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `writeForever` (which never returns) in a child process for `lifeUs` microseconds
// and kills it with SIGKILL, as a power cut would stop a cabinet mid-write. True when
// the child was killed, not ended some other way.
inline bool KillWriterAfter(int lifeUs, const std::function<void()>& writeForever)
{
    const pid_t writer = fork();
    if (writer < 0) {
        return false;
    }
    if (writer == 0) {
        writeForever();
        _exit(0);
    }
    usleep(static_cast<useconds_t>(lifeUs));
    ::kill(writer, SIGKILL);
    int status = 0;
    return waitpid(writer, &status, 0) == writer && WIFSIGNALED(status);
}
