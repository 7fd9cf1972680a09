#pragma once

#include <pthread.h>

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

// The CPU each thread id is bound to. The main thread, the flow and its children share
// one CPU so that the fiber hand-off stays on one core.
extern const int CPUNo[THREAD_ID_COUNT];

// Binds the thread to the single CPU of its id; false when that fails (the thread then
// runs unbound).
bool setThreadAffinity(emThreadID id, pthread_t* thread);

}  // namespace nsThreadConf
