/*
 * Carries out the steps race scenes share on one stRaceScene: setting it up, following the bike,
 * turning views, handing over collisions, drawing and taking down. The Start functions make a
 * manager when no instance exists and keep it, or a flag for it, in the scene, so EndCourse takes
 * down what the scene made and leaves what it found. A picture opens with DrawCourseOpaque and
 * closes with FinishPicture, which leaves the sequence buffer for the main screen in ShowPicture.
 * Lighting is shared state: helpers that change the bike's light around a draw put it back
 * afterwards. clWorkSpace is dereferenced without a check and must exist before these steps run.
 */
#include "seq/race/RaceSteps.h"

#include <algorithm>
#include <cmath>

#include "common/draw/DebugDraw.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/file/clFileCacheManager.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clPixelAlignedSampling.h"
#include "common/gl/glpack.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/shader.h"
#include "common/util/clLine.h"
#include "effect/clBarningTurnEffManager.h"
#include "effect/clCarBrakeTailManager.h"
#include "effect/clCarEffector.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "effect/clSlipStreamEffManager.h"
#include "effect/clTireLineDrawManager.h"
#include "race/EnemyGeometry.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/coll/clPlaneHitManager.h"
#include "race_console/clCutIn.h"
#include "seq/race/RaceDrawTrace.h"
#include "seq/race/clRacePass.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/clDrawOtherCarManager.h"

namespace {

constexpr unsigned char ALL = clInputDevice::BACKEND_ALL;
// Read with getButton as a held state, unlike the bits given to Trigger, so the brake lasts as
// long as the button is down.
constexpr int JOYPAD_BRAKE_BIT = 4;
constexpr int B_BIT = 128;
constexpr int C_BIT = 64;
// Room for planes beyond the course's walls.
constexpr int WALL_MORE = 128;

// The race camera rebuilt for the new view (the camera does not use its bike type), the
// HUD and cut-ins turned, the view's record applied.
void RebuildView(stRaceScene& scene, clCutIn* cutIn, bool forced)
{
    // A forced view, from a finished race or from FollowView, is not stored, so the workspace
    // keeps the view last stored by an unforced rebuild.
    if (!forced) {
        clWorkSpace::getInstance()->setViewMode(scene.view);
    }
    if (cutIn != nullptr) {
        cutIn->setDatum(scene.view == 1 ? clCutIn::DATUM_TOP : clCutIn::DATUM_BOTTOM);
    }
    scene.hud->changeView(scene.view == 1);
    // The old camera is destroyed here, so a pointer to it must not be kept across a view change.
    scene.camera =
        std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, scene.cameraData[scene.view].angle,
                                       nsRaceSteps::NEAR_CLIP, nsRaceSteps::FAR_CLIP, 0);
    // Passes the record's plain values to the bike, which also takes back a crash lift.
    nsRaceSteps::ApplyView(scene);
}

// In the rider's-seat view a crashing bike's camera is lifted, and the view re-applied
// once the crash is over. True while lifted.
bool LiftCrashView(stRaceScene& scene, float lift)
{
    if (scene.view != 1 || scene.model->getWipe() == 0) {
        return false;
    }
    const stBikeCameraData& d = scene.cameraData[1];
    // The sum starts from the record, not from the last lifted value, so it does not grow over the
    // frames of a crash: an adjustBack of 5 with a lift of 3 passes 8 each time.
    scene.player->cameraAjust(d.adjustHeight, d.adjustBack + lift, d.adjustForward);
    // Stays set until the crash is over; then StepView or FollowView finds it and rebuilds the
    // view without the lift.
    scene.reapplyView = true;
    return true;
}

// The pass of the screen effect's draw of `mask`.
clRacePass::enPass ScreenPass(int mask)
{
    // The mask is compared whole, not bit by bit, so the combined ID_LINE | ID_WHITE from
    // ScreenLinesAndGlow lands in the default case.
    switch (mask) {
    case clScreenEffect::ID_BLUR:
        return clRacePass::PASS_BLUR;
    case clScreenEffect::ID_DASH:
        return clRacePass::PASS_DASH;
    case clScreenEffect::ID_HDR:
        return clRacePass::PASS_GLOW;
    default:
        return clRacePass::PASS_LINES;
    }
}

// One pass of the vehicles' effect hubs, `effects` with `mask`.
void EffectHubs(const std::function<void(uint32_t)>& effects, uint32_t mask)
{
    // A mask other than ID_FIRST_PASS counts as the second pass. The pass object lives until the
    // function returns and so spans the call of `effects`, which must not be empty: calling an
    // empty std::function throws.
    const clRacePass pass(mask == clCarEffector::ID_FIRST_PASS ? clRacePass::PASS_HUBS_FIRST
                                                               : clRacePass::PASS_HUBS_SECOND);
    if (pass.drawn()) {
        effects(mask);
    }
}

void DrawCourseLamps(clCourseLightManager* lamps)
{
    // The pass is opened even when the scene has no lamps; drawn() is asked only when it has.
    const clRacePass pass(clRacePass::PASS_COURSE_LAMPS);
    if (lamps != nullptr && pass.drawn()) {
        lamps->draw();
    }
}

}  // namespace

namespace nsRaceSteps {

// False without an input device, so callers see no key press and need no check of their own.
bool Trigger(int bits)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(bits, ALL);
}

// Scales elements 0-2, 4-6 and 8-10, the three axes, and leaves the fourth element of each row and
// the translation alone. With 0.9 the axis (0, 1, 0) becomes (0, 0.9, 0), while a position of
// (100, 0, 50) stays where it is.
void ScaleAxes(nsSystem::nsMath::clMatrix44f& matrix, float scale)
{
    for (int i = 0; i < 12; ++i) {
        if (i % 4 != 3) {
            matrix.m[i] *= scale;
        }
    }
}

// Works on a copy, so collision and lap code that reads the posture itself still gets unscaled
// axes.
nsSystem::nsMath::clMatrix44f DrawScaled(const clMatrix& posture)
{
    constexpr float DRAW_SCALE = 0.9f;
    nsSystem::nsMath::clMatrix44f m = nsSystem::nsMath::clMatrix44f::from(posture.m);
    ScaleAxes(m, DRAW_SCALE);
    return m;
}

// Returns whether the model is in its crash state. Matrix and speed are set either way, but
// wheels, suspension and handlebar are left untouched during a crash. It belongs before
// FollowRider, which lights the bike from the matrix set here.
bool PoseModel(clBikeModel& model, clPlayerBike& bike, float steer)
{
    model.m_matrix = DrawScaled(bike.getPostureMatrix());
    const float kmh = bike.getSpeed();
    model.setSpeed(kmh);
    const bool wipe = model.getWipe() != 0;
    if (!wipe) {
        model.rotateFrontTire(-(TIRE_PER_KMH * kmh));
        model.rotateRearTire(-(TIRE_PER_KMH * kmh));
        model.setSus(&bike);
        model.setHandleAngle(-HANDLE_SHARE * steer);
    }
    return wipe;
}

