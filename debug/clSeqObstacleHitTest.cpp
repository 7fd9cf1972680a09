/*
 * Sets up clSeqRun with the rules of the obstacle row; the base class does all the work.
 */
#include "debug/clSeqObstacleHitTest.h"

#include "seq/util/ScreenFactory.h"

namespace {

// The scene's own reverse-riding switch, kept from one run to the next.
bool l_reverse = false;

clSeqRun::stRules ObstacleRowRules()
{
    clSeqRun::stRules rules;
    rules.finalLap = 9;
    rules.riderColour = false;
    rules.music = true;
    rules.joypadBrake = false;
    rules.reverse = &l_reverse;
    rules.obstacleRow = true;
    rules.panel.cameraNum = 3;
    // Button 0 is taken by the camera here, so clSeqRun reads the transmission from button 1 when
    // obstacleRow is set.
    rules.panel.cameraKey = 0x1;
    rules.freeCamera = {0.1f, true, false};
    return rules;
}

}  // namespace

clSeqObstacleHitTest::clSeqObstacleHitTest() : clSeqRun(ObstacleRowRules()) {}

clFiber* seqObstacleHitTest(clFiberManager& manager) { return CreateScreen<clSeqObstacleHitTest>(manager); }
