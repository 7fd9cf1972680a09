// The battle race's flow: the synchronised start and countdown, the race loop, the
// result and the frame's tail.
#include <cmath>

#include "audio/SndInterface.h"
#include "common/draw/clGraphicFrame.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clLampSwitch.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clClock.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "network/clBattleWaits.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/race/RaceBattlePimpl.h"

namespace {

constexpr int COUNT_FROM = 150;
constexpr int COUNT_HALF = 75;
constexpr float COUNT_EASE = 0.00008888889f;
constexpr int COUNT_VOICE = 143;
constexpr int COUNT_LAST_VOICE = 144;
constexpr int COUNT_LAST_AT = 25;
constexpr int FADE_IN_WAIT = 6;
constexpr float FADE_IN_SECONDS = 1.0f / 3.0f;
constexpr float START_ENGINE_VOLUME = 0.3f;
constexpr int GOAL_VOICE = 140;
constexpr int TIME_UP_VOICE = 216;
constexpr int TIME_UP_VOICE_FRAME = 40;
constexpr int MUSIC_STREAM = 8;
constexpr float WARNING_SECONDS = 20.0f;
constexpr int WARNING_FRAMES = 59;
constexpr int WARNING_VOICE = 123;
constexpr int HOLD_TIME_UP = 340;
constexpr int HOLD_GOAL = 60;
constexpr int MIN_TIME_UP_FRAMES = 199;
constexpr int RESULT_WAIT = 119;
constexpr float SLOW_KMH = 40.0f;
constexpr int FADE_OUT_FRAMES = 180;
constexpr int BLACK_FRAMES = 20;
constexpr int WIN_COUNT_MAX = 127;

void PlayOneshot(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }

void PlayStream(int tune, bool loop)
{
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(tune), static_cast<nsAudio::emSndCtlType>(0));
    nsAudio::SNDStreamSetLoop(loop);
}

}  // namespace

using namespace nsRaceSteps;

void clSeqBattle::run(void*)
{
    runStart();
    UnderViewLamps([this] { race(); });
    result();
    BlackOut(BLACK_FRAMES, [this] { yield(); });
}

void clSeqBattle::runStart()
{
    stPimpl& p = *m_pimpl;
    for (stPimpl::stSeat& s : p.seats) {
        if (s.present) {
            s.bike->changeTimeAttackData(true);
        }
    }
    waitGroup_();
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setFrameSkip(true);
    }
    p.startTime = MonotonicClock().now();
    startCount_();
    for (stPimpl::stSeat& s : p.seats) {
        s.bikeReport = {};
        s.carReport = {};
    }
    for (int i = 0; i < FADE_IN_WAIT; ++i) {
        yield();
    }
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, FADE_IN_SECONDS, true);
    }
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setEngineVolume(START_ENGINE_VOLUME);
        for (const stPimpl::stSeat& s : p.seats) {
            if (s.present) {
                sounds->play(s.voice);
            }
        }
        for (const stPimpl::stRival& r : p.rivals) {
            sounds->play(r.voice);
        }
        sounds->otherEnginePlay();
    }
    p.hud->startCountDown();
    PlayOneshot(COUNT_VOICE);
    countDown_();
    nsAudio::SNDStreamSetLoop(true);
    yield();
    PlayStream(p.course, true);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setEngineVolume(1.0f);
    }
    p.hud->setStart();
    for (stPimpl::stSeat& s : p.seats) {
        if (s.present) {
            s.bike->changeTimeAttackData(false);
        }
    }
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.setStart(true);
    p.reapplyView = true;
    p.view = work.getViewMode();
}

// Scene 16 until every other player of this race shows 16 or 18, or the others' race is
// over already (this cabinet's main loop stood still through it). It has no bound of its
// own, as the line-up's waits have none: a player the link loses, or one that leaves, is
// a member lost once the seats are fixed, on which the master calls the battle off (the
// game flow ends the race then), and a slow one is waited for, so that no cabinet races
// the battle without the others. Then the racing bit and scene 18. The players are those
// the race was built with, not the group as it stands: a player still leaving the battle
// before and entering this one again is out of the group for a few frames, and starting
// without it would cost it the common countdown.
void clSeqBattle::waitGroup_()
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = p.battle();
    if (battle == nullptr) {
        return;
    }
    if (battle->isMaster()) {
        battle->getData().raceClock = p.clock.getClock();
    }
    battle->setScene(SCENE_WAIT);
    while (clBattleWaits(*battle).raceStart(p.raceSeats()) != clBattleWaits::GO_ON) {
        yield();
    }
    battle->getData().flags |= stPimpl::RACING_BIT;
    battle->setScene(SCENE_RACE);
}