// Turns the bike's burning-turn count and airborne state into events for the model. lastCount and
// lastAirborne are the caller's memory between calls, so each bike needs its own pair.
void PoseBurningTurn(clBikeModel& model, bool airborne, int count, int dash, int& lastCount, bool& lastAirborne)
{
    if (airborne) {
        lastAirborne = true;
        model.setBurningTurn(true, false, true, dash != 0);
    } else {
        // The first argument is true only when the count rises: 1 to 2 gives true, staying at 2 or
        // dropping to 0 gives false. The second is true for the one grounded call that follows an
        // airborne one, since the flag is cleared right after.
        model.setBurningTurn(count > lastCount, lastAirborne, false, dash != 0);
        lastAirborne = false;
    }
    // Updated in the air too; otherwise a count that rose during a jump would be taken for a fresh
    // rise on landing.
    lastCount = count;
}

// Puts light 0 of group 1 behind and above the bike, measured along the matrix's third axis but
// lifted straight up in world space.
void PlayerLight(const nsSystem::nsMath::clMatrix44f& m)
{
    constexpr float LIGHT_BACK = 15.0f;
    constexpr float LIGHT_LIFT = 15.0f;
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    lights->selectGroup(LIGHT_GROUP_1);
    clLight& light = lights->m_light[LIGHT_GROUP_1][LIGHT_0];
    // Starting from a default light drops whatever the last set-up left in the fields not written
    // below, such as the alpha of each colour.
    light = clLight{};
    std::fill_n(light.ambient, 3, 0.2f);
    std::fill_n(light.diffuse, 3, 0.3f);
    std::fill_n(light.specular, 3, 0.1f);
    // The distance scales with the axis length. FollowRider passes the model's matrix, which
    // PoseModel shrank to 0.9, so a unit axis gives 15 × 0.9 = 13.5: a bike at (100, 0, 50) facing
    // along z has its light at (100, 15, 36.5).
    light.position[0] = m.m[12] - m.m[8] * LIGHT_BACK;
    light.position[1] = m.m[13] - m.m[9] * LIGHT_BACK + LIGHT_LIFT;
    light.position[2] = m.m[14] - m.m[10] * LIGHT_BACK;
    // In OpenGL a w of 1 makes this a light at a point; 0 would make it a direction.
    light.position[3] = 1.0f;
}

// Brings model, lap table, lights and obstacles up to the bike's present state. Scene player and
// model must exist and the model must already be posed for this step.
void FollowRider(stRaceScene& scene, bool crash, float share)
{
    const clPlayerBike& bike = *scene.player;
    clBikeModel& model = *scene.model;
    model.setWipe(crash, nsEnemyGeometry::ToVector3d(bike.getCrashVector()),
                  nsEnemyGeometry::ToVector3d(bike.getForce()));
    model.m_straight = !bike.checkCurve();
    model.setupRider(bike.getSpeed(), bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), 1.0f);
    const clMatrix& at = bike.getPostureMatrix();
    // Comes before the obstacle test, which reads the lap point of the same runner. The posture is
    // passed directly, not the model's matrix.
    clLap::setPos(scene.runner, at.m[12], at.m[13], at.m[14]);
    PlayerLight(model.m_matrix);
    CourseLights(at);
    HitObstaclesWithPlayer(scene, share);
}

// `impact` forces a mark even when the bike's own hit check is clear. The hit vector is scaled
// sideways while the height stays fixed: x 2, z -1 and scale 3 give (6, 8, -3).
void HitMark(clCarEffector& effects, clPlayerBike& bike, const nsSystem::nsMath::clMatrix44f& posture,
             const nsSystem::nsMath::clVector3f& push, float scale, bool impact)
{
    constexpr float HIT_MARK_LIFT = 8.0f;
    if (bike.getHitCheck() || impact) {
        float x = 0.0f, z = 0.0f;
        bike.getHitEffectVector(&x, &z);
        effects.setHitMark(posture, {x * scale, HIT_MARK_LIFT, z * scale}, push);
    }
}

// Wall sparks need a wall hit, but the ground spark is fed on every call, so the function is meant
// to run whether or not the bike touched a wall.
void BikeSparks(clCarEffector& effects, clPlayerBike& bike, clBikeModel& model,
                const nsSystem::nsMath::clMatrix44f& posture, const nsSystem::nsMath::clVector3f& push)
{
    if (bike.isWallHit()) {
        const stVector3& wall = bike.getWallHit();
        effects.setSpark(posture, {wall.x, wall.y, wall.z}, push, false, true);
    }
    effects.setGroundSpark(posture, push, &model);
}

void RaceLamps(const clPlayerBike& bike, bool braking, bool goal)
{
    clLampSwitch* lamps = clLampSwitch::getInstance();
    if (lamps == nullptr) {
        return;
    }
    // At the goal boost and brake lamps go off whatever the bike is doing, and the charge level is
    // no longer passed on.
    if (goal) {
        lamps->endBoost();
        lamps->setBrake(false);
        return;
    }
    lamps->setBrake(braking);
    const int count = bike.getBurningturnCount();
    // A count of exactly 1 changes nothing: going from 0 to 1 lights no boost yet, and a boost lit
    // at 2 stays through 1 until the count reaches 0.
    if (count > 1) {
        lamps->setBoost(bike.getBurningtrunLevel());
    } else if (count == 0) {
        lamps->endBoost();
    }
    lamps->setChargeBoost(bike.getBurningtrunChargeLevel());
}

// Reads one frame's input and also switches the transmission in the workspace. Call it once per
// frame: a second call while the trigger still reads true would switch the transmission back.
stControls ReadControls(int toggleBit, bool joypadBrake)
{
    stControls controls;
    if (const clInputDevice* input = clInputDevice::getInstance()) {
        controls.steer = input->getHandle();
        controls.accel = input->getAccel();
        controls.brake = input->getBrake();
        // The button replaces the pedal's value with full braking rather than adding to it.
        if (joypadBrake && input->isJoypad() && input->getButton(JOYPAD_BRAKE_BIT, ALL)) {
            controls.brake = 1.0f;
        }
    }
    // Pedals are limited from below only: -0.05 becomes 0, while a value above 1 passes. Steering
    // keeps its sign.
    controls.accel = std::max(controls.accel, 0.0f);
    controls.brake = std::max(controls.brake, 0.0f);
    controls.toggle = Trigger(toggleBit);
    if (controls.toggle) {
        clWorkSpace& work = *clWorkSpace::getInstance();
        work.setTransmission(work.getTransmission() == TRANSMISSION_AUTOMATIC ? TRANSMISSION_MANUAL
                                                                              : TRANSMISSION_AUTOMATIC);
    }
    controls.b = Trigger(B_BIT);
    controls.c = Trigger(C_BIT);
    return controls;
}

// Copies the current view's record to the bike, the model and, if there is one, the shadow. A
// shadow made after this call does not get the view's setting until the next one, which is why
// EnterLoneRider makes it first.
void ApplyView(stRaceScene& scene)
{
    const stBikeCameraData& d = scene.cameraData[scene.view];
    scene.player->cameraAjust(d.adjustHeight, d.adjustBack, d.adjustForward);
    scene.player->cameraYOffs(d.gazeOffsetY, d.heightOffsetY);
    scene.player->cameraZLength(d.zoomScale);
    scene.player->camera_yang(d.pitchSpeed, d.pitchMin, d.pitchDown, d.pitchUp);
    scene.player->camera_zang(d.upTilt, d.zangSecond);
    scene.model->setViewMode(d.viewMode != 0);
    if (scene.shadow) {
        scene.shadow->m_enable = d.viewMode != 0;
    }
}

