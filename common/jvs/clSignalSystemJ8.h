#pragma once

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

    static clSignalSystemJ8* sm_instance;

    // Registers the board step on the signal service unless it is registered already:
    // sends the first request, adds the tick and, after its first step, takes the board's
    // inputs into the game-side records.
    static void start();
    // Hands the game's last outputs to the step and lets it send them, then takes the
    // step's key lock around the board's final call and removes the step.
    static void stop();

    static void signalFunction(void* data);

    stRecord m_record;
};
