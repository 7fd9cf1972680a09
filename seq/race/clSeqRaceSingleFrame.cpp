// The frame of the single race: the controls, the vehicles' steps, laps, rank, rest time,
// the guest's join-in, goal and time-up, the view switch and the per-frame scene update.
#include <algorithm>
#include <cmath>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "common/draw/clConsole.h"
#include "common/io/clLampSwitch.h"
#include "common/lua/clConfig.h"
#include "race/clLap.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/race/RaceSinglePimpl.h"

namespace {

constexpr int GUEST_FADE_FRAMES = 120;
constexpr float GUEST_EXTRA_KMH = 40.0f;
constexpr int GUEST_MESSAGE_FRAMES = 300;
constexpr float WARNING_SECONDS = 20.0f;
constexpr int WARNING_FRAMES = 59;
constexpr int WARNING_VOICE = 123;
constexpr int GOAL_VOICE = 140;
// A recorded play's window: the fades at its ends and the engines' rise after its start.
constexpr float WINDOW_FADE_SECONDS = 0.5f;
constexpr int WINDOW_FADE_FRAMES = 30;
constexpr int RECORDED_SLOT = 1;
// After a time-up a recorded play's rider's seat or far view gives way to the far view.
constexpr int TIME_UP_VIEW = 2;
// A play being recorded: the key that opens the demo's window, and the one that leaves.
constexpr int RECORD_BIT = 0x400;
constexpr int LEAVE_BIT = 0x100;
// A play being recorded steps through three views and turns to the far chase view at
// time-up only.
constexpr nsRaceSteps::stViewCycle RECORDING_VIEWS = {3, 2, false};
// The recorded brake above which the cabinet's brake lamp lights.
constexpr float RECORDED_BRAKE_LAMP = 0.1f;

}  // namespace

// A recorded play replaces the inputs by its key of the frame and counts the frame. A
// play being recorded first reads its record key, counts the step as a demo frame and
// keeps the inputs as a ghost key.
void clSeqRaceSingleThread::updatePlayer(float steer, float accel, float brake, bool toggle, bool b, bool c)
{
    stPimpl& p = *m_pimpl;
    clPlayDemoManager* demo = clPlayDemoManager::getInstance();
    if (p.taking != nullptr && demo != nullptr) {
        if (p.taking->keyLive && nsRaceSteps::Trigger(RECORD_BIT) && demo->recordStart()) {
            p.taking->opened = true;
        }
        demo->incFrame();
    }
    if (stRecordedPlay* play = p.recording.get()) {
        stKeyData key;
        const clGhostManager* ghosts = clGhostManager::getInstance();
        const int index = ghosts != nullptr ? ghosts->getKeyData(play->key, play->frame, RECORDED_SLOT, &key) : -1;
        if (index < 0) {
            key = stKeyData{};
        }
        play->key = std::max(index, 0);
        play->frame += 1;
        clConsole::Print(8, 1, 10, "frame[%d]", play->frame);
        steer = key.steer;
        accel = key.accel;
        brake = key.brake;
        toggle = key.flag1 != 0;
        b = key.flag2 != 0;
        c = key.flag3 != 0;
    }
    clConsole::Print(8, 1, 18, "HANDLE[%.5f]", static_cast<double>(steer));
    p.player->update(steer, accel, brake, true, toggle, b, c, 0.0f, 0, false, false);
    p.effector->setInput(accel, clWorkSpace::getInstance()->isTimeUp() ? 0.0f : brake);
    if (clGhostManager* ghosts = clGhostManager::getInstance(); ghosts != nullptr && p.taking != nullptr) {
        ghosts->record(steer, accel, brake, toggle, b, c);
    }
    // A recorded play lights the brake lamp only for a firm pull, as the bike's own
    // brake lamp does; a rider's lever lights it at any pull.
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->setBrake(p.recording != nullptr ? brake > RECORDED_BRAKE_LAMP : brake != 0.0f);
    }
}

void clSeqRaceSingleThread::updateEnemy()
{
    stPimpl& p = *m_pimpl;
    for (stPimpl::stEnemy& r : p.rivals) {
        r.enemy->update(r.runner, p.runner);
    }
}

// The traffic: the generator follows the player and fills free slots (only with `run`),
// the cars drive on, cars out of play are taken off, and every car learns where the
// player is; the generator's vehicle list is emptied for the next frame.
void clSeqRaceSingleThread::updateOtherCar(bool run)
{
    stPimpl& p = *m_pimpl;
    const clMatrix player = p.player->getPostureMatrix();
    const stVector3& force = p.player->getForce();
    if (run) {
        p.generator->update(p.runner, -1, false);
    }
    for (stPimpl::stOtherCar& t : p.traffic) {
        clOtherCar& car = *t.car;
        if (!t.placed()) {
            if (run) {
                if (!p.generator->createOtherCar(&car)) {
                    continue;
                }
                car.update(true);
                p.generator->addMatrixList(car.getPostureMatrix(), 1.0f);
                p.generator->update(p.runner, -1, false);
                t.displayed = true;
                t.sector = clEffectService::currentSector();
            }
        } else if (run) {
            car.update(true);
        }
        if (!car.isInPlay()) {
            car.erase();
        }
        car.setPlayerPosture(&player, {force.x, force.y, force.z}, p.player->getSpeed());
    }
    p.generator->clearMatrixList();
}

