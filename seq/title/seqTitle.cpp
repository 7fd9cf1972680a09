/*
 * Runs the title as one fiber. The constructor resets the race and builds the course, lights and
 * camera track; run then fades in, hands over to sceneMain_ for the timed part and fades out.
 * Every waiting loop pairs updateScene_, which moves the camera record and its fader, with yield_,
 * which animates the rest and gives up the turn. draw reads the same pathFrame and fader, so the
 * picture follows whatever those two last set.
 */
#include "seq/title/seqTitle.h"

#include <algorithm>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileCacheManager.h"
#include "common/gl/glpack.h"
#include "common/io/clCoin.h"
#include "common/io/clInputDevice.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteAnime.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "network/clBattle.h"
#include "race/camera/clRaceCamera.h"
#include "race/clBikeCamera.h"
#include "race/clWorkSpace.h"
#include "race/map/clMap.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/scene/SceneDraw.h"
#include "seq/title/TitleCameraTrack.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/nsSeqUtil.h"

namespace {

// The sync flag of each entry.
constexpr int ArgList[] = {0, 1, 0};
// run reads its entry through a pointer into this table, possibly after CreateTitle has returned,
// so the values need static storage. The const_cast there is for createFiber's parameter; run just
// reads the value.
constexpr clSeqTitleThread::emArgID ARGS[] = {clSeqTitleThread::ARG_TITLE, clSeqTitleThread::ARG_SYNC,
                                              clSeqTitleThread::ARG_CREDIT};
constexpr int CAMERA_RECORD = 1;
constexpr float FAR_CLIP = 80000.0f;
constexpr float TRACK_FADE_SECONDS = 1.0f;

int Coins()
{
    // Without a coin object the count stays 0, so the time limit is never restarted.
    const clCoin* coin = clCoin::getInstance();
    return coin != nullptr ? coin->getCoin(0, false) : 0;
}

void StartLamp(bool on)
{
    if (clInputDevice* input = clInputDevice::getInstance()) {
        if (on) {
            input->setLamp(clSeqTitleThread::START_LAMP);
        } else {
            input->clrLamp(clSeqTitleThread::START_LAMP);
        }
    }
}

// The front overlays' linked-battle message and coin prompt stay on over the title.
void ShowTitleOverlays()
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setDispTitleBattleMessage(true);
        control->setDispAtrCoinFlag(true);
    }
}

bool FilesWaiting()
{
    const clFileCacheManager* cache = clFileCacheManager::getInstance();
    // Without a file cache nothing counts as waiting, and the title ends on its time limit.
    return cache != nullptr && cache->getLoadWaitCount() > 0;
}

clFiber* CreateTitle(clFiberManager& manager, clSeqTitleThread::emArgID arg)
{
    clSeqTitleThread* title = nullptr;
    if (!manager.createFiber(&title, const_cast<clSeqTitleThread::emArgID*>(&ARGS[arg]))) {
        return nullptr;
    }
    manager.appendDrawList(title);
    return title;
}

}  // namespace

struct clSeqTitleThread::stPimpl {
    clSpriteAnime notice;
    clSpriteAnime logo;
    clSpriteAnime overlay;
    clFader sceneFader{nullptr};
    std::unique_ptr<clMap> map;
    // Before the effects they trail in, so that the effects go first.
    std::unique_ptr<clCourseLightManager> courseLights;
    std::unique_ptr<clEffectManager> ownEffects;
    std::unique_ptr<clRaceCamera> camera;
    std::vector<stLookAtData> path;
    int pathFrame = 0;
    bool firstPass = true;
};

