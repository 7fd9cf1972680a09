#include "debug/clSeqAttractTest.h"

#include <algorithm>
#include <array>

#include "audio/SndInterface.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clMMVIEW.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/util/clLine.h"
#include "debug/DebugKeys.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clScene.h"
#include "race_console/clCutIn.h"
#include "seq/attract/seqAttract.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/ScreenFactory.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;

constexpr int SCENE_NUM = clSeqAttract::SCENE_NUM;
constexpr int LAST_SCENE = clSeqAttract::LAST_SCENE;
constexpr int SLOT_NUM = clSeqAttract::BIKE_SLOT_NUM;
constexpr int MOTION_NUM = clSeqAttract::MOTION_NUM;
// Traffic cars of types 0 to 2 have a model; type 3 and any above draw nothing.
constexpr int CAR_MODEL_NUM = 3;
constexpr int SUPER_SPORTS = BIKE_MODEL_SPORTS;
constexpr int OWN_RIDER_SCENE = 2;
constexpr int BIKE_COLOUR = 1;
constexpr int SHADOW_MAP_SIZE = 512;
constexpr int MESSAGE_FRAMES = 300;
constexpr float STILL_RIDER_SPEED = 50.0f;
constexpr float ACTIVE_EFFECT_SPEED = 200.0f;
constexpr float STILL_EFFECT_SPEED = 50.0f;
constexpr int SLOW_BIT = 0x20;
constexpr int PAUSE_BIT = 0x4;

struct stBikeSlot {
    std::unique_ptr<clBikeModel> model;
    std::unique_ptr<clCarEffector> effector;
    std::unique_ptr<clShadow> shadow;
    bool shown = false;
};

// A rider motion made on a model's rider, destroyed on the same one.
struct stMadeMotion {
    clDrawObject* rider = nullptr;
    clDrawMotion* motion = nullptr;
};

}  // namespace

// The course, its obstacles and the process-wide objects the scene made ride on the
// race's record; no player is made in it.
struct clSeqAttractTest::stPimpl : stRaceScene {
    std::unique_ptr<clMMVIEW> view;
    // Before the bikes: the super sports bike borrows it as its rider.
    std::unique_ptr<clDrawObject> riderModel;
    std::array<stBikeSlot, SLOT_NUM> bikes;
    std::array<stMadeMotion, MOTION_NUM> motions;
    std::array<std::unique_ptr<clDrawObject>, CAR_MODEL_NUM> carModels;
    std::array<std::unique_ptr<clScene>, SCENE_NUM> scenes;
    int sceneNo = 0;
    clMonotoneFilter monoFilter;
    std::unique_ptr<clCutIn> cutIn;
    int pass = 0;
    int slowCount = 0;
    bool slowMotion = false;
    bool paused = false;

    clScene& current() { return *scenes[static_cast<std::size_t>(sceneNo)]; }
    clBikeModel& superSports() { return *bikes[SUPER_SPORTS].model; }
};

clFiber* seqAttractTest(clFiberManager& manager) { return CreateScreen<clSeqAttractTest>(manager); }

clSeqAttractTest::clSeqAttractTest() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.course = work.getCourse().getIndex();
    work.initRace();
    work.setActivePlayer(0);
    StartShadows(p, SHADOW_MAP_SIZE, true);
    p.lineCreated = clLine::create(p.course);
    for (int i = 0; i < SCENE_NUM; ++i) {
        p.scenes[static_cast<std::size_t>(i)] = std::make_unique<clScene>(i, nullptr);
    }
    p.map = std::make_unique<clMap>(clEffCourseType(p.course), false);
    StartGround(p);
    StartEffects(p);
    clScreenEffect::getInstance()->init(clEffCourseType(p.course), true);
    p.courseLights = std::make_unique<clCourseLightManager>();
    p.riderModel = std::make_unique<clDrawObject>(clSeqAttract::RIDER_MODEL, true, false, true);
    buildBikes_();
    for (int k = 0; k < CAR_MODEL_NUM; ++k) {
        p.carModels[static_cast<std::size_t>(k)] =
            std::make_unique<clDrawObject>(clSeqAttract::OTHER_PATH[k], false, true, false);
    }
    // The attract obstacle map, unless another scene's map is in use.
    if (clObstacleManager::getInstance() == nullptr) {
        p.ownObstacles = std::make_unique<clObstacleManager>(true);
    }
    BuildObstacles(p);
    updateObstacle();
    nsSeqUtil::SetupRaceLighting(p.course);
    p.view = p.scenes[0]->createMMVIEW();
    p.cutIn = std::make_unique<clCutIn>(clCutIn::DATUM_BOTTOM, nullptr);
    p.fader = std::make_unique<clFader>(nullptr);
    p.fader->setFade(1.0f, 1.0f, 0.0f, true);
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int scene : clSeqAttract::IMAGE_SCENES) {
            images->loadScene(scene, false);
        }
    }
}

