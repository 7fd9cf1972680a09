/*
 * Builds a goal scene from its variant, plays it as a fiber and draws it. The constructor takes
 * the race result from the work space, creates managers that are absent and places the bikes on
 * the course line. run then goes through fade-in, ride, optional bonus part and fade-out, giving
 * up control in yield_ once a frame, while draw shows the state reached so far. sceneFrame is the
 * clock that timed events, speeds and rider motion are compared with. Rider actions travel through
 * the lap record: giveAction_ writes one, stepBike_ hands it to the model and clearActions_ wipes
 * it.
 */
#include "seq/goal/clGoalDemoScene.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/io/clInputDevice.h"
#include "common/util/clLine.h"
#include "effect/clCarEffector.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "network/clBattle.h"
#include "race/camera/clDemoCamera.h"
#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "race/clEffCourseType.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/map/clMap.h"
#include "race/setup/clCPUSetUp.h"
#include "race_console/clCutIn.h"
#include "race_console/clResultConsole.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/nsSeqUtil.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int NO_FINISH_LAPS = 99;
constexpr float FADE_SECONDS = 1.0f / 6.0f;
constexpr float CAMERA_RESIST = 0.994f;
constexpr float HELD_KMH = 60.0f;
constexpr float FRONT_KMH = 200.0f;
constexpr float PLAIN_START_KMH = 100.0f;
constexpr float RIDER_SLOW_FRAMES = 120.0f;
constexpr int RIVAL_COLOUR = 2;
constexpr int PLAIN_COLOUR = 1;
constexpr int CONSOLE_PAGE = 8;
constexpr int CONSOLE_ROW = 28;
constexpr stVector3 LIGHT_AT = {0.0f, 10.0f, 0.0f};

void PlayOneshot(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }

int Clamped(int bikeType) { return std::clamp(bikeType, 0, clEffBikeType::NUM - 1); }

// One slot's bike. Effects and shadow are built on a raw pointer to the model, so the model has to
// be made before them and ended after them.
struct stBike {
    std::unique_ptr<clBikeModel> model;
    std::unique_ptr<clEnemy> enemy;
    std::unique_ptr<clCarEffector> effects;
    // Cast from the course lamps; ended before the shadow manager.
    std::unique_ptr<clShadow> shadow;
    int runner = -1;
    int bikeType = 0;
    clMatrix start = clMatrix::identity();
    int lastAction = -1;
    int lastActionFrame = -1;
};

}  // namespace

struct clGoalDemoScene::stPimpl {
    explicit stPimpl(const stGoalDemoVariant& v) : variant(v) {}

    // Held by reference, so the variant must outlive the scene, as the nsGoalDemo constants do; a
    // temporary would not.
    const stGoalDemoVariant& variant;
    int course = 0;
    int rank = 0;
    bool won = false;
    int playerSlot = 0;
    int sceneFrame = 0;
    int musicFadeFrame = 0;
    stGoalDemoTimeline timeline;
    clMatrix startFrame = clMatrix::identity();
    // Made here because none existed: ended with the scene, before what they lean on.
    std::unique_ptr<clCPUSetUp> ownSetUp;
    std::unique_ptr<clEffectManager> ownEffects;
    std::unique_ptr<clScreenEffect> ownScreenEffect;
    std::unique_ptr<clShadowManager> ownShadows;
    bool lapCreated = false;
    bool lineCreated = false;
    bool wallCreated = false;
    std::unique_ptr<clMap> map;
    // Made after the effect manager, whose lamp trails draw their streaks, and ended
    // before it.
    std::unique_ptr<clCourseLightManager> courseLights;
    std::array<stBike, stGoalDemoVariant::SLOTS> bikes;
    std::unique_ptr<clDemoCamera> camera;
    std::unique_ptr<clCutIn> cutIn;
    std::unique_ptr<clResultConsole> result;

    stBike& bike(int slot) { return bikes[static_cast<std::size_t>(slot)]; }
    const stBike& bike(int slot) const { return bikes[static_cast<std::size_t>(slot)]; }
};

