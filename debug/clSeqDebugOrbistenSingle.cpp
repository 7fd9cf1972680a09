/*
 * Runs one time attack as a fiber, with a replayed ghost beside the player's bike. The constructor
 * builds the whole scene, run() goes through the countdown, the race and the goal run, and the
 * destructor takes the scene apart in a fixed order. In the riding phases a frame is
 * updatePlayer() with that phase's inputs, then yield(), which steps the shared parts from the
 * moved bike and hands the turn over; draw() renders what they left. The phases share their state
 * through stPimpl and the work space, which holds the lap, the times and the ghost switch.
 */
#include "debug/clSeqDebugOrbistenSingle.h"

#include <algorithm>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/fbo.h"
#include "common/util/clLine.h"
#include "debug/DebugKeys.h"
#include "race/clGhostBike.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/ScreenFactory.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;

// At 60 frames a second these are three seconds; runStart() plays the count when 180, 120 and 60
// frames are left.
constexpr int COUNT_DOWN_FRAMES = 180;
constexpr int COUNT_FRAMES = 60;
constexpr float COUNT_DOWN_ACCEL = 0.4f;
constexpr int COUNT_VOICE = 107;
constexpr int START_VOICE = 108;
constexpr int MODEL_COLOUR = 1;
constexpr int GHOST_BIKE = 0;
constexpr int VIEW_NUM = 3;
constexpr float RIDER_VIEW_CRASH_LIFT = 20.0f;
constexpr float OBSTACLE_SHARE = 0.2f;
constexpr float HIT_MARK_SCALE = 6.0f;
// result() takes FRAME_SECONDS off this a frame, so 2.0 seconds last about 120 frames.
constexpr float GOAL_RUN_SECONDS = 2.0f;
constexpr float FRAME_SECONDS = 0.016666668f;
constexpr int GHOST_PAGE = 8;
constexpr int GHOST_ROW = 20;
// Bit n of a key mask is button n, so 0x2 is button 1 and 0x1 is button 0.
constexpr int TRANSMISSION_BIT = 0x2;
constexpr int VIEW_BIT = 0x1;

}  // namespace

struct clSeqDebugOrbistenSingle::stPimpl : stRaceScene {
    // Made after the bikes they follow and ended before them.
    std::unique_ptr<clCarEffector> effector;
    // The ghost's effects and shadow are given a raw pointer to this model, so it has to outlive
    // both.
    std::unique_ptr<clBikeModel> ghostModel;
    std::unique_ptr<clGhostBike> ghost;
    std::unique_ptr<clCarEffector> ghostEffector;
    std::unique_ptr<clShadow> ghostShadow;
    std::unique_ptr<clFrameBufferObject> ghostBuffer;
    // Filled only when the program had no ghost manager; otherwise it stays null and its reset in
    // the destructor leaves the owner's manager alone.
    std::unique_ptr<clGhostManager> ownGhosts;
};

clFiber* seqDebugOrbistenSingle(clFiberManager& manager) { return CreateScreen<clSeqDebugOrbistenSingle>(manager); }

clSeqDebugOrbistenSingle::clSeqDebugOrbistenSingle() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    StartPlay(p);
    clWorkSpace& work = *clWorkSpace::getInstance();
    StartShadows(p, SHADOW_SIZE, true);
    // The course's walls are left out: the bike rides through them.
    clGroundColl::setGround(clEffCourseType(p.course).getGrd(), nullptr);
    // ownSetUp stays null when a setup is already there, so the scene ends only one it made.
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(p.course, clCPUSetUp::MODE_NORMAL, false);
    }
    p.lapCreated = clLap::create(p.course, work.getMaxLap(), false);
    StartEffects(p);
    p.map = std::make_unique<clMap>(clEffCourseType(p.course), false);
    p.courseLights = std::make_unique<clCourseLightManager>();
    buildPlayer_();
    buildGhost_();
    BuildObstacles(p);
    // Only race() steps the obstacles again, so this one step has to serve for the whole
    // countdown.
    updateObstacle();
    // The work space gets a raw pointer, which the destructor clears before the scene's parts go.
    work.setPlayer(p.player.get());
    nsSeqUtil::SetupRaceLighting(p.course);
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_TIME_ATTACK, static_cast<emBikeID>(p.bikeType));
    p.ghostBuffer = std::make_unique<clFrameBufferObject>(FBO_GHOST);
    p.fader = std::make_unique<clFader>(nullptr);
    // Both levels are 1.0 and the time is zero, so this fader just holds its level; run() gets its
    // fades from nsRideScene.
    p.fader->setFade(1.0f, 1.0f, 0.0f, true);
}

