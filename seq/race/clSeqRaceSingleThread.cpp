#include "seq/race/clSeqRaceSingleThread.h"

#include <algorithm>
#include <utility>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileCacheManager.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clLampSwitch.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clAdjustmentService.h"
#include "common/util/clLine.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "seq/race/RaceSinglePimpl.h"
#include "seq/util/nsSeqUtil.h"

namespace {

using namespace nsRaceSteps;

constexpr int NO_FINISH_LAPS = 99;
// Where the rivals' lap runners are entered; their own step places them.
constexpr float RIVAL_ENTRY_X = -1243.0f;
constexpr float RIVAL_ENTRY_Z = 5002.0f;
constexpr float LEAD_ENGINE_VOLUME = 0.1f;
constexpr int BOSS_COLOR = 2;
constexpr int RIVAL_COLOR = 3;
constexpr float DEMO_RESIST = 0.95f;
// The bike models of the traffic cars start at this model type.
constexpr int TRAFFIC_MODEL_TYPE = 5;
constexpr stVector3 CAM_POS_BONUS = {0.0f, 25.0f, -300.0f};
// The demo camera's first place beside the grid in a demo play's normal race, and the
// player's colour.
constexpr stVector3 CAM_POS_RECORDED = {14.153449f, 4.0f, -10.15812f};
constexpr stVector3 CAM_GAZE_RECORDED = {-1.475674f, 8.35081f, 5.213065f};
constexpr int RECORDED_COLOR = 1;

// Music and one-shots of the result.
constexpr int WIN_TUNE = 10;
constexpr int LOST_TUNE = 8;
constexpr int START_TUNE = 6;
constexpr int GOAL_VOICE = 215;
constexpr int TIME_UP_VOICE = 216;
// The recorded play's first of the place voices, 1st to 8th.
constexpr int FINISH_VOICE = 217;
constexpr int HOLD_WIN = 170;
constexpr int HOLD_LOST = 360;
constexpr int HOLD_LOST_RECORDED = 270;
constexpr int HOLD_TIME_UP = 320;
constexpr int RESULT_VOICE_FRAME = 40;
constexpr int INCURSION_OFF_FRAME = 120;
constexpr int LOST_FADE_UPDATES = 180;
constexpr int BLACK_FRAMES = 20;
constexpr float RESULT_DIM = 0.6f;
constexpr float RESULT_DIM_SECONDS = 1.0f / 6.0f;
constexpr float SLOW_KMH = 40.0f;
constexpr clLine::LINE_TYPE GOAL_LINE = clLine::LINE_DIRECT_LAP;

void PlayOneshot(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }

void PlayTune(int tune, bool loop)
{
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(tune), static_cast<nsAudio::emSndCtlType>(0));
    nsAudio::SNDStreamSetLoop(loop);
}

}  // namespace

clFiber* seqRaceSingle(clFiberManager& manager)
{
    clAdjustmentService::ResetWhenAdjusting();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->initRace();
    }
    clSeqRaceSingleThread* race = nullptr;
    if (!manager.createFiber(&race, nullptr)) {
        return nullptr;
    }
    manager.appendDrawList(race);
    return race;
}

float clSeqRaceSingleThread::getDemoAccel() const { return getDemoAccel(m_pimpl->bikeType); }

float clSeqRaceSingleThread::getDemoAccel(int bikeType)
{
    switch (bikeType) {
    case 1:
        return 0.55f;
    case 2:
        return 0.2f;
    default:
        return 0.9f;
    }
}

clSeqRaceSingleThread::clSeqRaceSingleThread() : clSeqRaceSingleThread(nullptr) {}

clSeqRaceSingleThread::clSeqRaceSingleThread(std::unique_ptr<stRecordedPlay> play, std::unique_ptr<stPlayTaking> taking)
    : clSeqRaceSingleThread(std::move(play), std::move(taking), false)
{
}

clSeqRaceSingleThread::clSeqRaceSingleThread(stDeveloperRace) : clSeqRaceSingleThread(nullptr, nullptr, true) {}