// Builds a start matrix from two neighbouring points of the centre line: rows of side, up and
// forward axes, then the position. Up stays the world's and side stays level, so a slope tilts the
// forward axis alone. An empty line gives the identity. The ground must be set before the call, as
// the points are moved onto it.
clMatrix clGoalDemoScene::StartFrame(const stCenterLine& centre, int index)
{
    clMatrix frame = clMatrix::identity();
    const int count = centre.getNum();
    if (count == 0) {
        return frame;
    }
    const int at = std::clamp(index, 0, count - 1);
    stVector3 p = centre.point[static_cast<std::size_t>(at)];
    // The line is treated as closed: with 100 points, index 120 is held to 99 and its neighbour is
    // point 0.
    stVector3 q = centre.point[static_cast<std::size_t>((at + 1) % count)];
    for (stVector3* point : {&p, &q}) {
        float height = point->y;
        if (clGroundColl::chkPoint2(point, &height, nullptr)) {
            point->y = height;
        }
    }
    stVector3 z = {q.x - p.x, q.y - p.y, q.z - p.z};
    const float length = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    // A line of one point makes p and q equal; the test avoids a division by zero and leaves the
    // side and forward axes zero.
    z = length > 0.0f ? stVector3{z.x / length, z.y / length, z.z / length} : stVector3{0.0f, 0.0f, 0.0f};
    const float axes[12] = {z.z, 0.0f, -z.x, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, z.x, z.y, z.z, 0.0f};
    std::copy(axes, axes + 12, frame.m);
    frame.m[12] = p.x;
    frame.m[13] = p.y;
    frame.m[14] = p.z;
    return frame;
}

clGoalDemoScene::clGoalDemoScene(const stGoalDemoVariant& variant) : m_pimpl(std::make_unique<stPimpl>(variant))
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = work.getCourse();
    p.course = course.getIndex();
    if (variant.markGoal) {
        work.setActivePlayer(0);
        work.setGoal(true);
    }
    p.rank = work.getRank();
    p.won = p.rank == 0;
    // Slot 0 is the front place: after a loss in SINGLE and INTRUDE the course rival takes it and
    // the player moves to slot 1.
    p.playerSlot = variant.playerBehindAfterLoss && !p.won ? 1 : 0;
    clGroundColl::setGround(course.getGrd(), nullptr);
    // An existing instance is used as it is and outlives the scene; only one made here is owned.
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(p.course, clCPUSetUp::MODE_NORMAL, false);
    }
    clCPUSetUp& setUp = *clCPUSetUp::getInstance();
    p.lapCreated = clLap::create(p.course, NO_FINISH_LAPS, false);
    setUp.setEnemyMovable(variant.activeRivals);
    // The player's bike type sets one timeline for all slots, whatever the others ride.
    p.timeline = MakeGoalDemoTimeline(variant, Clamped(work.getBikeType().getIndex()), p.won);
    p.musicFadeFrame = p.timeline.end - MUSIC_FADE_UPDATES;
    // Has to precede buildBikes_, which adds each shadow to the current manager.
    p.ownShadows = nsSceneDraw::NewShadowManager();

    p.lineCreated = clLine::create(p.course);
    p.map = std::make_unique<clMap>(course, false);
    p.wallCreated = nsRaceSteps::StartWalls(course);
    if (clEffectManager::getInstance() == nullptr) {
        p.ownEffects = std::make_unique<clEffectManager>(course, true);
    }
    if (clScreenEffect::getInstance() == nullptr) {
        p.ownScreenEffect = std::make_unique<clScreenEffect>();
    }
    clScreenEffect::getInstance()->init(p.course);
    p.courseLights = std::make_unique<clCourseLightManager>();

    p.startFrame =
        StartFrame(setUp.getLineData(false), variant.demoPoint[static_cast<std::size_t>(std::clamp(p.course, 0, 4))]);
    buildBikes_();
    nsSeqUtil::SetupRaceLighting(p.course);
    const std::size_t cam = static_cast<std::size_t>(p.playerSlot);
    p.camera = std::make_unique<clDemoCamera>(CAMERA_RESIST, clDemoCamera::SWAY_LOOP, &variant.camPos[cam],
                                              &variant.camGaze[cam]);
    p.cutIn = std::make_unique<clCutIn>(static_cast<clCutIn::enDatum>(variant.cutInAnchor), nullptr);
    p.result = std::make_unique<clResultConsole>(work.getGameMode(), p.rank, work.getBattleWin());
    // Runs after the camera is made, because stepBike_ passes it the speed, and gives the models a
    // matrix before a first draw.
    update_();
    p.sceneFrame = 0;
    nsAudio::SNDListenerResetParam();
    if (variant.clearsBattle && p.won) {
        if (clBattle* battle = clBattle::getInstance()) {
            battle->clearBattle();
        }
    }
}

