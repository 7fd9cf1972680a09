// The built program started confined to one CPU that is not CPU 0, as taskset or a
// cgroup confines it: every thread it starts, its own and the libraries', stays there or
// is brought back there.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/common/DataTree.h"
#include "tests/support/common/ProgramProcess.h"

namespace {

// The "Cpus_allowed_list" line of each of the process's threads, by thread id and name.
std::vector<std::pair<std::string, std::string>> AllowedCpusOfEachThread(pid_t pid)
{
    std::vector<std::pair<std::string, std::string>> threads;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream status(task.path() / "status");
        std::string name;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Name:", 0) == 0) {
                name = line.substr(line.find_last_of(" \t") + 1);
            }
            if (line.rfind("Cpus_allowed_list:", 0) == 0) {
                threads.emplace_back(task.path().filename().string() + " " + name,
                                     line.substr(line.find_last_of(" \t") + 1));
            }
        }
    }
    return threads;
}

TEST(ThreadBinding, AProgramGivenOneCpuThatIsNotCpuZeroKeepsEveryThreadOnIt)
{
    cpu_set_t given;
    CPU_ZERO(&given);
    ASSERT_EQ(sched_getaffinity(0, sizeof(given), &given), 0);
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        last = CPU_ISSET(cpu, &given) ? cpu : last;
    }
    if (last <= 0) {
        GTEST_SKIP() << "the suite was given CPU 0 alone";
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);

    ProgramProcess program([](const std::filesystem::path& folder) { WriteCommonDataTree(folder); }, &one);
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame()) << program.describe();
    // The GL driver starts shader-cache writers while it compiles, free of any binding:
    // the frame loop brings them back within a second.
    const std::string cpu = std::to_string(last);
    const auto allOnTheCpu = [&] {
        const auto threads = AllowedCpusOfEachThread(program.pid());
        return std::all_of(threads.begin(), threads.end(), [&](const auto& thread) { return thread.second == cpu; });
    };
    program.waitUntil(allOnTheCpu);
    const auto threads = AllowedCpusOfEachThread(program.pid());
    EXPECT_GE(threads.size(), 3u) << "the main thread, the flow and the file loader at least";
    for (const auto& [tid, cpus] : threads) {
        EXPECT_EQ(cpus, cpu) << "thread " << tid;
    }
    const std::optional<int> status = program.playThenTerminate();
    ASSERT_TRUE(status.has_value()) << program.describe();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
