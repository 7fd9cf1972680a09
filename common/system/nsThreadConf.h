#pragma once

#include <pthread.h>
#include <sched.h>

namespace nsThreadConf {

enum emThreadID {
    THREAD_MAIN = 0,        // start-up, frame loop, drawing
    THREAD_FLOW = 1,        // the game-flow fiber and the test-mode fiber
    THREAD_FLOW_CHILD = 2,  // the game flow's child sequences
    THREAD_SIGNAL = 3,      // the 60 Hz I/O board tick
    THREAD_NETWORK = 4,     // the cabinet link
    THREAD_RESERVED_5 = 5,
    THREAD_RESERVED_6 = 6,
    THREAD_FILE_LOADER = 7,
    THREAD_ID_COUNT = 8,
};

// The CPU slot of each thread id, counted within the CPUs the process was given: slot k
// is the k-th of them (wrapping round when there are fewer). The main thread, the flow
// and its children share one slot so that the fiber hand-off stays on one core. On the
// cabinet, which gives the process every CPU, slot k is CPU k.
extern const int CPUNo[THREAD_ID_COUNT];

// The CPUs the process was given when it started (noted before main runs): a process
// confined by taskset or a cgroup keeps every thread inside them.
const cpu_set_t& givenCpus();

// The CPU the thread id is bound to: its slot's CPU among the given ones.
int cpuOf(emThreadID id);

// Binds the thread to the single CPU of its id; false when that fails (the thread then
// runs unbound).
bool setThreadAffinity(emThreadID id, pthread_t* thread);

// Brings every thread of the process that may run outside the given CPUs back within
// them: a library may set its own workers free of the binding they inherited (the GL
// driver's shader cache worker does). Returns how many it brought back.
int confineStrayThreads();

}  // namespace nsThreadConf