// At most one change happens per call, by priority: the end of the race, a crash lift, a pending
// re-apply, then the key. scene.view has to be a valid index into cameraData throughout.
void StepView(stRaceScene& scene, clCutIn* cutIn, const stViewCycle& cycle)
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    // View 0 is left alone when the race is over; another view is moved to overView. With overView
    // 2, a rider in view 1 goes to 2 on the first call after the goal, and later calls find
    // nothing to change.
    const bool over = (cycle.overAtTimeUp && work.isTimeUp()) || (cycle.overAtGoal && work.isGoal());
    if (over && scene.view != 0 && scene.view != cycle.overView) {
        scene.view = cycle.overView;
        RebuildView(scene, cutIn, true);
        return;
    }
    // Returns before the key is read, so the rider's-seat view cannot be left during a crash even
    // when cycle.inWipe allows changes.
    if (LiftCrashView(scene, cycle.crashLift)) {
        return;
    }
    const bool wipe = scene.model->getWipe() != 0;
    // Rebuilds the same view and takes the place of a key press in this call, as Trigger is not
    // asked.
    if (scene.reapplyView) {
        scene.reapplyView = false;
    } else if ((!wipe || cycle.inWipe) && Trigger(cycle.bit)) {
        // With a count of 3 the views run 0, 1, 2, 0. The count must be at least 1, as a remainder
        // by zero is undefined, and no larger than the number of camera records.
        scene.view = (scene.view + 1) % cycle.count;
    } else {
        return;
    }
    RebuildView(scene, cutIn, false);
}

// Imposes a view chosen by the caller. A request made during a crash lift is dropped, not
// remembered, so the view has to be passed again every frame; after the crash reapplyView forces a
// rebuild even when the view is unchanged.
void FollowView(stRaceScene& scene, clCutIn* cutIn, int view)
{
    if (LiftCrashView(scene, nsRaceSteps::RIDER_CRASH_LIFT) || (view == scene.view && !scene.reapplyView)) {
        return;
    }
    scene.view = view;
    scene.reapplyView = false;
    RebuildView(scene, cutIn, true);
}

void DrawMap(clMap& map, clMap::emMapID mask)
{
    map.draw(mask);
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_MAP, mask);
}

void ClearAlpha()
{
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->clrAlphaMesh();
    }
}

void DrawAlpha()
{
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->drawAlphaMesh();
    }
}

// The bike is hidden in the rider's-seat view, except in a crash or after the goal, when
// SetupRaceView uses the demo camera. No step is told when it is hidden.
void DrawPlayer(stRaceScene& scene)
{
    const clRacePass pass(clRacePass::PASS_PLAYER);
    if (scene.view == 1 && scene.model->getWipe() == 0 && !clWorkSpace::getInstance()->isGoal()) {
        return;
    }
    DrawFadedBike(*scene.model, *scene.player);
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_PLAYER);
}

// The model gets true at full alpha, as the solid vehicles elsewhere do, and false while fading,
// for example at 0.4.
void DrawFadedBike(clBikeModel& model, const clPlayerBike& bike)
{
    const float alpha = bike.getWipeAlpha();
    model.setAlpha(alpha);
    model.draw(alpha >= 1.0f);
}

// Returns a copy, so callers can keep it through a draw and put it back. Without a light control
// it is a default light.
clLight BikeLight()
{
    const clLightControl* lights = clLightControl::getInstance();
    return lights != nullptr ? lights->m_light[lights->m_group][LIGHT_0] : clLight{};
}

// Does nothing without the head-light manager, in which case the vehicle is drawn under whatever
// light is already set.
void SetupVehicleLight(const clLight& light, float headLightRate)
{
    const clEffectManager* effects = clEffectManager::getInstance();
    if (effects != nullptr && effects->m_head_lights) {
        effects->m_head_lights->setupLighting(LIGHT_0, light, headLightRate);
    }
}

// Sets the light and leaves it set, unlike InBeamLight; the caller has to restore the bike's light
// after drawing. The rate starts at 0, which stands for outside the beam.
float LightInBeam(clCarEffector& effects, const clLight& light)
{
    float headLightRate = 0.0f;
    effects.checkHeadLightArea(&headLightRate);
    SetupVehicleLight(light, headLightRate);
    return headLightRate;
}

// Derives the light for other vehicles from the bike's and hands it to `draw` as an argument
// without installing it.
void DrawOtherVehicles(const nsSystem::nsMath::clMatrix44f& playerModel,
                       const std::function<void(const clLight&)>& draw)
{
    const clRacePass pass(clRacePass::PASS_VEHICLES);
    const clLight bike = BikeLight();
    clLight other = bike;
    nsSeqUtil::GetEnemyLight(&other, playerModel);
    draw(other);
    // Undoes what `draw` did to light 0. The group is read again here, so `draw` must return with
    // the same group selected or the bike's light is written into another one.
    if (clLightControl* lights = clLightControl::getInstance()) {
        lights->m_light[lights->m_group][LIGHT_0] = bike;
    }
}

// Draws one vehicle under a light that depends on how far it stands in a head-light beam, then
// sets the bike's light back with a rate of 0 so the next vehicle starts unlit by the beam.
void InBeamLight(clCarEffector& effects, const nsSystem::nsMath::clMatrix44f* playerLightAt,
                 const std::function<void()>& draw)
{
    const clLight bike = BikeLight();
    float headLightRate = 0.0f;
    effects.checkHeadLightArea(&headLightRate);
    clLight own = bike;
    // Outside the beam, or without a matrix, the bike's own light is used and just the rate
    // differs.
    if (headLightRate > 0.0f && playerLightAt != nullptr) {
        nsSeqUtil::GetPlayerLight(&own, *playerLightAt, headLightRate);
    }
    SetupVehicleLight(own, headLightRate);
    draw();
    SetupVehicleLight(bike, 0.0f);
}

void DrawLitModel(clBikeModel& model, clCarEffector& effector)
{
    InBeamLight(effector, nullptr, [&model] { model.draw(true); });
}

// Comes first among the Start steps: the ground and effects take scene.course from here, and the
// player's shadow takes the bike type.
void StartPlay(stRaceScene& scene)
{
    if (clBikeSoundManager::getInstance() == nullptr) {
        scene.ownSounds = std::make_unique<clBikeSoundManager>();
    }
    clWorkSpace& work = *clWorkSpace::getInstance();
    scene.course = work.getCourse().getIndex();
    // The index picks the camera data below, so it is kept in range: -1 becomes 0 and NUM becomes
    // NUM - 1.
    scene.bikeType = std::clamp(work.getBikeType().getIndex(), 0, clEffBikeType::NUM - 1);
    work.initRace();
    work.setActivePlayer(0);
    // Records whether this scene made the line, so that EndCourse does not destroy one that
    // belongs to another owner.
    scene.lineCreated = clLine::create(scene.course);
    scene.cameraData = clBikeCamera::getCameraData(scene.bikeType);
    // Uses the record of view 0 whatever scene.view holds; other views get their camera in
    // RebuildView.
    scene.camera = std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, scene.cameraData[0].angle,
                                                  NEAR_CLIP, FAR_CLIP, scene.bikeType);
}