// The player's model, bike on the course's start, effects, shadow, lap runner and
// goal-run steering; one still step that sets the gearbox, and the first view.
void clSeqDebugOrbistenSingle::buildPlayer_()
{
    stPimpl& p = *m_pimpl;
    const clEffCourseType course = p.course;
    const clEffBikeType bike = p.bikeType;
    p.model = std::make_unique<clBikeModel>(bike.getModelType(), MODEL_COLOUR, false, true, 0, false, false);
    p.player = std::make_unique<clPlayerBike>(course.getX(), course.getZ(), course.getR(), p.bikeType);
    p.effector = MakeEffector(p.model.get(), stCarEffectorParam::OWNER_PLAYER, p.bikeType, -1);
    EnterLoneRider(p, course.getX(), course.getZ());
    // View mode 0 counts as the first-person view; cameraAjust() sets the flag again after each
    // view step.
    p.effector->m_first_view = p.cameraData[p.view].viewMode == 0;
    p.model->setPlayerFlg(true);
}

// The course's best ghost on the naked bike's model, effects and shadow whatever bike it
// recorded, from the course's start; the recording's first key matches the still step.
void clSeqDebugOrbistenSingle::buildGhost_()
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = p.course;
    // record() below goes through getInstance(), so a manager has to exist by then; one already
    // there is used, not replaced.
    if (clGhostManager::getInstance() == nullptr) {
        p.ownGhosts =
            std::make_unique<clGhostManager>(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_TIME_ATTACK);
    }
    const bool automatic = work.getTransmission() == TRANSMISSION_AUTOMATIC;
    // The fourth value stands where updatePlayer() passes the transmission toggle, so an automatic
    // gearbox is recorded as a toggle in the first key.
    clGhostManager::getInstance()->record(0.0f, 0.0f, 0.0f, automatic, false, false);
    p.ghostModel = std::make_unique<clBikeModel>(clEffBikeType(GHOST_BIKE).getModelType(), MODEL_COLOUR, false, true, 0,
                                                 false, false);
    p.ghost = std::make_unique<clGhostBike>(course.getX(), course.getZ(), course.getR(), 0, 0);
    p.ghostEffector = MakeEffector(p.ghostModel.get(), stCarEffectorParam::OWNER_GHOST, GHOST_BIKE, -1);
    p.ghostShadow = Registered(std::make_unique<clShadow>(p.ghostModel.get(), clEffBikeType(GHOST_BIKE), false, false));
    // This replay step pairs with the player's still step. From then on updateGhost() takes one
    // step for each updatePlayer() of the countdown and the race, which keeps both on the same
    // frame count.
    p.ghost->update(-1);
    p.ghostEffector->m_draw = work.isUseGhost();
}

// The ghost's shadow and effects go before the model they point to, and the work space drops its
// player pointer before EndScene(). The work space itself may already be gone, hence the test.
clSeqDebugOrbistenSingle::~clSeqDebugOrbistenSingle()
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamStop();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
        work->setPlayer(nullptr);
    }
    p.ghostShadow.reset();
    p.ghostEffector.reset();
    p.ghost.reset();
    p.ghostModel.reset();
    p.ownGhosts.reset();
    EndCourse(p);
    p.ownSounds.reset();
    p.ghostBuffer.reset();
    p.effector.reset();
    EndScene(p);
    // The ground is process-wide and was set by the constructor, so it is cleared to leave no
    // pointer to this course behind.
    clGroundColl::setGround(nullptr, nullptr);
}

