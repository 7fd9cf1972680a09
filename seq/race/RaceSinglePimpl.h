#pragma once

#include <array>
#include <memory>
#include <vector>

#include "common/math/stVector3.h"
#include "effect/clShadow.h"
#include "race/clEnemy.h"
#include "race/clGenerator.h"
#include "race/clGhostManager.h"
#include "race/clOtherCar.h"
#include "race_console/clCutIn.h"
#include "seq/race/RaceSteps.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "seq/util/clDrawOtherCarManager.h"

// The recorded play a demo race replays: the keys consumed so far and the window of
// frames shown.
struct stRecordedPlay {
    std::unique_ptr<clGhostManager> ownGhosts;
    int frame = 0;
    int key = 0;
    int startFrame = 0;
    int endFrame = 0;
    int view = 0;
    bool shown = false;
    bool windowOver = false;
    // The frame after which the window's fade-out has run; 0 before it starts.
    int deadline = 0;
    // The demo-play flag of a rival set-up the race found, given back at its end.
    bool foundSetUpDemo = false;
};

// The single race's private record, shared by the files of the race.
struct clSeqRaceSingleThread::stPimpl : stRaceScene {
    // One rival with what the race keeps of it.
    struct stEnemy {
        std::unique_ptr<clBikeModel> model;
        // Made after the model and ended before it.
        std::unique_ptr<clCarEffector> effector;
        // A blob on the road under the rival, following its model.
        std::unique_ptr<clShadow> shadow;
        std::unique_ptr<clEnemy> enemy;
        int runner = -1;
        int voice = -1;
        int burningCount = 0;
        bool airborne = false;
        int sector = -1;
        bool displayed = true;
        bool lookBack = true;
    };

    // One traffic-car slot with what the race keeps of it.
    struct stOtherCar {
        std::unique_ptr<clOtherCar> car;
        // Follows the shared model of the car's type and colour it is drawn with.
        std::unique_ptr<clCarEffector> effector;
        // A blob on the road under the car, of the shared model it is drawn with.
        std::unique_ptr<clShadow> shadow;
        int sector = -1;
        bool displayed = true;
        bool lookBack = false;
        // In play: the generator has placed a car in the slot.
        bool placed() const { return car->getType() != -1; }
        // Giving way behind the player: left out of the contacts and not drawn.
        bool avoiding() const { return car->isBehind(); }
    };
    static constexpr int TRAFFIC_TYPES = 4;
    static constexpr int TRAFFIC_COLORS = 3;

    // The player's effect hub, ended after the effect manager.
    std::unique_ptr<clCarEffector> effector;
    std::vector<stEnemy> rivals;
    std::unique_ptr<clGenerator> generator;
    std::vector<stOtherCar> traffic;
    // By car type and colour (type × 3 + colour).
    std::array<std::unique_ptr<clBikeModel>, TRAFFIC_TYPES * TRAFFIC_COLORS> trafficModels;
    std::unique_ptr<clDrawOtherCarManager> trafficPool;
    std::unique_ptr<clCutIn> cutIn;
    stVector3 cameraPos = {0.0f, 0.0f, 0.0f};
    // Null in a race of the controls.
    std::unique_ptr<stRecordedPlay> recording;

    // Read once at construction.
    bool singleLoop = false;
    // A normal single race holds its last rival back as the guest.
    bool hasGuest = false;
    bool lostFadeArmed = false;

    int rivalCount() const { return static_cast<int>(rivals.size()); }
    int trafficCount() const { return static_cast<int>(traffic.size()); }
    // The guest rival's index, or -1 in a race without one.
    int guest() const { return hasGuest ? rivalCount() - 1 : -1; }
    // The recorded play's frames before its window are computed unseen and unheard.
    bool heard() const { return recording == nullptr || recording->shown; }
    clCPUSetUp* setUp() const { return clCPUSetUp::getInstance(); }
    const nsSystem::nsMath::clMatrix44f playerMatrix() const
    {
        return nsSystem::nsMath::clMatrix44f::from(player->getPostureMatrix().m);
    }
};

