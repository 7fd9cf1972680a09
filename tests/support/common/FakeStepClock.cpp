#include "tests/support/common/FakeStepClock.h"

double FakeStepClock::now()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void FakeStepClock::sleepNs(int64_t nanoseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_last_ns = nanoseconds;
    const int64_t ticket = m_started++;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open || ticket < m_allowed; });
    m_now += static_cast<double>(nanoseconds) * 1e-9;
}

void FakeStepClock::step(int ticks)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Wait until the thread sleeps, then let it through `ticks` times and wait until it
    // has come back to sleep after the last one.
    m_changed.wait(lock, [&] { return m_started > m_allowed; });
    m_allowed += ticks;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_started > m_allowed; });
}

void FakeStepClock::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
}

int64_t FakeStepClock::lastSleepNs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last_ns;
}
