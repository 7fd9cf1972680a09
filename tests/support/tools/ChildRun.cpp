/*
 * Runs a step in a forked child, so that one which ends the process cannot end the test, and sums
 * up what it did to a file.
 */
#include "tests/support/tools/ChildRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/tools/FileText.h"

stChildRun RunInChild(const std::function<void()>& body)
{
    stChildRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return run;
    }
    // Text still buffered here would be copied into the child and show up in the captured output.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        body();
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char buffer[256];
    ssize_t got = 0;
    // Read to the end before waiting: a child that fills the pipe would block, and the wait would
    // never return.
    while ((got = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

std::string TakenOrStopped(const std::function<void()>& step, const std::string& path)
{
    const std::string old = FileText(path);
    const stChildRun run = RunInChild(step);
    // Judged by content, so a step that writes the same text again counts as having kept the file.
    const bool rewritten = FileText(path) != old;
    if (run.status == 0 && run.output.empty() && rewritten) {
        return "taken";
    }
    if (run.status == 1 && !rewritten) {
        return run.output;
    }
    return "status " + std::to_string(run.status) + ", printed \"" + run.output + "\", file " +
           (rewritten ? "rewritten" : "kept");
}
