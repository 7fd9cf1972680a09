#pragma once

#include "debug/clSeqRun.h"

// The Test Run of the race test menu: the free run on the menu's course and bike, with
// the course's tune, a final lap of 9, no rider colour on the effects, the bike's hit
// outline with its height and the rivals' racing lines drawn, three chase cameras whose
// key also works in a wipe-out, a coarser panel (1 degree and 0.5 a frame, no spare
// rows), a free camera that rolls 0.1 degrees a frame and pitches about the world's x
// axis, and no full brake on the joypad's button 2. Its reverse-riding switch is its own.
// Button 8 goes back to the top menu, which ends the race test menu too.
class clSeqDebugRun final : public clSeqRun {
public:
    clSeqDebugRun();
};

// The Test Run as a child of the race test menu; never converts the design sheets. Null
// when no slot is free.
clFiber* seqOrbistenRun(clFiberManager& manager);
