#include "debug/clSeqDebugRun.h"

#include "seq/util/ScreenFactory.h"

namespace {

// The Test Run's own reverse-riding switch, kept from one run to the next.
bool l_reverse = false;

clSeqRun::stRules TestRunRules()
{
    clSeqRun::stRules rules;
    rules.finalLap = 9;
    rules.riderColour = false;
    rules.music = true;
    rules.joypadBrake = false;
    rules.hitOutline = true;
    rules.reverse = &l_reverse;
    rules.panel = {3, 1.0f, 0.5f, false, true};
    rules.freeCamera = {0.1f, false, true};
    return rules;
}

}  // namespace

clSeqDebugRun::clSeqDebugRun() : clSeqRun(TestRunRules()) {}

clFiber* seqOrbistenRun(clFiberManager& manager) { return CreateScreen<clSeqDebugRun>(manager); }
