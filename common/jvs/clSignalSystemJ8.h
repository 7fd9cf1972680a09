#pragma once

#include "common/system/teSingleton.h"

// The board step on the signal thread: its registration record, and the tick that runs
// the board exchange under the registration's key lock.
class clSignalSystemJ8 {
public:
    struct stRecord {
        int key = 0;
        bool firstTick = true;
        // Steps run so far; written by the step under the service's mutex, which it
        // signals after each step.
        int ticks = 0;
    };

    clSignalSystemJ8(const clSignalSystemJ8&) = delete;
    clSignalSystemJ8& operator=(const clSignalSystemJ8&) = delete;

    // The step registered by `start`, null while none is.
    static clSignalSystemJ8* getInstance() { return teSingleton<clSignalSystemJ8>::getInstance(); }

    // Registers the board step on the signal service unless it is registered already:
    // sends the first request, adds the tick and, after its first step, takes the board's
    // inputs into the game-side records.
    static void start();
    // Hands the game's last outputs to the step and lets it send them, then takes the
    // step's key lock around the board's final call and removes the step.
    static void stop();

    static void signalFunction(void* data);

    stRecord m_record;

private:
    friend class teSingletonStore<clSignalSystemJ8>;
    clSignalSystemJ8() = default;

    teSingletonRegistration<clSignalSystemJ8> m_registration{this};
};