// The link's frame count starts over, and the records older than the start are dropped.
// When another member has started already (it shows the race and its records carry
// the racing bit), this cabinet came late: it counts on from that member's count, the master's where the
// master has started, and joins that member's clock, which its own records carry from
// now on rather than the start clock.
void clSeqBattle::startCount_()
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = p.battle();
    if (battle == nullptr) {
        return;
    }
    battle->clearFrame();
    battle->readNewest();
    int started = -1;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (seat == p.own || !p.seat(seat).present || p.isOutsider(seat)) {
            continue;
        }
        const bool racing = p.hasStarted(seat) && p.currentData(seat).frame <= RACE_FRAMES_MAX;
        if (racing && (started < 0 || seat == battle->getMasterID())) {
            started = seat;
        }
    }
    if (started >= 0) {
        const _battledata& record = p.currentData(started);
        battle->clearFrame(record.frame);
        p.joinSeat = started;
        p.ownData().raceClock = record.raceClock;
    }
}

// From 150 down, the demo camera easing onto the own bike, until the master's clock
// turns positive.
void clSeqBattle::countDown_()
{
    stPimpl& p = *m_pimpl;
    for (int count = COUNT_FROM;; --count) {
        updateNetwork();
        updateTimer();
        updateBikes();
        updateRank();
        const float rest =
            static_cast<float>(count > COUNT_HALF ? count * count : (COUNT_FROM - count) * (COUNT_FROM - count));
        const float weight = std::clamp(count > COUNT_HALF ? 1.0f - rest * COUNT_EASE : rest * COUNT_EASE, 0.0f, 1.0f);
        EaseDemoCamera(p, weight);
        if (count - 1 == COUNT_LAST_AT) {
            PlayOneshot(COUNT_LAST_VOICE);
        }
        if (p.clock.getClock() > 0.0f) {
            return;
        }
        yield();
    }
}

void clSeqBattle::race()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.announce->setActive(true);
    for (;;) {
        updateNetwork();
        updateTimer();
        updateBikes();
        updateObstacle();
        clLap::update(LAP_WINDOW, LAP_START);
        p.announce->update(p.runner);
        const int previousLap = work.getLap();
        if (const clLap::_stlap* lap = clLap::getStLap(p.runner)) {
            work.setLap(lap->lap);
        }
        takeRank_();
        if (work.getLap() != previousLap) {
            lapChange_(previousLap);
        }
        if (work.getLap() > p.laps) {
            goal_();
            break;
        }
        if (p.clock.getRest(work.getStartRestTime()) < 0.0f) {
            PlayStream(MUSIC_STREAM, true);
            work.setTimeUp(true);
            work.setTotalTime(work.getStartRestTime() +
                              work.getAddRestTime() * static_cast<float>(p.clock.getMemberLap() - 1));
            raceOver_();
            break;
        }
        if (work.getRestTime() <= WARNING_SECONDS && ++p.warning > WARNING_FRAMES) {
            PlayOneshot(WARNING_VOICE);
            p.warning = 0;
        }
        if (p.clock.isFinishSeen()) {
            p.announce->setActive(false);
            PlayStream(MUSIC_STREAM, true);
            work.setGoal(true);
            p.model->setViewMode(true);
            raceOver_();
            break;
        }
        updateRank();
        yield();
    }
    if (!work.isTimeUp()) {
        followFinish_();
    }
    p.keptMaster = p.isMaster();
    p.roleKept = true;
    if (clBattle* battle = p.battle()) {
        battle->getMenuData().setPlayFlag(false);
        battle->setScene(SCENE_OVER);
    }
}