void clGoalDemoScene::buildBikes_()
{
    for (int slot = 0; slot < m_pimpl->variant.bikes; ++slot) {
        buildBike_(slot);
    }
}

// Sets up one slot, whose number decides the rider. In INTRUDE after a win slots 0, 1 and 2 are
// player, rival and guest; after a loss they are rival, player and guest. In the one-bike scenes
// slot 0 is the player.
void clGoalDemoScene::buildBike_(int slot)
{
    stPimpl& p = *m_pimpl;
    const stGoalDemoVariant& v = p.variant;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    clCPUSetUp& setUp = *clCPUSetUp::getInstance();
    stBike& b = p.bike(slot);
    int colour = RIVAL_COLOUR;
    int owner = stCarEffectorParam::OWNER_RIVAL;
    if (slot == p.playerSlot) {
        b.bikeType = Clamped(work.getBikeType().getIndex());
        colour = v.chosenColour ? work.getBikeColor() : PLAIN_COLOUR;
        owner = stCarEffectorParam::OWNER_PLAYER;
    } else if (slot == 2) {
        b.bikeType = Clamped(work.getGuestType().getIndex());
    } else {
        b.bikeType = Clamped(setUp.getBikeType());
    }
    const stVector3& offset = v.revisePos[static_cast<std::size_t>(slot)];
    b.start = p.startFrame;
    // Moves the start along the frame's own axes: slot 1's offset of -25, 0, -10 shifts a start
    // facing (0, 0, 1) by exactly that, and one facing (1, 0, 0) by (-10, 0, 25).
    for (int k = 0; k < 3; ++k) {
        b.start.m[12 + k] +=
            p.startFrame.m[k] * offset.x + p.startFrame.m[4 + k] * offset.y + p.startFrame.m[8 + k] * offset.z;
    }
    b.enemy = std::make_unique<clEnemy>(0, b.start, nullptr);
    b.model =
        std::make_unique<clBikeModel>(clEffBikeType(b.bikeType).getModelType(), colour, false, true, 0, false, false);
    stCarEffectorParam param;
    param.model = b.model.get();
    param.owner = owner;
    param.bikeType = b.bikeType;
    param.color = colour;
    b.effects = std::make_unique<clCarEffector>(param);
    b.shadow = std::make_unique<clShadow>(b.model.get(), clEffBikeType(b.bikeType), true, false);
    const clEffCourseType course = p.course;
    b.runner = clLap::entry(0, course.getX(), 0.0f, course.getZ(), true, clLap::OWNER_PLAYER, false);
    // A set of fewer lines puts the bike on its last line.
    b.enemy->setLine(&setUp.getGoalDemoLine(), slot);
    // Each driven bike takes the type of its own slot, so rival and guest keep theirs.
    if (v.setBikeType) {
        b.enemy->setBikeType(b.bikeType);
    }
    if (clShadowManager* shadows = clShadowManager::getInstance()) {
        shadows->add(b.shadow.get());
    }
}

