/*
 * Polls a condition against a steady-clock deadline, so changes to the system time do not matter.
 */
#include "tests/support/audio/MixerWait.h"

#include <thread>

int WaitForTheMixer(const std::function<bool()>& done, const std::function<void()>& between)
{
    constexpr std::chrono::milliseconds LOOK_EVERY{4};
    const auto deadline = std::chrono::steady_clock::now() + MIXER_WAIT;
    // Sleeping is the loop's step, so a condition that already holds returns 0 at once.
    for (int calls = 0; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(LOOK_EVERY)) {
        if (done()) {
            return calls;
        }
        if (between) {
            between();
            ++calls;
        }
    }
    return -1;
}