// One model of each bike model type with its riders' motions, effects and shadow.
void clSeqAttractTest::buildBikes_()
{
    stPimpl& p = *m_pimpl;
    for (int type = 0; type < SLOT_NUM; ++type) {
        stBikeSlot& slot = p.bikes[static_cast<std::size_t>(type)];
        slot.model = std::make_unique<clBikeModel>(type, BIKE_COLOUR, false, true, 0, false, false);
        clDrawObject* rider = slot.model->getRider();
        for (int m = 0; m < MOTION_NUM; ++m) {
            if (clSeqAttract::motionDataList[m].bikeModelType == type && rider != nullptr) {
                p.motions[static_cast<std::size_t>(m)] = {
                    rider, rider->createMotion(clSeqAttract::motionDataList[m].file, 0, 0)};
            }
        }
        if (type == SUPER_SPORTS) {
            slot.model->m_rider_object2 = p.riderModel.get();
        }
        const int bikeId = std::clamp(clSeqAttract::TypeToBikeID[type], 0, SLOT_NUM - 1);
        slot.effector = MakeEffector(slot.model.get(), stCarEffectorParam::OWNER_SCENE, bikeId, -1);
        slot.shadow = Registered(std::make_unique<clShadow>(slot.model.get(), clEffBikeType(bikeId), true, false));
    }
}

clSeqAttractTest::~clSeqAttractTest()
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamSetLoop(false);
    nsAudio::SNDStreamStop();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
    }
    for (const stMadeMotion& made : p.motions) {
        if (made.motion != nullptr) {
            made.rider->destroyMotion(made.motion);
        }
    }
    for (stBikeSlot& slot : p.bikes) {
        slot.shadow.reset();
        slot.effector.reset();
        slot.model.reset();
    }
    EndCourse(p);
    EndScene(p);
    clGroundColl::setGround(nullptr, nullptr);
}

int clSeqAttractTest::getSceneNo() const { return m_pimpl->sceneNo; }
int clSeqAttractTest::getSceneFrame() const { return m_pimpl->current().getFrame(); }
bool clSeqAttractTest::isPaused() const { return m_pimpl->paused; }
bool clSeqAttractTest::isSlowMotion() const { return m_pimpl->slowMotion; }

void clSeqAttractTest::run(void*)
{
    stPimpl& p = *m_pimpl;
    const clScene& first = *p.scenes[0];
    const clScene& last = *p.scenes[LAST_SCENE];
    for (;;) {
        // Held on scene 0's first frame (paused there) the picture stays black.
        if (p.sceneNo == 0 && first.getFrame() == first.getStartFrame()) {
            p.fader->setFade(0.0f, 1.0f, nsRideScene::FADE_SECONDS, true);
        }
        if (++p.pass == clSeqAttract::MUSIC_PASS) {
            nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(clSeqAttract::OPENING_MUSIC),
                                   static_cast<nsAudio::emSndCtlType>(0));
            nsAudio::SNDStreamSetLoop(true);
        }
        if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
            return;
        }
        if (nsDebugKeys::pressed(SLOW_BIT)) {
            p.slowMotion = !p.slowMotion;
            p.slowCount = 0;
        }
        if (nsDebugKeys::pressed(PAUSE_BIT)) {
            p.paused = !p.paused;
            p.slowMotion = false;
            p.slowCount = 0;
        }
        if (!p.paused && (!p.slowMotion || ++p.slowCount >= SLOW_FRAMES)) {
            update();
            p.slowCount = 0;
        }
        p.cutIn->update();
        if (p.sceneNo == LAST_SCENE && last.getFrame() >= last.getEndFrame()) {
            rewind_();
        }
        yield();
    }
}

// The picture faded out while the scenes stand still, then every scene back to its start
// with the super sports bike on the borrowed rider again.
void clSeqAttractTest::rewind_()
{
    stPimpl& p = *m_pimpl;
    p.fader->setFade(1.0f, 0.0f, nsRideScene::FADE_SECONDS, true);
    for (int n = 0; n < nsRideScene::FADE_OUT_FRAMES; ++n) {
        yield();
    }
    p.sceneNo = 0;
    for (std::unique_ptr<clScene>& scene : p.scenes) {
        scene->reset();
    }
    p.superSports().m_rider_object2 = p.riderModel.get();
    p.superSports().setRiderPosition();
}

// One scene step: the next scene once this one has reached its end, the scene's
// camera, cut-in and messages, its bikes posed.
void clSeqAttractTest::update()
{
    stPimpl& p = *m_pimpl;
    if (p.sceneNo < LAST_SCENE && p.current().getFrame() >= p.current().getEndFrame()) {
        ++p.sceneNo;
        if (p.sceneNo == OWN_RIDER_SCENE) {
            p.superSports().m_rider_object2 = nullptr;
        }
        for (stBikeSlot& slot : p.bikes) {
            slot.shown = false;
        }
    }
    clScene& scene = p.current();
    scene.setupMMVIEW(p.view.get());
    scene.update(0.0f);
    p.monoFilter.m_enable = scene.isPlayingCutin();
    if (scene.isPause()) {
        return;
    }
    const int message = scene.getMessageID();
    if (message == -1) {
        p.cutIn->update();
    } else {
        p.cutIn->setMessage(message, MESSAGE_FRAMES);
        p.cutIn->setDatum(static_cast<clCutIn::enDatum>(scene.getMessageDatum()));
    }
    for (int i = 0; i < scene.getBikeNum(); ++i) {
        poseBike_(i);
    }
    nsSceneDraw::SetCameraLight(scene);
}

