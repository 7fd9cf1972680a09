/*
 * Reads CLOCK_MONOTONIC as seconds in a double and sleeps through nanosleep, behind one shared
 * clock object built on first use.
 */
#include "common/system/clClock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

class clMonotonicClock final : public clClockSource {
public:
    double now() override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

    void sleepNs(int64_t nanoseconds) override
    {
        if (nanoseconds <= 0) {
            return;
        }
        timespec request{static_cast<time_t>(nanoseconds / 1000000000),
                         static_cast<long>(nanoseconds % 1000000000)};
        timespec remain{};
        // An interrupted sleep goes on with the time left, so a signal does not shorten the wait;
        // any other error ends it.
        while (nanosleep(&request, &remain) != 0 && errno == EINTR) {
            request = remain;
        }
    }
};

}  // namespace

clClockSource& MonotonicClock()
{
    static clMonotonicClock clock;
    return clock;
}

void SleepSecondsF(clClockSource& clock, float seconds)
{
    if (seconds < 0.0f) {
        return;
    }
    // Scaled in double and cut toward zero: 0.5 s gives 500000000 ns.
    clock.sleepNs(static_cast<int64_t>(std::trunc(static_cast<double>(seconds) * 1e9)));
}
