#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "common/gl/ScreenSize.h"
#include "common/gl/clLightControl.h"
#include "common/math/clMatrix.h"
#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "common/sprite/clFader.h"
#include "effect/clCarEffector.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "race/camera/clDemoCamera.h"
#include "race/camera/clRaceCamera.h"
#include "race/clAutoRun.h"
#include "race/clBikeCamera.h"
#include "race/clBikeModel.h"
#include "race/clPlayerBike.h"
#include "race/map/clMap.h"
#include "race/obs/ObstacleData.h"
#include "race/obs/clObstacle.h"
#include "race/obs/clObstacleManager.h"
#include "race/obs/clObstacleModel.h"
#include "race/scene/clFrameDrawObjectEf.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clAnnounce.h"
#include "race/sound/clBikeSoundManager.h"
#include "race/sound/clEnvironment.h"
#include "race_console/clRaceConsole.h"
#include "seq/race/RaceLightMode.h"
#include "seq/util/nsSeqUtil.h"

class clCutIn;
class clFrameBufferObject;
class clDrawOtherCarManager;
class clEnemy;
class clOtherCar;

// What the single race and the time attack both keep of their scene: the player with its
// view, the course, the HUD, and the scene objects the race made and therefore ends. Each
// mode's private record adds its own vehicles.
struct stRaceScene {
    float lapStartTime = 0.0f;
    std::unique_ptr<clRaceCamera> camera;
    std::unique_ptr<clMap> map;
    std::unique_ptr<clCourseLightManager> courseLights;
    std::unique_ptr<clBikeModel> model;
    std::unique_ptr<clPlayerBike> player;
    int runner = -1;
    int voice = -1;
    std::unique_ptr<clAutoRun> autoRun;
    std::vector<std::unique_ptr<clObstacle>> obstacles;
    std::array<std::unique_ptr<clObstacleModel>, nsObs::MODEL_NUM> obstacleModels;
    std::unique_ptr<clFrameDrawObjectEf> obstacleFigure;
    // Where given, drawn over each obstacle once its model or figure is (a developer's
    // view of it).
    std::function<void(const clObstacle&)> overObstacle;
    std::unique_ptr<clRaceConsole> hud;
    // Off while a developers' view or read-out covers the picture.
    bool hudShown = true;
    std::unique_ptr<clFader> fader;
    bool reapplyView = false;
    // The passes the picture leaves out in light mode (nsRaceLightMode).
    unsigned lightCuts = nsRaceLightMode::RACE;
    int burningCount = 0;
    bool airborne = false;
    int view = 0;
    const stBikeCameraData* cameraData = nullptr;
    std::unique_ptr<clDemoCamera> demoCamera;
    std::unique_ptr<clEnvironment> environment;
    std::unique_ptr<clAnnounce> announce;

    // Read once at construction.
    int course = 0;
    int bikeType = 0;

    std::unique_ptr<clBikeSoundManager> ownSounds;
    std::unique_ptr<clCPUSetUp> ownSetUp;
    std::unique_ptr<clObstacleManager> ownObstacles;
    std::unique_ptr<clEffectManager> ownEffects;
    std::unique_ptr<clScreenEffect> ownScreenEffect;
    std::unique_ptr<clShadowManager> ownShadows;
    // The player's shadow, cast from the course lamps; ended after the shadow manager.
    std::unique_ptr<clShadow> shadow;
    bool lapCreated = false;
    bool lineCreated = false;
    bool wallCreated = false;
};

