// The frame of the time attack: the start, the controls, the player's step with its
// recording, laps, rest time, goal and time-up, the view switch and the per-frame scene
// update.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/io/clInputDevice.h"
#include "race/EnemyGeometry.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/race/RaceTimeAttackPimpl.h"
#include "seq/race/clSeqRaceSingleThread.h"

namespace {

using namespace nsRaceSteps;

constexpr int START_FRAMES = 150;
// Counted from 0, so the go voice falls in the 125th frame, with 25 more frames of the start to
// run after it.
constexpr int GO_FRAME = 124;
constexpr int COUNT_DOWN_VOICE = 143;
constexpr int GO_VOICE = 144;
constexpr float STEER_WEIGHT = 0.99f;
constexpr float WARNING_SECONDS = 20.0f;
// The count is raised before the test against 59, so the voice sounds on every 60th frame spent at
// or below the limit.
constexpr int WARNING_FRAMES = 59;
constexpr int WARNING_VOICE = 123;
constexpr int GOAL_VOICE = 140;
constexpr float SLOW_KMH = 40.0f;
constexpr int TIME_UP_ACTION = 14;
constexpr float OBSTACLE_SHARE = 0.2f;
constexpr float HIT_MARK_SCALE = 4.0f;

float Handle()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getHandle() : 0.0f;
}

void PlayOneshot(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }

}  // namespace

// The count-down start: 150 frames at full throttle, the demo camera easing from its
// start place onto the bike camera; the rider steers once the ease is all but done.
void clSeqRaceTimeAttackThread::runStart()
{
    stPimpl& p = *m_pimpl;
    p.hud->startCountDown();
    PlayOneshot(COUNT_DOWN_VOICE);
    p.player->changeTimeAttackData(true);
    // Slot 0 is left out because the best ghost switches its car data itself in the pre-roll, on
    // at its frame 1 and off at 151. That is 150 steps, as many as the player takes in the loop
    // below.
    for (int i = 1; i < p.ghostCount(); ++i) {
        p.ghost(i).bike->changeTimeAttackData(true);
    }
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->play(p.voice);
    }
    for (int n = 0; n < START_FRAMES; ++n) {
        const float w = clSeqRaceSingleThread::getBonusRate(static_cast<float>(n));
        updatePlayer(w >= STEER_WEIGHT ? Handle() : 0.0f, 1.0f, 0.0f, false, false, false);
        // While the lap is still 0, this steps the lap ghosts along with the player but holds the
        // best ghost where the pre-roll left it.
        updateGhost(false);
        EaseDemoCamera(p, w);
        if (n == GO_FRAME) {
            PlayOneshot(GO_VOICE);
        }
        yield();
    }
    p.player->changeTimeAttackData(false);
    for (int i = 1; i < p.ghostCount(); ++i) {
        p.ghost(i).bike->changeTimeAttackData(false);
    }
    // The course number is used directly as the number of the music stream.
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(p.course), static_cast<nsAudio::emSndCtlType>(0));
    nsAudio::SNDStreamSetLoop(true);
    p.hud->setStart();
    // `view` is an index into `cameraData`; a work space mode other than 1 falls back to 0.
    p.view = clWorkSpace::getInstance()->getViewMode() == 1 ? 1 : 0;
    p.reapplyView = true;
}

void clSeqRaceTimeAttackThread::controls_()
{
    const nsRaceSteps::stControls c = nsRaceSteps::ReadControls();
    updatePlayer(c.steer, c.accel, c.brake, c.toggle, c.b, c.c);
}

void clSeqRaceTimeAttackThread::race()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.announce->setActive(true);
    int warning = 0;
    for (;;) {
        cameraAjust();
        controls_();
        p.announce->update(p.runner);
        const int previousLap = work.getLap();
        // clLap is stepped in yield(), after this read, so a line crossed by this frame's step is
        // noticed on the next turn. Without an entry the work space keeps its lap and no change is
        // seen.
        if (const clLap::_stlap* lap = clLap::getStLap(p.runner)) {
            work.setLap(lap->lap);
        }
        if (work.getLap() != previousLap) {
            lapChange_(previousLap);
        }
        // The count is not cleared when added rest time lifts the clock above the limit; it goes
        // on from there at the next low spell.
        if (work.getRestTime() <= WARNING_SECONDS && ++warning > WARNING_FRAMES) {
            PlayOneshot(WARNING_VOICE);
            warning = 0;
        }
        // Runs after the lap is stored, so the slots follow a new lap in the same frame. Slot i is
        // held during lap i and released with lap i + 1: slot 1 waits through lap 1 and runs in
        // lap 2.
        updateGhost(false);
        updateObstacle();
        // With three laps the goal is the change to lap 4, whose lapChange_() has already stored
        // the time of lap 3. The goal is tested before the time-up, so it wins when both fall in
        // one frame.
        if (work.getLap() > work.getMaxLap()) {
            goal_();
            return;
        }
        if (work.isTimeUp()) {
            return;
        }
        yield();
    }
}