clSeqRaceSingleThread::clSeqRaceSingleThread(std::unique_ptr<stRecordedPlay> play, std::unique_ptr<stPlayTaking> taking,
                                             bool developer)
    : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.developer = developer;
    p.recording = std::move(play);
    p.taking = std::move(taking);
    const bool recorded = p.recording != nullptr;
    if (clBikeSoundManager::getInstance() == nullptr) {
        p.ownSounds = std::make_unique<clBikeSoundManager>();
    }
    clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = work.getCourse();
    p.course = course.getIndex();
    p.bikeType = std::clamp(work.getBikeType().getIndex(), 0, clEffBikeType::NUM - 1);
    p.singleLoop = work.getSingleLoop() > 0;
    work.initRace();
    work.setActivePlayer(0);
    p.lineCreated = clLine::create(p.course);

    p.cameraData = clBikeCamera::getCameraData(p.bikeType);
    p.view = recorded ? p.recording->view : 0;
    p.camera = std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, p.cameraData[p.view].angle, NEAR_CLIP,
                                              FAR_CLIP, p.bikeType);
    StartGround(p);
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(
            p.course, p.singleLoop ? clCPUSetUp::MODE_BONUS : clCPUSetUp::MODE_NORMAL, !p.singleLoop && !p.demo());
    }
    // The rivals of a demo play ride at the demo's level whatever the difficulty.
    if (clCPUSetUp* setUp = p.setUp(); p.demo() && setUp != nullptr) {
        p.foundSetUpDemo = setUp->isDemoPlay();
        setUp->setDemoPlay(true);
    }
    const int laps = clConfig::isGameSingleFinish() && !developer ? work.getMaxLap() : NO_FINISH_LAPS;
    p.lapCreated = clLap::create(p.course, laps, false);
    const bool lightMode = clConfig::isLightMode();
    StartShadows(p, lightMode ? LIGHT_MODE_SHADOW_SIZE : SHADOW_SIZE, !lightMode);
    StartEffects(p);

    p.map = std::make_unique<clMap>(course, false);
    p.courseLights = std::make_unique<clCourseLightManager>();
    p.announce = std::make_unique<clAnnounce>(true);
    buildPlayer_();
    buildRivals_();
    buildTraffic_();
    BuildObstacles(p);
    nsSeqUtil::SetupRaceLighting(p.course);
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_SINGLE, static_cast<emBikeID>(p.bikeType));
    p.cutIn = std::make_unique<clCutIn>(clCutIn::DATUM_BOTTOM, nullptr);
    p.cutIn->m_enabled = !p.singleLoop && !recorded;
    p.fader = std::make_unique<clFader>(nullptr);
    // A recorded play's picture is covered until its window starts.
    const float shown = recorded ? 0.0f : 1.0f;
    p.fader->setFade(shown, shown, 0.0f, true);
    p.environment = std::make_unique<clEnvironment>();
    startEngines_();

    updateObstacle();
    updateEnemy();
    updateOtherCar(false);
    hitReviseEnemy();
    hitReviseOtherCar();

    nsAudio::SNDRaceSetVolPer(shown);
    if (recorded || (p.taking != nullptr && !p.singleLoop)) {
        p.demoCamera = std::make_unique<clDemoCamera>(DEMO_RESIST, 0, &CAM_POS_RECORDED, &CAM_GAZE_RECORDED);
    } else if (p.singleLoop) {
        p.demoCamera = std::make_unique<clDemoCamera>(DEMO_RESIST, 0, &CAM_POS_BONUS, nullptr);
        p.demoCamera->setProjection(p.cameraData[0].angle);
    } else {
        clVector3d eye, gaze, up;
        p.player->getLookAt(&eye, &gaze, &up);
        const stVector3 e = {eye.x, eye.y, eye.z};
        const stVector3 g = {gaze.x, gaze.y, gaze.z};
        p.demoCamera = std::make_unique<clDemoCamera>(DEMO_RESIST, 0, &e, &g);
    }
    // A play being recorded lights the view button for the whole ride, the race only
    // while it runs.
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->startRace(p.taking != nullptr);
    }
    cacheTunes_();
}

