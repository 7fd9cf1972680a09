#include "seq/attract/seqAttract.h"

#include <algorithm>
#include <array>
#include <vector>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileCacheManager.h"
#include "common/gl/clMMVIEW.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/util/clLine.h"
#include "common/util/nsRand.h"
#include "effect/clCarEffector.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "network/clBattle.h"
#include "race/clBikeModel.h"
#include "race/clEffCourseType.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/coll/clPlaneHitManager.h"
#include "race/map/clMap.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clScene.h"
#include "seq/attract/clAttractVehicles.h"
#include "seq/race/RaceLightMode.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/nsSeqUtil.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The bike models with their own lamps, their effect hubs in the bikes' colour, and all
// four car models.
constexpr clAttractVehicles::stLooks LOOKS{true, 1, clSeqAttract::CAR_MODEL_NUM};
constexpr float FADE_IN_SECONDS = 0.33333334f;
constexpr float STILL_RIDER_SPEED = 50.0f;
constexpr float ACTION_RIDER_LEAN = 0.1f;
constexpr float STILL_RIDER_THROTTLE = 0.1f;
constexpr float GROUND_SPARK_FORCE = 15.0f;
// The window sparks: the americans' in the third window, the super sports bikes' in the
// second, and the big scooters' brake lamps there too (model types: the bike model
// table's numbers).
constexpr int ROLL_WINDOW = 0;
constexpr int SIDE_SPARK_WINDOW = 1;
constexpr int BURST_WINDOW = 2;
constexpr int SIDE_SPARK_TYPE = BIKE_MODEL_SPORTS;
constexpr int BURST_TYPE = BIKE_MODEL_AMERICAN;
constexpr int BRAKE_TYPE = BIKE_MODEL_SCOOTER;
constexpr int SIDE_SPARKS = 2;
constexpr int BURST_SPARKS = 6;
constexpr int SHADOW_SIZE = 512;

clVector3f Times(const stVector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

struct clSeqAttract::stPimpl {
    std::unique_ptr<clMMVIEW> view;
    std::unique_ptr<clMap> map;
    // The bike slots' shadows are cast from the course lamps while the slot's bike is in
    // the scene.
    std::unique_ptr<clAttractVehicles> vehicles;
    // The window sparks each bike slot threw in the last frame.
    std::array<int, BIKE_SLOT_NUM> windowSparks{};
    // Blobs under the first traffic cars of a scene; made on car model 0.
    std::array<std::unique_ptr<clShadow>, CAR_SHADOW_NUM> carShadows;
    std::array<std::unique_ptr<clScene>, SCENE_NUM> scenes;
    int scene = 0;
    clMonotoneFilter monotone;
    clSpriteAnime pauseAnime;
    clSpriteAnime titleAnime;
    clFader fader{nullptr};
    std::array<bool, WINDOW_NUM> windows{};
    bool title = false;
    int pass = 0;
    int carsDrawn = 0;
    // Made here because none existed; the rest was found and stays.
    std::unique_ptr<clEffectManager> ownEffects;
    std::unique_ptr<clScreenEffect> ownScreenEffect;
    std::unique_ptr<clShadowManager> ownShadows;
    // Made after the effect manager, whose lamp trails draw their streaks, and ended
    // before it.
    std::unique_ptr<clCourseLightManager> courseLights;
    bool lineCreated = false;
    bool wallCreated = false;

    clScene& current() { return *scenes[static_cast<std::size_t>(scene)]; }
};

clSeqAttract::clSeqAttract() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.pauseAnime.setAnime(PAUSE_ANIME, ANM_LOOP, 0, 0, 1);
    // Its second part is a picture of its own that the film leaves out.
    p.pauseAnime.setImageReplace(2, 1);
    p.pauseAnime.loadSprite();
    p.titleAnime.setAnime(TITLE_ANIME, ANM_LOOP, 0, 0, 1);
    p.titleAnime.loadSprite();

    clWorkSpace* work = clWorkSpace::getInstance();
    const clEffCourseType course = work != nullptr ? work->getCourse() : clEffCourseType(0);
    if (work != nullptr) {
        work->setAttract(true);
        nsAudio::SNDListenerResetParam();
        work->initRace();
        work->setActivePlayer(0);
    }
    p.lineCreated = clLine::create(course);
    for (int i = 0; i < SCENE_NUM; ++i) {
        p.scenes[static_cast<std::size_t>(i)] = std::make_unique<clScene>(i, nullptr);
    }
    p.map = std::make_unique<clMap>(course, true);
    clGroundColl::setGround(course.getGrd(), nullptr);
    p.wallCreated = nsRaceSteps::StartWalls(course);
    p.ownShadows = nsSceneDraw::NewShadowManager(SHADOW_SIZE, true);
    if (clEffectManager::getInstance() == nullptr) {
        p.ownEffects = std::make_unique<clEffectManager>(course, true);
    }
    if (clScreenEffect::getInstance() == nullptr) {
        p.ownScreenEffect = std::make_unique<clScreenEffect>();
    }
    // The film is graded with the attract set of glow values.
    clScreenEffect::getInstance()->init(course, true);
    p.courseLights = std::make_unique<clCourseLightManager>();
    p.vehicles = std::make_unique<clAttractVehicles>(LOOKS);
    for (clAttractVehicles::stBikeSlot& slot : p.vehicles->slots()) {
        slot.shadow->m_matrix_ptr = &slot.model->m_matrix;
    }
    for (std::unique_ptr<clShadow>& shadow : p.carShadows) {
        shadow = nsRaceSteps::Registered(std::make_unique<clShadow>(&p.vehicles->carModel(0), false, true));
    }
    nsSeqUtil::SetupRaceLighting(course);
    p.view = p.scenes[0]->createMMVIEW();
    p.fader.setFade(1.0f, 1.0f, 0.0f, true);
    nsAudio::SNDRaceSetVolPer(1.0f);
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int scene : IMAGE_SCENES) {
            images->loadScene(scene, false);
        }
    }
    // The film reads nothing once it runs: the cache's files go, the music comes in.
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->freeAll();
    }
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        audio->addCache(static_cast<nsAudio::emBgmType>(OPENING_MUSIC));
    }
}

