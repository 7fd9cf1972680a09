#pragma once

#include <memory>
#include <vector>

#include "common/fbo.h"
#include "effect/clCarEffector.h"
#include "race/clBikeModel.h"
#include "race/clGhostManager.h"
#include "race/clPlayerBike.h"
#include "seq/race/RaceSteps.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"

// The time attack's private record, shared by the files of the race.
struct clSeqRaceTimeAttackThread::stPimpl : stRaceScene {
    // One ghost: a bike fed with recorded keys and what the race keeps of it.
    struct stGhost {
        enum emKind { KIND_BEST = 0, KIND_LAP = 1 };
        std::unique_ptr<clBikeModel> model;
        std::unique_ptr<clPlayerBike> bike;
        // Made after the bike and ended before it.
        std::unique_ptr<clCarEffector> effector;
        int kind = KIND_LAP;
        int key = 0;
        int runner = -1;
        int voice = -1;
        int burningCount = 0;
        int frame = 0;
        bool airborne = false;
        bool visible = false;
        bool voiceOn = false;
    };

    // The player's effect hub, ended before the bike and its model.
    std::unique_ptr<clCarEffector> effector;
    std::vector<stGhost> ghosts;
    std::unique_ptr<clFrameBufferObject> ghostBuffer;

    // Read once at construction.
    bool dump = false;

    // The scene objects this race made and therefore ends.
    std::unique_ptr<clGhostManager> ownGhosts;

    int ghostCount() const { return static_cast<int>(ghosts.size()); }
    stGhost& ghost(int slot) { return ghosts[static_cast<std::size_t>(slot)]; }
    const stGhost& ghost(int slot) const { return ghosts[static_cast<std::size_t>(slot)]; }
};