// On the master the race-over bit tells every cabinet that the race has ended, at a
// finish or at the time-up. The ranks go with it as they stand at the end, the own
// finish time counted: they are the ones every cabinet's result takes, and the race loop
// ranks no more.
void clSeqBattle::raceOver_()
{
    stPimpl& p = *m_pimpl;
    if (p.isMaster()) {
        updateRank();
        p.ownMaster().flags |= stPimpl::RACE_OVER_BIT;
    }
}

void clSeqBattle::goal_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.announce->setActive(false);
    PlayOneshot(GOAL_VOICE);
    work.setGoal(true);
    const float time = p.clock.getSinceStart();
    work.setGoalTime(p.own, time);
    p.model->setViewMode(true);
    p.ownData().goalTime = time;
    raceOver_();
}

// The demo camera takes over the finish, moving on with the bike.
void clSeqBattle::followFinish_()
{
    stPimpl& p = *m_pimpl;
    cameraAjust();
    p.player->setViewMatrix(p.view, false, p.model->getForkOffset(), p.model->getForkOffset());
    FollowFinish(p);
}

void clSeqBattle::lapChange_(int previousLap)
{
    stPimpl& p = *m_pimpl;
    p.announce->playLapVoice(true);
    if (previousLap <= 0) {
        return;
    }
    clWorkSpace::getInstance()->setLapTime(previousLap, p.clock.getLapBase() - p.lapStartTime);
    p.lapStartTime = p.clock.getLapBase();
}

// The own seat's rank from the master record, taken once it holds; the own menu record
// shows the work space's rank.
void clSeqBattle::takeRank_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    int rank = 0;
    if (p.rankFilter.take(p.currentMaster().rank[p.own], rank)) {
        work.setRank(rank);
    }
    if (clBattle* battle = p.battle()) {
        battle->getMenuData().setRank(work.getRank() & 3);
    }
}

void clSeqBattle::result()
{
    stPimpl& p = *m_pimpl;
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incBikeSelectCnt();
    }
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->stop();
    }
    clWorkSpace& work = *clWorkSpace::getInstance();
    const bool timeUp = work.isTimeUp();
    nsAudio::SNDRaceSetVolPer(0.0f);
    StartResult(p, timeUp);
    int hold = timeUp ? HOLD_TIME_UP : HOLD_GOAL;
    bool fadeWanted = !(work.getRank() == 0 && !timeUp);
    bool taken = false;
    for (int frame = 1;; ++frame) {
        if (timeUp && frame == TIME_UP_VOICE_FRAME) {
            PlayOneshot(TIME_UP_VOICE);
        }
        updateNetwork();
        if (!taken && mayTakeResults_(frame)) {
            takeResults_(timeUp);
            taken = true;
        } else if (taken) {
            takeLateFinishTimes_();
        }
        updateBikes();
        if (taken && frame > RESULT_WAIT) {
            p.demoCamera->setMoveMode(1, true);
        }
        const nsSystem::nsMath::clMatrix44f bike = nsSystem::nsMath::clMatrix44f::from(p.player->getPostureMatrix().m);
        p.demoCamera->update(&bike);
        if (timeUp) {
            if (p.model->getWipe() == 0 && p.player->getSpeed() < SLOW_KMH) {
                hold -= 1;
            }
            if (taken && hold <= 0 && frame > MIN_TIME_UP_FRAMES) {
                break;
            }
        } else {
            if (p.hud->isFinish()) {
                hold -= 1;
            }
            if (taken && hold <= 0) {
                break;
            }
        }
        if (fadeWanted && p.hud->isFinish()) {
            nsAudio::SNDStreamFadeOut(FADE_OUT_FRAMES);
            fadeWanted = false;
        }
        updateObstacle();
        yield();
    }
    nsAudio::SNDOneshotSetVolPer(static_cast<nsAudio::emOneshotType>(4), 1.0f);
    nsAudio::SNDOneshotSetVolPer(static_cast<nsAudio::emOneshotType>(5), 1.0f);
}

