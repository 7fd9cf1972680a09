#include "tools/RideScene.h"

#include "common/gl/clLightControl.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/scene/SceneDraw.h"

namespace nsRideScene {

using namespace nsRaceSteps;

void Step(stRaceScene& scene)
{
    clLap::update(LAP_WINDOW, LAP_START);
    scene.camera->update();
    scene.map->update(clMap::MAP_ALL);
    scene.obstacleFigure->update();
    for (std::unique_ptr<clObstacleModel>& model : scene.obstacleModels) {
        model->update();
    }
    UpdateScreenEffect();
    stConsoleUpdateParam param;
    param.setupPlayer(scene.player.get());
    scene.hud->update(param);
    clWorkSpace::getInstance()->updateRace();
}

void Draw(stRaceScene& scene, clCarEffector& effector, const std::function<void()>& afterView,
          const std::function<void()>& afterPlayer)
{
    nsSceneDraw::BeginScene();
    scene.camera->setupView();
    scene.player->setViewMatrix(scene.view, true, scene.model->getForkOffset(), scene.model->getForkOffset());
    scene.camera->setFrustum();
    afterView();
    DrawCourseOpaque(scene);
    SetupGroup(LIGHT_GROUP_1);
    ScreenBlurAndDash();
    DrawLitPlayer(scene, effector);
    afterPlayer();
    DrawCourseTranslucent(scene);
    effector.draw(clCarEffector::ID_FIRST_PASS);
    DrawAlpha();
    EffectComposite();
    ScreenLinesAndGlow();
    effector.draw(clCarEffector::ID_SECOND_PASS);
    DrawAlpha();
    FlipSequence();
    scene.hud->draw();
    nsSceneDraw::PopScene();
}

}  // namespace nsRideScene
