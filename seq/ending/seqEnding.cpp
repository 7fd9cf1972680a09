/*
 * Plays the ending as a row of scripted scenes, with bikes, effects, shadows and cut-in messages
 * over a course chosen by the player's bike. The constructor builds everything and poses the first
 * frame; run then alternates update_, which advances the current scene and copies its bikes onto
 * the models, with yield_, which gives up the fiber. draw only renders what update_ left in the
 * pimpl, above all the scene index and the drawn flags. Teardown order matters, because effects
 * and shadows refer to the bike models.
 */
#include "seq/ending/seqEnding.h"

#include <algorithm>
#include <array>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/clMMVIEW.h"
#include "common/lua/clConfig.h"
#include "effect/clCarEffector.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/map/clMap.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clScene.h"
#include "race_console/clCutIn.h"
#include "seq/race/RaceLightMode.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/nsSeqUtil.h"

namespace {

// Both tables are indexed by the player's bike type, not by the course, and the index is used as
// it comes, so the type has to lie in 0..4.
constexpr stVector3 DEF_POS[5] = {
    {-2287.0f, 100.0f, 2945.0f}, {7204.0f, -122.0f, 3047.0f}, {1556.0f, 0.0f, 0.0f},
    {-6295.0f, 0.0f, -4296.0f},  {-5189.0f, 0.0f, 2672.0f},
};
constexpr float DEF_ROT[5] = {27.0f, -74.5f, 90.0f, -88.0f, -39.0f};
constexpr float BIKE_SCALE = 0.9f;
constexpr float TYRE_TURN = 0.003f;
constexpr float RIDER_TOP_SPEED = 214.21487f;
constexpr float FADE_SECONDS = 0.16666667f;
constexpr int SHADOW_SIZE = 512;

// Only the scene at index 1 depends on the course: course 0 plays 12, 13, 14, while course 2 plays
// 12, 15, 14.
int SceneNumber(int index, int course)
{
    if (index == 1) {
        return course == 2 || course == 3 ? 15 : 13;
    }
    return index == 0 ? 12 : 14;
}

}  // namespace

struct clSeqEndingThread::stPimpl {
    int bikeType = 0;
    int course = 0;
    // Made here because none existed, and ended with the scene after what leans on them.
    std::unique_ptr<clShadowManager> ownShadows;
    std::unique_ptr<clEffectManager> ownEffects;
    std::unique_ptr<clScreenEffect> ownScreenEffect;
    std::unique_ptr<clMMVIEW> view;
    std::unique_ptr<clMap> map;
    // Made after the effect manager, whose lamp trails draw their streaks.
    std::unique_ptr<clCourseLightManager> courseLights;
    // Created by the rider of bike 0 and given back through him, so it must go before that bike
    // does. Null when the bike has no rider.
    clDrawMotion* motion = nullptr;
    std::array<std::unique_ptr<clBikeModel>, BIKE_NUM> bikes;
    // Each bike's effects (its lamps, sparks, smoke, tyre marks and fire) and its shadow
    // cast from the course lamps.
    std::array<std::unique_ptr<clCarEffector>, BIKE_NUM> effects;
    std::array<std::unique_ptr<clShadow>, BIKE_NUM> shadows;
    // Set as a scene poses its bikes and cleared on a change of scene; read for both the models
    // and their shadows.
    std::array<bool, BIKE_NUM> drawn{};
    std::array<std::unique_ptr<clScene>, SCENE_NUM> scenes;
    int scene = 0;
    std::unique_ptr<clCutIn> cutIn;
};

