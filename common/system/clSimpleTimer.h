#pragma once

#include "common/system/clClock.h"

// A stopwatch of two doubles in seconds: `start` is the mark, `total` what `stop`
// has accumulated.
class clSimpleTimer {
public:
    explicit clSimpleTimer(clClockSource& clock = MonotonicClock()) : m_clock(&clock) {}

    // Clears both fields, then marks the current time.
    void restart()
    {
        start = 0.0;
        total = 0.0;
        start = m_clock->now();
    }
    void stop() { total += m_clock->now() - start; }
    void clear()
    {
        start = 0.0;
        total = 0.0;
    }
    double now() const { return m_clock->now(); }

    double start = 0.0;
    double total = 0.0;

private:
    clClockSource* m_clock;
};

// Restarted by the frame loop after every frame's audio update; long loads on the main
// thread compare against it to keep streamed music going.
extern clSimpleTimer SoundUpdateTimer;
