/*
 * Forwards both calls to a listener slot keyed by a tag type private to this source, so no other
 * trace shares it.
 */
#include "seq/race/RaceDrawTrace.h"

#include <utility>

#include "common/util/teTraceListener.h"

namespace nsRaceDrawTrace {
namespace {

using tTrace = teTraceListener<struct stRaceDrawTag, enStep, int, int, int>;

}  // namespace

void SetListener(tListener listener) { tTrace::set(std::move(listener)); }

void Tell(enStep step, int a, int b, int c) { tTrace::tell(step, a, b, c); }

}  // namespace nsRaceDrawTrace