// Tears down in dependency order: shadows and effects ahead of the models they were built on, then
// bikes, lamps and map ahead of the managers. Shared objects that were there before the scene are
// left in place.
clGoalDemoScene::~clGoalDemoScene()
{
    stPimpl& p = *m_pimpl;
    p.camera.reset();
    for (stBike& b : p.bikes) {
        b.shadow.reset();
        b.effects.reset();
        b.model.reset();
        b.enemy.reset();
    }
    p.courseLights.reset();
    p.map.reset();
    p.cutIn.reset();
    if (p.wallCreated) {
        clPlaneHitManager::destroy();
    }
    if (p.lineCreated) {
        clLine::destroy();
    }
    if (p.lapCreated) {
        clLap::destroy();
    }
    p.ownScreenEffect.reset();
    p.ownEffects.reset();
    p.ownShadows.reset();
    p.ownSetUp.reset();
    p.result.reset();
}

const stGoalDemoTimeline& clGoalDemoScene::getTimeline() const { return m_pimpl->timeline; }
int clGoalDemoScene::getSceneFrame() const { return m_pimpl->sceneFrame; }
int clGoalDemoScene::getPlayerSlot() const { return m_pimpl->playerSlot; }
int clGoalDemoScene::getBikeCount() const { return m_pimpl->variant.bikes; }
// This and the model and effects getters need a slot below getBikeCount(), since the other slots
// hold null pointers.
const clEnemy& clGoalDemoScene::getEnemy(int slot) const { return *m_pimpl->bike(slot).enemy; }
const clBikeModel& clGoalDemoScene::getModel(int slot) const { return *m_pimpl->bike(slot).model; }
const clCarEffector& clGoalDemoScene::getEffects(int slot) const { return *m_pimpl->bike(slot).effects; }
const clMatrix& clGoalDemoScene::getStart(int slot) const { return m_pimpl->bike(slot).start; }
int clGoalDemoScene::getLastAction(int slot) const { return m_pimpl->bike(slot).lastAction; }
int clGoalDemoScene::getLastActionFrame(int slot) const { return m_pimpl->bike(slot).lastActionFrame; }
const clDemoCamera& clGoalDemoScene::getCamera() const { return *m_pimpl->camera; }
const clCutIn& clGoalDemoScene::getCutIn() const { return *m_pimpl->cutIn; }
bool clGoalDemoScene::madeSetUp() const { return m_pimpl->ownSetUp != nullptr; }

// The fiber's body. The ride loop ends on the skip input or once the clock passes the timeline's
// end; either way the bonus part, where the variant has one, and the fade-out still follow.
void clGoalDemoScene::run(void*)
{
    stPimpl& p = *m_pimpl;
    const stGoalDemoVariant& v = p.variant;
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(RESULT_MUSIC), static_cast<nsAudio::emSndCtlType>(0));
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    cameraStep_();
    fadeFrames_();
    p.result->setStart();
    if (v.bikes == 1) {
        // Given after the fade, so the ride's first update_ reads it before clearActions_ wipes
        // it.
        giveAction_(0, p.won ? v.winAction : v.lossAction);
    }
    for (;;) {
        // Counting first makes the ride's first step see frame 1; otherwise it sees frame 0, which
        // the events at frame 0 need.
        if (v.countFirst) {
            ++p.sceneFrame;
        } else {
            frameEvents_();
        }
        update_();
        clearActions_();
        if (skipPressed_()) {
            break;
        }
        if (!v.countFirst) {
            ++p.sceneFrame;
        }
        cameraEvents_();
        // With an end of 325 and late counting, the bikes step on frames 0 to 325 and the loop
        // leaves when the count reaches 326.
        if (p.sceneFrame > p.timeline.end) {
            break;
        }
        cameraStep_();
        yield_();
    }
    if (v.bonus) {
        bonus_();
    }
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    fadeFrames_();
    nsAudio::SNDStreamStop();
}

