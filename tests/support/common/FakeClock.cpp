/*
 * Moves the fake time under the lock, then does the real sleep and the callback outside it.
 */
#include "tests/support/common/FakeClock.h"

void FakeClock::sleepNs(int64_t nanoseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sleeps.push_back(nanoseconds);
        // Zero and negative requests are recorded but never move the time.
        if (nanoseconds > 0) {
            m_now += static_cast<double>(nanoseconds) * 1e-9;
        }
    }
    if (m_real_sleep_ns > 0) {
        MonotonicClock().sleepNs(m_real_sleep_ns);
    }
    // Called with the mutex free, so it may call now() or advance() without deadlock.
    if (m_after_sleep) {
        m_after_sleep();
    }
}
