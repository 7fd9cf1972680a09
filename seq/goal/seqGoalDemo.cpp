/*
 * Four entry points that start a goal scene as a fiber; the classes behind them differ only in the
 * variant handed to the shared scene.
 */
#include "seq/goal/seqGoalDemo.h"

#include "seq/util/ScreenFactory.h"

clFiber* seqGoalDemoSingle(clFiberManager& manager) { return CreateScreen<clSeqGoalDemoSingle>(manager); }
clFiber* seqGoalDemoIntrude(clFiberManager& manager) { return CreateScreen<clSeqGoalDemoIntrude>(manager); }
clFiber* seqGoalDemoBattle(clFiberManager& manager) { return CreateScreen<clSeqGoalDemoBattle>(manager); }
clFiber* seqGoalDemo(clFiberManager& manager) { return CreateScreen<clSeqGoalDemoThread>(manager); }
