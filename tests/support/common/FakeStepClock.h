#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "common/system/clClock.h"

// A clock for threads that tick on sleeps (the file loader): each sleep waits until
// the test allows one more tick, so a test steps such a thread tick by tick. `step`
// lets one sleep return and waits until the thread sleeps again, that is until the
// tick's work is done; `open` lets every sleep return at once (before the thread is
// asked to end).
class FakeStepClock final : public clClockSource {
public:
    double now() override;
    void sleepNs(int64_t nanoseconds) override;

    // Lets `ticks` sleeps return and waits until the thread is asleep after them.
    void step(int ticks = 1);
    void open();
    int64_t lastSleepNs();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_allowed = 0;
    int64_t m_started = 0;
    int64_t m_last_ns = 0;
    bool m_open = false;
    double m_now = 0.0;
};
