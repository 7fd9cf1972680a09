#pragma once

#include "common/system/teSingleton.h"

// The board step on the signal thread: its registration record, and the tick that runs
// the board exchange under the registration's key lock.
class clSignalSystemJ8 {
public:
    struct stRecord {
        int key = 0;
        bool firstTick = true;
    };

    clSignalSystemJ8(const clSignalSystemJ8&) = delete;
    clSignalSystemJ8& operator=(const clSignalSystemJ8&) = delete;

    // The step registered by `start`, null while none is.
    static clSignalSystemJ8* getInstance() { return teSingleton<clSignalSystemJ8>::getInstance(); }

    // Registers the board step on the signal service unless it is registered already:
    // sends the first request, then adds the tick.
    static void start();
    // Takes the step's key lock around the board's final call, then removes the step.
    static void stop();

    static void signalFunction(void* data);

    stRecord m_record;

private:
    friend class teSingletonStore<clSignalSystemJ8>;
    clSignalSystemJ8() = default;

    teSingletonRegistration<clSignalSystemJ8> m_registration{this};
};