// The race's end and ranks are the master's: the results are taken once its race over
// came (however many frames this cabinet's own result ran meanwhile) and every other
// cabinet of the battle the link counts holds it too, so that an end a cabinet did not
// hear (the master's process stood still just after it) is taken by none, where that one
// called the battle off. While the master is heard the wait has no bound of its own; a
// master the link loses leaves the decision to the next, who calls the battle off unless
// a member heard the end. Without a battle state RESULT_WAIT frames.
bool clSeqBattle::mayTakeResults_(int frame)
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = p.battle();
    if (battle == nullptr) {
        return (p.ownMaster().flags & stPimpl::RACE_OVER_BIT) != 0 || frame > RESULT_WAIT;
    }
    return clBattleWaits(*battle).result() == clBattleWaits::GO_ON;
}

// A member's finish time comes in its record of the finish frame, which may arrive after
// its bike's copy here crossed the line and the master ended the race on it: a present
// seat without a time in the results takes it from its record while the result shows.
void clSeqBattle::takeLateFinishTimes_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (seat == p.own || !p.seat(seat).present || work.getGoalTime(seat) > 0.0f) {
            continue;
        }
        const float time = p.currentData(seat).goalTime;
        if (time > 0.0f) {
            work.setGoalTime(seat, time);
        }
    }
}

// The other seats' goal times (a rival's as the master timed it, in the record the ranks
// come from) and the master's ranks into the work space, then the own rank and the
// result display; a win counts, a loss leaves the battle.
void clSeqBattle::takeResults_(bool timeUp)
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    const _battlemaster& master = p.newestMaster();
    clBattle* battle = p.battle();
    const auto rankOf = [&](int seat) {
        return battle != nullptr ? clBattleWaits(*battle).rankOf(seat) : static_cast<int>(master.rank[seat]);
    };
    std::size_t rival = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const int rank = rankOf(seat);
        if (seat != p.own) {
            float time = -1.0f;
            if (p.seat(seat).present) {
                time = p.currentData(seat).goalTime;
            } else if (rival < p.rivals.size()) {
                const uint16_t frames = master.enemy[rival].finishFrames;
                time = frames > 0 ? RivalFinishSeconds(frames) : p.rivals[rival].finishSeconds();
                rival += 1;
            }
            work.setGoalTime(seat, time);
            if (rank >= 0 && rank < SEAT_NUM) {
                work.setRank(seat, rank);
            }
        }
    }
    if (rankOf(p.own) >= 0 && rankOf(p.own) < SEAT_NUM) {
        work.setRank(rankOf(p.own));
    }
    if (battle != nullptr) {
        battle->getMenuData().setRank(work.getRank() & 3);
    }
    if (timeUp) {
        p.hud->setTimeup();
    } else {
        p.hud->setGoal();
    }
    const bool won = battle != nullptr ? clBattleWaits(*battle).isWon(work.isGoal())
                                       : work.isGoal() && work.getRank() == 0;
    if (won) {
        const int wins = std::min(work.getBattleWin() + 1, WIN_COUNT_MAX);
        work.setBattleWin(wins);
        work.setBattleBikeType(p.bikeType);
        if (wins > work.getBattleMaxWin()) {
            work.setBattleMaxWin(wins);
        }
        if (battle != nullptr) {
            battle->getMenuData().setPlayFlag(true);
        }
        return;
    }
    work.setIncursionSwitch(false);
    work.setBattleWin(0);
    if (battle != nullptr) {
        battle->cancelEntry();
    }
}

void clSeqBattle::updateObstacle() { nsRaceSteps::UpdateObstacles(*m_pimpl); }

void clSeqBattle::yield()
{
    stPimpl& p = *m_pimpl;
    p.lastMasterCounter = p.currentMaster().counter;
    p.camera->update();
    p.map->update(clMap::MAP_ALL);
    FeedScreenEffect(*p.player, clWorkSpace::getInstance()->isTimeUp() || clWorkSpace::getInstance()->isGoal());
    UpdateScreenEffect();
    nsRaceSteps::UpdateSounds(p);
    nsRaceSteps::UpdateObstacleModels(p);
    stConsoleUpdateParam param;
    param.setupPlayer(p.player.get());
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (p.seat(seat).present) {
            param.setupOtherPlayer(seat, p.seat(seat).bike);
        }
    }
    p.fader->update();
    p.hud->update(param);
    clFiber::yield();
}

// The view button while racing; at the finish the chase view comes back.
void clSeqBattle::cameraAjust() { StepView(*m_pimpl, nullptr); }