// A new lap: its voice; from the second crossing on the time of the lap left, the lap
// ghosts' voices, and rest time for a lap within the count.
void clSeqRaceTimeAttackThread::lapChange_(int previousLap)
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.announce->playLapVoice(false);
    // The change from 0 to 1 only opens the first lap; there is no finished lap to time.
    if (previousLap <= 0) {
        return;
    }
    // With a lap start of 40.0 and a total of 78.5, the lap left gets 38.5 and the next one is
    // measured from 78.5.
    work.setLapTime(previousLap, work.getTotalTime() - p.lapStartTime);
    p.lapStartTime = work.getTotalTime();
    const int lap = work.getLap();
    const bool within = lap <= work.getMaxLap();
    // Lap n is accompanied by slot n - 1. Entering lap 3 of 3 turns slot 2 on and slot 1 off;
    // entering lap 4 only turns slot 2 off. At lap 2 nothing is turned off, since slot 0 is the
    // best ghost and updateGhost() handles its voice.
    if (!p.ghosts.empty() && lap >= 2) {
        if (within) {
            setGhostVoice_(lap - 1, true);
        }
        if (lap != 2) {
            setGhostVoice_(lap - 2, false);
        }
    }
    if (within) {
        work.setRestTime(work.getRestTime() + work.getAddRestTime());
    }
}

// The goal: the time cut to whole milliseconds, the bike shown, the demo camera moving
// on with the bike.
void clSeqRaceTimeAttackThread::goal_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    // The cast drops the fraction: 83.4567 s becomes 83456 ms and then 83.456 s. The goal time is
    // read back from the total afterwards, so the two agree.
    const auto millis = static_cast<std::uint32_t>(static_cast<std::int64_t>(work.getTotalTime() * 1000.0f));
    work.setTotalTime(static_cast<float>(millis) / 1000.0f);
    p.announce->setActive(false);
    PlayOneshot(GOAL_VOICE);
    work.setGoal(true);
    work.setGoalTime(work.getTotalTime());
    FollowFinish(p);
    p.model->setViewMode(true);
}