// The course's tune and the result's made ready; a race of the controls first frees the
// menus' files, while a recorded play keeps the attract loop's. A developers' race leaves
// the files and the tunes as its menu has them.
void clSeqRaceSingleThread::cacheTunes_()
{
    stPimpl& p = *m_pimpl;
    if (p.developer) {
        return;
    }
    if (p.recording != nullptr) {
        if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
            audio->addCache(static_cast<nsAudio::emBgmType>(p.course));
        }
        return;
    }
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->freeConvert(255);
        cache->freeAll();
    }
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        for (int tune : {p.course, WIN_TUNE, LOST_TUNE, START_TUNE}) {
            audio->addCache(static_cast<nsAudio::emBgmType>(tune));
        }
    }
}

// The player's model, bike, lap runner, goal-run steering, first still step, view and
// engine voice.
void clSeqRaceSingleThread::buildPlayer_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = p.course;
    const clEffBikeType bike = p.bikeType;
    const int colour = p.demo() ? RECORDED_COLOR : work.getBikeColor();
    p.model = std::make_unique<clBikeModel>(bike.getModelType(), colour, true, true, 0, false, false);
    p.effector = MakeEffector(p.model.get(), stCarEffectorParam::OWNER_PLAYER, p.bikeType, colour);
    StartPlayerShadow(p);
    if (p.singleLoop) {
        p.player = std::make_unique<clPlayerBike>(course.getExpertX(), course.getExpertZ(), course.getExpertR(),
                                                  p.bikeType);
    } else {
        p.player = std::make_unique<clPlayerBike>(course.getX(), course.getZ(), course.getR(), p.bikeType);
    }
    p.runner = clLap::entry(0, course.getX(), 0.0f, course.getZ(), true, clLap::OWNER_PLAYER, false);
    p.autoRun = std::make_unique<clAutoRun>(clAutoRun::LINE_DEMO_PLAYER, course.getX(), course.getZ());
    p.player->setLapNumber(p.runner);
    if (p.recording != nullptr) {
        updatePlayer(0.0f, 0.0f, 0.0f, false, false, false);
    } else {
        const bool automatic = work.getTransmission() == TRANSMISSION_AUTOMATIC;
        p.player->update(0.0f, 0.0f, 0.0f, true, automatic, false, false, 0.0f, 0, false, false);
        // A play being recorded starts its ghost on the bike at rest, not as a demo frame.
        if (clGhostManager* ghosts = clGhostManager::getInstance(); ghosts != nullptr && p.taking != nullptr) {
            ghosts->record(0.0f, 0.0f, 0.0f, automatic, false, false);
        }
    }
    ApplyView(p);
    p.model->setPlayerFlg(true);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        p.voice = sounds->entry(p.bikeType, p.player->getPostureMatrix(), 0, true);
    }
    work.setPlayer(p.player.get());
}

// The rivals of the set-up, the lead first; the last one of a normal race is the guest,
// entered in the lap table as not racing. The lap table holds at most RIVAL_MAX rivals
// besides the player.
void clSeqRaceSingleThread::buildRivals_()
{
    stPimpl& p = *m_pimpl;
    clCPUSetUp* setUp = p.setUp();
    const int count = setUp != nullptr ? std::clamp(setUp->getEnemyMax(), 0, RIVAL_MAX) : 0;
    p.hasGuest = !p.singleLoop && !p.developer && count > 0;
    p.rivals.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        stPimpl::stEnemy& r = p.rivals[static_cast<std::size_t>(i)];
        const bool guest = i == p.guest();
        // The lead rival is the boss of the single race.
        const bool boss = i == 0;
        const int colour = p.singleLoop || guest || boss ? BOSS_COLOR : RIVAL_COLOR;
        r.enemy = std::make_unique<clEnemy>(i, p.player->getPostureMatrix(), setUp);
        const clEffBikeType bike = std::clamp(r.enemy->getBikeType(), 0, clEffBikeType::NUM - 1);
        r.model = std::make_unique<clBikeModel>(bike.getModelType(), colour, false, true, 0, false, false);
        // The lead and the last rival (every rival of a single loop) are the near kind.
        const bool near = p.singleLoop || i == 0 || i == count - 1;
        r.effector =
            MakeEffector(r.model.get(), near ? stCarEffectorParam::OWNER_RIVAL : stCarEffectorParam::OWNER_RIVAL2,
                         bike.getIndex(), colour);
        r.shadow = StartBlobShadow(bike, *r.model);
        r.runner = clLap::entry(i + 1, RIVAL_ENTRY_X, 0.0f, RIVAL_ENTRY_Z, true,
                                boss ? clLap::OWNER_ENEMY : clLap::OWNER_ENEMY_SUB, guest);
        p.announce->entry(r.runner, false);
        if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
            r.voice = sounds->entry(bike, r.enemy->getPostureMatrix(), i, false);
        }
        if (boss) {
            clWorkSpace::getInstance()->setBossNo(i);
        }
        r.enemy->changeBikeDataToDemo(true);
    }
}

