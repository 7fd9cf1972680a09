/*
 * Runs one lone-rider race against the clock as a fiber, from the factories to teardown. A factory
 * resets the work space and leaves its flag in ghost_dump before the constructor builds the
 * course, player, ghosts, obstacles and HUD into the shared stPimpl. The fiber then passes through
 * start, race, result and black-out, with the work space carrying the goal or time-up from one
 * stage to the next. The destructor reads that outcome once more to decide which music stays and
 * whether the recording is written, and then takes the scene down.
 */
#include "seq/race/clSeqRaceTimeAttackThread.h"

#include <algorithm>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileCacheManager.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clLampSwitch.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clAdjustmentService.h"
#include "common/util/clLine.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/race/RaceTimeAttackPimpl.h"
#include "seq/util/nsSeqUtil.h"

// The fiber's constructor takes no arguments, so the factory leaves its choice here just before
// createFiber. The constructor copies it into p.dump, and the rest of the race goes by that copy,
// not by this global.
bool ghost_dump = false;

namespace {

using namespace nsRaceSteps;

constexpr float DEMO_RESIST = 0.95f;
constexpr stVector3 CAM_POS_START = {0.0f, 25.0f, -300.0f};

constexpr int TIME_ATTACK_TUNE = 9;
constexpr int RESULT_TUNE = 5;
constexpr int TIME_UP_TUNE = 8;
constexpr int GOAL_VOICE = 215;
constexpr int TIME_UP_VOICE = 216;
constexpr int RESULT_VOICE_FRAME = 30;
constexpr int HOLD_GOAL = 30;
constexpr int HOLD_TIME_UP = 340;
// The time-up hold of 340 reaches 180 after 160 counted frames. The fade then has 180 counted
// frames left, so its length matches what remains of the hold.
constexpr int FADE_OUT_AT = 180;
constexpr int FADE_OUT_FRAMES = 180;
constexpr int MIN_TIME_UP_FRAMES = 199;
constexpr int JOIN_IN_GOAL = 30;
constexpr int JOIN_IN_TIME_UP = 120;
constexpr int FOLLOW_FRAME = 120;
constexpr int BLACK_FRAMES = 20;
constexpr float SLOW_KMH = 40.0f;
// Ranks 0..9 of the all-time ranking hear the time-attack tune before the result's.
constexpr int TOP_RANKS = 10;

void PlayTune(int tune, bool loop)
{
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(tune), static_cast<nsAudio::emSndCtlType>(0));
    nsAudio::SNDStreamSetLoop(loop);
}

// The rank a goal time would take in the course's time-attack ranking of `type`, -1
// when it would not enter or there are no rankings.
int RankOf(int course, float seconds, clRankingDataManager::emTypeID type)
{
    const clRankingDataManager* rankings = clRankingDataManager::getInstance();
    return rankings != nullptr ? rankings->getRankingTA(course, seconds, type) : -1;
}

clFiber* Start(clFiberManager& manager, bool dump)
{
    clAdjustmentService::ResetWhenAdjusting();
    ghost_dump = dump;
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->initRace();
    }
    clSeqRaceTimeAttackThread* race = nullptr;
    // The constructor runs inside this call, so the work space reset and ghost_dump must both be
    // in place by now. On failure nothing has been entered into the draw list.
    if (!manager.createFiber(&race, nullptr)) {
        return nullptr;
    }
    manager.appendDrawList(race);
    return race;
}

}  // namespace

clFiber* seqRaceTimeAttack(clFiberManager& manager) { return Start(manager, false); }

clFiber* seqRaceTimeAttackTest(clFiberManager& manager) { return Start(manager, true); }

clSeqRaceTimeAttackThread::clSeqRaceTimeAttackThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.dump = ghost_dump;
    nsAudio::SNDStreamStop();
    StartPlay(p);
    clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = p.course;
    p.demoCamera = std::make_unique<clDemoCamera>(DEMO_RESIST, 0, &CAM_POS_START, nullptr);
    StartGround(p);
    // The set-up is owned by this race only when none existed. An instance made elsewhere is used
    // as it is and does not end with the race.
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(p.course, clCPUSetUp::MODE_NORMAL, false);
    }
    p.lapCreated = clLap::create(p.course, work.getMaxLap(), false);
    StartShadows(p, SHADOW_SIZE, true);
    StartEffects(p);
    p.map = std::make_unique<clMap>(course, false);
    p.courseLights = std::make_unique<clCourseLightManager>();
    buildPlayer_();
    buildGhosts_();
    buildObstacles_();
    // The work space gets a raw pointer while p.player keeps the ownership, so buildPlayer_ has to
    // come before this.
    work.setPlayer(p.player.get());
    nsSeqUtil::SetupRaceLighting(p.course);
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_TIME_ATTACK, static_cast<emBikeID>(p.bikeType));
    p.fader = std::make_unique<clFader>(nullptr);
    p.fader->setFade(1.0f, 1.0f, 0.0f, true);
    p.ghostBuffer = std::make_unique<clFrameBufferObject>(FBO_GHOST);
    p.environment = std::make_unique<clEnvironment>();
    p.announce = std::make_unique<clAnnounce>(false);

    nsAudio::SNDRaceSetVolPer(1.0f);
    StartRaceLampsAndFiles();
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        // The course number doubles as the number of the course's own tune. The destructor frees
        // by the same numbers, so the two lists must be changed together.
        for (int tune : {p.course, TIME_ATTACK_TUNE, RESULT_TUNE}) {
            audio->addCache(static_cast<nsAudio::emBgmType>(tune));
        }
    }
    p.demoCamera->setProjection(p.camera->getProjection());
    // Comes last because it steps the best ghost up to the start line and needs the course, bikes
    // and obstacles built above.
    preRoll_();
}