clSeqEndingThread::clSeqEndingThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    clWorkSpace* work = clWorkSpace::getInstance();
    p.bikeType = PlayerBike();
    // Clamped because the course indexes the motion table and selects the map and the rival
    // further down.
    p.course = std::clamp(COURSE_BY_BIKE[p.bikeType], 0, 4);
    int colour = 1;
    if (work != nullptr) {
        work->setCourse(p.course);
        work->initRace();
        work->setActivePlayer(0);
        // Colour 0 is replaced by 1, which is also the colour without a work space.
        colour = work->getBikeColor() == 0 ? 1 : work->getBikeColor();
    }
    p.ownShadows = nsSceneDraw::NewShadowManager(SHADOW_SIZE, !clConfig::isLightMode());
    for (int i = 0; i < SCENE_NUM; ++i) {
        p.scenes[static_cast<std::size_t>(i)] = std::make_unique<clScene>(SceneNumber(i, p.course), nullptr);
    }
    const clEffCourseType course(p.course);
    p.map = std::make_unique<clMap>(course, false);
    clGroundColl::setGround(course.getGrd(), nullptr);
    // An effect manager that already exists is used and left alone; one made here is owned by this
    // screen and ended with it.
    if (clEffectManager::getInstance() == nullptr) {
        p.ownEffects = std::make_unique<clEffectManager>(course, true);
    }
    if (clScreenEffect::getInstance() == nullptr) {
        p.ownScreenEffect = std::make_unique<clScreenEffect>();
    }
    // Done for a screen effect found in place as well as for a new one, so that it is set to this
    // course.
    clScreenEffect::getInstance()->init(course);
    p.courseLights = std::make_unique<clCourseLightManager>();
    const clEffBikeType& rival = *course.getRivalBike();
    const int modelType = std::clamp(rival.getModelType(), 0, 4);
    for (int i = 0; i < BIKE_NUM; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Bike 0 wears the player's colour, bike 1 colour 2 and the others colour 3; the model
        // type is the rival's for the whole field.
        const int bikeColour = i == 0 ? colour : (i == 1 ? 2 : 3);
        p.bikes[k] = std::make_unique<clBikeModel>(modelType, bikeColour, false, true, 0, false, false);
        p.bikes[k]->initRider(i == 0);
        p.effects[k] =
            nsRaceSteps::MakeEffector(p.bikes[k].get(), stCarEffectorParam::OWNER_SCENE, rival.getIndex(), bikeColour);
        p.shadows[k] = nsRaceSteps::Registered(std::make_unique<clShadow>(p.bikes[k].get(), rival, true, false));
    }
    if (clDrawObject* rider = p.bikes[0]->getRider()) {
        p.motion = rider->createMotion(motionFilePath[p.course], 0.0f, 0.0f);
    }
    nsSeqUtil::SetupRaceLighting(p.course);
    // One view serves the whole ending: scene 0 creates it and update_ sets it up again each frame
    // from the scene then playing.
    p.view = p.scenes[0]->createMMVIEW();
    p.cutIn = std::make_unique<clCutIn>(clCutIn::DATUM_BOTTOM, nullptr);
    // Poses the bikes and fills the view before the first draw; the fade-in in run calls yield_
    // alone and so shows this frame standing still.
    update_();
}

// Takes things down against their dependencies: the motion while its rider exists, each shadow and
// effector before the bike model it was given, the course lights before the effect manager they
// draw through, and the managers made here last. The scenes, the view and the cut-in follow as
// members once the body is done.
clSeqEndingThread::~clSeqEndingThread()
{
    stPimpl& p = *m_pimpl;
    if (p.motion != nullptr) {
        p.bikes[0]->getRider()->destroyMotion(p.motion);
    }
    for (int i = 0; i < BIKE_NUM; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        p.shadows[k].reset();
        p.effects[k].reset();
        p.bikes[k].reset();
    }
    p.courseLights.reset();
    p.map.reset();
    p.ownScreenEffect.reset();
    p.ownEffects.reset();
    p.ownShadows.reset();
}

int clSeqEndingThread::getCourse() const { return m_pimpl->course; }
const clDrawMotion* clSeqEndingThread::getMotion() const { return m_pimpl->motion; }
int clSeqEndingThread::getSceneIndex() const { return m_pimpl->scene; }
int clSeqEndingThread::getSceneNumber(int index) const { return SceneNumber(index, m_pimpl->course); }
int clSeqEndingThread::getBikeColor(int bike) const
{
    return m_pimpl->bikes[static_cast<std::size_t>(bike)]->getColor();
}
bool clSeqEndingThread::isDrawn(int bike) const { return m_pimpl->drawn[static_cast<std::size_t>(bike)]; }

void clSeqEndingThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamSetLoop(true);
    PlayMusic(ENDING_MUSIC);
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield_();
    }
    for (;;) {
        update_();
        const clScene& last = *p.scenes[SCENE_NUM - 1];
        // The end is looked for after update_, and the fade-out no longer calls it, so the last
        // pose stays on screen while the picture darkens. A cut-in still showing does not delay
        // this end.
        if (p.scene == SCENE_NUM - 1 && last.getFrame() >= last.getEndFrame()) {
            break;
        }
        yield_();
    }
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield_();
    }
}