int clSeqDebugOrbistenSingle::getView() const { return m_pimpl->view; }

void clSeqDebugOrbistenSingle::run(void*)
{
    nsRideScene::Fade(0.0f, 1.0f);
    runStart();
    clWorkSpace::getInstance()->setStart(true);
    // Leaving by key skips the goal run and the fade-out, since race() has already asked for the
    // top menu.
    if (!race()) {
        return;
    }
    result();
    nsRideScene::Fade(1.0f, 0.0f);
    // The fade needs frames to play out; yield() keeps the map, camera and HUD going meanwhile,
    // though the bike is no longer stepped.
    for (int n = 0; n < nsRideScene::FADE_OUT_FRAMES; ++n) {
        yield();
    }
}

// Three seconds with the throttle part open and no keys read, the count's sound at each
// second; then the start call, the course's tune and the HUD's start.
void clSeqDebugOrbistenSingle::runStart()
{
    stPimpl& p = *m_pimpl;
    p.hud->startCountDown();
    // n starts at 180, so the first count sounds on the very first frame; it never sounds at 0,
    // because the loop has ended by then.
    for (int n = COUNT_DOWN_FRAMES; n > 0; --n) {
        // updatePlayer() records on these frames too, so the ghost keys cover the countdown as
        // well as the race.
        updatePlayer(0.0f, COUNT_DOWN_ACCEL, 0.0f, false, false, false);
        updateGhost();
        if (n % COUNT_FRAMES == 0) {
            nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(COUNT_VOICE));
        }
        yield();
    }
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(START_VOICE));
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(p.course), static_cast<nsAudio::emSndCtlType>(0));
    p.hud->setStart();
}

// Frames until the goal (true) or the leave key (false, the top menu asked for).
bool clSeqDebugOrbistenSingle::race()
{
    clWorkSpace& work = *clWorkSpace::getInstance();
    for (;;) {
        cameraAjust();
        // Tested before the bike is stepped, so the frame of leaving records no key, and an
        // abandoned run is not dumped.
        if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
            nsDebugKeys::backToTop();
            return false;
        }
        const stControls c = ReadControls(TRANSMISSION_BIT, false);
        updatePlayer(c.steer, c.accel, c.brake, c.toggle, c.b, c.c);
        // Taken before setLap() below, as a change of lap shows only by comparing the old number
        // with the new one.
        const int previousLap = work.getLap();
        // Without a lap entry for the runner the work space keeps its lap number, and the tests
        // below see no change.
        if (const clLap::_stlap* lap = clLap::getStLap(m_pimpl->runner)) {
            work.setLap(lap->lap);
        }
        // Going from lap 0 to lap 1 completes no lap, so it books no time. With three laps, the
        // steps 1 to 2, 2 to 3 and 3 to 4 each book the lap just left.
        if (work.getLap() != previousLap && previousLap > 0) {
            lapChange_(previousLap);
        }
        updateGhost();
        updateObstacle();
        // The lap number has to pass the maximum: with three laps the race ends on reaching 4,
        // after lapChange_() has booked lap 3. The dump is made before the goal run, whose frames
        // are recorded only afterwards.
        if (work.getLap() > work.getMaxLap()) {
            work.setGoal(true);
            work.setGoalTime(work.getTotalTime());
            clGhostManager::getInstance()->dump();
            return true;
        }
        yield();
    }
}

// The lap left: its time, and the course's extra rest time.
void clSeqDebugOrbistenSingle::lapChange_(int previousLap)
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    // The lap's time is the total now less the total at its start: entered at 50 and left at 95,
    // it took 45. The start may move on only after this line has used it.
    work.setLapTime(previousLap, work.getTotalTime() - p.lapStartTime);
    p.lapStartTime = work.getTotalTime();
    work.setRestTime(work.getRestTime() + work.getAddRestTime());
}

