#include "seq/race/clSeqPlayDemoSingle.h"

#include <algorithm>
#include <array>

#include "audio/SndInterface.h"
#include "common/draw/clGraphicFrame.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clFiberManager.h"
#include "race/clLap.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceSinglePimpl.h"

namespace {

constexpr int COURSE_MAX = 4;
constexpr int BIKE_TYPE_MAX = 4;
constexpr int RECORDED_SLOT = 1;
constexpr int COUNT_DOWN_VOICE = 143;
constexpr int GO_VOICE = 144;
constexpr float LEAD_TOP_KMH = 260.0f;
constexpr int ACTION_CLEAR_FRAME = 20;
constexpr float LEAD_TIMING_RATE = 0.9f;
constexpr float ZOOM_FRAMES = 40.0f;
constexpr float ZOOM_HALF = 20.0f;
constexpr float ZOOM_SHARE = 0.00125f;
// The chase view takes the camera over from 60 frames after the sprint, within 60 frames.
constexpr float HAND_BACK_DELAY = 60.0f;
constexpr float HAND_BACK_FRAMES = 60.0f;
constexpr stVector3 ZOOM_EYE = {27.15f, 4.0f, 9.15f};
constexpr float ZOOM_GAZE_LIFT = 3.0f;
// The rolling start steers along the auto-run's line at this share of its steering.
constexpr float STEER_SHARE = 0.6f;
// Where the camera looks, in the player bike's frame, while the lead passes, by course.
constexpr std::array<stVector3, COURSE_MAX + 1> BOSS_ZOOM_GAZE = {{
    {46.05f, 4.0f, 61.22f},
    {12.02f, 4.0f, 47.46f},
    {11.01f, 4.0f, 45.61f},
    {0.346f, 4.0f, 53.41f},
    {11.85f, 4.0f, 51.14f},
}};

// A point given in the frame of `m` (column-major, translation last) in world space.
stVector3 InFrame(const clMatrix& m, const stVector3& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

stVector3 Mix(const stVector3& a, const clVector3d& b, float u)
{
    return {(1.0f - u) * a.x + u * b.x, (1.0f - u) * a.y + u * b.y, (1.0f - u) * a.z + u * b.z};
}

void PlayOneshot(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }

bool Automatic() { return clWorkSpace::getInstance()->getTransmission() == TRANSMISSION_AUTOMATIC; }

float Handle()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getHandle() : 0.0f;
}

// The selected recorded play: its course and bike in the work space, its ghost loaded
// (by a ghost manager made for it when none exists), its window and first view.
std::unique_ptr<stRecordedPlay> SelectedPlay()
{
    auto play = std::make_unique<stRecordedPlay>();
    clWorkSpace& work = *clWorkSpace::getInstance();
    clPlayDemoManager* demo = clPlayDemoManager::getInstance();
    const int course = std::clamp(demo != nullptr ? demo->getCourse() : 0, 0, COURSE_MAX);
    work.setGameMode(GAME_MODE_SINGLE);
    work.setCourse(course);
    if (clGhostManager::getInstance() == nullptr) {
        play->ownGhosts = std::make_unique<clGhostManager>(clGhostManager::MODE_DEMO_RACE, clGhostManager::DUMP_NONE);
    }
    work.setBikeType(std::clamp(clGhostManager::getInstance()->getBikeType(RECORDED_SLOT), 0, BIKE_TYPE_MAX));
    work.setTransmission(TRANSMISSION_AUTOMATIC);
    if (demo != nullptr) {
        play->startFrame = demo->getStartFrame();
        play->endFrame = demo->getEndFrame();
        play->view = demo->getCameraID(-1);
        demo->writeDataInit();
        demo->setMode(clPlayDemoManager::MODE_SINGLE);
        demo->setCourse(course);
    }
    return play;
}

}  // namespace

// The camera's targets of the rolling start and whether the chase view has taken it over.
struct clSeqPlayDemoSingle::stStartCamera {
    stVector3 eye{};
    stVector3 gaze{};
    bool handedBack = false;
};

clFiber* seqPlayDemoSingle(clFiberManager& manager)
{
    clSeqPlayDemoSingle* race = nullptr;
    if (!manager.createFiber(&race, nullptr)) {
        return nullptr;
    }
    manager.appendDrawList(race);
    return race;
}

