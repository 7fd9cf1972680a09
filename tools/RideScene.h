#pragma once

#include <functional>

#include "common/seq/clFiberManager.h"
#include "seq/race/RaceSteps.h"

// What the developers' ride scenes (the title and tutorial recorder, the rival line
// maker) do alike each frame with their lone rider on the course.
namespace nsRideScene {

// The linked cabinets' scene numbers of a developers' race: running, and ended.
constexpr int SCENE_RACE = 18;
constexpr int SCENE_RACE_END = 19;
// The scenes' fades, in and out.
constexpr float FADE_SECONDS = 1.0f / 3.0f;
constexpr int FADE_OUT_FRAMES = 20;

// A scene of type T in a free slot, entered into the draw list; null when no slot is free.
template <class T>
clFiber* Start(clFiberManager& manager)
{
    T* scene = nullptr;
    if (!manager.createFiber(&scene, nullptr)) {
        return nullptr;
    }
    manager.appendDrawList(scene);
    return scene;
}

// A fresh race in the work space on its course and bike type (clamped to 0..4) with the
// chase view's camera, the course's ground, walls, rival set-up (of `setUpMode`, where
// none exists), lap table (`laps` laps), shadows (as the races make them where none
// exist), effects, map and course lamps.
void OpenCourse(stRaceScene& scene, clCPUSetUp::enModeID setUpMode, int laps, bool lapFlag);

// The linked battle state's scene number, where there is one.
void SetBattleScene(int scene);
// The graphic frame's fader from `from` to `to` over FADE_SECONDS.
void Fade(float from, float to);

// The world's step after the rider's: lap table, camera, course, obstacle models, screen
// effect, the HUD where the scene has one, and the race clock; the scene's turn ends
// after it.
void Step(stRaceScene& scene);

// The rider's step on the frame's controls, its hits with the obstacles and everything
// that shows it: model, rider, lights, shadow, effects and the screen effect; a crash is
// heard.
void StepRider(stRaceScene& scene, clCarEffector& effector, const nsRaceSteps::stControls& controls);

// The frame's picture seen from the rider's bike: the course's passes with the shadows,
// the bike, the course lamps and the effects, the HUD where the scene has one. The
// hooks: `view` sets the view in place of the bike's own, `afterView` runs once the view
// is set (the camera pose of the frame is known), `afterPlayer` after the bike is drawn,
// under its lights.
struct stDrawHooks {
    // Sets the view in place of the rider's bike when given.
    std::function<void()> view;
    std::function<void()> afterView;
    std::function<void()> afterPlayer;
};
void Draw(stRaceScene& scene, clCarEffector& effector, const stDrawHooks& hooks);

}  // namespace nsRideScene
