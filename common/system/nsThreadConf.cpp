/*
 * Binds threads to CPUs of the set the process had at start-up, read once before main. cpuOf picks
 * one CPU of that set for a thread id, setThreadAffinity binds a thread to it, and
 * confineStrayThreads gives threads that may run elsewhere the whole set again.
 */
#include "common/system/nsThreadConf.h"

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace nsThreadConf {

const int CPUNo[THREAD_ID_COUNT] = {0, 0, 0, 1, 1, 1, 1, 0};

namespace {

cpu_set_t ReadGivenCpus()
{
    cpu_set_t set;  // 1024 bits
    CPU_ZERO(&set);
    // Falling back to CPU 0 keeps the set from being empty, so cpuOf never divides by zero.
    if (sched_getaffinity(0, sizeof(set), &set) != 0 || CPU_COUNT(&set) == 0) {
        CPU_ZERO(&set);
        CPU_SET(0, &set);
    }
    return set;
}

// Read during static initialisation, before main binds its own thread: every later
// read would see that one CPU.
const cpu_set_t l_given_cpus = ReadGivenCpus();

}  // namespace

const cpu_set_t& givenCpus()
{
    return l_given_cpus;
}

int cpuOf(emThreadID id)
{
    // With CPUs 2 and 5 given, slot 1 is CPU 5; with CPU 2 alone, 1 % 1 wraps to CPU 2.
    const int slot = CPUNo[id] % CPU_COUNT(&l_given_cpus);
    int seen = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &l_given_cpus) && seen++ == slot) {
            return cpu;
        }
    }
    return 0;
}

bool setThreadAffinity(emThreadID id, pthread_t* thread)
{
    if (thread == nullptr || id < 0 || id >= THREAD_ID_COUNT) {
        return false;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpuOf(id), &set);
    return pthread_setaffinity_np(*thread, sizeof(set), &set) == 0;
}

int confineStrayThreads()
{
    int confined = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(tid, sizeof(allowed), &allowed) != 0) {
            continue;  // ended meanwhile
        }
        cpu_set_t outside;
        // Leaves what is allowed but was not given: 0, 1, 4 against 0, 1 leaves 4. A thread bound
        // to one given CPU leaves nothing and keeps its binding.
        CPU_XOR(&outside, &allowed, &l_given_cpus);
        CPU_AND(&outside, &outside, &allowed);
        if (CPU_COUNT(&outside) > 0 && sched_setaffinity(tid, sizeof(l_given_cpus), &l_given_cpus) == 0) {
            ++confined;
        }
    }
    return confined;
}

}  // namespace nsThreadConf