void clSeqEndingThread::update_()
{
    stPimpl& p = *m_pimpl;
    const clScene* current = p.scenes[static_cast<std::size_t>(p.scene)].get();
    // A scene gives way only when its frames are used up and its cut-in has gone; until then it
    // keeps being updated. The last scene has no successor, so the index stays in range.
    if (p.scene < SCENE_NUM - 1 && current->getFrame() >= current->getEndFrame() && !p.cutIn->isShowing()) {
        ++p.scene;
        p.drawn.fill(false);
        // A cut: the lamps' streaks start afresh from the new camera.
        if (clEffectManager* effects = clEffectManager::getInstance()) {
            effects->clearBuffer();
        }
    }
    clScene& scene = *p.scenes[static_cast<std::size_t>(p.scene)];
    scene.setupMMVIEW(p.view.get());
    scene.update(0.0f);
    scene.setDatum(&DEF_POS[p.bikeType], DEF_ROT[p.bikeType]);
    // An ID of -1 means that the scene sends no message on this frame. A frame that does send one
    // sets the cut-in up instead of updating it.
    if (scene.getMessageID() != -1) {
        p.cutIn->setMessage(scene.getMessageID() + MESSAGE_BASE, MESSAGE_FRAMES);
        p.cutIn->setDatum(static_cast<clCutIn::enDatum>(scene.getMessageDatum()));
    } else {
        p.cutIn->update();
    }
    // A scene with more bikes than models poses the first eight.
    const int count = std::min(scene.getBikeNum(), BIKE_NUM);
    for (int i = 0; i < count; ++i) {
        clFrameBike* bike = scene.getBike(i);
        clBikeModel& model = *p.bikes[static_cast<std::size_t>(i)];
        p.drawn[static_cast<std::size_t>(i)] = true;
        // A motion ID on the bike is a cue: the motion is attached and rewound to its start. The
        // ID's value is not used to choose among motions, as there is just the one made for the
        // course.
        if (bike->getMotionID() != -1 && p.motion != nullptr) {
            bike->setRiderMotion(p.motion);
            p.motion->setFrameToStart();
        }
        nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(bike->getPostureMatrix().m);
        // Scales elements 0-2, 4-6 and 8-10 by 0.9 and leaves 3, 7, 11 and the last four alone, so
        // the bike shrinks about its own origin and keeps its position.
        for (int axis = 0; axis < 12; ++axis) {
            if (axis % 4 != 3) {
                posture.m[axis] *= BIKE_SCALE;
            }
        }
        model.m_matrix = posture;
        const float speed = bike->getSpeed();
        // The turn per update is proportional to speed: at speed 200 it is 200 * 0.003 = 0.6,
        // applied with a negative sign to both wheels.
        model.rotateFrontTire(-(speed * TYRE_TURN));
        model.rotateRearTire(-(speed * TYRE_TURN));
        model.setHandleAngle(0.0f);
        // While the scene is not active the rider is set up with a fixed speed of 50 and no tilt,
        // in place of the bike's own values.
        if (!scene.isActive()) {
            model.setupRider(50.0f, RIDER_TOP_SPEED, 0, 0, 0, 0.0f, 1.0f);
        } else {
            model.setupRider(speed, RIDER_TOP_SPEED, 0, 0, 0, bike->getTiltRad(), 0.0f);
        }
        bike->updateMotion(&model);
        // The shadow gets a pointer and not a copy, so it follows later changes of the matrix and
        // must not outlive the model.
        p.shadows[static_cast<std::size_t>(i)]->m_matrix_ptr = &model.m_matrix;
        clCarEffector& effects = *p.effects[static_cast<std::size_t>(i)];
        // Has to follow the new matrix and rider setup, since the effects take their parameters
        // from the posed model.
        effects.setup(clCarEffector::stUpdateParam(*bike, model));
        effects.update();
    }
    // Goes over the whole set and not just count, so that bikes left over from a scene with more
    // of them lose their shadows too.
    for (int i = 0; i < BIKE_NUM; ++i) {
        p.shadows[static_cast<std::size_t>(i)]->m_enable = p.drawn[static_cast<std::size_t>(i)];
    }
    nsSceneDraw::SetCameraLight(scene);
}

// Keeps the course and the screen effect moving on each given-up frame, also during the fades,
// when update_ is not called.
void clSeqEndingThread::yield_()
{
    m_pimpl->map->update(clMap::MAP_ALL);
    nsRaceSteps::UpdateScreenEffect();
    clFiber::yield();
}

void clSeqEndingThread::draw()
{
    stPimpl& p = *m_pimpl;
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->updateRace();
    }
    clScene& scene = *p.scenes[static_cast<std::size_t>(p.scene)];
    nsSceneDraw::BeginSceneView(*p.view, scene);
    nsSceneDraw::DrawCourse(
        p.map.get(),
        [&p] {
            nsRaceSteps::SceneBlurAndDash(nsRaceLightMode::GLOW_ONLY);
            nsSceneDraw::UseLights(LIGHT_GROUP_1);
            for (int i = 0; i < BIKE_NUM; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                // Models that the current scene has not posed still hold an old matrix, so they
                // are left out.
                if (p.drawn[k]) {
                    nsRaceSteps::DrawLitModel(*p.bikes[k], *p.effects[k]);
                }
            }
        },
        true);
    // The bikes' effects are drawn with the mask handed to the callback, again for posed bikes
    // only, and the translucent parts are flushed once after the last bike.
    nsRaceSteps::LampsAndEffects(nsRaceLightMode::GLOW_ONLY, p.courseLights.get(), [&p](uint32_t mask) {
        for (int i = 0; i < BIKE_NUM; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (p.drawn[k]) {
                p.effects[k]->draw(mask);
            }
        }
        nsSceneDraw::FlushTranslucent();
    });
    nsSceneDraw::PresentSequence();
    // The scene's own cut-in and then the message go on after the 3D picture, so they cover it.
    scene.cutinDraw();
    p.cutIn->draw();
    nsSceneDraw::PopScene();
}

clFiber* seqEnding(clFiberManager& manager) { return CreateScreen<clSeqEndingThread>(manager); }