// The traffic generator, the slots of the set-up's traffic count and the traffic-car
// models of every car type and colour.
void clSeqRaceSingleThread::buildTraffic_()
{
    stPimpl& p = *m_pimpl;
    p.trafficPool = std::make_unique<clDrawOtherCarManager>();
    p.generator = std::make_unique<clGenerator>(p.course, false);
    const clCPUSetUp* setUp = p.setUp();
    const int count = setUp != nullptr ? std::max(setUp->getOtherCarMax(), 0) : 0;
    for (int type = 0; type < stPimpl::TRAFFIC_TYPES; ++type) {
        for (int colour = 1; colour <= stPimpl::TRAFFIC_COLORS; ++colour) {
            p.trafficModels[static_cast<std::size_t>(type * stPimpl::TRAFFIC_COLORS + colour - 1)] =
                std::make_unique<clBikeModel>(TRAFFIC_MODEL_TYPE + type, colour, false, true, 0, false, false);
        }
    }
    p.traffic.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
        t.car = std::make_unique<clOtherCar>(k);
        t.effector = MakeEffector(p.trafficModels[0].get(), stCarEffectorParam::OWNER_TRAFFIC, 0, -1);
        t.shadow = StartTrafficShadow(p.trafficModels[0].get());
    }
}

// Every engine silent, then the player's and the racing rivals' started: the lead's at a
// murmur, the guest's not at all.
void clSeqRaceSingleThread::startEngines_()
{
    stPimpl& p = *m_pimpl;
    clBikeSoundManager* sounds = clBikeSoundManager::getInstance();
    if (sounds == nullptr) {
        return;
    }
    sounds->setEngineVolume(0.0f);
    sounds->play(p.voice);
    for (int i = 0; i < p.rivalCount() && i != p.guest(); ++i) {
        const int voice = p.rivals[static_cast<std::size_t>(i)].voice;
        sounds->setEngineVolume(voice, i == 0 ? LEAD_ENGINE_VOLUME : 0.0f);
        sounds->play(voice);
    }
}

void clSeqRaceSingleThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, 0.0f, true);
    }
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setFrameSkip(true);
    }
    if (p.singleLoop) {
        p.demoCamera->setProjection(p.camera->getProjection());
        runStartBonus();
    } else {
        runStart();
    }
    clWorkSpace::getInstance()->setStart(true);
    UnderViewLamps([this] { race(); });
    result();
}

// One frame of the result phase: the bike on the goal line, everyone else stepped
// without new contacts, the demo camera on the bike.
void clSeqRaceSingleThread::resultFrame_(bool timeUp, float throttle, float brake)
{
    stPimpl& p = *m_pimpl;
    p.autoRun->update(1.0f, p.player->getPostureMatrix());
    if (timeUp) {
        updatePlayer(0.0f, throttle, brake, false, false, false);
    } else {
        updatePlayer(p.autoRun->getSteer(), 1.0f, 0.0f, false, false, false);
    }
    updateEnemy();
    updateOtherCar(true);
    hitRevisePlayer();
    hitReviseEnemy();
    hitReviseOtherCar();
    updateObstacle();
}

