/*
 * Drives a list of scripted scenes from a fiber and draws the current one with its bikes, cars,
 * effects and overlays. The constructor builds the course and the scenes once; run then loops over
 * the keys, update, the message cut-in and yield, and calls rewind_ after the last scene. The
 * state that run and draw share sits in stPimpl, where sceneNo picks the scene both work on. Map,
 * fader and screen effect are stepped in yield, not in update, so they go on while the scenes are
 * paused, slowed or fading out.
 */
#include "debug/clSeqAttractTest.h"

#include <array>

#include "audio/SndInterface.h"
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
#include "seq/attract/clAttractVehicles.h"
#include "seq/attract/seqAttract.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/ScreenFactory.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;

constexpr int SCENE_NUM = clSeqAttract::SCENE_NUM;
constexpr int LAST_SCENE = clSeqAttract::LAST_SCENE;
// The bike models without their own lamps, their effect hubs without a colour; traffic
// cars of types 0 to 2 have a model, type 3 and any above draw nothing.
constexpr clAttractVehicles::stLooks LOOKS{false, -1, 3};
constexpr int SHADOW_MAP_SIZE = 512;
constexpr int MESSAGE_FRAMES = 300;
constexpr float STILL_RIDER_SPEED = 50.0f;
constexpr float ACTIVE_EFFECT_SPEED = 200.0f;
constexpr float STILL_EFFECT_SPEED = 50.0f;
constexpr int SLOW_BIT = 0x20;
constexpr int PAUSE_BIT = 0x4;

}  // namespace

// The course, its obstacles and the process-wide objects the scene made ride on the
// race's record; no player is made in it.
struct clSeqAttractTest::stPimpl : stRaceScene {
    std::unique_ptr<clMMVIEW> view;
    std::unique_ptr<clAttractVehicles> vehicles;
    std::array<std::unique_ptr<clScene>, SCENE_NUM> scenes;
    int sceneNo = 0;
    clMonotoneFilter monoFilter;
    std::unique_ptr<clCutIn> cutIn;
    // Passes of run's loop, paused ones included; the yields inside rewind_ do not count.
    int pass = 0;
    int slowCount = 0;
    bool slowMotion = false;
    bool paused = false;

    // No bounds check: update stops raising sceneNo at LAST_SCENE and rewind_ sets it to 0, which
    // keeps the index valid.
    clScene& current() { return *scenes[static_cast<std::size_t>(sceneNo)]; }
};

clFiber* seqAttractTest(clFiberManager& manager) { return CreateScreen<clSeqAttractTest>(manager); }

clSeqAttractTest::clSeqAttractTest() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    // Read first, because the line, the map, the effects and the lighting below are all built for
    // this course.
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
    p.vehicles = std::make_unique<clAttractVehicles>(LOOKS);
    // The attract obstacle map, unless another scene's map is in use.
    if (clObstacleManager::getInstance() == nullptr) {
        p.ownObstacles = std::make_unique<clObstacleManager>(true);
    }
    BuildObstacles(p);
    updateObstacle();
    nsSeqUtil::SetupRaceLighting(p.course);
    // One view serves the whole list: it is made from scene 0, and update sets it up anew for the
    // current scene.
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

clSeqAttractTest::~clSeqAttractTest()
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamSetLoop(false);
    nsAudio::SNDStreamStop();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
    }
    // The vehicles go while the course and scene objects they were shown with still stand.
    p.vehicles.reset();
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
    // Both references hold for the whole loop, since the scenes are reset on a rewind and never
    // replaced.
    const clScene& first = *p.scenes[0];
    const clScene& last = *p.scenes[LAST_SCENE];
    for (;;) {
        // Held on scene 0's first frame (paused there) the picture stays black.
        if (p.sceneNo == 0 && first.getFrame() == first.getStartFrame()) {
            p.fader->setFade(0.0f, 1.0f, nsRideScene::FADE_SECONDS, true);
        }
        // The pass count is not set back by a rewind, so the equality holds once and the looping
        // tune plays on through the repeats.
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
        // Either way the key ends slow motion, so the scenes resume at full speed after a pause.
        if (nsDebugKeys::pressed(PAUSE_BIT)) {
            p.paused = !p.paused;
            p.slowMotion = false;
            p.slowCount = 0;
        }
        // The count rises only while slowed and not paused: 35 passes are skipped, the 36th steps
        // the scene and clears it.
        if (!p.paused && (!p.slowMotion || ++p.slowCount >= SLOW_FRAMES)) {
            update();
            p.slowCount = 0;
        }
        // Outside the condition above, so a message goes on running while the scenes are paused or
        // slowed.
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
    // run is held inside this loop, so no key is read and no scene steps until the fade-out is
    // over.
    for (int n = 0; n < nsRideScene::FADE_OUT_FRAMES; ++n) {
        yield();
    }
    // With scene 0 back on its start frame, run begins the fade-in on its next pass.
    p.sceneNo = 0;
    for (std::unique_ptr<clScene>& scene : p.scenes) {
        scene->reset();
    }
    p.vehicles->lendRider();
}