clSeqTitleThread::clSeqTitleThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    // The notice plays once and holds its last frame, while the logo and the overlay loop.
    p.notice.setAnime(NOTICE_ANIME, ANM_ONCE, 0, 0, 1);
    p.notice.loadSprite();
    p.logo.setAnime(LOGO_ANIME, ANM_LOOP, 0, 0, 1);
    p.logo.loadSprite();
    p.overlay.setAnime(OVERLAY_ANIME, ANM_LOOP, 0, 0, 1);
    p.overlay.loadSprite();
    clWorkSpace* work = clWorkSpace::getInstance();
    if (work != nullptr) {
        work->initRace();
        work->setActivePlayer(0);
    }
    // Clear from the start: the first pass gets no fade of its own, as run fades the whole screen
    // in.
    p.sceneFader.setFade(1.0f, 1.0f, 0.0f, true);
    // Read after initRace, so the title shows the course the work space holds once reset, or
    // course 0 without a work space.
    const int course = work != nullptr ? work->getCourse().getIndex() : 0;
    // Clamped to 0 to 4 before it picks the camera data: a rival type of 7 would become 4.
    const int bike = MenuTableIndex(clCPUSetUp::getRivalType(course));
    const stBikeCameraData& record = clBikeCamera::getCameraData(bike)[CAMERA_RECORD];
    p.camera = std::make_unique<clRaceCamera>(0, 0, 1360, 768, record.angle, 1.0f, FAR_CLIP, bike);
    p.path = nsTitleCameraTrack::read(course);
    if (p.path.empty()) {
        // No pose to look along: the scene fader covers the course for good.
        p.sceneFader.setFade(0.0f, 0.0f, 0.0f, true);
    }
    if (course >= 0 && course < clEffCourseType::NUM) {
        // An effect manager that already exists is used as it is; one made here goes away with the
        // title.
        if (clEffectManager::getInstance() == nullptr) {
            p.ownEffects = std::make_unique<clEffectManager>(course, false);
        }
        p.map = std::make_unique<clMap>(course, false);
        p.courseLights = std::make_unique<clCourseLightManager>();
    }
    nsSeqUtil::SetupRaceLighting(course);
}

clSeqTitleThread::~clSeqTitleThread() = default;

int clSeqTitleThread::getPathFrame() const { return m_pimpl->pathFrame; }
int clSeqTitleThread::getPathCount() const { return static_cast<int>(m_pimpl->path.size()); }
bool clSeqTitleThread::isFirstPass() const { return m_pimpl->firstPass; }
float clSeqTitleThread::getSceneFade() const { return m_pimpl->sceneFader.getFade(); }

void clSeqTitleThread::run(void* arg)
{
    const emArgID entry = arg != nullptr ? *static_cast<const emArgID*>(arg) : ARG_TITLE;
    // Loading goes on behind the title, and sceneMain_ may hold the title open for it.
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->startLoad(clFileCacheManager::SPLIT_128K);
    }
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    // FadeScreen just starts the fade; these 20 frames, a third of a second at 60 a second, let it
    // run while the scene keeps moving.
    frames_(FADE_FRAMES);
    FadeScreen(1.0f, 1.0f, 0.0f);
    sceneMain_(entry);
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    frames_(FADE_FRAMES);
    ShowTitleOverlays();
}

void clSeqTitleThread::sceneMain_(emArgID arg)
{
    const stSeqTimer& timer = clConfig::getSeqTimer();
    float remaining = arg == ARG_CREDIT ? timer.m_title_coin : timer.m_title;
    // Without a battle state the sync title runs exactly like the plain one.
    const bool sync = ArgList[arg] == 1 && clBattle::getInstance() != nullptr;
    int coins = Coins();
    StartLamp(true);
    int allowance = LOADING_ALLOWANCE;
    for (int frame = 1;;) {
        if (Coins() > coins) {
            coins = Coins();
            remaining = timer.m_title_coin;
        }
        updateScene_();
        remaining = std::max(remaining - clSeqControl::FRAME_SECONDS, 0.0f);
        if (allowance > 0) {
            --allowance;
        }
        // The allowance runs from the first frame, not from the end of the time limit. If the time
        // is up after 500 frames with files still waiting, the title goes on until they are loaded
        // or frame 1,200 comes, at most 700 frames more.
        if (!(remaining > 0.0f || (FilesWaiting() && allowance > 0))) {
            break;
        }
        yield_();
        // frame starts at 1 and only grows, so the voice starts once, after 29 yields; a title
        // that ends sooner has none.
        if (++frame == VOICE_FRAME) {
            PlayOneshot(VOICE);
        }
    }
    if (sync) {
        waitSync_();
    }
    StartLamp(false);
}