// The player's model, bike on the course's time-attack start, lap runner, goal-run
// steering, first still step, view, engine voice and the recording's first key.
void clSeqRaceTimeAttackThread::buildPlayer_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = p.course;
    const clEffBikeType bike = p.bikeType;
    p.model = std::make_unique<clBikeModel>(bike.getModelType(), work.getBikeColor(), true, true, 0, false, false);
    p.player = std::make_unique<clPlayerBike>(course.getTimeAttackX(), course.getTimeAttackZ(), course.getTimeAttackR(),
                                              p.bikeType);
    p.effector = MakeEffector(p.model.get(), stCarEffectorParam::OWNER_PLAYER, p.bikeType, work.getBikeColor());
    EnterLoneRider(p, course.getTimeAttackX(), course.getTimeAttackZ());
    p.effector->m_first_view = p.cameraData[p.view].viewMode == 0;
    p.model->setPlayerFlg(true);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        p.voice = sounds->entry(p.bikeType, p.player->getPostureMatrix(), 0, true);
    }
    if (clGhostManager::getInstance() == nullptr) {
        p.ownGhosts = std::make_unique<clGhostManager>(clGhostManager::MODE_TIME_ATTACK, 0);
    }
    // The manager must exist before this call, which is why one is created just above when needed.
    // This key holds zero inputs and states whether the gearbox is automatic.
    clGhostManager::getInstance()->record(0.0f, 0.0f, 0.0f, work.getTransmission() == TRANSMISSION_AUTOMATIC, false,
                                          false);
}

// One obstacle per entry of the course's obstacle map, a model per obstacle type and the
// figure that draws the safety figures.
void clSeqRaceTimeAttackThread::buildObstacles_()
{
    BuildObstacles(*m_pimpl);
    updateObstacle();
}

void clSeqRaceTimeAttackThread::run(void*)
{
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, 0.0f, true);
    }
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setFrameSkip(true);
    }
    nsAudio::SNDRaceSetVolPer(1.0f);
    runStart();
    clWorkSpace::getInstance()->setStart(true);
    // The race runs inside the lamp wrapper and returns at goal or time-up. The result and the
    // black-out are run outside it.
    UnderViewLamps([this] { race(); });
    result();
    // Handing over this class's yield lets the fiber keep giving up its turn during the
    // black-out's 20 frames.
    BlackOut(BLACK_FRAMES, [this] { yield(); });
}

void clSeqRaceTimeAttackThread::result()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    // Taken once here, because the music, the HUD, the voice and the length of the result must all
    // follow the same outcome.
    const bool timeUp = work.isTimeUp();
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incBikeSelectCnt();
        book->incCourseSelectCnt();
    }
    nsAudio::SNDStreamStop();
    p.player->setListenerFlg(false);
    nsAudio::SNDListenerResetParam();
    bool fadeArmed = false;
    if (timeUp) {
        PlayTune(TIME_UP_TUNE, true);
        // Armed for a time-up alone, so the music of a goal result is never faded by resultFrame_.
        fadeArmed = true;
    } else {
        // A time that would not enter the all-time ranking at all (-1) ranks below the
        // tenth: it hears only the result tune.
        const int rank = RankOf(p.course, work.getGoalTime(), clRankingDataManager::TYPE_ALL_TIME);
        // Rank 9, the tenth place, still gets the time-attack tune; rank 10 and -1 go straight to
        // the result tune.
        if (rank >= 0 && rank < TOP_RANKS) {
            // Played without looping so that the stream can run on into the result tune queued
            // next; a looping tune would not come to its end.
            PlayTune(TIME_ATTACK_TUNE, false);
            nsAudio::SNDStreamAddSeamlessPlayList(static_cast<nsAudio::emBgmType>(RESULT_TUNE));
        } else {
            PlayTune(RESULT_TUNE, true);
        }
    }
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->stop();
    }
    nsAudio::SNDRaceSetVolPer(0.0f);
    if (timeUp) {
        p.hud->setTimeup();
    } else {
        p.hud->setGoal();
    }
    StartResult(p, timeUp);
    int hold = timeUp ? HOLD_TIME_UP : HOLD_GOAL;
    // Each frame is stepped before the fiber yields, and the frame that ends the result is not
    // followed by a yield. The voice comes once, after the yield of frame 30.
    for (int n = 1; !resultFrame_(n, timeUp, hold, fadeArmed); ++n) {
        yield();
        if (n == RESULT_VOICE_FRAME) {
            nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(timeUp ? TIME_UP_VOICE : GOAL_VOICE));
        }
    }
}