// The steps both race modes take alike on their scene.
namespace nsRaceSteps {

// The race camera's clip distances.
constexpr float NEAR_CLIP = 1.0f;
constexpr float FAR_CLIP = 80000.0f;
// The lap table's update each frame: the points searched ahead and the start point.
constexpr int LAP_WINDOW = 4;
constexpr int LAP_START = -2;
// How a bike's drawn model follows its bike.
constexpr float TIRE_PER_KMH = 0.003f;
constexpr float HANDLE_SHARE = 0.5f;
constexpr float CRASH_ANGLE_LIMIT = 75.0f;
constexpr int WIPE_KIND = 9999;
// How far the rider's-seat camera is pulled back while the bike crashes.
constexpr float RIDER_CRASH_LIFT = 30.0f;
// The shadow maps' size, and in light mode, where they are not blurred.
constexpr int SHADOW_SIZE = 256;
constexpr int LIGHT_MODE_SHADOW_SIZE = 512;

// The three axes of `matrix` scaled by `scale`, its translation kept.
void ScaleAxes(nsSystem::nsMath::clMatrix44f& matrix, float scale);
// A posture with its axes scaled by 0.9 and its translation kept: the drawn size of
// bikes and obstacles.
nsSystem::nsMath::clMatrix44f DrawScaled(const clMatrix& posture);

// The player's model brought to its bike: drawn scaled, its speed, and unless it
// tumbles in a wipe-out its tyres turning, its suspension and its handle at half the
// steering. True while it tumbles.
bool PoseModel(clBikeModel& model, clPlayerBike& bike, float steer);
// The burning-turn pose: its start on the frame the count rises, its landing on the
// first frame on the ground after a jump. The last count and airborne flag are the
// vehicle's, kept from frame to frame.
void PoseBurningTurn(clBikeModel& model, bool airborne, int count, int dash, int& lastCount, bool& lastAirborne);
// The player's light: light 0 of group 1, behind and above the bike along the drawn
// heading `m`.
void PlayerLight(const nsSystem::nsMath::clMatrix44f& m);
// A lone rider's model, lap place, lights and obstacle hits after its bike's step: the
// model's wipe-out from the bike's `crash`, its curve pose and rider at full throttle,
// the lap table's place, the player's and the course's lights, then the obstacles
// taking `share` of a blow.
void FollowRider(stRaceScene& scene, bool crash, float share);
// The cabinet's brake and boost lamps following the player's bike; at the goal the
// boost ends and the brake lamp goes dark.
void RaceLamps(const clPlayerBike& bike, bool braking, bool goal);

// A hit mark where the bike hit something this frame, or took an `impact` from another
// vehicle: `scale` times its hit direction, 8 up, pushed by `push`.
void HitMark(clCarEffector& effects, clPlayerBike& bike, const nsSystem::nsMath::clMatrix44f& posture,
             const nsSystem::nsMath::clVector3f& push, float scale, bool impact = false);

// The play read into the scene: the work space's course and bike type, a fresh race with
// the player as runner 0, the course's lines, and the engine sounds made when none
// exist; then the race camera on the bike type's first camera entry.
void StartPlay(stRaceScene& scene);

// The course's wall planes (and the ground's wall list) installed where the course has
// them and none are installed yet: true when this call installed them, which its caller
// then ends; walls another sequence installed are neither added to nor ended.
bool StartWalls(const clEffCourseType& course);
// The course's ground grid installed, and its walls as `StartWalls` does.
void StartGround(stRaceScene& scene);

// The scene's effect manager and screen effect made when none exists (the screen effect
// then reads the course); the effect manager's passes of a race frame, each
// skipped without one: the map-depth copy, and the half-depth
// copy with the trails' composite.
void StartEffects(stRaceScene& scene);
// The scene's shadow manager made when none exists and the drawing's tables do, with the
// mode's map size and soft-shadow flag.
void StartShadows(stRaceScene& scene, int size, bool soft);
// A caster entered into the scene's shadow manager, when there is one.
std::unique_ptr<clShadow> Registered(std::unique_ptr<clShadow> shadow);
// The player's shadow: the model's rider and the bike class's shadow model, cast from the
// course lamps.
void StartPlayerShadow(stRaceScene& scene);
// A lone rider on the course at (x, z): its shadow, lap runner and goal-run steering, one
// still step that sets the gearbox, and its first view.
void EnterLoneRider(stRaceScene& scene, float x, float z);
// The caster follows the model's wipe-out tumble while it runs, else its matrix.
void FollowModel(clShadow& shadow, const clBikeModel& model);
// A blob on the road under a bike of `bike`'s class, following `model`'s matrix.
std::unique_ptr<clShadow> StartBlobShadow(const clEffBikeType& bike, clBikeModel& model);
// A traffic car's caster, hidden until the drawing gives it the car's model.
std::unique_ptr<clShadow> StartTrafficShadow(clBikeModel* model);
// A traffic car's caster on the `model` of car type `type` it is drawn with, cast when
// the car is shown.
void ShowTrafficShadow(clShadow& shadow, clBikeModel& model, int type, bool shown);
void EffectMapDepth();
void EffectComposite();
// The screen effect fed from the player's bike, everything at rest once the race is
// `over`; its update; its draw of `mask` and its blur copy. Each skipped without one.
void FeedScreenEffect(const clPlayerBike& bike, bool over);
// The trails fed from the player's bike: its speed and boost to the brake trails, its
// lean and steering through the effect manager. Skipped without one.
void FeedTrails(const clPlayerBike& bike);
void UpdateScreenEffect();
void DrawScreenEffect(int mask);
void FlipScreenBlur();
// The blur copy after the bikes, the tyre marks, glows and slipstream, then the
// burning-turn burst: each unless the scene leaves it out in light mode (`lightCuts`).
void ScreenBlurAndDash(unsigned lightCuts);
void VehicleTrailsAndGlows(unsigned lightCuts);
// The speed lines, then the glow: last before the HUD, each unless left out.
void ScreenLinesAndGlow(unsigned lightCuts);
// The passes a scene without a race (the attract film, the tutorial, the goal scenes,
// the ending) takes between its opaque course and its bikes, in light group 0: the blur
// over the picture and its copy for the next frame, then as `ScreenBlurAndDash`.
void SceneBlurAndDash(unsigned lightCuts);
// What follows a picture's translucent course: the course lamps where there are some,
// the effect hubs' first pass (`effects` with its mask), the trails' composite, the
// speed lines and glow, the hubs' second pass; the lamps, the composite, the lines and
// the glow unless the scene leaves them out in light mode.
void LampsAndEffects(unsigned lightCuts, clCourseLightManager* lamps, const std::function<void(uint32_t)>& effects);
// The course's light points nearest to the player's bike into light group 1.
void CourseLights(const clMatrix& posture);
// A vehicle's effect hub of owner kind `owner` following `model`.
std::unique_ptr<clCarEffector> MakeEffector(clBikeModel* model, int owner, int bikeType, int colour);

// The sparks of the player's bike this frame: a wall scrape and the footrests.
void BikeSparks(clCarEffector& effects, clPlayerBike& bike, clBikeModel& model,
                const nsSystem::nsMath::clMatrix44f& posture, const nsSystem::nsMath::clVector3f& push);

// The hand-offs of a contact the first vehicle found with the second: its push and
// correction given over, with the kind of vehicle that gave them. A bike's hand-off to a
// car answers the correction and the push it gave.
struct stHandedHit {
    stVector3 revise;
    stVector3 force;
};
stHandedHit HandBikeHit(clPlayerBike& bike, clOtherCar& car);
// The bike's or the rival's hit check against traffic car `slot`: true on a contact.
bool BikeTouches(clPlayerBike& bike, const clOtherCar& car, int slot);
bool RivalTouches(clEnemy& rival, const clOtherCar& car, int slot);
void HandBikeHit(clPlayerBike& bike, clEnemy& rival);
void HandRivalHit(clEnemy& rival, clEnemy& other, int rivalId);
void HandRivalHit(clEnemy& rival, clOtherCar& car);
void HandCarHit(clOtherCar& car, clOtherCar& other);

// Whether any of `bits` was newly pressed on any device; false without an input device.
bool Trigger(int bits);

// The player's controls of one race frame; B and C are the triggers of input bits 128
// and 64.
struct stControls {
    float steer = 0.0f;
    float accel = 0.0f;
    float brake = 0.0f;
    bool toggle = false;
    bool b = false;
    bool c = false;
};
// This frame's controls (all released without an input device); with `joypadBrake` the
// joypad's brake button brakes fully, and the transmission toggle (input bit
// `toggleBit`) switches the work space's transmission at once.
stControls ReadControls(int toggleBit = 1, bool joypadBrake = true);

// The camera record of the scene's view handed to the player's bike, model and shadow.
void ApplyView(stRaceScene& scene);
// The views the view button steps through (0 the chase view, 1 the rider's seat, 2 the
// far chase view), and the one the race is turned to when it is over: at time-up where
// `overAtTimeUp`, and at the goal where `overAtGoal`; a view of 0 is kept.
struct stViewCycle {
    int count = 2;
    int overView = 0;
    bool overAtGoal = true;
    bool overAtTimeUp = true;
    // How far the rider's-seat camera is pulled back while the bike crashes.
    float crashLift = RIDER_CRASH_LIFT;
    // The input bit of the view button (the cabinet's START), and whether it also steps
    // while the bike crashes.
    int bit = 2;
    bool inWipe = false;
};
// One frame of the view switch: once the race is over the cycle's view comes back; in
// the rider's-seat view a crashing bike's camera is lifted and the view re-applied
// afterwards; otherwise the view button steps to the next view. A new view rebuilds the
// race camera, turns the HUD (and the cut-ins, where the mode has them) and, unless
// forced when the race is over, is kept in the work space for the next race.
void StepView(stRaceScene& scene, clCutIn* cutIn, const stViewCycle& cycle = {});
// One frame of a recorded play's view: the view it asks for (0..2), rebuilt as a new
// view is, with the rider's-seat view lifted while the bike crashes; the work space keeps
// the player's own choice.
void FollowView(stRaceScene& scene, clCutIn* cutIn, int view);

using nsSeqUtil::SetupGroup;
void DrawMap(clMap& map, clMap::emMapID mask);
// The draw manager's deferred translucent meshes forgotten, or drawn.
void ClearAlpha();
void DrawAlpha();
// The player's bike in the light set up for it: hidden in the rider's-seat view except
// while it crashes and after the goal.
void DrawPlayer(stRaceScene& scene);
// A bike's model drawn at its bike's wipe-out alpha (opaque when whole), in the light set
// up for it.
void DrawFadedBike(clBikeModel& model, const clPlayerBike& bike);

// The vehicles' lights. Light 0 of the current group (group 1 while vehicles are drawn)
// is the bike light the player's step placed; each vehicle is drawn with light 0 set up
// from its own light, brightened by its fade into a head light's beam.
clLight BikeLight();
// Light 0 of the current group set to `light` with its diffuse raised by half of
// `headLightRate`, and the group loaded into GL. Nothing without the scene's head lights.
void SetupVehicleLight(const clLight& light, float headLightRate);
// The fade into a head light's beam that `effects` finds its vehicle in, with light 0
// set up from `light` and that fade.
float LightInBeam(clCarEffector& effects, const clLight& light);
// The rivals, other players and traffic drawn by `draw`, which lights each with
// LightInBeam and the light it is handed: the bike light turned grey and moved above the
// player's bike drawn at `playerModel`. Light 0's record is the bike light again after.
void DrawOtherVehicles(const nsSystem::nsMath::clMatrix44f& playerModel,
                       const std::function<void(const clLight&)>& draw);
// `draw` run with light 0 set up for the player's bike from the fade into a head light's
// beam that `effects` finds it in: inside a beam, with `playerLightAt`, the player light
// over that model, else the bike light; after `draw`, the bike light without a fade.
void InBeamLight(clCarEffector& effects, const nsSystem::nsMath::clMatrix44f* playerLightAt,
                 const std::function<void()>& draw);
// A scene bike's model drawn whole, lit by the head-light beam its effect hub finds it
// in (InBeamLight, in the bike light).
void DrawLitModel(clBikeModel& model, clCarEffector& effector);

// Unless a vehicle hit is pending, every active obstacle tests its hit with the player's
// bike, taking `share` of the blow.
void HitObstaclesWithPlayer(stRaceScene& scene, float share);
// The same for any bike of the scene on lap runner `runner`; `own` when it is the
// cabinet's own bike.
void HitObstaclesWithBike(stRaceScene& scene, clPlayerBike& bike, int runner, float share, bool own);

// This frame's shadow maps, the course's opaque passes in the race's order with the
// light maps (the neon and shadows laid over the road), the obstacles among them, then
// the blur and the map-depth copy; the shadow maps, the light maps, the blur and the
// copy each unless the scene leaves it out in light mode.
void DrawCourseOpaque(stRaceScene& scene);
// The player's bike lit by the head-light beam its effect hub finds it in: inside one by
// the player light over its model (InBeamLight).
void DrawLitPlayer(stRaceScene& scene, clCarEffector& effector);
// The course's translucent objects and light walls, then the queued translucent meshes.
void DrawCourseTranslucent(stRaceScene& scene);
// The sequence's picture flipped onto the main screen.
void FlipSequence();
// Ghost models drawn by `models` into `buffer` against the depth of the scene drawn so
// far, then laid over the picture at 60 % opacity. Nothing without the sequence buffer.
void OverlayGhosts(clFrameBufferObject& buffer, const std::function<void()>& models);

// One obstacle per entry of the course's obstacle map (the manager made when none
// exists), a model of `form` per obstacle type and the figure that draws the safety
// figures.
void BuildObstacles(stRaceScene& scene, clObstacleModel::emForm form = clObstacleModel::FORM_RACE);
// One step of every obstacle.
void UpdateObstacles(stRaceScene& scene);
// Where the obstacles stand now, in index order.
std::vector<stVector3> ObstaclePlaces(const stRaceScene& scene);
// The obstacles type by type, each model bound once, then the safety figures; the
// scene's `overObstacle` over each type's obstacles once its model is unbound, and over
// each figure.
void DrawObstacles(stRaceScene& scene);

// The scene's engine sounds heard from the player's bike, and the obstacle models' and
// the figure's frame.
void UpdateSounds(const stRaceScene& scene);
void UpdateObstacleModels(stRaceScene& scene);
// The race between the view lamps' pattern, switched on for it and off after.
void UnderViewLamps(const std::function<void()>& race);
// The graphic frame's fader black at once, then the race's last `frames` frames.
void BlackOut(int frames, const std::function<void()>& frame);
// The result's picture dimmed, the goal-run line searched from the player's bike, and
// at time-up the bike braked fully.
void StartResult(stRaceScene& scene, bool timeUp);
// A car not drawn this frame shows no effects, which still run their frame.
void HideEffects(clCarEffector& effects);
// A traffic car's hub following the model of its car type it is drawn with, its effects
// shown when the car is, and then, when shown, the car lit from `light` by the head-light
// beam it is in (LightInBeam).
void FollowTrafficModel(clCarEffector& effects, clBikeModel& model, int type, bool shown, const clLight& light);
// The traffic cars grouped by car type and colour, so that each pooled car mesh is
// bound once: `posed(k, type, colour)` poses car k's model of that type and colour and
// answers whether it is drawn; a mesh the pool cannot bind is drawn with the model.
void DrawTrafficPool(clDrawOtherCarManager& pool, const std::array<std::unique_ptr<clBikeModel>, 12>& models, int count,
                     const std::function<bool(int, int, int)>& posed);
// The race camera's view and frustum in every phase: between them the player's bike
// camera while racing, the demo camera before the start and after the goal.
void SetupRaceView(stRaceScene& scene);
// The demo camera following the player's bike on the start, eased by `weight` (0..1)
// from where it stands onto the bike camera's eye, looking where the bike looks.
void EaseDemoCamera(stRaceScene& scene, float weight);
// The demo camera takes over at the finish: from the player's look-at, moving on with
// the bike's speed along its force.
void FollowFinish(stRaceScene& scene);
// The lamps in the race pattern and the file cache emptied of the menus' files.
void StartRaceLampsAndFiles();
// The sequence's picture flipped onto the main screen, then the race's fader and, unless
// hidden, the HUD over it, each where the scene has one.
void ShowPicture(stRaceScene& scene);
// The rest of a race picture after the vehicles: the translucent course, the course
// lamps where the scene has them, the effect hubs' first pass (`effects` with its
// mask), the trails' composite, the speed lines and glow, the hubs' second pass, then
// the picture shown; what the scene leaves out in light mode left out.
void FinishPicture(stRaceScene& scene, const std::function<void(uint32_t)>& effects);

// The work space's lap times when the player's lap changes from `previousLap`: nothing
// from lap 0; else the lap's time since the last booked change goes into its slot, and
// past lap 4 the slots 2 to 4 shift to hold the latest three laps.
void BookLapTime(stRaceScene& scene, int previousLap);
// The player's lap and rank from its lap record into the work space, and the lap times
// booked when the lap changed; true when a lap time was booked.
bool FollowPlayerLap(stRaceScene& scene);

// What the race made of the course ended: the obstacles with their models and figure,
// then the obstacle manager, walls, lap table, lines and set-up where the race made them.
void EndCourse(stRaceScene& scene);
// The player's side of the scene ended, from the fader to the announcer.
void EndScene(stRaceScene& scene);

}  // namespace nsRaceSteps