clSeqAttract::~clSeqAttract()
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamSetLoop(false);
    nsAudio::SNDStreamStop();
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        audio->freeAllCache();
    }
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setAttract(false);
        work->endRace();
    }
    for (std::unique_ptr<clShadow>& shadow : p.carShadows) {
        shadow.reset();
    }
    if (p.wallCreated) {
        clPlaneHitManager::destroy();
    }
    if (p.lineCreated) {
        clLine::destroy();
    }
    p.courseLights.reset();
    p.ownScreenEffect.reset();
    p.ownEffects.reset();
    p.ownShadows.reset();
}

int clSeqAttract::getSceneIndex() const { return m_pimpl->scene; }
int clSeqAttract::getPass() const { return m_pimpl->pass; }
bool clSeqAttract::isWindow(int window) const { return m_pimpl->windows[static_cast<std::size_t>(window)]; }
bool clSeqAttract::isTitleShown() const { return m_pimpl->title; }
bool clSeqAttract::isMonotone() const { return m_pimpl->monotone.m_enable; }
const clFader& clSeqAttract::getFader() const { return m_pimpl->fader; }
bool clSeqAttract::isUsed(int type) const { return m_pimpl->vehicles->slot(type).used; }
int clSeqAttract::getWindowSparks(int type) const { return m_pimpl->windowSparks[static_cast<std::size_t>(type)]; }
int clSeqAttract::getCarsDrawn() const { return m_pimpl->carsDrawn; }
float clSeqAttract::getHeadLightRate(int type) const
{
    return m_pimpl->vehicles->slot(type).effector->getHeadLightRate();
}
bool clSeqAttract::madeEffects() const { return m_pimpl->ownEffects != nullptr; }
bool clSeqAttract::madeScreenEffect() const { return m_pimpl->ownScreenEffect != nullptr; }

