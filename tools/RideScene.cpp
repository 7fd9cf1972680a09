/*
 * Builds a race scene for one rider and carries it through its frames. OpenCourse fills the
 * stRaceScene that the frame functions share; StepRider then moves the bike and passes its state
 * to model, lap table and effects, Step advances the world around it, and Draw renders the result.
 * StepRider and Draw use the scene's player and model without a check, so both must exist before
 * the first frame.
 */
#include "tools/RideScene.h"

#include <algorithm>

#include "audio/SndInterface.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clLightControl.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clFader.h"
#include "common/util/clLine.h"
#include "network/clBattle.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/scene/SceneDraw.h"

namespace {

constexpr float OBSTACLE_SHARE = 0.2f;
constexpr float TILT_SHARE = 0.7f;
constexpr float HIT_MARK_SCALE = 4.0f;
constexpr int CRASH_VOICE = 12;

clVector3d Vec3d(const stVector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

namespace nsRideScene {

using namespace nsRaceSteps;

void OpenCourse(stRaceScene& scene, clCPUSetUp::enModeID setUpMode, int laps, bool lapFlag)
{
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.initRace();
    work.setActivePlayer(0);
    const clEffCourseType course = work.getCourse();
    scene.course = course.getIndex();
    scene.bikeType = std::clamp(work.getBikeType().getIndex(), 0, clEffBikeType::NUM - 1);
    scene.lineCreated = clLine::create(scene.course);
    scene.cameraData = clBikeCamera::getCameraData(scene.bikeType);
    // The view angle comes from the first entry of the camera data, so the lookup for the clamped
    // bike type has to come before this line.
    scene.camera = std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, scene.cameraData[0].angle,
                                                  NEAR_CLIP, FAR_CLIP, 0);
    StartGround(scene);
    // A set-up that already exists stays in use and `setUpMode` is then ignored; only one made
    // here belongs to the scene.
    if (clCPUSetUp::getInstance() == nullptr) {
        scene.ownSetUp = std::make_unique<clCPUSetUp>(scene.course, setUpMode, false);
    }
    scene.lapCreated = clLap::create(scene.course, laps, lapFlag);
    const bool lightMode = clConfig::isLightMode();
    StartShadows(scene, lightMode ? LIGHT_MODE_SHADOW_SIZE : SHADOW_SIZE, !lightMode);
    StartEffects(scene);
    scene.map = std::make_unique<clMap>(course, false);
    scene.courseLights = std::make_unique<clCourseLightManager>();
}

void SetBattleScene(int scene)
{
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(scene);
    }
}

void Fade(float from, float to)
{
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(from, to, FADE_SECONDS, true);
    }
}

// Runs after StepRider, which hands the rider's position to clLap::setPos; called the other way
// round, the lap table would be updated with the position of the frame before.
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
    if (scene.hud != nullptr) {
        stConsoleUpdateParam param;
        param.setupPlayer(scene.player.get());
        scene.hud->update(param);
    }
    clWorkSpace::getInstance()->updateRace();
}

void StepRider(stRaceScene& scene, clCarEffector& effector, const nsRaceSteps::stControls& c)
{
    clPlayerBike& bike = *scene.player;
    clBikeModel& model = *scene.model;
    bike.update(c.steer, c.accel, c.brake, true, c.toggle, c.b, c.c, 0.0f, 0, false, false);
    const clMatrix& at = bike.getPostureMatrix();
    for (std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
        if (obstacle->isEnabled() &&
            obstacle->chkCollisionWithCar(&at, bike.getHitData(), bike.getSpeed(), Vec3d(bike.getForce()),
                                          clLap::getPoint(scene.runner), OBSTACLE_SHARE, true, 0)) {
            // getHitAddForce() is static and names no obstacle, so it is asked straight after the
            // check that hit, before the next obstacle's check can change its answer.
            stVector3 force{}, revise{};
            clObstacle::getHitAddForce(&force, &revise);
            bike.setImpactPower(force, nullptr);
            bike.setImpactRevise(revise);
        }
    }
    // Comes after the loop so that the impacts and revisions of this frame's hits are set before
    // the bike is moved by them.
    bike.hitMove();
    const bool wipe = PoseModel(model, bike, c.steer);
    const float kmh = bike.getSpeed();
    const bool crash = bike.checkCrash();
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    // A crash outranks a hit: while checkCrash() holds, the model is told of no hit.
    model.setHit(!crash && bike.checkHit(), bike.checkHitLeft(), true);
    // True only in a frame where the count has risen: going from 2 to 3 gives true, and the next
    // frame compares 3 with 3 and gives false. The stored count must therefore be renewed after
    // this call, not before it.
    model.setBurningTurn(bike.getBurningturnCount() > scene.burningCount, false, false, false);
    scene.burningCount = bike.getBurningturnCount();
    model.setWipe(crash, Vec3d(bike.getCrashVector()), Vec3d(bike.getForce()));
    if (crash) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(CRASH_VOICE));
    }
    model.m_straight = !bike.checkCurve();
    // The rider leans less than the bike: a tilt of 0.5 arrives here as 0.35.
    model.setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad() * TILT_SHARE, 1.0f);
    clLap::setPos(scene.runner, at.m[12], at.m[13], at.m[14]);
    PlayerLight(model.m_matrix);
    CourseLights(at);
    if (scene.shadow) {
        FollowModel(*scene.shadow, model);
    }
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const clVector3f push = {force.x, force.y, force.z};
    HitMark(effector, bike, posture, push, HIT_MARK_SCALE);
    effector.setup(clCarEffector::stUpdateParam(bike, model));
    effector.setInput(c.accel, c.brake);
    BikeSparks(effector, bike, model, posture, push);
    FeedScreenEffect(bike, false);
    effector.update();
}

void Draw(stRaceScene& scene, clCarEffector& effector, const stDrawHooks& hooks)
{
    nsSceneDraw::BeginScene();
    scene.camera->setupView();
    if (hooks.view) {
        hooks.view();
    } else {
        scene.player->setViewMatrix(scene.view, true, scene.model->getForkOffset(), scene.model->getForkOffset());
    }
    scene.camera->setFrustum();
    if (hooks.afterView) {
        hooks.afterView();
    }
    DrawCourseOpaque(scene);
    SetupGroup(LIGHT_GROUP_1);
    ScreenBlurAndDash(scene.lightCuts);
    DrawLitPlayer(scene, effector);
    if (hooks.afterPlayer) {
        hooks.afterPlayer();
    }
    // The effector is captured by reference, so the callback is good only while this call of Draw
    // runs. Effects and alpha parts come after the opaque course and the bike.
    FinishPicture(scene, [&effector](uint32_t mask) {
        effector.draw(mask);
        DrawAlpha();
    });
    nsSceneDraw::PopScene();
}

}  // namespace nsRideScene