// Frame `n` of the result: the bike on the goal run (or braking at time-up), the ghosts
// and obstacles on, the demo camera following; true when the result is over.
bool clSeqRaceTimeAttackThread::resultFrame_(int n, bool timeUp, int& hold, bool& fadeArmed)
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.autoRun->update(1.0f, p.player->getPostureMatrix());
    // At time-up the bike gets full brake and no throttle or steering. After a goal it rides on at
    // full throttle, steered by the auto run updated just above.
    if (timeUp) {
        updatePlayer(0.0f, 0.0f, 1.0f, false, false, false);
    } else {
        updatePlayer(p.autoRun->getSteer(), 1.0f, 0.0f, false, false, false);
    }
    updateGhost(false);
    updateObstacle();
    if (n >= FOLLOW_FRAME) {
        p.demoCamera->setMoveMode(1, true);
    }
    const nsSystem::nsMath::clMatrix44f bike = nsSystem::nsMath::clMatrix44f::from(p.player->getPostureMatrix().m);
    p.demoCamera->update(&bike);
    // The test is for equality, so the switch is turned off once: on frame 30 after a goal, on
    // frame 120 after a time-up.
    if (n == (timeUp ? JOIN_IN_TIME_UP : JOIN_IN_GOAL)) {
        work.setIncursionSwitch(false);
    }
    if (timeUp) {
        // The hold counts down only on frames where the wipe is 0 and the speed is below 40, so a
        // bike still braking from high speed lengthens the result.
        if (p.model->getWipe() == 0 && p.player->getSpeed() < SLOW_KMH) {
            hold -= 1;
        }
        // Disarming after the first call keeps the fade from being started again on each later
        // frame, when hold is still below the threshold.
        if (hold <= FADE_OUT_AT && fadeArmed) {
            nsAudio::SNDStreamFadeOut(FADE_OUT_FRAMES);
            fadeArmed = false;
        }
        return hold <= 0 && n > MIN_TIME_UP_FRAMES;
    }
    // The 30 frames of the goal hold start once the HUD reports that it has finished, so a longer
    // HUD sequence moves the end back by as much.
    if (p.hud->isFinish()) {
        hold -= 1;
    }
    return hold <= 0;
}

clSeqRaceTimeAttackThread::~clSeqRaceTimeAttackThread()
{
    stPimpl& p = *m_pimpl;
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->endRace(true);
    }
    clWorkSpace* work = clWorkSpace::getInstance();
    // Goal and goal time are read before endRace below closes the race in the work space.
    const bool goal = work != nullptr && work->isGoal() && !work->isTimeUp();
    // Without a goal the rank is forced to -1, so a time-up takes the same path as a time outside
    // the monthly ranking.
    const int monthly = goal ? RankOf(p.course, work->getGoalTime(), clRankingDataManager::TYPE_MONTHLY) : -1;
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        // With a monthly rank the stream plays on and the result tune stays cached; just the
        // course's tune and the time-attack tune are freed. Otherwise the music stops and the
        // whole cache goes.
        if (monthly < 0) {
            nsAudio::SNDStreamStop();
            audio->freeAllCache();
        } else {
            audio->freeCache(static_cast<nsAudio::emBgmType>(p.course));
            audio->freeCache(static_cast<nsAudio::emBgmType>(TIME_ATTACK_TUNE));
        }
    } else if (monthly < 0) {
        nsAudio::SNDStreamStop();
    }
    // Rank 0 is the monthly best. The dump has to happen before endGhost_ and before ownGhosts is
    // released, and dataSwap has to follow the dump because it installs what was just written.
    if (clGhostManager* ghosts = clGhostManager::getInstance(); ghosts != nullptr && (p.dump || monthly == 0)) {
        ghosts->dump();
        if (p.dump) {
            clGhostManager::dataSwap(p.course);
        }
    }
    if (work != nullptr) {
        work->endRace();
    }
    endGhost_();
    p.ownGhosts.reset();
    EndCourse(p);
    p.ownSounds.reset();
    p.ghostBuffer.reset();
    p.effector.reset();
    EndScene(p);
    // The ground is a static setting that outlives this object, so it is cleared to keep it from
    // pointing at the course just taken down.
    clGroundColl::setGround(nullptr, nullptr);
}