// The place voice, the rider actions, the rival's message and the music's fade-out on
// their scene frames.
void clGoalDemoScene::frameEvents_()
{
    stPimpl& p = *m_pimpl;
    const stGoalDemoVariant& v = p.variant;
    const int c = p.sceneFrame;
    if (v.message && c == VOICE_FRAME && p.rank >= 0 && p.rank < VOICED_PLACES) {
        PlayOneshot(PLACE_VOICE + p.rank);
    }
    for (int slot = 0; slot < v.bikes; ++slot) {
        // Equality gives each action once. In SINGLE a type 3 bike in slot 0 gets action 13 at
        // frame 0, and slot 1 gets 12 at frame 60.
        if (c == v.actionFrame[static_cast<std::size_t>(slot)]) {
            giveAction_(slot,
                        v.actionList[static_cast<std::size_t>(slot)][static_cast<std::size_t>(p.bike(slot).bikeType)]);
        }
    }
    if (v.message && c == 0) {
        p.cutIn->setMessage(p.won ? WIN_MESSAGE : LOSS_MESSAGE, MESSAGE_FRAMES);
    }
    if (v.musicFade && c == p.musicFadeFrame) {
        nsAudio::SNDStreamFadeOut(MUSIC_FADE_UPDATES);
    }
}

// The camera lets go of the bike's position, slows harder, lets go of its gaze, and
// stops swaying, each on its frame.
void clGoalDemoScene::cameraEvents_()
{
    stPimpl& p = *m_pimpl;
    const int c = p.sceneFrame;
    const stGoalDemoTimeline& t = p.timeline;
    // In the race scenes a loss keeps the camera on the bike to the end; the sway below still
    // stops.
    if (p.won || !p.variant.cameraOnlyAfterWin) {
        if (c == t.release) {
            p.camera->setMoveMode(clDemoCamera::PART_EYE, true);
        } else if (c == t.resist) {
            p.camera->setResistRate(LATE_RESIST);
        } else if (c == t.gaze) {
            p.camera->setMoveMode(clDemoCamera::PART_GAZE, true);
        }
    }
    // An event at NONE can never match, because the clock starts at 0 and only counts up.
    if (c == t.swayOff) {
        p.camera->setSwayMode(clDemoCamera::SWAY_NONE, 0.0f);
    }
}

void clGoalDemoScene::giveAction_(int slot, int action)
{
    // The action is noted even when the lap record is absent, so the getters tell what was given,
    // not what the model received.
    stBike& b = m_pimpl->bike(slot);
    if (clLap::_stlap* lap = clLap::getStLap(b.runner)) {
        lap->action = action;
    }
    b.lastAction = action;
    b.lastActionFrame = m_pimpl->sceneFrame;
}

// An action reaches a model on one frame only.
void clGoalDemoScene::clearActions_()
{
    for (int slot = 0; slot < m_pimpl->variant.bikes; ++slot) {
        if (clLap::_stlap* lap = clLap::getStLap(m_pimpl->bike(slot).runner)) {
            lap->action = -1;
        }
    }
}

// Moves the camera after the player's bike, not the leading one. It takes the posture without roll
// so that the view does not lean with the bike, and in the ride it runs after update_ to use the
// newest position.
void clGoalDemoScene::cameraStep_()
{
    stPimpl& p = *m_pimpl;
    const clMatrix44f posture = clMatrix44f::from(p.bike(p.playerSlot).enemy->getNoRollPosture().m);
    p.camera->update(&posture);
}

// The clock does not count here, so in the closing fade the speed rule and rider rate stay at
// those of the last ride frame.
void clGoalDemoScene::fadeFrames_()
{
    for (int i = 0; i < FADE_FRAMES; ++i) {
        if (m_pimpl->variant.stepInFades) {
            update_();
            cameraStep_();
        }
        yield_();
    }
}

// The result display's bonus part to its end, then a while more.
void clGoalDemoScene::bonus_()
{
    stPimpl& p = *m_pimpl;
    p.result->setStartBonus();
    // yield_ has to stay in the loop: it updates the result display, whose bonus part is being
    // waited for. The bikes ride on meanwhile, but the camera is not stepped.
    while (!p.result->isFinishBonus()) {
        update_();
        yield_();
    }
    for (int i = 0; i < BONUS_TAIL_FRAMES; ++i) {
        update_();
        yield_();
    }
}