// The result means ownership, not success: false also covers walls that already exist, which the
// scene uses but must not destroy.
bool StartWalls(const clEffCourseType& course)
{
    clPlaneHitManager::stPlaneHeader* walls = course.getWall();
    if (walls == nullptr || clPlaneHitManager::getInstance() != nullptr) {
        return false;
    }
    clPlaneHitManager::create(*walls, WALL_MORE);
    clGroundColl::createWall();
    return true;
}

void StartGround(stRaceScene& scene)
{
    const clEffCourseType course = scene.course;
    clGroundColl::setGround(course.getGrd(), nullptr);
    scene.wallCreated = StartWalls(course);
}

// Reuses effect managers it finds and keeps those it makes.
void StartEffects(stRaceScene& scene)
{
    if (clEffectManager::getInstance() == nullptr) {
        scene.ownEffects = std::make_unique<clEffectManager>(scene.course, true);
    }
    if (clScreenEffect::getInstance() == nullptr) {
        scene.ownScreenEffect = std::make_unique<clScreenEffect>();
    }
    // Also runs on a screen effect the scene found, so one left from an earlier scene is set up
    // for this course.
    clScreenEffect::getInstance()->init(scene.course, false);
}

// Roll and steer are passed on even when there are no brake tails.
void FeedTrails(const clPlayerBike& bike)
{
    clEffectManager* effects = clEffectManager::getInstance();
    if (effects == nullptr) {
        return;
    }
    if (effects->m_brake_tails) {
        effects->m_brake_tails->setSpeed(bike.getSpeed());
        // Boost starts at a count of 1 here, while RaceLamps waits for 2.
        effects->m_brake_tails->setBoost(bike.getBurningturnCount() > 0);
    }
    effects->setPlayerRoll(bike.getTiltAngle());
    effects->setPlayerSteer(bike.getSteer());
}

// Once the race is over, zeros are fed instead of the bike's values. Simply stopping the calls
// would leave the effect with the last speed, drift and stream it was given.
void FeedScreenEffect(const clPlayerBike& bike, bool over)
{
    clScreenEffect* screen = clScreenEffect::getInstance();
    if (screen == nullptr) {
        return;
    }
    const float speed = over ? 0.0f : bike.getSpeed();
    screen->setSpeedBlur(speed, bike.getMaxSpeed());
    screen->setSpeed(speed);
    if (over) {
        screen->setDrift(0, 0, 0, false);
        screen->setStream(0);
        return;
    }
    screen->setDrift(bike.getBurningtrunChargeLevel(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getBurningturnStart());
    screen->setStream(bike.getSripStreamLevel());
}

// Updates the whole effect whatever light mode cuts, since the cuts act on drawing alone.
void UpdateScreenEffect()
{
    if (clScreenEffect* screen = clScreenEffect::getInstance()) {
        screen->update(clScreenEffect::ID_ALL);
    }
}

void DrawScreenEffect(int mask)
{
    const clRacePass pass(ScreenPass(mask));
    clScreenEffect* screen = clScreenEffect::getInstance();
    // The step is told only after a real draw, so a listener hears nothing of an effect that is
    // missing or a pass that is not drawn.
    if (screen != nullptr && pass.drawn()) {
        screen->draw(mask);
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_SCREEN_EFFECT, mask);
    }
}

void FlipScreenBlur()
{
    const clRacePass pass(clRacePass::PASS_BLUR_COPY);
    clScreenEffect* screen = clScreenEffect::getInstance();
    if (screen != nullptr && pass.drawn()) {
        screen->flipBlur();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_SCREEN_EFFECT, nsRaceDrawTrace::FLIP_BLUR);
    }
}

// Copies the blur, then draws the vehicles' glows, then the dash. The cuts are tested separately,
// so cutting the blur does not take the glows with it.
void ScreenBlurAndDash(unsigned lightCuts)
{
    if (nsRaceLightMode::Draws(lightCuts, nsRaceLightMode::PASS_BLUR)) {
        FlipScreenBlur();
    }
    VehicleTrailsAndGlows(lightCuts);
    if (nsRaceLightMode::Draws(lightCuts, nsRaceLightMode::PASS_DASH)) {
        DrawScreenEffect(clScreenEffect::ID_DASH);
    }
}

// A glow needs both its manager and an uncut pass. With the RACE cuts in light mode, tyre lines
// and burning turn are skipped and the slipstream is still drawn.
void VehicleTrailsAndGlows(unsigned lightCuts)
{
    using namespace nsRaceLightMode;
    const clRacePass pass(clRacePass::PASS_VEHICLE_GLOWS);
    clEffectManager* effects = clEffectManager::getInstance();
    if (effects == nullptr || !pass.drawn()) {
        return;
    }
    if (effects->m_tire_lines && Draws(lightCuts, PASS_TIRE_LINES)) {
        effects->m_tire_lines->draw();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VEHICLE_GLOW, nsRaceDrawTrace::VEHICLE_TIRE_LINES);
    }
    if (effects->m_burning_turn && Draws(lightCuts, PASS_BURNING_TURN)) {
        effects->m_burning_turn->draw();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VEHICLE_GLOW, nsRaceDrawTrace::VEHICLE_BURNING_TURN);
    }
    if (effects->m_slip_stream && Draws(lightCuts, PASS_SLIP_STREAM)) {
        effects->m_slip_stream->draw();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VEHICLE_GLOW, nsRaceDrawTrace::VEHICLE_SLIP_STREAM);
    }
}

// The glow and tone mapping follow the speed lines and so work on a picture that already contains
// them.
void ScreenLinesAndGlow(unsigned lightCuts)
{
    if (nsRaceLightMode::Draws(lightCuts, nsRaceLightMode::PASS_SPEED_LINES)) {
        DrawScreenEffect(clScreenEffect::ID_LINE | clScreenEffect::ID_WHITE);
    }
    if (nsRaceLightMode::Draws(lightCuts, nsRaceLightMode::PASS_HDR)) {
        DrawScreenEffect(clScreenEffect::ID_HDR);
    }
}

// Draws the blur and its copy in one go. DrawCourseOpaque draws the blur as well, so a picture
// begun with it continues with ScreenBlurAndDash; using this instead would draw the blur twice.
void SceneBlurAndDash(unsigned lightCuts)
{
    SetupGroup(LIGHT_GROUP_0);
    if (nsRaceLightMode::Draws(lightCuts, nsRaceLightMode::PASS_BLUR)) {
        DrawScreenEffect(clScreenEffect::ID_BLUR);
    }
    ScreenBlurAndDash(lightCuts);
}

// Calls `effects` twice, before and after the composite and the screen effects. What the second
// pass draws therefore lies over the toned picture. Neither call depends on the light cuts.
void LampsAndEffects(unsigned lightCuts, clCourseLightManager* lamps, const std::function<void(uint32_t)>& effects)
{
    if (nsRaceLightMode::Draws(lightCuts, nsRaceLightMode::PASS_COURSE_LAMPS)) {
        DrawCourseLamps(lamps);
    }
    EffectHubs(effects, clCarEffector::ID_FIRST_PASS);
    if (nsRaceLightMode::Draws(lightCuts, nsRaceLightMode::PASS_TRAILS)) {
        EffectComposite();
    }
    ScreenLinesAndGlow(lightCuts);
    EffectHubs(effects, clCarEffector::ID_SECOND_PASS);
}

