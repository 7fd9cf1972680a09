#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "common/system/clClock.h"

// A clock that moves only when told to or when slept on: a sleep advances it by the
// time asked for and records the request. `realSleepNs` lets threads that loop on it
// (the signal tick) give up the CPU without waiting for real; `afterSleep`, called once
// each sleep's time has passed, lets a simulated device catch up with what was sent to
// it before the sleeper looks for its answer, however slow the machine.
class FakeClock final : public clClockSource {
public:
    explicit FakeClock(double start = 1000.0, int64_t realSleepNs = 0, std::function<void()> afterSleep = {})
        : m_now(start), m_real_sleep_ns(realSleepNs), m_after_sleep(std::move(afterSleep))
    {
    }

    double now() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    void sleepNs(int64_t nanoseconds) override;
    void advance(double seconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += seconds;
    }
    std::vector<int64_t> sleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }
    void clearSleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sleeps.clear();
    }

private:
    std::mutex m_mutex;
    double m_now;
    int64_t m_real_sleep_ns;
    std::function<void()> m_after_sleep;
    std::vector<int64_t> m_sleeps;
};
