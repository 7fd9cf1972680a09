#pragma once

#include <functional>
#include <string>

// What a function did run in a child process of the test: its exit status (-1 when it
// did not exit by itself) and what it printed on standard output.
struct stChildRun {
    int status = -1;
    std::string output;
};

// Runs `body` in a forked child whose standard output is captured; the child exits with
// status 0 when `body` returns, so a stop inside it shows as its own status.
stChildRun RunInChild(const std::function<void()>& body);

// What a converter step run in a child did with the file at `path`, whose text it reads
// first: "taken" when the step ended with status 0, printed nothing and rewrote the file;
// the line it printed when it ended with status 1 and left the file as it was; else its
// status, what it printed and whether it rewrote the file.
std::string TakenOrStopped(const std::function<void()>& step, const std::string& path);
