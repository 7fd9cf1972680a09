#include "seq/race/RaceDrawTrace.h"

#include <utility>

namespace nsRaceDrawTrace {
namespace {

tListener& Listener()
{
    static tListener listener;
    return listener;
}

}  // namespace

void SetListener(tListener listener) { Listener() = std::move(listener); }

void Tell(enStep step, int a, int b, int c)
{
    if (const tListener& listener = Listener()) {
        listener(step, a, b, c);
    }
}

}  // namespace nsRaceDrawTrace