void clSeqTitleThread::waitSync_()
{
    clBattle* battle = clBattle::getInstance();
    // The meeting has two steps: show scene 1 until no cabinet is counted in scene 4, then show
    // scene 2 until none is counted in scene 1. The second loop tests last, so scene 2 is shown
    // for at least one turn before the count can end it.
    battle->setScene(SCENE_TITLE);
    while (battle->getSceneCount(SCENE_ATTRACT_END, true) > 0) {
        updateScene_();
        yield_();
    }
    do {
        updateScene_();
        battle->setScene(SCENE_TITLE_MET);
        yield_();
    } while (battle->getSceneCount(SCENE_TITLE, true) > 0);
}

void clSeqTitleThread::updateScene_()
{
    stPimpl& p = *m_pimpl;
    const int count = static_cast<int>(p.path.size());
    if (count == 0) {
        return;
    }
    // Tested before the record advances. With 600 records the fade to black starts at record 539,
    // and the fade back starts at record 0 of the next pass.
    if (p.pathFrame == count - TRACK_FADE_LEAD) {
        p.sceneFader.setFade(1.0f, 0.0f, TRACK_FADE_SECONDS, true);
    } else if (!p.firstPass && p.pathFrame == 0) {
        p.sceneFader.setFade(0.0f, 1.0f, TRACK_FADE_SECONDS, true);
    }
    // Wrapping here keeps pathFrame within 0 to count - 1, which draw relies on when it indexes
    // the path unchecked.
    if (++p.pathFrame >= count) {
        p.pathFrame = 0;
        p.firstPass = false;
    }
    // The fader moves just near the two ends of the track: with 600 records it rests from record
    // 60 to 538.
    if (p.pathFrame <= 59 || p.pathFrame >= count - TRACK_FADE_LEAD) {
        p.sceneFader.update();
    }
}

void clSeqTitleThread::yield_()
{
    stPimpl& p = *m_pimpl;
    if (p.map) {
        p.map->update(clMap::MAP_ALL);
    }
    p.logo.update();
    p.notice.update();
    p.overlay.update();
    // Set again every frame, so the flags come back on if something else clears them while the
    // title runs.
    ShowTitleOverlays();
    clFiber::yield();
}

void clSeqTitleThread::frames_(int count)
{
    for (int i = 0; i < count; ++i) {
        updateScene_();
        yield_();
    }
}

void clSeqTitleThread::draw()
{
    stPimpl& p = *m_pimpl;
    if (!p.path.empty()) {
        const stLookAtData& pose = p.path[static_cast<std::size_t>(p.pathFrame)];
        nsSceneDraw::BeginScene();
        p.camera->setupView();
        glupackLookAt(pose.eye.x, pose.eye.y, pose.eye.z, pose.gaze.x, pose.gaze.y, pose.gaze.z, pose.up.x, pose.up.y,
                      pose.up.z);
        p.camera->setFrustum();
        nsSceneDraw::DrawCourse(p.map.get(), [] {});
        if (p.courseLights) {
            p.courseLights->draw();
        }
        nsSceneDraw::FlushTranslucent();
        nsSceneDraw::DrawEffects();
        nsSceneDraw::PopScene();
    }
    nsSceneDraw::PresentSequence();
    // Drawn over the course but under the three sprites, so a fade at the track's end, or a
    // missing track, blackens the course and leaves the logo and notice visible.
    p.sceneFader.draw();
    p.overlay.draw();
    p.logo.draw();
    p.notice.draw();
}

clFiber* seqTitle(clFiberManager& manager) { return CreateTitle(manager, clSeqTitleThread::ARG_TITLE); }
clFiber* seqSyncTitle(clFiberManager& manager) { return CreateTitle(manager, clSeqTitleThread::ARG_SYNC); }
clFiber* seqCreditTitle(clFiberManager& manager) { return CreateTitle(manager, clSeqTitleThread::ARG_CREDIT); }
