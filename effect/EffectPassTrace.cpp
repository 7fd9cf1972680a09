/*
 * Forwards each told step to one replaceable listener, held by a trace type that its own tag keeps
 * separate.
 */
#include "effect/EffectPassTrace.h"

#include <utility>

#include "common/util/teTraceListener.h"

namespace nsEffectPassTrace {
namespace {

using tTrace = teTraceListener<struct stEffectPassTag, enStep, int>;

}  // namespace

void SetListener(tListener listener) { tTrace::set(std::move(listener)); }

void Tell(enStep step, int a) { tTrace::tell(step, a); }

}  // namespace nsEffectPassTrace