void clSeqRaceSingleThread::updateObstacle() { nsRaceSteps::UpdateObstacles(*m_pimpl); }

void clSeqRaceSingleThread::stepTraffic()
{
    updateEnemy();
    updateOtherCar(true);
    checkHitAll();
    hitRevisePlayer();
    hitReviseEnemy();
    hitReviseOtherCar();
    updateObstacle();
}

// The controls of a race frame and the player's step on them.
void clSeqRaceSingleThread::controls_()
{
    const nsRaceSteps::stControls c =
        m_pimpl->recording != nullptr ? nsRaceSteps::stControls{} : nsRaceSteps::ReadControls();
    updatePlayer(c.steer, c.accel, c.brake, c.toggle, c.b, c.c);
}

void clSeqRaceSingleThread::race()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    clCPUSetUp* setUp = p.setUp();
    bool guestDone = setUp == nullptr || !setUp->isGuest() || !p.hasGuest || p.demo();
    p.announce->setActive(p.taking == nullptr);
    float guestFade = 0.0f;
    int warning = 0;
    for (;;) {
        while (cameraAjust()) {
        }
        if (recordedWindowOver_() || takingLeaves_()) {
            return;
        }
        controls_();
        stepTraffic();
        const nsSystem::nsMath::clMatrix44f bike = p.playerMatrix();
        p.demoCamera->update(&bike);
        p.announce->update(p.runner);
        const int previousLap = work.getLap();
        if (const clLap::_stlap* lap = clLap::getStLap(p.runner)) {
            work.setLap(lap->lap);
            work.setRank(lap->rank);
            if (!guestDone && !p.cutIn->isShowing()) {
                guestJoin_(lap->lap, guestDone, guestFade);
            }
        }
        if (work.getLap() != previousLap) {
            lapChange_(previousLap);
        }
        restWarning_(warning);
        if (clConfig::isGameSingleFinish() && work.getLap() > work.getMaxLap()) {
            goal_();
            return;
        }
        if (work.isTimeUp()) {
            return;
        }
        yield();
    }
}

// The guest rival's join-in from lap 2 on: its engine fades in over 120 frames while it
// keeps up with the player, then it races.
void clSeqRaceSingleThread::guestJoin_(int lap, bool& done, float& fadeFrames)
{
    stPimpl& p = *m_pimpl;
    if (lap <= 1 || p.singleLoop || p.guest() < 0) {
        return;
    }
    stPimpl::stEnemy& g = p.rivals[static_cast<std::size_t>(p.guest())];
    clBikeSoundManager* sounds = clBikeSoundManager::getInstance();
    if (fadeFrames == 0.0f) {
        if (sounds != nullptr) {
            sounds->setEngineVolume(g.voice, 0.0f);
            sounds->play(g.voice);
        }
    } else {
        if (sounds != nullptr) {
            sounds->setEngineVolume(g.voice, fadeFrames / GUEST_FADE_FRAMES);
        }
        g.enemy->setSpeed(p.player->getSpeed() + GUEST_EXTRA_KMH);
    }
    fadeFrames += 1.0f;
    if (fadeFrames >= GUEST_FADE_FRAMES) {
        if (clCPUSetUp* setUp = p.setUp()) {
            setUp->setEnemyMovable(p.guest());
            p.cutIn->setIntrudeMessage(setUp->getGuestBikeType(), GUEST_MESSAGE_FRAMES);
        }
        done = true;
        p.hud->setGuestIncursion();
        clLap::setState(g.runner, clLap::LAP_STATE_RACE);
    }
}

// A new lap: its voice, and from the second crossing on the time of the lap left; the
// last three lap slots shift from lap 5 on; a lap within the count adds rest time.
void clSeqRaceSingleThread::lapChange_(int previousLap)
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    if (p.heard() && p.taking == nullptr) {
        p.announce->playLapVoice(true);
    }
    if (previousLap <= 0) {
        return;
    }
    nsRaceSteps::BookLapTime(p, previousLap);
    if (clConfig::isGameSingleFinish() && work.getLap() <= work.getMaxLap()) {
        work.setRestTime(work.getRestTime() + work.getAddRestTime());
    }
}

// A beep every 60 frames while 20 s or less are left.
void clSeqRaceSingleThread::restWarning_(int& frames)
{
    if (clWorkSpace::getInstance()->getRestTime() > WARNING_SECONDS) {
        return;
    }
    frames += 1;
    if (frames > WARNING_FRAMES) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(WARNING_VOICE));
        frames = 0;
    }
}

