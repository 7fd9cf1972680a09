#pragma once

#include <array>
#include <memory>
#include <utility>

#include "seq/race/RaceSteps.h"
#include "tools/clLineTracer.h"
#include "tools/clSeqLineMake.h"

// The line maker's private record, shared by the files of the scene. The bike being
// ridden is the scene's own; the other four wait in their slots as they were left.
struct clSeqLineMake::stPimpl : stRaceScene {
    static constexpr int BIKE_NUM = 5;

    struct stBike {
        std::unique_ptr<clBikeModel> model;
        std::unique_ptr<clPlayerBike> player;
        std::unique_ptr<clCarEffector> effector;
        std::unique_ptr<clAutoRun> autoRun;
        int runner = -1;
    };

    std::array<stBike, BIKE_NUM> parked;
    // The ridden bike's effect hub, ended before the bike and its model.
    std::unique_ptr<clCarEffector> effector;
    std::unique_ptr<clLineTracer> tracer;
    // The developer left by the key: only then do the lines go to their file.
    bool left = false;

    // Exchanges the ridden bike with the one in the slot of `type`: called once it takes
    // that bike up, once more it parks it again.
    void exchange(int type)
    {
        stBike& bike = parked[static_cast<std::size_t>(type)];
        std::swap(model, bike.model);
        std::swap(player, bike.player);
        std::swap(autoRun, bike.autoRun);
        std::swap(runner, bike.runner);
        std::swap(effector, bike.effector);
    }
};