// The HUD's goal (or time-up) panel while the bike runs on along the lap line at full
// throttle, until two seconds after the panel has finished; the ghost stays.
void clSeqDebugOrbistenSingle::result()
{
    stPimpl& p = *m_pimpl;
    if (clWorkSpace::getInstance()->isTimeUp()) {
        p.hud->setTimeup();
    } else {
        p.hud->setGoal();
    }
    const clMatrix& at = p.player->getPostureMatrix();
    // The player may have left the bike anywhere on the course, so the automatic steering is given
    // its position, elements 12 to 14 of the matrix, before its first update().
    p.autoRun->research(at.m[12], at.m[13], at.m[14]);
    float left = GOAL_RUN_SECONDS;
    for (;;) {
        p.autoRun->update(1.0f, p.player->getPostureMatrix());
        updatePlayer(p.autoRun->getSteer(), 1.0f, 0.0f, false, false, false);
        // The time runs only while the HUD reports its panel finished; until then the full two
        // seconds are kept.
        if (p.hud->isFinish()) {
            left -= FRAME_SECONDS;
            if (left <= 0.0f) {
                return;
            }
        }
        yield();
    }
}

// Each phase must end its frame here and not in clFiber's own yield(), or the laps, map, camera,
// HUD and race time would stand still. The HUD's values are read from the bike after
// updatePlayer() has moved it.
void clSeqDebugOrbistenSingle::yield()
{
    stPimpl& p = *m_pimpl;
    clLap::update(LAP_WINDOW, LAP_START);
    p.map->update(clMap::MAP_ALL);
    p.camera->update();
    FeedTrails(*p.player);
    UpdateScreenEffect();
    UpdateObstacleModels(p);
    p.fader->update();
    stConsoleUpdateParam param;
    param.setupPlayer(p.player.get());
    p.hud->update(param);
    clWorkSpace::getInstance()->updateRace();
    // The qualified name hands the turn over; a plain yield() would call this method again without
    // end.
    clFiber::yield();
}

// The player's step, recorded as ghost keys, and everything that follows the bike: its
// model, lap place, light, obstacle contacts, shadow and effects.
void clSeqDebugOrbistenSingle::updatePlayer(float steer, float accel, float brake, bool toggle, bool up, bool down)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clBikeModel& model = *p.model;
    bike.update(steer, accel, brake, true, toggle, up, down, 0.0f, 0, false, false);
    // The key holds the same six inputs the bike has just been given, whether they came from the
    // countdown, the player or the goal run.
    if (clGhostManager* ghosts = clGhostManager::getInstance()) {
        ghosts->record(steer, accel, brake, toggle, up, down);
    }
    const bool wipe = PoseModel(model, bike, steer);
    const bool crash = bike.checkCrash();
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    // A crash outranks a plain hit: the hit is passed on only while the bike is not crashing.
    model.setHit(!crash && bike.checkHit(), bike.checkHitLeft(), true);
    // The first flag is true only in a frame where the count rose: 3 to 4 sets it, 4 to 4 or 4 to
    // 0 does not. The old count must be compared before the next line replaces it.
    model.setBurningTurn(bike.getBurningturnCount() > p.burningCount, false, false, false);
    p.burningCount = bike.getBurningturnCount();
    FollowRider(p, crash, OBSTACLE_SHARE);
    const clMatrix& at = bike.getPostureMatrix();
    clCarEffector& effects = *p.effector;
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const nsSystem::nsMath::clVector3f push = {force.x, force.y, force.z};
    HitMark(effects, bike, posture, push, HIT_MARK_SCALE);
    FollowModel(*p.shadow, model);
    effects.setup(clCarEffector::stUpdateParam(bike, model));
    effects.setInput(accel, brake);
    BikeSparks(effects, bike, model, posture, push);
    FeedScreenEffect(bike, false);
    p.camera->setBurningDash(bike.getBurningturnStart(), bike.getBurningturnCount(), bike.getBurningtrunLevel());
    p.camera->setSpeed(bike.getSpeed());
    // Comes last, so that the effects step with this frame's posture, inputs and sparks.
    effects.update();
}