bool clGoalDemoScene::skipPressed_() const
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(SKIP_BIT, clInputDevice::BACKEND_ALL);
}

// Steps the bikes without touching clock or camera position, which lets the constructor, the fades
// and the bonus part use it too.
void clGoalDemoScene::update_()
{
    for (int slot = 0; slot < m_pimpl->variant.bikes; ++slot) {
        stepBike_(slot);
    }
    nsSceneDraw::SetSceneLight(LIGHT_AT);
}

// Applies the variant's speed rule for this frame; stepBike_ calls it ahead of the enemy's own
// update, so that the update runs under the new limit.
void clGoalDemoScene::holdSpeed_(int slot)
{
    stPimpl& p = *m_pimpl;
    clEnemy& enemy = *p.bike(slot).enemy;
    const int c = p.sceneFrame;
    const stGoalDemoTimeline& t = p.timeline;
    switch (p.variant.speed) {
    case stGoalDemoVariant::SPEED_RACE:
        // In INTRUDE with a release at 180 and a guest release at 215, slot 0 is let go on frame
        // 180 and slot 2 on 216. Slot 1 stays limited to 60 throughout.
        if (c < t.release || (slot == 2 && c <= t.guestRelease)) {
            enemy.setSpeed(HELD_KMH);
        } else {
            enemy.setMaxSpeed(slot == 1 ? HELD_KMH : FRONT_KMH);
        }
        break;
    case stGoalDemoVariant::SPEED_BATTLE:
        enemy.setMaxSpeed(p.won && c >= t.release ? FRONT_KMH : HELD_KMH);
        break;
    case stGoalDemoVariant::SPEED_PLAIN:
        enemy.setMaxSpeed(c < t.release ? PLAIN_START_KMH : FRONT_KMH);
        break;
    }
}

// The rider's motion rate: the bikes behind slow their riders' motion from the start,
// the front ones once let go.
float clGoalDemoScene::riderRate_(int slot) const
{
    const stPimpl& p = *m_pimpl;
    if (!p.variant.riderSlows || (slot != 1 && p.sceneFrame <= p.timeline.release)) {
        return 1.0f;
    }
    const int bikeType = Clamped(clWorkSpace::getInstance()->getBikeType().getIndex());
    const int accel = p.variant.accelFrame[static_cast<std::size_t>(bikeType)][1];
    // The rate is 1 at the table's frame and falls by 1 over 120 frames: with 140 in the table,
    // frame 200 gives 0.5. The frame comes from the player's bike type for every slot.
    return 1.0f - static_cast<float>(p.sceneFrame - accel) / RIDER_SLOW_FRAMES;
}

