#pragma once

// The board step on the signal thread: its registration record, and the tick that runs
// the board exchange under the registration's key lock.
class clSignalSystemJ8 {
public:
    struct stRecord {
        int key = 0;
        bool firstTick = true;
    };

    static clSignalSystemJ8* sm_instance;

    // Registers the board step on the signal service unless it is registered already:
    // sends the first request, then adds the tick.
    static void start();
    // Takes the step's key lock around the board's final call, then removes the step.
    static void stop();

    static void signalFunction(void* data);

    stRecord m_record;
};
