#pragma once

#include <memory>

#include "race/clGhostManager.h"
#include "race/scene/clFrameCamera.h"
#include "seq/race/RaceSteps.h"
#include "tools/clGhostRecording.h"
#include "tools/clSeqGhostRecord.h"

// The recorder's private record, shared by the files of the scene.
struct clSeqGhostRecord::stPimpl : stRaceScene {
    int mode = clGhostRecording::MODE_NONE;
    std::unique_ptr<clGhostRecording> recording;
    // The player's effect hub, ended before the bike and its model.
    std::unique_ptr<clCarEffector> effector;
    std::unique_ptr<clFrameCamera> goalCamera;
    std::unique_ptr<clGhostManager> ownGhosts;
};