// One replayed frame of the ghost, its model and effects brought to it, and its
// burning-turn values on the console.
void clSeqDebugOrbistenSingle::updateGhost()
{
    stPimpl& p = *m_pimpl;
    clGhostBike& ghost = *p.ghost;
    clBikeModel& model = *p.ghostModel;
    ghost.update(-1);
    model.m_matrix = DrawScaled(ghost.getPostureMatrix());
    const float kmh = ghost.getSpeed();
    model.rotateFrontTire(-(TIRE_PER_KMH * kmh));
    model.rotateRearTire(-(TIRE_PER_KMH * kmh));
    model.setHandleAngle(-HANDLE_SHARE * ghost.getSteer());
    model.setupRider(kmh, ghost.getMaxSpeed(), ghost.getBurningTurnLevel(), ghost.getBurningTurnCount(), 0,
                     ghost.get_tiltRad(), 1.0f);
    // The shadow follows the model's matrix by pointer, which is why it must be ended before the
    // model.
    p.ghostShadow->m_matrix_ptr = &model.m_matrix;
    // A hidden ghost still has its model and shadow brought up to date and skips only the effects
    // and the console line. The ghost switch is not read here, so the replay goes on while drawing
    // is off.
    if (!ghost.isShown()) {
        return;
    }
    p.ghostEffector->setup(clCarEffector::stUpdateParam(ghost, model));
    p.ghostEffector->setInput(0.0f, 0.0f);
    clConsole::Print(GHOST_PAGE, 1, GHOST_ROW, "GHOST BT PRM[%d, %d, %d]", ghost.getBurningTurnPoint(),
                     ghost.getBurningTurnChargeLevel(), ghost.getBurningTurnCount());
    p.ghostEffector->update();
}

void clSeqDebugOrbistenSingle::updateObstacle() { UpdateObstacles(*m_pimpl); }

// Button 0 steps the three views; a crash in the rider's view pulls its camera back.
bool clSeqDebugOrbistenSingle::cameraAjust()
{
    stPimpl& p = *m_pimpl;
    StepView(p, nullptr,
             {.count = VIEW_NUM, .overAtGoal = false, .overAtTimeUp = false, .crashLift = RIDER_VIEW_CRASH_LIFT, .bit = VIEW_BIT});
    p.effector->m_first_view = p.cameraData[p.view].viewMode == 0;
    // race() ignores this result.
    return false;
}

void clSeqDebugOrbistenSingle::drawGhost()
{
    stPimpl& p = *m_pimpl;
    const bool shown = p.ghost->isShown();
    p.ghostEffector->m_draw = shown;
    // The overlay runs for a hidden ghost too, but then its callback draws nothing.
    OverlayGhosts(*p.ghostBuffer, [&p, shown] {
        if (shown) {
            p.ghostModel->draw(false);
        }
    });
}

void clSeqDebugOrbistenSingle::drawEffects_(unsigned mask)
{
    stPimpl& p = *m_pimpl;
    p.effector->draw(mask);
    // With the switch off drawGhost() is not called and m_draw keeps its last value, so the switch
    // is tested here as well.
    if (clWorkSpace::getInstance()->isUseGhost() && p.ghost->isShown()) {
        p.ghostEffector->draw(mask);
    }
    DrawAlpha();
}

// The chase view every frame, the course with its obstacles, the ghost over it when the
// ghost switch is on, the bike, the effects and the HUD.
void clSeqDebugOrbistenSingle::draw()
{
    stPimpl& p = *m_pimpl;
    nsSceneDraw::BeginScene();
    p.camera->setupView();
    const float fork = p.model->getForkOffset();
    p.player->setViewMatrix(p.view, true, fork, fork);
    p.camera->setFrustum();
    DrawCourseOpaque(p);
    SetupGroup(LIGHT_GROUP_1);
    ScreenBlurAndDash(p.lightCuts);
    // The ghost is laid over the course before the player's bike is drawn, so the overlay does not
    // cover the bike.
    if (clWorkSpace::getInstance()->isUseGhost()) {
        drawGhost();
    }
    DrawLitPlayer(p, *p.effector);
    FinishPicture(p, [this](uint32_t mask) { drawEffects_(mask); });
    nsSceneDraw::PopScene();
}