// Takes one bike through a frame: speed rule, ride, posture, then model and effects. The later
// parts read the speed and matrix that the earlier ones leave, so the order matters.
void clGoalDemoScene::stepBike_(int slot)
{
    using namespace nsRaceSteps;
    stPimpl& p = *m_pimpl;
    stBike& b = p.bike(slot);
    clEnemy& enemy = *b.enemy;
    clBikeModel& model = *b.model;
    const int c = p.sceneFrame;
    holdSpeed_(slot);
    enemy.update(0, 0);
    enemy.hitMove();
    if (p.variant.demoPosture) {
        enemy.calcDemoPosture();
    }
    const float kmh = enemy.m_abs_spd * clEnemy::UNIT_TO_KMH;
    const float* m = enemy.getPostureMatrix().m;
    clConsole::Print(CONSOLE_PAGE, 1, CONSOLE_ROW, "BIKE COUNTER[%d]", c);
    clConsole::Print(CONSOLE_PAGE, 1, CONSOLE_ROW + 1, "BIKE SPEED[%.5f]", static_cast<double>(kmh));
    clConsole::Print(CONSOLE_PAGE, 1, CONSOLE_ROW + 2, "========== MATRIX ==========");
    for (int row = 0; row < 4; ++row) {
        clConsole::Print(CONSOLE_PAGE, 1, CONSOLE_ROW + 3 + row, "%.3f, %.3f, %.3f, %.3f",
                         static_cast<double>(m[row * 4]), static_cast<double>(m[row * 4 + 1]),
                         static_cast<double>(m[row * 4 + 2]), static_cast<double>(m[row * 4 + 3]));
    }
    model.m_matrix = DrawScaled(enemy.getPostureMatrix());
    if (model.getWipe() == 0) {
        model.rotateFrontTire(-(kmh * TIRE_PER_KMH));
        model.rotateRearTire(-(kmh * TIRE_PER_KMH));
        model.setSus(&enemy);
        model.setHandleAngle(-(enemy.m_handle * HANDLE_SHARE));
    }
    const clLap::_stlap* lap = clLap::getStLap(b.runner);
    model.setRiderAction(lap != nullptr ? lap->action : -1);
    // True on a single ride frame and for slot 0 alone, so after a lost SINGLE race it is the
    // rival that gets the pose.
    const bool burning = slot == 0 && c == p.timeline.burning && (p.won || !p.variant.burningOnlyAfterWin);
    model.setBurningTurn(burning, false, false, false);
    model.setupRider(kmh, enemy.getMaxSpeed(), enemy.getBurningTurnLevel(), enemy.getBurningTurnCount(),
                     enemy.getSripStreamLevel(), enemy.getTiltRad(), riderRate_(slot));
    const stVector3& moved = enemy.getVelocity();
    p.camera->setSpeedData(&moved, &moved);

    const bool braking = enemy.getHoldBack() >= 1;
    b.effects->setup(clCarEffector::stUpdateParam(enemy, model));
    // The two inputs exclude each other: a hold-back of 1 or more gives 0 and 1, anything less 1
    // and 0.
    b.effects->setInput(braking ? 0.0f : 1.0f, braking ? 1.0f : 0.0f);
    b.effects->setGroundSpark(clMatrix44f::from(m), {moved.x, moved.y, moved.z}, &model);
    b.effects->update();
}

// Ends one frame: advances the parts that go on even in fades where the bikes stand still, then
// hands control back until the fiber is resumed here.
void clGoalDemoScene::yield_()
{
    stPimpl& p = *m_pimpl;
    p.map->update(clMap::MAP_ALL);
    if (p.variant.updatesCutIn) {
        p.cutIn->update();
    }
    nsRaceSteps::UpdateScreenEffect();
    p.result->update();
    clFiber::yield();
}

void clGoalDemoScene::drawBikes_()
{
    nsSceneDraw::UseLights(LIGHT_GROUP_1);
    for (int slot = 0; slot < m_pimpl->variant.bikes; ++slot) {
        stBike& b = m_pimpl->bike(slot);
        nsRaceSteps::DrawLitModel(*b.model, *b.effects);
    }
}

// Draws the passes named by the mask for all bikes; the flush comes after the last of them, so
// their translucent parts go out together.
void clGoalDemoScene::drawEffects_(unsigned mask)
{
    for (int slot = 0; slot < m_pimpl->variant.bikes; ++slot) {
        m_pimpl->bike(slot).effects->draw(mask);
    }
    nsSceneDraw::FlushTranslucent();
}

// Draws the current state without advancing the scene's clock. The view is set before shadow maps
// and course, and the cut-in and result display are drawn after the sequence is presented, which
// keeps them out of the scene's own passes.
void clGoalDemoScene::draw()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace::getInstance()->updateRace();
    nsSceneDraw::BeginScene();
    p.camera->setView();
    nsSceneDraw::ShadowMaps();
    nsSceneDraw::DrawCourse(
        p.map.get(),
        [this] {
            nsRaceSteps::SceneBlurAndDash(m_pimpl->variant.lightCuts);
            drawBikes_();
        },
        true);
    nsRaceSteps::LampsAndEffects(p.variant.lightCuts, p.courseLights.get(),
                                 [this](uint32_t mask) { drawEffects_(mask); });
    nsSceneDraw::PresentSequence();
    p.cutIn->draw();
    p.result->draw();
    nsSceneDraw::PopScene();
}
