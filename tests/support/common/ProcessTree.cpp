/*
 * Reads process facts from /proc, gathers a process with its descendants, and waits for a
 * condition on a budget of CPU time instead of wall time. The tree is built from one pass over all
 * processes, grouped by parent, and then walked down from the root. The processes keep running
 * meanwhile, so one that vanishes during the scan is simply left out.
 */
#include "tests/support/common/ProcessTree.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

std::optional<stProcessInfo> ReadProcessInfo(pid_t pid)
{
    // A process that ends while its file is read fails the read: it is gone.
    std::string stat;
    if (FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char buffer[1024];
        stat.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    // The name is in parentheses and may hold spaces and parentheses itself: the fields
    // after it start at the last ')'. State is field 3, the parent field 4, utime and
    // stime fields 14 and 15, the waited-for children's cutime and cstime 16 and 17, the
    // start time field 22.
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    // Also the way out for a process that is gone: its text stayed empty and holds no parentheses.
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    stProcessInfo info;
    info.pid = pid;
    info.name = stat.substr(open + 1, close - open - 1);
    // Skips the parenthesis and the space after it, so the first field read is number 3. From "42
    // (a) b) S 7" the name is "a) b" and the fields start at "S".
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long ticks[4] = {};
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 3) {
            info.state = field[0];
        } else if (index == 4) {
            info.parent = static_cast<pid_t>(std::stol(field));
        } else if (index >= 14 && index <= 17) {
            ticks[index - 14] = std::stoull(field);
        } else if (index == 22) {
            info.startTicks = std::stoull(field);
        }
    }
    // The kernel counts CPU time in clock ticks: at 100 a second, 250 ticks are 2.5 seconds.
    const double perSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    info.cpuSeconds = static_cast<double>(ticks[0] + ticks[1]) / perSecond;
    info.waitedChildrenCpuSeconds = static_cast<double>(ticks[2] + ticks[3]) / perSecond;
    return info;
}

std::vector<stProcessInfo> ReadProcessTree(pid_t root)
{
    std::multimap<pid_t, stProcessInfo> byParent;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        // Only the directories named by a number are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        if (const std::optional<stProcessInfo> info = ReadProcessInfo(static_cast<pid_t>(std::stol(name)))) {
            byParent.emplace(info->parent, *info);
        }
    }
    std::vector<stProcessInfo> tree;
    if (const std::optional<stProcessInfo> top = ReadProcessInfo(root)) {
        tree.push_back(*top);
    }
    // The vector is its own work queue: children are appended behind the entries still to be
    // visited, which gives parents before their children. It is walked by index because push_back
    // may move the elements.
    for (size_t next = 0; next < tree.size(); ++next) {
        const auto [first, last] = byParent.equal_range(tree[next].pid);
        for (auto child = first; child != last; ++child) {
            tree.push_back(child->second);
        }
    }
    return tree;
}

bool WaitWhileWorking(const std::function<bool()>& done, const std::function<double()>& cpuSeconds,
                      double moreCpuSeconds, std::chrono::milliseconds poll)
{
    double used = cpuSeconds();
    // The budget counts from the CPU time already used: with 3 seconds used and 5 more allowed,
    // the wait gives up once the reading passes 8.
    const double limit = used + moreCpuSeconds;
    auto lastWork = std::chrono::steady_clock::now();
    while (!done()) {
        const double now = cpuSeconds();
        // Only a new highest reading counts as work. A reading that drops, such as the 0 of a
        // process that is gone, neither lowers the mark nor restarts the ten minutes.
        if (now > used) {
            used = now;
            lastWork = std::chrono::steady_clock::now();
        }
        if (used > limit || std::chrono::steady_clock::now() - lastWork > std::chrono::minutes(10)) {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return true;
}