void clSeqAttract::run(void*)
{
    stPimpl& p = *m_pimpl;
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setFrameSkip(true);
    }
    if (clBattle::getInstance() != nullptr) {
        waitSync_();
    }
    FadeScreen(1.0f, 1.0f, 0.0f);
    const clScene& first = *p.scenes[0];
    const clScene& last = *p.scenes[LAST_SCENE];
    for (;;) {
        // A pause on the first frame holds the film covered until it moves.
        if (p.scene == 0 && first.getFrame() == first.getStartFrame()) {
            p.fader.setFade(0.0f, 1.0f, FADE_IN_SECONDS, true);
        }
        // Passes count paused frames too: the windows are times from the film's start.
        if (++p.pass == MUSIC_PASS) {
            PlayMusic(OPENING_MUSIC);
            nsAudio::SNDStreamSetLoop(true);
        }
        for (int j = 0; j < WINDOW_NUM; ++j) {
            p.windows[static_cast<std::size_t>(j)] = ExtraFrames[j].first <= p.pass && p.pass <= ExtraFrames[j].last;
        }
        update_();
        if (p.scene == LAST_SCENE) {
            if (last.getFrame() >= last.getEndFrame()) {
                break;
            }
            if (last.getFrame() == last.getEndFrame() - TITLE_FRAMES) {
                p.title = true;
            }
        }
        yield_();
    }
    FadeScreen(0.0f, 0.0f, 0.0f);
}

void clSeqAttract::update_()
{
    stPimpl& p = *m_pimpl;
    if (p.scene < LAST_SCENE && p.current().getFrame() >= p.current().getEndFrame()) {
        ++p.scene;
        p.vehicles->enterScene(p.scene);
        // A cut: the lamps' streaks start afresh from the new camera.
        if (clEffectManager* effects = clEffectManager::getInstance()) {
            effects->clearBuffer();
        }
    }
    p.windowSparks.fill(0);
    clScene& scene = p.current();
    scene.setupMMVIEW(p.view.get());
    scene.update(0.0f);
    p.monotone.m_enable = scene.isPlayingCutin();
    if (scene.isPause()) {
        return;
    }
    for (int i = 0; i < scene.getBikeNum(); ++i) {
        poseBike_(i);
    }
    for (clAttractVehicles::stBikeSlot& slot : p.vehicles->slots()) {
        slot.shadow->m_enable = slot.used;
    }
    nsSceneDraw::SetCameraLight(scene);
}

void clSeqAttract::poseBike_(int index)
{
    stPimpl& p = *m_pimpl;
    const clScene& scene = p.current();
    clFrameBike& bike = *scene.getBike(index);
    // The frame bike keeps its type within the five models.
    const int type = bike.getType();
    clAttractVehicles::stBikeSlot& slot = p.vehicles->pose(bike, scene.isActive());
    clBikeModel& model = *slot.model;
    const float speed = bike.getSpeed();
    if (scene.isActive()) {
        model.setupRider(speed, speed, 0, 0, 0, bike.getTiltRad(), 1.0f);
    } else if (scene.checkActionBike(index)) {
        model.setupRider(speed, speed, 0, 0, 0, ACTION_RIDER_LEAN, 1.0f);
    } else {
        model.setupRider(STILL_RIDER_SPEED, speed, 0, 0, 0, 0.0f, STILL_RIDER_THROTTLE);
    }
    bike.updateMotion(&model);
    const clMatrix44f posture = clMatrix44f::from(bike.getPostureMatrix().m);
    slot.effector->setGroundSpark(posture, Times(bike.getDisplacement(), GROUND_SPARK_FORCE), &model);
    throwWindowSparks_(type, bike);

    clCarEffector::stUpdateParam record(bike, model);
    if (p.windows[ROLL_WINDOW]) {
        record.rollEffect = true;
    }
    const bool brake = type == BRAKE_TYPE && p.windows[SIDE_SPARK_WINDOW];
    slot.effector->setInput(0.0f, brake ? 1.0f : 0.0f);
    slot.effector->setup(record);
    slot.effector->update();
}

