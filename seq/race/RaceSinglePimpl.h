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
#include "seq/race/RaceVehicles.h"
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
};

// A play being recorded for the attract's demo race: every step of the player's bike
// is a ghost key and a demo frame, the record key opens the demo's window until the
// result, and the leave key ends the race while no window is open.
struct stPlayTaking {
    // Made for the recording when none existed, and ended with the race.
    std::unique_ptr<clGhostManager> ownGhosts;
    // The record key is read on every start and race frame, not in the result.
    bool keyLive = true;
    // The record key opened the window.
    bool opened = false;
    // Left with the leave key, and ended by itself (not killed on the way).
    bool aborted = false;
    bool finished = false;
};

// The single race's private record, shared by the files of the race.
struct clSeqRaceSingleThread::stPimpl : stRaceScene {
    // One rival with what the race keeps of it.
    using stEnemy = stRaceRival;
    // One traffic-car slot with what the race keeps of it.
    struct stOtherCar : stRaceCar {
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
    // Null unless the race records a play.
    std::unique_ptr<stPlayTaking> taking;
    // The demo-play flag of a rival set-up a demo play found, given back at its end.
    bool foundSetUpDemo = false;

    // Read once at construction.
    bool singleLoop = false;
    // A normal single race holds its last rival back as the guest.
    bool hasGuest = false;
    bool lostFadeArmed = false;
    // A developers' race: no guest, no lap limit, the menu's files kept.
    bool developer = false;
    // A developers' field of view held over the race camera's own after its step; 0 none.
    float heldProjection = 0.0f;

    int rivalCount() const { return static_cast<int>(rivals.size()); }
    int trafficCount() const { return static_cast<int>(traffic.size()); }
    // The guest rival's index, or -1 in a race without one.
    int guest() const { return hasGuest ? rivalCount() - 1 : -1; }
    // The recorded play's frames before its window are computed unseen and unheard.
    bool heard() const { return recording == nullptr || recording->shown; }
    // A demo play, replayed or being recorded: the demo's rivals, colour, holds and no
    // operator bookkeeping.
    bool demo() const { return recording != nullptr || taking != nullptr; }
    // The race hides the vehicles outside the road sectors shown near the camera; a play
    // being recorded shows every vehicle that can be drawn.
    bool sectorTest() const { return taking == nullptr; }
    clCPUSetUp* setUp() const { return clCPUSetUp::getInstance(); }
    const nsSystem::nsMath::clMatrix44f playerMatrix() const
    {
        return nsSystem::nsMath::clMatrix44f::from(player->getPostureMatrix().m);
    }
};

