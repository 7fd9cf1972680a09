#pragma once

#include "seq/goal/clGoalDemoScene.h"

class clFiberManager;

// The four goal scenes, each the shared scene with its variant's tables.

// After a single race that reached the goal: the player and the course rival.
class clSeqGoalDemoSingle : public clGoalDemoScene {
public:
    clSeqGoalDemoSingle() : clGoalDemoScene(nsGoalDemo::SINGLE) {}
};

// After a single race a linked player joined: the guest's bike rides along and is let go
// later than the others.
class clSeqGoalDemoIntrude : public clGoalDemoScene {
public:
    clSeqGoalDemoIntrude() : clGoalDemoScene(nsGoalDemo::INTRUDE) {}
};

// After a linked battle: the player's bike alone, then the battle wins; after a win the
// cabinet leaves its battle (its entry, play flag, race-over bit and members), so that
// nothing of it carries into the next.
class clSeqGoalDemoBattle : public clGoalDemoScene {
public:
    clSeqGoalDemoBattle() : clGoalDemoScene(nsGoalDemo::BATTLE) {}
};

// The player's bike alone with the bonus display.
class clSeqGoalDemoThread : public clGoalDemoScene {
public:
    clSeqGoalDemoThread() : clGoalDemoScene(nsGoalDemo::PLAIN) {}
};

// Null when no sequence slot is free.
clFiber* seqGoalDemoSingle(clFiberManager& manager);
clFiber* seqGoalDemoIntrude(clFiberManager& manager);
clFiber* seqGoalDemoBattle(clFiberManager& manager);
clFiber* seqGoalDemo(clFiberManager& manager);