void clSeqAttractTest::poseBike_(int index)
{
    stPimpl& p = *m_pimpl;
    const clScene& scene = p.current();
    clFrameBike& bike = *scene.getBike(index);
    stBikeSlot& slot = p.bikes[static_cast<std::size_t>(std::clamp(bike.getType(), 0, SLOT_NUM - 1))];
    clBikeModel& model = *slot.model;
    slot.shown = true;
    const int request = bike.getMotionID();
    if (request >= 0 && request < MOTION_NUM) {
        clDrawMotion* motion = p.motions[static_cast<std::size_t>(request)].motion;
        bike.setRiderMotion(motion);
        if (motion != nullptr) {
            motion->setFrameToStart();
        }
    }
    model.m_matrix = DrawScaled(bike.getPostureMatrix());
    const float speed = bike.getSpeed();
    if (model.getWipe() == 0) {
        model.rotateFrontTire(-(speed * TIRE_PER_KMH));
        model.rotateRearTire(-(speed * TIRE_PER_KMH));
        if (scene.isActive()) {
            model.setSus(&bike);
        }
        model.setHandleAngle(0.0f);
    }
    model.setBurningTurn(bike.isBoostFired() || bike.isBurningTurnPose(), false, false, false);
    const bool active = scene.isActive();
    if (active) {
        model.setupRider(speed, speed, 0, 0, 0, bike.getTiltRad(), 1.0f);
    } else {
        model.setupRider(STILL_RIDER_SPEED, speed, 0, 0, 0, 0.0f, 1.0f);
    }
    bike.updateMotion(&model);
    slot.shadow->m_matrix_ptr = &model.m_matrix;
    clCarEffector::stUpdateParam param(bike, model);
    param.speed = active ? ACTIVE_EFFECT_SPEED : STILL_EFFECT_SPEED;
    slot.effector->setup(param);
    slot.effector->update();
}

void clSeqAttractTest::yield()
{
    stPimpl& p = *m_pimpl;
    p.map->update(clMap::MAP_ALL);
    p.fader->update();
    UpdateScreenEffect();
    clFiber::yield();
}

void clSeqAttractTest::updateObstacle() { UpdateObstacles(*m_pimpl); }

// A car of a type without a model (3 and above, or below 0) draws nothing.
void clSeqAttractTest::drawOtherCarModel(const clFrameBike& car)
{
    const int type = car.getType();
    if (type < 0 || type >= CAR_MODEL_NUM) {
        return;
    }
    clDrawObject& model = *m_pimpl->carModels[static_cast<std::size_t>(type)];
    model.m_matrix = DrawScaled(car.getPostureMatrix());
    model.draw(true, true, 0.0f, 0.0f);
}

void clSeqAttractTest::drawEffectors_(unsigned mask)
{
    for (stBikeSlot& slot : m_pimpl->bikes) {
        if (slot.shown) {
            slot.effector->draw(mask);
        }
    }
    nsSceneDraw::FlushTranslucent();
}

// The course with the scene's obstacles where its script asks for them, the shown
// bikes and the cars, the effects, the scene's cut-in, the grey pass, the message
// cut-in and the fade.
void clSeqAttractTest::draw()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace::getInstance()->updateRace();
    clScene& scene = p.current();
    nsSceneDraw::BeginScene();
    p.view->setupView();
    scene.setView();
    p.view->setFrustum();
    nsSceneDraw::ShadowMaps();
    nsSceneDraw::DrawCourse(
        p.map.get(),
        [&] {
            nsSceneDraw::UseLights(LIGHT_GROUP_0);
            if (scene.getObsFlag()) {
                DrawObstacles(p);
            }
            scene.repairDraw();
            DrawScreenEffect(clScreenEffect::ID_BLUR);
            FlipScreenBlur();
            nsSceneDraw::UseLights(LIGHT_GROUP_1);
            for (stBikeSlot& slot : p.bikes) {
                if (slot.shown) {
                    slot.model->draw(true);
                }
            }
            for (int k = 0; k < scene.getOtherNum(); ++k) {
                drawOtherCarModel(*scene.getOther(k));
            }
        },
        true);
    p.courseLights->draw();
    drawEffectors_(clCarEffector::ID_FIRST_PASS);
    nsSceneDraw::DrawEffects();
    drawEffectors_(clCarEffector::ID_SECOND_PASS);
    nsSceneDraw::PresentSequence();
    scene.cutinDraw();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        p.monoFilter.draw(frame->getEnvironmentTexture());
    }
    p.cutIn->draw();
    p.fader->draw();
    nsSceneDraw::PopScene();
}