// Without a shader manager no shadow manager is made, and Registered then returns its shadows
// unregistered.
void StartShadows(stRaceScene& scene, int size, bool soft)
{
    if (clShadowManager::getInstance() == nullptr && clShaderManager::getInstance() != nullptr) {
        scene.ownShadows = std::make_unique<clShadowManager>(size, nsShadow::SHADOW_PERSPECTIVE, soft);
    }
}

// The manager gets a raw pointer while ownership stays with the caller. A shadow made before the
// manager exists is not added later, so StartShadows has to come first.
std::unique_ptr<clShadow> Registered(std::unique_ptr<clShadow> shadow)
{
    if (clShadowManager* shadows = clShadowManager::getInstance()) {
        shadows->add(shadow.get());
    }
    return shadow;
}

void StartPlayerShadow(stRaceScene& scene)
{
    scene.shadow =
        Registered(std::make_unique<clShadow>(scene.model.get(), clEffBikeType(scene.bikeType), true, false));
}

// Needs player, model and lap table in place. The runner is entered before its number goes to the
// bike.
void EnterLoneRider(stRaceScene& scene, float x, float z)
{
    StartPlayerShadow(scene);
    scene.runner = clLap::entry(0, x, 0.0f, z, false, clLap::OWNER_PLAYER, false);
    scene.autoRun = std::make_unique<clAutoRun>(clLine::LINE_DIRECT_LAP);
    scene.player->setLapNumber(scene.runner);
    const bool automatic = clWorkSpace::getInstance()->getTransmission() == TRANSMISSION_AUTOMATIC;
    // A first step with zero controls, taken before the view is applied to the bike.
    scene.player->update(0.0f, 0.0f, 0.0f, true, automatic, false, false, 0.0f, 0, false, false);
    ApplyView(scene);
}

// The shadow holds a pointer into the model, so the model must outlive that use. The two matrices
// are swapped when a crash begins and again when it ends, so this has to be called in every frame
// that may cross either moment.
void FollowModel(clShadow& shadow, const clBikeModel& model)
{
    shadow.m_matrix_ptr = model.getWipe() != 0 ? &model.getCrashMatrix() : &model.m_matrix;
}

// The shadow reads the model's live matrix and follows PoseModel without further calls; following
// a crash takes FollowModel as well.
std::unique_ptr<clShadow> StartBlobShadow(const clEffBikeType& bike, clBikeModel& model)
{
    auto shadow = std::make_unique<clShadow>(bike, false, false);
    shadow->setBikeModelID(bike);
    shadow->m_matrix_ptr = &model.m_matrix;
    return Registered(std::move(shadow));
}

// Starts disabled, since the slot shows no car until ShowTrafficShadow gives it a model and a
// type.
std::unique_ptr<clShadow> StartTrafficShadow(clBikeModel* model)
{
    std::unique_ptr<clShadow> shadow = Registered(std::make_unique<clShadow>(model, false, true));
    shadow->m_enable = false;
    return shadow;
}

// Model and type are set again on every call because a slot can show a different car from one call
// to the next.
void ShowTrafficShadow(clShadow& shadow, clBikeModel& model, int type, bool shown)
{
    shadow.replaceModel(&model);
    shadow.setOtherCarModelID(type);
    shadow.m_enable = shown;
}

void EffectMapDepth()
{
    const clRacePass pass(clRacePass::PASS_MAP_DEPTH);
    clEffectManager* effects = clEffectManager::getInstance();
    if (effects != nullptr && pass.drawn()) {
        effects->flipMapDepth();
    }
}

// The depth copy is taken before the trails are drawn. LampsAndEffects cuts the two together with
// PASS_TRAILS, so neither runs without the other.
void EffectComposite()
{
    const clRacePass pass(clRacePass::PASS_COMPOSITE);
    clEffectManager* effects = clEffectManager::getInstance();
    if (effects != nullptr && pass.drawn()) {
        effects->flipDepth();
        effects->draw();
    }
}

// Works on the same light group as PlayerLight, which FollowRider calls just before, and passes
// only the position from the posture.
void CourseLights(const clMatrix& posture)
{
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        effects->setupLighting(LIGHT_GROUP_1, {posture.m[12], posture.m[13], posture.m[14]});
    }
}

// Fields not set here, carType among them, keep the defaults of stCarEffectorParam.
std::unique_ptr<clCarEffector> MakeEffector(clBikeModel* model, int owner, int bikeType, int colour)
{
    stCarEffectorParam param;
    param.model = model;
    param.owner = owner;
    param.bikeType = bikeType;
    param.color = colour;
    return std::make_unique<clCarEffector>(param);
}

void HitObstaclesWithPlayer(stRaceScene& scene, float share)
{
    HitObstaclesWithBike(scene, *scene.player, scene.runner, share, true);
}

// A bike whose hit check is already set is not tested against obstacles in this step. Disabled
// obstacles are passed over but stay in the list.
void HitObstaclesWithBike(stRaceScene& scene, clPlayerBike& bike, int runner, float share, bool own)
{
    if (bike.getHitCheck()) {
        return;
    }
    const stVector3& force = bike.getForce();
    for (std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
        if (obstacle->isEnabled()) {
            obstacle->chkCollisionWithCar(&bike.getPostureMatrix(), bike.getHitData(), bike.getSpeed(),
                                          clVector3d{force.x, force.y, force.z}, clLap::getPoint(runner), share, own,
                                          0);
        }
    }
}

// Lays down the part of the picture that belongs under the vehicles. Map drawing uses light group
// 2 and obstacles group 0, which is also the group left selected for what follows.
void DrawCourseOpaque(stRaceScene& scene)
{
    const clRacePass pass(clRacePass::PASS_COURSE);
    using nsRaceLightMode::Draws;
    // The shadow maps are made before any scenery is drawn.
    if (Draws(scene.lightCuts, nsRaceLightMode::PASS_SHADOW_MAP)) {
        nsSceneDraw::ShadowMaps();
    }
    // Asked once, so that the light maps and their flips are either both drawn or both left out of
    // a picture.
    const bool lightMaps = Draws(scene.lightCuts, nsRaceLightMode::PASS_LIGHT_MAPS);
    ClearAlpha();
    scene.map->setupLight();
    SetupGroup(LIGHT_GROUP_2);
    DrawMap(*scene.map, clMap::MAP_OBJECT);
    if (lightMaps) {
        nsSceneDraw::LightMaps();
    }
    DrawMap(*scene.map, clMap::MAP_ROAD);
    // Cleared again after the road, so the later DrawAlpha gets what was gathered from this point
    // on.
    ClearAlpha();
    DrawMap(*scene.map, clMap::MAP_ROAD_ALPHA);
    if (lightMaps) {
        nsSceneDraw::LightFlips();
    }
    DrawMap(*scene.map, clMap::MAP_OTHER_OBJECT);
    SetupGroup(LIGHT_GROUP_0);
    DrawObstacles(scene);
    if (Draws(scene.lightCuts, nsRaceLightMode::PASS_BLUR)) {
        // At this point the function has drawn scenery and obstacles but no vehicles, so vehicles
        // drawn afterwards stay out of the blur and of the depth copy below.
        DrawScreenEffect(clScreenEffect::ID_BLUR);
    }
    if (Draws(scene.lightCuts, nsRaceLightMode::PASS_MAP_DEPTH)) {
        EffectMapDepth();
    }
}

