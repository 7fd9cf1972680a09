#pragma once

#include <cstdint>

// The time source of pacing and timeouts: a monotonic clock in seconds and a sleep
// that sleeps again for the rest when interrupted. The frame pacer, the signal tick
// and the loader take theirs from here, so tests can drive them without real waits.
class clClockSource {
public:
    virtual ~clClockSource() = default;
    virtual double now() = 0;
    virtual void sleepNs(int64_t nanoseconds) = 0;
};

// The process's monotonic clock and nanosleep.
clClockSource& MonotonicClock();

// Sleeps `seconds` rounded to single precision, as the frame pacer computes it:
// 0 seconds and trunc(difference × 1e9) nanoseconds; a negative value does not sleep.
void SleepSecondsF(clClockSource& clock, float seconds);
