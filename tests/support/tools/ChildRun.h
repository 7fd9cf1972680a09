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