// Passing the bike's matrix lets InBeamLight work out a light for it inside a beam; DrawLitModel
// passes none and keeps the plain light.
void DrawLitPlayer(stRaceScene& scene, clCarEffector& effector)
{
    InBeamLight(effector, &scene.model->m_matrix, [&scene] { DrawPlayer(scene); });
}

// Group 0 is selected again before the gathered alpha meshes are drawn, and stays selected for the
// effects that follow.
void DrawCourseTranslucent(stRaceScene& scene)
{
    const clRacePass pass(clRacePass::PASS_TRANSLUCENT);
    SetupGroup(LIGHT_GROUP_2);
    DrawMap(*scene.map, clMap::MAP_OBJECT_ALPHA);
    DrawMap(*scene.map, clMap::MAP_LIGHT_WALL);
    SetupGroup(LIGHT_GROUP_0);
    DrawAlpha();
}

// The sequence buffer must be unbound before its picture is put on the main screen. Whatever is
// drawn afterwards goes straight to that screen.
void FlipSequence()
{
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FLIP);
    }
}

// Draws the ghosts into a buffer of their own and lays that over the picture once. Fading the
// finished buffer, not each model, keeps the parts of a solidly drawn ghost from showing through
// one another.
void OverlayGhosts(clFrameBufferObject& buffer, const std::function<void()>& models)
{
    const clRacePass pass(clRacePass::PASS_GHOSTS);
    constexpr float GHOST_ALPHA = 0.6f;
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame == nullptr || frame->getBuffer() == nullptr) {
        return;
    }
    // Sharing the picture's depth hides ghosts behind what is already drawn, so the sequence
    // buffer must hold the scene by now.
    buffer.attachDepth(frame->getBuffer()->getDepthTexture());
    buffer.bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Only colour is cleared; the depth belongs to the picture and clearing it would let ghosts
    // show through walls.
    glClear(GL_COLOR_BUFFER_BIT);
    models();
    buffer.unbind();
    // Back to the fixed pipeline, which the texture, alpha test and colour settings below rely on.
    glpackUseProgram(0);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, buffer.getTexture());
    glEnable(GL_ALPHA_TEST);
    // Skips the pixels no ghost touched, as the clear left their alpha at 0.
    glAlphaFunc(GL_GREATER, 0.0f);
    // A ghost pixel with alpha 1 is mixed 0.6 to 0.4 with the picture: brightness 1.0 over 0.5
    // gives 0.8.
    glColor4f(1.0f, 1.0f, 1.0f, GHOST_ALPHA);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    {
        // The block ends the sampling object's life right after the draw, before texturing is
        // switched off.
        const clPixelAlignedSampling sampling(buffer.getTexture(), buffer.getWidth(), buffer.getHeight());
        DrawScreen();
    }
    glDisable(GL_TEXTURE_2D);
    // The full-screen pass leaves every depth test passing; the scene after it tests again.
    glpackDepthFunc(GL_LESS);
}

// Appends to scene.obstacles, so it should run once per course. Models are stored by type number,
// the index DrawObstacles uses.
void BuildObstacles(stRaceScene& scene, clObstacleModel::emForm form)
{
    if (clObstacleManager::getInstance() == nullptr) {
        scene.ownObstacles = std::make_unique<clObstacleManager>(false);
    }
    const clObstacleManager& manager = *clObstacleManager::getInstance();
    for (int k = 0; k < manager.getCount(); ++k) {
        // The manager can return null, and such entries are skipped. With three entries and null
        // for k = 1, entry 2 ends up at index 1, so list positions do not match manager numbers.
        if (std::unique_ptr<clObstacle> obstacle = manager.newObstacle(k)) {
            scene.obstacles.push_back(std::move(obstacle));
        }
    }
    for (int type = 0; type < nsObs::MODEL_NUM; ++type) {
        scene.obstacleModels[static_cast<std::size_t>(type)] = std::make_unique<clObstacleModel>(type, form);
    }
    scene.obstacleFigure = std::make_unique<clFrameDrawObjectEf>();
}

void UpdateSounds(const stRaceScene& scene)
{
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->update(scene.player->getPostureMatrix());
    }
}

void UpdateObstacleModels(stRaceScene& scene)
{
    scene.obstacleFigure->update();
    for (std::unique_ptr<clObstacleModel>& model : scene.obstacleModels) {
        model->update();
    }
}

// The lamp switch is fetched once, so the object whose view lamp was started is also the one that
// ends it.
void UnderViewLamps(const std::function<void()>& race)
{
    clLampSwitch* lamps = clLampSwitch::getInstance();
    if (lamps != nullptr) {
        lamps->startViewLamp();
    }
    race();
    if (lamps != nullptr) {
        lamps->endViewLamp();
    }
}

// Sets the frame's shared fader, not the scene's, to black with no fade time, then runs `frame` to
// get it shown. With a count of 0 or less the fader is still set but no frame runs.
void BlackOut(int frames, const std::function<void()>& frame)
{
    if (clGraphicFrame* graphics = clGraphicFrame::getInstance()) {
        graphics->getFader()->setFade(1.0f, 0.0f, 0.0f, true);
    }
    for (int i = 0; i < frames; ++i) {
        frame();
    }
}

// Hands the bike's push and force to the car and returns both to the caller.
stHandedHit HandBikeHit(clPlayerBike& bike, clOtherCar& car)
{
    stHandedHit handed{};
    bike.gethitAddRevise(&handed.revise);
    // The setters take non-const pointers, so they get copies and the returned values remain those
    // the bike gave.
    stVector3 revise = handed.revise;
    car.setClashedRevise(&revise);
    bike.gethitAddForce(&handed.force);
    stVector3 force = handed.force;
    car.setClashedPower(&force, bike.getHitData());
    car.setClashedCarType(cchc::CAR_TYPE_PLAYER);
    return handed;
}

// The slot is offset by HIT_ID_TRAFFIC, so slot 2 is reported as HIT_ID_TRAFFIC + 2 and not as a
// bare 2.
bool BikeTouches(clPlayerBike& bike, const clOtherCar& car, int slot)
{
    const stVector3& v = car.getVelocity();
    return bike.setHitCheckMat(&car.getPostureMatrix(), car.getHitData(), clEnemy::HIT_ID_TRAFFIC + slot,
                               car.getSpeed(), {v.x, v.y, v.z});
}

bool RivalTouches(clEnemy& rival, const clOtherCar& car, int slot)
{
    const stVector3& v = car.getVelocity();
    // The car's data has to be stored before checkHit, which tests against it; one car is handled
    // per call.
    rival.setOtherCarData(&car.getPostureMatrix(), car.getSpeed(), {v.x, v.y, v.z}, car.getHitData(),
                          clEnemy::HIT_ID_TRAFFIC + slot);
    return rival.checkHit();
}