void clSeqRaceSingleThread::result()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    const bool timeUp = work.isTimeUp();
    const bool goal = work.isGoal();
    const bool won = work.getRank() == 0;
    const bool demo = p.demo();
    if (p.taking != nullptr) {
        p.taking->keyLive = false;
    }
    if ((goal || timeUp) && !demo) {
        if (clBookKeeping* book = clBookKeeping::getInstance()) {
            book->incSingleRankCnt();
            book->incBikeSelectCnt();
            book->incCourseSelectCnt();
        }
    }
    nsAudio::SNDStreamStop();
    PlayTune(won ? WIN_TUNE : LOST_TUNE, !won);
    // The attract's demo plays its result tune once.
    if (p.recording != nullptr) {
        nsAudio::SNDStreamSetLoop(false);
    }
    p.lostFadeArmed = !won;
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->stop();
    }
    nsAudio::SNDRaceSetVolPer(0.0f);
    if (timeUp) {
        p.hud->setTimeup();
    } else {
        p.hud->setGoal();
    }
    p.fader->setFade(1.0f, RESULT_DIM, RESULT_DIM_SECONDS, true);
    p.autoRun->changeLine(GOAL_LINE);
    const clMatrix& at = p.player->getPostureMatrix();
    p.autoRun->research(at.m[12], at.m[13], at.m[14]);
    if (goal && !timeUp && won && !p.singleLoop && !demo) {
        work.setClear(p.course, true);
    }
    int hold = timeUp ? HOLD_TIME_UP : (won ? HOLD_WIN : (demo ? HOLD_LOST_RECORDED : HOLD_LOST));
    if (timeUp) {
        p.player->setSystemBrake(1.0f);
    }
    p.demoCamera->setMoveMode(1, true);
    for (int f = 1; hold > 0;) {
        resultFrame_(timeUp, -1.0f, 1.0f);
        const nsSystem::nsMath::clMatrix44f bike = p.playerMatrix();
        p.demoCamera->update(&bike);
        if (f == INCURSION_OFF_FRAME && (timeUp || !won) && !demo) {
            work.setIncursionSwitch(false);
        }
        if (!timeUp || (p.model->getWipe() == 0 && p.player->getSpeed() < SLOW_KMH)) {
            hold -= 1;
        }
        if (p.lostFadeArmed && p.hud->isFinish()) {
            nsAudio::SNDStreamFadeOut(LOST_FADE_UPDATES);
            p.lostFadeArmed = false;
        }
        f += 1;
        yield();
        if (f == RESULT_VOICE_FRAME && resultVoice_(timeUp) >= 0) {
            PlayOneshot(resultVoice_(timeUp));
        }
    }
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(RESULT_DIM, 0.0f, 0.0f, true);
    }
    // A play being recorded ends on the black picture at once.
    for (int i = 0; i < (p.taking != nullptr ? 0 : BLACK_FRAMES); ++i) {
        resultFrame_(timeUp, 0.0f, 0.01f);
        p.demoCamera->setMoveMode(1, true);
        const nsSystem::nsMath::clMatrix44f bike = p.playerMatrix();
        p.demoCamera->update(&bike);
        yield();
    }
    p.player->stopSound();
}

// The time-up's voice; at the goal a race of the controls says the goal, a recorded
// play the place of the first eight (none below). -1 for none, and always in a play
// being recorded, which has no announcer.
int clSeqRaceSingleThread::resultVoice_(bool timeUp) const
{
    constexpr int PLACE_VOICES = 8;
    const int rank = clWorkSpace::getInstance()->getRank();
    if (m_pimpl->taking != nullptr) {
        return -1;
    }
    if (timeUp || m_pimpl->recording == nullptr) {
        return timeUp ? TIME_UP_VOICE : GOAL_VOICE;
    }
    return rank >= 0 && rank < PLACE_VOICES ? FINISH_VOICE + rank : -1;
}

clSeqRaceSingleThread::~clSeqRaceSingleThread()
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamStop();
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        audio->freeAllCache();
    }
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->endRace(!p.demo());
    }
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
    }
    p.demoCamera.reset();
    for (std::unique_ptr<clBikeModel>& model : p.trafficModels) {
        model.reset();
    }
    p.traffic.clear();
    if (!p.lapCreated) {
        // The rivals leave a lap table the race found as the player's runner does.
        for (const stPimpl::stEnemy& rival : p.rivals) {
            clLap::del(rival.runner);
        }
    }
    p.rivals.clear();
    p.cutIn.reset();
    if (clCPUSetUp* setUp = p.setUp(); setUp != nullptr && p.demo()) {
        setUp->setDemoPlay(p.foundSetUpDemo);
    }
    EndCourse(p);
    p.effector.reset();
    p.generator.reset();
    EndScene(p);
    p.ownSounds.reset();
    p.trafficPool.reset();
    p.recording.reset();
    p.taking.reset();
    clGroundColl::setGround(nullptr, nullptr);
}