// The goal: the time taken, the bike shown, the demo camera moving on with the bike.
void clSeqRaceSingleThread::goal_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.announce->setActive(false);
    if (!p.demo()) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(GOAL_VOICE));
    }
    work.setGoal(true);
    work.setGoalTime(work.getTotalTime());
    p.model->setViewMode(true);
    nsRaceSteps::FollowFinish(p);
}

// The HUD's input of a frame: the player, then rival i as other rider i + 1.
stConsoleUpdateParam clSeqRaceSingleThread::hudInput_() const
{
    const stPimpl& p = *m_pimpl;
    stConsoleUpdateParam param;
    param.setupPlayer(p.player.get());
    for (int i = 0; i < p.rivalCount(); ++i) {
        param.setupOtherPlayer(i + 1, p.rivals[static_cast<std::size_t>(i)].enemy.get());
    }
    return param;
}

// A play being recorded is left with its key while no window is open: the race ends at
// once, without a result.
bool clSeqRaceSingleThread::takingLeaves_()
{
    stPlayTaking* taking = m_pimpl->taking.get();
    const clPlayDemoManager* demo = clPlayDemoManager::getInstance();
    if (taking == nullptr || !nsRaceSteps::Trigger(LEAVE_BIT) || (demo != nullptr && demo->isRecording())) {
        return false;
    }
    taking->aborted = true;
    return true;
}

// A recorded play's window is over 30 frames after its end frame, the picture fading out
// over them.
bool clSeqRaceSingleThread::recordedWindowOver_()
{
    stPimpl& p = *m_pimpl;
    stRecordedPlay* play = p.recording.get();
    if (play == nullptr || play->frame <= play->endFrame) {
        return false;
    }
    if (play->deadline == 0) {
        p.fader->setFade(1.0f, 0.0f, WINDOW_FADE_SECONDS, true);
        play->deadline = play->endFrame + WINDOW_FADE_FRAMES;
    }
    play->windowOver = play->frame > play->deadline;
    return play->windowOver;
}

// A recorded play's frame before its window: only the race's clock and the player's chase
// view go on, and the next frame is computed at once, unseen. The window's first frame
// fades the picture and the music in, the engines over its first 30 frames.
bool clSeqRaceSingleThread::fastForward_()
{
    stPimpl& p = *m_pimpl;
    stRecordedPlay* play = p.recording.get();
    if (play == nullptr) {
        return false;
    }
    if (play->frame < play->startFrame) {
        if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
            audio->update();
        }
        clWorkSpace::getInstance()->updateRace();
        p.player->setViewMatrix(p.view, false, p.model->getForkOffset(), p.model->getForkOffset());
        return true;
    }
    if (!play->shown) {
        play->shown = true;
        p.fader->setFade(0.0f, 1.0f, WINDOW_FADE_SECONDS, true);
        nsAudio::SNDStreamSetVolPer(1.0f);
        if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
            sounds->setEngineVolume(1.0f);
        }
    } else if (play->frame < play->startFrame + WINDOW_FADE_FRAMES) {
        nsAudio::SNDRaceSetVolPer(
            std::min(static_cast<float>(play->frame - play->startFrame) / WINDOW_FADE_FRAMES, 1.0f));
    }
    return false;
}

void clSeqRaceSingleThread::yield()
{
    stPimpl& p = *m_pimpl;
    clLap::update(nsRaceSteps::LAP_WINDOW, nsRaceSteps::LAP_START);
    const stConsoleUpdateParam param = hudInput_();
    p.fader->update();
    p.hud->update(param);
    if (fastForward_()) {
        return;
    }
    p.camera->update();
    if (p.heldProjection > 0.0f) {
        p.camera->setProjection(p.heldProjection);
    }
    p.map->update(clMap::MAP_ALL);
    nsRaceSteps::UpdateSounds(p);
    nsRaceSteps::UpdateObstacleModels(p);
    nsRaceSteps::UpdateScreenEffect();
    if (!p.rivals.empty()) {
        clConsole::Print(5, 58, 6, "Boss Length:%f",
                         static_cast<double>(clLap::getLineLength(p.runner, p.rivals[0].runner)));
    }
    clWorkSpace::getInstance()->updateRace();
    clFiber::yield();
}

// The controls' view switch, or the view a recorded play asks for at its frame; after a
// time-up any view of the play's but the chase view becomes the far view.
bool clSeqRaceSingleThread::cameraAjust()
{
    stPimpl& p = *m_pimpl;
    if (p.recording == nullptr) {
        nsRaceSteps::StepView(p, p.cutIn.get(), p.taking != nullptr ? RECORDING_VIEWS : nsRaceSteps::stViewCycle{});
    } else if (const clPlayDemoManager* demo = clPlayDemoManager::getInstance()) {
        const int asked = demo->getCameraID(p.recording->frame);
        const bool timeUp = clWorkSpace::getInstance()->isTimeUp();
        nsRaceSteps::FollowView(p, p.cutIn.get(), timeUp && asked != 0 ? TIME_UP_VIEW : asked);
    }
    return false;
}