// Passes the hit one way, from bike to rival. The id 0 names the player, where HandRivalHit passes
// the rival's own id.
void HandBikeHit(clPlayerBike& bike, clEnemy& rival)
{
    stVector3 revise{}, force{};
    bike.gethitAddRevise(&revise);
    rival.setClashedRevise(&revise);
    bike.gethitAddForce(&force);
    rival.setClashedPower(&force, bike.getHitData());
    rival.setCrashedSpeed(bike.getSpeed());
    rival.setCrashedID(0);
    rival.setClashedCarType(cchc::CAR_TYPE_PLAYER);
}

// Force and push go from `rival` to `other` only, but speeds are exchanged: at 200 and 180 km/h,
// `rival` is told 180 and `other` 200.
void HandRivalHit(clEnemy& rival, clEnemy& other, int rivalId)
{
    stVector3 force{}, revise{};
    rival.getHitAddForce(&force);
    other.setClashedPower(&force, rival.getHitData());
    rival.getCrashedRevise(&revise);
    other.setClashedRevise(&revise);
    rival.setCrashedSpeed(other.getKmh());
    other.setCrashedSpeed(rival.getKmh());
    other.setCrashedID(rivalId);
    other.setClashedCarType(cchc::CAR_TYPE_ENEMY);
}

// The rival learns the car's speed, while the car gets force, push and the striker's type but no
// speed or id.
void HandRivalHit(clEnemy& rival, clOtherCar& car)
{
    stVector3 force{}, revise{};
    rival.getHitAddForce(&force);
    car.setClashedPower(&force, rival.getHitData());
    rival.getCrashedRevise(&revise);
    car.setClashedRevise(&revise);
    rival.setCrashedSpeed(car.getSpeed());
    car.setClashedCarType(cchc::CAR_TYPE_ENEMY);
}

void HandCarHit(clOtherCar& car, clOtherCar& other)
{
    stVector3 force{}, revise{};
    car.getHitAddForce(&force);
    other.setClashedPower(&force, car.getHitData());
    car.getCrashedRevise(&revise);
    other.setClashedRevise(&revise);
    other.setClashedCarType(cchc::CAR_TYPE_OTHER);
}

void StartResult(stRaceScene& scene, bool timeUp)
{
    constexpr float RESULT_DIM = 0.6f;
    constexpr float RESULT_DIM_SECONDS = 1.0f / 6.0f;
    // Dims the picture to 0.6 over a sixth of a second, which is 10 frames at 60 per second. The
    // fader must exist here, unlike in ShowPicture.
    scene.fader->setFade(1.0f, RESULT_DIM, RESULT_DIM_SECONDS, true);
    const clMatrix& at = scene.player->getPostureMatrix();
    // The automatic rider looks up its place on the line from where the bike is now.
    scene.autoRun->research(at.m[12], at.m[13], at.m[14]);
    // Only a rider out of time is braked; one who reached the goal rides on.
    if (timeUp) {
        scene.player->setSystemBrake(1.0f);
    }
}

// The update still runs, so the effects take in the cleared flag and keep stepping unseen.
void HideEffects(clCarEffector& effects)
{
    effects.m_draw = false;
    effects.update();
}

// Parameters are reset before input and update, as a slot may have received another model since
// the last call. The colour is left at its default.
void FollowTrafficModel(clCarEffector& effects, clBikeModel& model, int type, bool shown, const clLight& light)
{
    stCarEffectorParam param;
    param.model = &model;
    param.owner = stCarEffectorParam::OWNER_TRAFFIC;
    param.carType = type;
    effects.resetParam(param);
    effects.setInput(0.0f, 0.0f);
    effects.m_draw = shown;
    effects.update();
    // A hidden car must not touch the shared vehicle light. For a shown one the light stays set
    // after the return, ready for its draw.
    if (shown) {
        LightInBeam(effects, light);
    }
}

// Goes through the slots once per type and colour, so the mesh is bound once for a group of cars:
// 5 slots mean 60 calls of `posed`.
void DrawTrafficPool(clDrawOtherCarManager& pool, const std::array<std::unique_ptr<clBikeModel>, 12>& models, int count,
                     const std::function<bool(int, int, int)>& posed)
{
    constexpr int TYPES = 4;
    constexpr int COLOURS = 3;
    for (int type = 0; type < TYPES; ++type) {
        for (int colour = 0; colour < COLOURS; ++colour) {
            const bool bound = pool.bind(type, colour);
            nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_TRAFFIC_BIND, type, colour, bound ? 1 : 0);
            // Type 2 with colour 1 gives 2 × 3 + 1 = 7; the last pair, 3 and 2, gives 11, the end
            // of the array.
            clBikeModel& model = *models[static_cast<std::size_t>(type * COLOURS + colour)];
            for (int k = 0; k < count; ++k) {
                // `posed` both decides whether slot k is this type and colour and places the
                // shared model. The draw must follow at once, because the next slot overwrites the
                // same matrix.
                if (!posed(k, type, colour)) {
                    continue;
                }
                nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_TRAFFIC, k, type, colour);
                if (bound) {
                    pool.draw(model.m_matrix);
                } else {
                    // Without a pooled mesh the car is drawn through the model itself, so it still
                    // appears.
                    model.draw(true);
                }
            }
            pool.unbind();
        }
    }
}

// Runs in a fixed order: camera set-up, then the view of bike or demo camera, then the frustum,
// which has to follow the view it belongs to.
void SetupRaceView(stRaceScene& scene)
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    scene.camera->setupView();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VIEW, 0);
    // The bike's own view holds only between start and goal; before and after, the demo camera
    // looks on.
    if (work.isStart() && !work.isGoal()) {
        const float fork = scene.model->getForkOffset();
        scene.player->setViewMatrix(scene.view, true, fork, fork);
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VIEW, 1);
    } else {
        scene.demoCamera->setView();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VIEW, 2);
    }
    scene.camera->setFrustum();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FRUSTUM);
}

void EaseDemoCamera(stRaceScene& scene, float weight)
{
    clPlayerBike& bike = *scene.player;
    const nsSystem::nsMath::clMatrix44f m = nsSystem::nsMath::clMatrix44f::from(bike.getPostureMatrix().m);
    scene.demoCamera->update(&m);
    // Set so that getLookAt returns the eye and gaze of view 0, whatever view the rider has
    // chosen. SetupRaceView sets the view for drawing.
    bike.setViewMatrix(0, false, 0.0f, 0.0f);
    clVector3d eye, gaze, up;
    bike.getLookAt(&eye, &gaze, &up);
    scene.demoCamera->setInterpolateData(0, {eye.x, eye.y, eye.z}, weight);
    const stVector3 g = {gaze.x, gaze.y, gaze.z};
    // The null leaves the eye to the weighted interpolation above, while the gaze is set directly.
    scene.demoCamera->setPosData(nullptr, &g);
}