void clSeqAttract::throwWindowSparks_(int type, const clFrameBike& bike)
{
    stPimpl& p = *m_pimpl;
    clAttractVehicles::stBikeSlot& slot = p.vehicles->slot(type);
    int& sparks = p.windowSparks[static_cast<std::size_t>(type)];
    const clMatrix44f posture = clMatrix44f::from(bike.getPostureMatrix().m);
    const stVector3& moved = bike.getDisplacement();
    if (p.windows[BURST_WINDOW] && type == BURST_TYPE) {
        for (int i = 0; i < BURST_SPARKS; ++i) {
            const float x = nsRand::Generatef(-2.0f, 2.0f);
            const float z = nsRand::Generatef(-2.0f, 2.0f);
            const float r = nsRand::Generatef(13.0f, 16.0f);
            slot.effector->setSpark(posture, {x, 1.0f, z}, Times(moved, r), true, false);
        }
        sparks += BURST_SPARKS;
    }
    if (p.windows[SIDE_SPARK_WINDOW] && type == SIDE_SPARK_TYPE) {
        const float* m = slot.model->m_matrix.m;
        for (int i = 0; i < SIDE_SPARKS; ++i) {
            const float r = nsRand::Generatef(9.0f, 13.0f);
            const float y = nsRand::Generatef(1.0f, 8.0f);
            slot.effector->setSpark(posture, {m[0] * r, y, m[2] * r}, Times(moved, GROUND_SPARK_FORCE), true, true);
        }
        sparks += SIDE_SPARKS;
    }
}

void clSeqAttract::yield_()
{
    stPimpl& p = *m_pimpl;
    const bool paused = p.current().isPause();
    if (!paused) {
        p.map->update(clMap::MAP_ALL);
    }
    p.fader.update();
    nsRaceSteps::UpdateScreenEffect();
    if (paused) {
        p.pauseAnime.update();
    } else if (p.title) {
        p.titleAnime.update();
    }
    clFiber::yield();
}

void clSeqAttract::waitSync_()
{
    clBattle& battle = *clBattle::getInstance();
    if (battle.getScene() != LINK_SCENE_ATTRACT) {
        battle.setScene(LINK_SCENE_ATTRACT_END);
        return;
    }
    for (int frame = 0; frame < LINK_WAIT_FRAMES; ++frame) {
        battle.setScene(LINK_SCENE_ATTRACT_END);
        if (battle.getSceneCount(LINK_SCENE_ATTRACT, true) == 0) {
            return;
        }
        yield_();
    }
}

// The used bikes and the cars of a model number within the four car models.
void clSeqAttract::drawVehicles_()
{
    stPimpl& p = *m_pimpl;
    p.carsDrawn = p.vehicles->draw(p.current());
    followCars_();
}

// The first cars of the scene lend their shadows their model and posture; the shadows
// left over are off.
void clSeqAttract::followCars_()
{
    stPimpl& p = *m_pimpl;
    const clScene& scene = p.current();
    for (int j = 0; j < CAR_SHADOW_NUM; ++j) {
        clShadow& shadow = *p.carShadows[static_cast<std::size_t>(j)];
        shadow.m_enable = j < scene.getOtherNum();
        if (shadow.m_enable) {
            const clFrameBike& car = *scene.getOther(j);
            shadow.setOtherCarModelID(car.getType());
            shadow.m_matrix = clMatrix44f::from(car.getPostureMatrix().m);
        }
    }
}

void clSeqAttract::draw()
{
    stPimpl& p = *m_pimpl;
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->updateRace();
    }
    clScene& scene = p.current();
    nsSceneDraw::BeginSceneView(*p.view, scene);
    nsSceneDraw::DrawCourse(
        p.map.get(),
        [&] {
            nsSceneDraw::UseLights(LIGHT_GROUP_0);
            scene.repairDraw();
            nsRaceSteps::SceneBlurAndDash(nsRaceLightMode::ATTRACT);
            drawVehicles_();
        },
        true);
    nsRaceSteps::LampsAndEffects(nsRaceLightMode::ATTRACT, p.courseLights.get(),
                                 [&p](uint32_t mask) { p.vehicles->drawEffectors(mask); });
    nsSceneDraw::PresentSequence();
    if (scene.isPause()) {
        p.pauseAnime.draw();
    } else if (p.title) {
        p.titleAnime.draw();
    }
    scene.cutinDraw();
    // This frame's picture in grey under the cut-in's 2D: the flip has handed it to the
    // sequence buffer's other side, where the next frame reads it as its environment (its
    // current side holds the frame drawn before, black after catch-up frames).
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        p.monotone.draw(frame->getEnvironmentTexture());
    }
    p.fader.draw();
    nsSceneDraw::PopScene();
}

clFiber* seqAttract(clFiberManager& manager) { return CreateScreen<clSeqAttract>(manager); }
