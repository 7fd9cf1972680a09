#include "common/system/nsThreadConf.h"

#include <sched.h>

namespace nsThreadConf {

const int CPUNo[THREAD_ID_COUNT] = {0, 0, 0, 1, 1, 1, 1, 0};

bool setThreadAffinity(emThreadID id, pthread_t* thread)
{
    if (thread == nullptr || id < 0 || id >= THREAD_ID_COUNT) {
        return false;
    }
    cpu_set_t set;  // 1024 bits
    CPU_ZERO(&set);
    CPU_SET(CPUNo[id], &set);
    return pthread_setaffinity_np(*thread, sizeof(set), &set) == 0;
}

}  // namespace nsThreadConf
