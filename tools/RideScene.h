#pragma once

#include <functional>

#include "seq/race/RaceSteps.h"

// What the developers' ride scenes (the title and tutorial recorder, the rival line
// maker) do alike each frame with their lone rider on the course.
namespace nsRideScene {

// The world's step after the rider's: lap table, camera, course, obstacle models, screen
// effect, HUD and the race clock; the scene's turn ends after it.
void Step(stRaceScene& scene);

// The frame's picture seen from the rider's bike: the course's passes, the bike and its
// effects, the HUD. `afterView` runs once the bike has set the view (the camera pose of
// the frame is known), `afterPlayer` after the bike is drawn, under its lights.
void Draw(stRaceScene& scene, clCarEffector& effector, const std::function<void()>& afterView,
          const std::function<void()>& afterPlayer);

}  // namespace nsRideScene
