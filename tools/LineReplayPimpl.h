#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/sprite/clSpriteFont.h"
#include "race/clEnemy.h"
#include "race_console/clCutIn.h"
#include "seq/race/RaceSteps.h"
#include "tools/clRatioSweep.h"
#include "tools/clRivalPace.h"
#include "tools/clSeqLineTraceReplay.h"

// The line replay's private record, shared by the files of the scene.
struct clSeqLineTraceReplay::stPimpl : stRaceScene {
    struct stRival {
        std::unique_ptr<clBikeModel> model;
        // Made after the model and ended before it.
        std::unique_ptr<clCarEffector> effector;
        std::unique_ptr<clShadow> shadow;
        std::unique_ptr<clEnemy> enemy;
        int runner = -1;
    };

    std::unique_ptr<clCarEffector> effector;
    std::vector<stRival> rivals;
    std::unique_ptr<clCutIn> cutIn;
    std::unique_ptr<clRatioSweep> sweep;
    clRivalPace pace;
    // The measured rival (−1 without rivals) and whether the camera follows it.
    int focus = -1;
    bool followFocus = false;
    bool debugDraw = true;
    int rivalSteps = 0;
    std::string liveText;
    clSpriteFont logFont;
    clSpriteFont liveFont;

    clEnemy* focused() { return focus >= 0 ? rivals[static_cast<std::size_t>(focus)].enemy.get() : nullptr; }
};