void clSeqRaceTimeAttackThread::updatePlayer(float steer, float accel, float brake, bool a, bool b, bool c)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clBikeModel& model = *p.model;
    clWorkSpace& work = *clWorkSpace::getInstance();
    bike.update(steer, accel, brake, true, a, b, c, 0.0f, 0, false, false);
    // The ghosts replay these keys through the same bike update, so the recorder must get exactly
    // the values the bike was stepped with.
    if (clGhostManager* ghosts = clGhostManager::getInstance()) {
        ghosts->record(steer, accel, brake, a, b, c);
    }
    const bool wipe = PoseModel(model, bike, steer);
    const float kmh = bike.getSpeed();
    const bool timeUp = work.isTimeUp();
    if (timeUp && !wipe && kmh < SLOW_KMH) {
        model.setRiderAction(TIME_UP_ACTION);
    }
    const bool crash = bike.checkCrash();
    p.announce->setCrash(crash);
    // A crash rules out a plain hit, and a contact at or above the angle limit does not count as
    // one either.
    const bool hit = !crash && bike.checkHit() && bike.getCrashAngle() < CRASH_ANGLE_LIMIT;
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    model.setHit(hit, bike.checkHitLeft(), bike.checkHitMotion());
    const bool airborne = bike.checkJump();
    // The first flag is set in the air or when the turn count has risen since the last frame, the
    // second only on the frame of landing. Both compare with the stored values, which may
    // therefore be overwritten only after this call.
    model.setBurningTurn(airborne || bike.getBurningturnCount() > p.burningCount, !airborne && p.airborne, airborne,
                         bike.getBurningturnDash() != 0);
    p.airborne = airborne;
    p.burningCount = bike.getBurningturnCount();
    model.setWipe(crash, nsEnemyGeometry::ToVector3d(bike.getCrashVector()),
                  nsEnemyGeometry::ToVector3d(bike.getForce()));
    model.m_straight = !bike.checkCurve();
    if (p.shadow) {
        FollowModel(*p.shadow, model);
    }
    model.setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), bike.getThrottle());
    // Elements 12 to 14 of the posture matrix are the position. clLap gets it here, before yield()
    // steps the laps.
    const clMatrix& at = bike.getPostureMatrix();
    clLap::setPos(p.runner, at.m[12], at.m[13], at.m[14]);
    p.environment->setPlayerPoint(p.runner, at.m[12], at.m[14], kmh);
    clConsole::Print(8, 1, 10, "PLAYER POS{X:%.5f Y:%.5f Z:%.5f} POINT[%d]", static_cast<double>(at.m[12]),
                     static_cast<double>(at.m[13]), static_cast<double>(at.m[14]), clLap::getPoint(p.runner));
    PlayerLight(model.m_matrix);
    CourseLights(at);
    HitObstaclesWithPlayer(p, OBSTACLE_SHARE);
    clCarEffector& effects = *p.effector;
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const clVector3f push = {force.x, force.y, force.z};
    HitMark(effects, bike, posture, push, HIT_MARK_SCALE);
    effects.m_first_view = p.cameraData[p.view].viewMode == 0;
    effects.setup(clCarEffector::stUpdateParam(bike, model));
    effects.setInput(timeUp ? 0.0f : accel, timeUp ? 0.0f : brake);
    unsigned long plusX = 0, minusX = 0;
    bike.getGroundAttribute(&plusX, &minusX);
    p.environment->setGroundAttribute(plusX | minusX, kmh, bike.getDrawRPM2(), airborne);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setData(&bike, p.voice);
    }
    BikeSparks(effects, bike, model, posture, push);
    // After the time-up or the goal the bike is still stepped, but the dash and the speed given to
    // the camera are forced to zero.
    const bool still = timeUp || work.isGoal();
    const bool dashStart = !still && bike.getBurningturnStart();
    FeedScreenEffect(bike, still);
    FeedTrails(bike);
    p.camera->setBurningDash(dashStart, still ? 0 : bike.getBurningturnCount(), still ? 0 : bike.getBurningtrunLevel());
    p.camera->setSpeed(still ? 0.0f : kmh);
    if (dashStart) {
        // Dash levels count from 1 and the work space's counters from 0, so a level 2 dash is
        // added to counter 1.
        const int level = bike.getBurningtrunLevel() - 1;
        work.setUseBuningDash(level, work.getUseBuningDash(level) + 1);
    }
    effects.update();
    RaceLamps(bike, brake != 0.0f, work.isGoal());
}

// The player's contacts with the obstacles were already tested in updatePlayer(), so the obstacles
// step after taking that frame's hits.
void clSeqRaceTimeAttackThread::updateObstacle() { UpdateObstacles(*m_pimpl); }

void clSeqRaceTimeAttackThread::yield()
{
    stPimpl& p = *m_pimpl;
    // The laps step first, from the positions the player and the ghosts set this frame. The race
    // clock steps last, after the HUD, and only then does the fiber give up its turn, so draw()
    // finds a finished frame.
    clLap::update(LAP_WINDOW, LAP_START);
    p.camera->update();
    p.map->update(clMap::MAP_ALL);
    nsRaceSteps::UpdateSounds(p);
    nsRaceSteps::UpdateObstacleModels(p);
    UpdateScreenEffect();
    const stConsoleUpdateParam param = getHudInput();
    p.fader->update();
    p.hud->update(param);
    clWorkSpace::getInstance()->updateRace();
    clFiber::yield();
}

stConsoleUpdateParam clSeqRaceTimeAttackThread::getHudInput() const
{
    const stPimpl& p = *m_pimpl;
    stConsoleUpdateParam param;
    param.setupPlayer(p.player.get());
    // Ghost k is entered as other player k + 1, the same offset its lap entry was made with.
    // Hidden ghosts are passed too.
    for (int k = 0; k < p.ghostCount(); ++k) {
        param.setupOtherPlayer(k + 1, p.ghost(k).bike.get());
    }
    return param;
}

clRaceConsole& clSeqRaceTimeAttackThread::getHud() const { return *m_pimpl->hud; }

bool clSeqRaceTimeAttackThread::cameraAjust()
{
    // race() calls this ahead of the controls because updatePlayer() looks up the camera data by
    // `view`. The result is the same on each call and race() ignores it.
    nsRaceSteps::StepView(*m_pimpl, nullptr);
    return false;
}
