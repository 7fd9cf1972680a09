#pragma once

#include <functional>
#include <memory>

#include "common/math/stVector3.h"
#include "effect/clCarEffector.h"
#include "effect/clShadow.h"
#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/clOtherCar.h"
#include "race/obs/clObstacle.h"
#include "seq/race/RaceSteps.h"

// A CPU rival as the races keep it: its bike, drawn model, effects and blob, its lap
// runner and engine voice, what its poses remember from the last frame, and whether it
// lies in the road sectors shown near the camera.
struct stRaceRival {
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
    // Also shown from the sector before the camera's.
    bool lookBack = true;
};

// A traffic-car slot as the races keep it: the car, the effects and blob that follow the
// shared model it is drawn with, and whether it lies in the road sectors shown near the
// camera.
struct stRaceCar {
    std::unique_ptr<clOtherCar> car;
    std::unique_ptr<clCarEffector> effector;
    std::unique_ptr<clShadow> shadow;
    int sector = -1;
    bool displayed = true;
    bool lookBack = false;
    // In play: the generator has placed a car in the slot.
    bool placed() const { return car->getType() != -1; }
};

// The steps the races take alike on their rivals and traffic after the contacts of a
// frame.
namespace nsRaceSteps {

// A model's tyres turning at `kmh` and its handle at half the `steer`.
void TurnWheels(clBikeModel& model, float kmh, float steer);
// An entered rival's crash and hit poses before the goal: its model tumbles from a wall
// crash, shows a wall hit that came at less than the crash angle, and takes its burning
// turn and landing poses.
void PoseRivalCrash(stRaceRival& rival);
// The rival against every enabled obstacle (it knocks them as a rival does, taking
// nothing back), and the obstacles `steersRound` picks handed to it as vehicles to steer
// round. True when it hit one.
bool RivalObstacles(stRaceScene& scene, clEnemy& rival, int runner,
                    const std::function<bool(const clObstacle&)>& steersRound);
// The obstacles that stand where the course puts them, which a race's rivals steer round.
bool IsFixedObstacle(const clObstacle& obstacle);
// A rival's effect hub: its frame, its throttle (shut while it holds back), its footrests'
// sparks, its display scale seen from `cameraPos` as the tyre-mark rate and the blob's
// size, and, with `sectorTest`, whether its road sector is shown near the camera.
void ReviseRivalEffects(stRaceRival& rival, const stVector3& cameraPos, bool sectorTest);
// The engine voices take in a car in play.
void HearCar(const clOtherCar& car);
// A car in play after the contacts: its hit movement, the obstacles it knocks, its blob
// following it and, with `sectorTest`, whether its road sector is shown near the camera.
void ReviseCar(stRaceScene& scene, stRaceCar& car, bool sectorTest);

}  // namespace nsRaceSteps