// The lead: held at 120 km/h until it runs ahead, then at the player's speed until its
// sprint, its burning-turn pose 20 frames into the sprint.
const clSeqRaceSingleThread::stLeadPlan clSeqPlayDemoSingle::LEAD = {120.0f, 0.0f, 40, SprintFrame, 20};

clSeqPlayDemoSingle::clSeqPlayDemoSingle() : clSeqRaceSingleThread(SelectedPlay()) {}

clSeqPlayDemoSingle::clSeqPlayDemoSingle(std::unique_ptr<stPlayTaking> taking)
    : clSeqRaceSingleThread(nullptr, std::move(taking))
{
}

float clSeqPlayDemoSingle::getDemoAccel(int bikeType) { return bikeType == 2 ? 0.2f : 0.9f; }

// A replayed play whose window is over.
bool clSeqPlayDemoSingle::playOver_()
{
    const stRecordedPlay* play = pimpl().recording.get();
    return play != nullptr && play->frame > play->endFrame;
}

float clSeqPlayDemoSingle::getLeadZoomRate(float d)
{
    const float rest = ZOOM_FRAMES - d;
    return d < ZOOM_HALF ? ZOOM_SHARE * d * d : 1.0f - ZOOM_SHARE * rest * rest;
}

void clSeqPlayDemoSingle::run(void*)
{
    stPimpl& p = pimpl();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(1.0f, 1.0f, 0.0f, true);
    }
    rollingStart_();
    if (p.recording->frame <= p.recording->endFrame) {
        countDown_();
    }
    clWorkSpace::getInstance()->setStart(true);
    race();
    if (!p.recording->windowOver) {
        result();
        return;
    }
    nsAudio::SNDStreamStop();
    nsAudio::SNDStreamSetLoop(false);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->stop();
    }
    nsAudio::SNDRaceSetVolPer(0.0f);
}

// The rivals' grid released behind the lead while the camera watches it pass the player,
// until the chase view has the camera and every moving rival is ahead, or at the latest
// after ROLLING_START_LIMIT frames. A race without a lead or set-up starts once the grid
// could move; and a start still running when the play's window is over ends there, so
// that the attract loop always goes on.
void clSeqPlayDemoSingle::rollingStart_()
{
    stPimpl& p = pimpl();
    p.player->changeDemoData(true);
    clEnemy* lead = p.rivals.empty() || p.setUp() == nullptr ? nullptr : p.rivals[0].enemy.get();
    stLead leadState;
    stStartCamera camera;
    for (float c = 0.0f;; c += 1.0f) {
        if (!startFrame_(lead, c, leadState, camera)) {
            return;
        }
        hitReviseEnemy();
        hitReviseOtherCar();
        yield();
    }
}

// One frame of the rolling start up to the rivals' hit resolution; false when the start
// is over.
bool clSeqPlayDemoSingle::startFrame_(clEnemy* lead, float c, stLead& leadState, stStartCamera& camera)
{
    stPimpl& p = pimpl();
    clCPUSetUp* setUp = p.setUp();
    p.autoRun->update(1.0f, p.player->getPostureMatrix());
    clLap::_stlap* mine = clLap::getStLap(p.runner);
    if (c == static_cast<float>(ACTION_CLEAR_FRAME) && mine != nullptr) {
        mine->action = 0;
    }
    updatePlayer(STEER_SHARE * p.autoRun->getSteer(), getDemoAccel(p.bikeType), 0.0f, c == 1.0f && Automatic(), false,
                 false);
    hitRevisePlayer();
    const nsSystem::nsMath::clMatrix44f bike = p.playerMatrix();
    p.demoCamera->update(&bike);
    const bool moving = c >= static_cast<float>(LEAD.moveFrame);
    if (c == static_cast<float>(LEAD.moveFrame) && setUp != nullptr) {
        setUp->setEnemyMovable(0);
    }
    updateEnemy();
    updateOtherCar(true);
    if (playOver_() || (lead == nullptr && moving) || c >= static_cast<float>(ROLLING_START_LIMIT)) {
        return false;
    }
    if (!moving || lead == nullptr) {
        return true;
    }
    const float d = leadState.released ? c - leadState.ahead : 0.0f;
    const float k = getLeadZoomRate(d);
    leadControl_(*lead, c, leadState, LEAD, leadState.released && k >= LEAD_TIMING_RATE);
    if (!leadState.released) {
        return true;
    }
    zoomOnLead_(c, d, leadState, camera);
    if (camera.handedBack && mine != nullptr && mine->rank >= p.rivalCount() - 1) {
        return false;
    }
    // Follower f moves followerPermitTime[f] frames after the lead's sprint; the last
    // rival, and any past the table, never.
    constexpr int PERMITS = static_cast<int>(std::size(followerPermitTime));
    int followers = setUp->getEnemyMovable();
    while (leadState.top > 0.0f && followers < std::min(p.rivalCount() - 2, PERMITS) &&
           c >= leadState.top + static_cast<float>(followerPermitTime[followers])) {
        followers += 1;
        setUp->setEnemyMovable(followers);
    }
    return true;
}

