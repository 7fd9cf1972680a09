#pragma once

#include "debug/clSeqRun.h"

// The obstacle hit test of the race test menu: the free run on the menu's course and bike
// with, in place of the course's obstacles, one obstacle of each of the 27 types in a row
// ahead of the start, 60 units apart, to be ridden into; button 11 puts them all back.
// No rivals, no traffic, no engine sound; the course's tune loops. Three chase cameras on
// button 0, the transmission on button 1, a final lap of 9. Button 8 goes back to the top
// menu.
class clSeqObstacleHitTest final : public clSeqRun {
public:
    clSeqObstacleHitTest();
};

// The scene as a child of the race test menu; never converts the design sheets. Null when
// no slot is free.
clFiber* seqObstacleHitTest(clFiberManager& manager);