// Starts the goal camera at the bike's eye and gaze, moving as the bike does.
void FollowFinish(stRaceScene& scene)
{
    constexpr float GOAL_CAMERA_RESIST = 0.9f;
    const clPlayerBike& bike = *scene.player;
    const stVector3& force = bike.getForce();
    const float length = std::sqrt(force.x * force.x + force.y * force.y + force.z * force.z);
    // The force serves as a direction only. If it is (0, 0, 4) and the speed comes to 2 units, the
    // share is 0.5 and the camera moves by (0, 0, 2). A zero force gives share 0, which avoids the
    // division and starts the camera at rest.
    const float share = length > 0.0f ? bike.getSpeed() * clEnemy::KMH_TO_UNIT / length : 0.0f;
    const stVector3 v = {force.x * share, force.y * share, force.z * share};
    // Comes first so that the position, speed and move mode given below are not overwritten by it.
    scene.demoCamera->init(GOAL_CAMERA_RESIST, 0, nullptr, nullptr);
    clVector3d eye, gaze, up;
    bike.getLookAt(&eye, &gaze, &up);
    const stVector3 e = {eye.x, eye.y, eye.z};
    const stVector3 g = {gaze.x, gaze.y, gaze.z};
    scene.demoCamera->setPosData(&e, &g);
    scene.demoCamera->setSpeedData(&v, &v);
    scene.demoCamera->setMoveMode(0, true);
}

void StartRaceLampsAndFiles()
{
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->startRace(false);
    }
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->freeConvert(255);
        cache->freeAll();
    }
}

void UpdateObstacles(stRaceScene& scene)
{
    for (std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
        obstacle->update();
    }
}

// Disabled obstacles are included, so place i belongs to scene.obstacles[i].
std::vector<stVector3> ObstaclePlaces(const stRaceScene& scene)
{
    std::vector<stVector3> places;
    for (const std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
        const clMatrix& m = obstacle->getPostureMatrixRef();
        places.push_back({m.m[12], m.m[13], m.m[14]});
    }
    return places;
}

// Binds a type's model once and draws the enabled obstacles of that type with it. The bind is told
// even for a type with none to draw.
void DrawObstacles(stRaceScene& scene)
{
    const clRacePass pass(clRacePass::PASS_OBSTACLES);
    const auto drawnOfType = [&scene](int type, const std::function<void(const clObstacle&)>& draw) {
        for (const std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
            if (obstacle->isEnabled() && obstacle->getType() == type) {
                draw(*obstacle);
            }
        }
    };
    for (int type = 0; type < nsObs::MODEL_NUM; ++type) {
        clObstacleModel& model = *scene.obstacleModels[static_cast<std::size_t>(type)];
        model.bind();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_OBSTACLE, type);
        drawnOfType(type,
                    [&model](const clObstacle& obstacle) { model.draw(DrawScaled(obstacle.getPostureMatrixRef())); });
        model.unbind();
        // Runs after the unbind, in a second walk over the same obstacles, so the callback may
        // bind what it needs.
        if (scene.overObstacle) {
            drawnOfType(type, scene.overObstacle);
        }
    }
    // These share one figure, whose matrix is therefore set anew before each draw.
    drawnOfType(nsObs::TYPE_ANZEN, [&scene](const clObstacle& obstacle) {
        scene.obstacleFigure->setMatrix(DrawScaled(obstacle.getPostureMatrixRef()));
        scene.obstacleFigure->draw();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FIGURE);
        if (scene.overObstacle) {
            scene.overObstacle(obstacle);
        }
    });
}

// The HUD comes after the fader, so a dimmed picture, as in the result, leaves it at full
// brightness.
void ShowPicture(stRaceScene& scene)
{
    const clRacePass pass(clRacePass::PASS_PRESENT);
    FlipSequence();
    if (scene.fader) {
        scene.fader->draw();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FADER);
    }
    if (scene.hudShown && scene.hud) {
        scene.hud->draw();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_HUD);
    }
}

void BookLapTime(stRaceScene& scene, int previousLap)
{
    constexpr int FIRST_SHIFTED_LAP = 4;
    clWorkSpace& work = *clWorkSpace::getInstance();
    // Before the first lap there is nothing to book, and lapStartTime stays as it is.
    if (previousLap <= 0) {
        return;
    }
    // The race clock runs on over the laps, so a lap is the difference: a total of 95 with a start
    // at 50 gives 45, and 95 becomes the next start.
    const float lapTime = work.getTotalTime() - scene.lapStartTime;
    work.setLapTime(previousLap, lapTime);
    scene.lapStartTime = work.getTotalTime();
    if (work.getLap() > FIRST_SHIFTED_LAP) {
        work.setLapTime(2, work.getLapTime(3));
        work.setLapTime(3, work.getLapTime(4));
        work.setLapTime(4, lapTime);
    }
}

// True when a lap has been booked in this call. If the runner has no lap entry, the workspace
// keeps its lap and rank.
bool FollowPlayerLap(stRaceScene& scene)
{
    const clLap::_stlap* lap = clLap::getStLap(scene.runner);
    if (lap == nullptr) {
        return false;
    }
    clWorkSpace& work = *clWorkSpace::getInstance();
    // Read before setLap overwrites it, as it names the lap just finished.
    const int previous = work.getLap();
    work.setLap(lap->lap);
    work.setRank(lap->rank);
    // Going from 0 to 1 only starts the first lap and returns false; from 1 to 2 books lap 1 and
    // returns true.
    if (lap->lap == previous || previous <= 0) {
        return false;
    }
    BookLapTime(scene, previous);
    return true;
}

// The last stage of a picture, to be called once the opaque course and the vehicles are drawn.
void FinishPicture(stRaceScene& scene, const std::function<void(uint32_t)>& effects)
{
    DrawCourseTranslucent(scene);
    if (scene.courseLights && nsRaceLightMode::Draws(scene.lightCuts, nsRaceLightMode::PASS_COURSE_LAMPS)) {
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_COURSE_LAMPS);
    }
    // The lamps pointer may be null, which DrawCourseLamps accepts.
    LampsAndEffects(scene.lightCuts, scene.courseLights.get(), effects);
    ShowPicture(scene);
}

// Obstacles go before their models and manager. Shared objects are destroyed only when a flag or
// an own pointer shows that this scene made them.
void EndCourse(stRaceScene& scene)
{
    scene.obstacles.clear();
    for (std::unique_ptr<clObstacleModel>& model : scene.obstacleModels) {
        model.reset();
    }
    scene.obstacleFigure.reset();
    scene.ownObstacles.reset();
    if (scene.wallCreated) {
        clPlaneHitManager::destroy();
    }
    if (scene.lapCreated) {
        clLap::destroy();
    } else {
        // A lap table the scene found stays with its owner, without the scene's runner.
        clLap::del(scene.runner);
    }
    if (scene.lineCreated) {
        clLine::destroy();
    }
    scene.ownScreenEffect.reset();
    scene.ownEffects.reset();
    scene.ownShadows.reset();
    scene.ownSetUp.reset();
}

// The shadow goes before the model, because it holds pointers to the model and its matrix.
void EndScene(stRaceScene& scene)
{
    scene.shadow.reset();
    scene.fader.reset();
    scene.hud.reset();
    scene.autoRun.reset();
    scene.player.reset();
    scene.model.reset();
    scene.courseLights.reset();
    scene.map.reset();
    scene.camera.reset();
    scene.demoCamera.reset();
    scene.environment.reset();
    scene.announce.reset();
}

}  // namespace nsRaceSteps
