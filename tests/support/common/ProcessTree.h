#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the system tells of a running process (its /proc/<pid>/stat).
struct stProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    // The command's name as `ps` shows it: at most 15 characters.
    std::string name;
    // 'Z' once it ended and its parent has not waited for it yet.
    char state = '?';
    // Its own threads' CPU time, and that of its children it has waited for.
    double cpuSeconds = 0.0;
    double waitedChildrenCpuSeconds = 0.0;
    // When it started, in clock ticks since the system booted.
    unsigned long long startTicks = 0;
};

// Nothing when no process `pid` is there.
std::optional<stProcessInfo> ReadProcessInfo(pid_t pid);

// `root` and every process below it, its children and theirs, as they are now; empty when
// `root` is gone.
std::vector<stProcessInfo> ReadProcessTree(pid_t root);

// Polls `done` every `poll` until it holds: false once `cpuSeconds` has grown by
// `moreCpuSeconds` without it, or has not grown at all for ten minutes. A loaded machine
// gives the processes less of each second, but they need the same CPU time to get as far.
bool WaitWhileWorking(const std::function<bool()>& done, const std::function<double()>& cpuSeconds,
                      double moreCpuSeconds, std::chrono::milliseconds poll);