// The demo camera eases from the grid onto the lead passing the player; from 60 frames
// after the sprint, while the player does not lead, the chase view takes it back.
void clSeqPlayDemoSingle::zoomOnLead_(float c, float d, const stLead& lead, stStartCamera& camera)
{
    stPimpl& p = pimpl();
    const clMatrix& at = p.player->getPostureMatrix();
    stVector3 gaze = BOSS_ZOOM_GAZE[static_cast<std::size_t>(std::clamp(p.course, 0, COURSE_MAX))];
    gaze.y += ZOOM_GAZE_LIFT;
    camera.eye = InFrame(at, ZOOM_EYE);
    camera.gaze = InFrame(at, gaze);
    if (d <= ZOOM_FRAMES) {
        const float k = getLeadZoomRate(d);
        p.demoCamera->setInterpolateData(0, camera.eye, k);
        p.demoCamera->setInterpolateData(1, camera.gaze, k);
        return;
    }
    const clLap::_stlap* mine = clLap::getStLap(p.runner);
    if (lead.top > 0.0f && c > static_cast<float>(lead.sprint) && mine != nullptr && mine->rank > 0) {
        const float raw = (c - (lead.top + HAND_BACK_DELAY)) / HAND_BACK_FRAMES;
        const float u = std::clamp(raw, 0.0f, 1.0f);
        p.player->setViewMatrix(0, false, 0.0f, 0.0f);
        clVector3d eye, target, up;
        p.player->getLookAt(&eye, &target, &up);
        camera.eye = Mix(camera.eye, eye, u);
        camera.gaze = Mix(camera.gaze, target, u);
        camera.handedBack = camera.handedBack || raw > 1.0f;
    }
    p.demoCamera->canselInterpolate(-1);
    p.demoCamera->setMoveMode(-1, true);
    p.demoCamera->setPosData(&camera.eye, &camera.gaze);
}

// The 150 frames of the count-down: the demo camera hands over to the chase view and its
// projection eases to the race camera's; then the race's music and engines.
void clSeqPlayDemoSingle::countDown_()
{
    stPimpl& p = pimpl();
    p.demoCamera->setMoveMode(-1, true);
    if (!p.rivals.empty()) {
        p.rivals[0].enemy->setMaxSpeed(LEAD_TOP_KMH);
    }
    p.hud->startCountDown();
    p.player->changeDemoData(false);
    for (int t = 0; t < COUNT_DOWN_FRAMES; ++t) {
        if (t == 0 && p.heard()) {
            PlayOneshot(COUNT_DOWN_VOICE);
        }
        p.autoRun->update(1.0f, p.player->getPostureMatrix());
        updatePlayer(Handle(), getDemoAccel(p.bikeType), 0.0f, t == COUNT_DOWN_FRAMES - 1 && Automatic(), false, false);
        const nsSystem::nsMath::clMatrix44f bike = p.playerMatrix();
        p.demoCamera->update(&bike);
        p.demoCamera->setInterplateProjection(p.camera->getProjection(),
                                              static_cast<float>(t) / static_cast<float>(COUNT_DOWN_FRAMES));
        hitRevisePlayer();
        updateEnemy();
        updateOtherCar(true);
        hitReviseEnemy();
        hitReviseOtherCar();
        p.player->setViewMatrix(0, false, 0.0f, 0.0f);
        clVector3d eye, gaze, up;
        p.player->getLookAt(&eye, &gaze, &up);
        const stVector3 e = {eye.x, eye.y, eye.z};
        const stVector3 g = {gaze.x, gaze.y, gaze.z};
        p.demoCamera->setPosData(&e, &g);
        yield();
    }
    if (p.heard()) {
        PlayOneshot(GO_VOICE);
    }
    startHandOver_(true);
}