// One scene step: the next scene once this one has reached its end, the scene's
// camera, cut-in and messages, its bikes posed.
void clSeqAttractTest::update()
{
    stPimpl& p = *m_pimpl;
    // The last scene is excluded here; run sees its end and rewinds. A scene entered here is also
    // stepped in the same call.
    if (p.sceneNo < LAST_SCENE && p.current().getFrame() >= p.current().getEndFrame()) {
        ++p.sceneNo;
        p.vehicles->enterScene(p.sceneNo);
    }
    clScene& scene = p.current();
    scene.setupMMVIEW(p.view.get());
    scene.update(0.0f);
    // Set before the early return, so the grey picture follows the cut-in even while the scene
    // holds itself; messages, bikes and camera light then keep their last state.
    p.monoFilter.m_enable = scene.isPlayingCutin();
    if (scene.isPause()) {
        return;
    }
    const int message = scene.getMessageID();
    // -1 stands for no message at this frame.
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
    const bool active = scene.isActive();
    clAttractVehicles::stBikeSlot& slot = p.vehicles->pose(bike, active);
    clBikeModel& model = *slot.model;
    const float speed = bike.getSpeed();
    if (active) {
        model.setupRider(speed, speed, 0, 0, 0, bike.getTiltRad(), 1.0f);
    } else {
        // In a scene that is not active the rider gets a fixed first speed and no lean, whatever
        // the bike's tilt is.
        model.setupRider(STILL_RIDER_SPEED, speed, 0, 0, 0, 0.0f, 1.0f);
    }
    // Comes after setupRider, so the keyframed motion works on a rider that is already set up.
    bike.updateMotion(&model);
    // The shadow keeps a pointer to the model's matrix, not a copy, so it follows later changes
    // and needs the model to stay alive.
    slot.shadow->m_matrix_ptr = &model.m_matrix;
    clCarEffector::stUpdateParam param(bike, model);
    // Replaces the speed in the parameters: the effects run at 200 or 50, not at the bike's own
    // speed.
    param.speed = active ? ACTIVE_EFFECT_SPEED : STILL_EFFECT_SPEED;
    slot.effector->setup(param);
    slot.effector->update();
}

// Hides clFiber::yield, so the waits in rewind_ step the fader too; with the base yield the
// fade-out would stand still.
void clSeqAttractTest::yield()
{
    stPimpl& p = *m_pimpl;
    p.map->update(clMap::MAP_ALL);
    p.fader->update();
    UpdateScreenEffect();
    clFiber::yield();
}

// Called once, from the constructor after BuildObstacles, and not per frame.
void clSeqAttractTest::updateObstacle() { UpdateObstacles(*m_pimpl); }

// The course with the scene's obstacles where its script asks for them, the shown
// bikes and the cars, the effects, the scene's cut-in, the grey pass, the message
// cut-in and the fade.
void clSeqAttractTest::draw()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace::getInstance()->updateRace();
    clScene& scene = p.current();
    nsSceneDraw::BeginSceneView(*p.view, scene);
    nsSceneDraw::DrawCourse(
        p.map.get(),
        [&] {
            nsSceneDraw::UseLights(LIGHT_GROUP_0);
            if (scene.getObsFlag()) {
                DrawObstacles(p);
            }
            scene.repairDraw();
            // The blur is drawn and flipped before the vehicles, which therefore come out on top
            // of it.
            DrawScreenEffect(clScreenEffect::ID_BLUR);
            FlipScreenBlur();
            p.vehicles->draw(scene);
        },
        true);
    p.courseLights->draw();
    p.vehicles->drawEffectors(clCarEffector::ID_FIRST_PASS);
    nsSceneDraw::DrawEffects();
    p.vehicles->drawEffectors(clCarEffector::ID_SECOND_PASS);
    nsSceneDraw::PresentSequence();
    scene.cutinDraw();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        // The grey pass comes before the message cut-in and the fade, so the message keeps its
        // colours and the fade covers everything.
        p.monoFilter.draw(frame->getEnvironmentTexture());
    }
    p.cutIn->draw();
    p.fader->draw();
    nsSceneDraw::PopScene();
}
