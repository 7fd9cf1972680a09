/*
 * Plays the how-to-play demo: the scenes of a timer table run in order, some with a bike ridden by
 * recorded keys, the others with a frozen picture behind the text. The constructor builds the race
 * scene and poses the bike once; run() fades in, hands the scenes to playScene_() and fades out. A
 * riding frame is updateBikes() followed by yield(true), while a text frame is yield(false) alone,
 * so the bike and the key counter stop together. yield() also steps the page machine and both
 * animations before it gives up the frame, and draw() reads the state these leave in the shared
 * stPimpl.
 */
#include "seq/attract/seqTutorial.h"

#include <algorithm>
#include <array>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/glpack.h"
#include "common/io/clLampSwitch.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/util/clLine.h"
#include "effect/clCarEffector.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/attract/TutorialPages.h"
#include "seq/race/RaceLightMode.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"

using namespace nsRaceSteps;

namespace {

constexpr int TIME_UP_ACTION = 14;
// The test against this is strict: with the time up, a bike at 9.9 makes the rider take
// TIME_UP_ACTION, one at exactly 10.0 does not yet.
constexpr float SLOW_KMH = 10.0f;
constexpr float HIT_MARK_SCALE = 6.0f;
// 10/60 of a second, which matches the FADE_FRAMES loops in run() at 60 frames a second; change
// the two together.
constexpr float FADE_SECONDS = 0.16666667f;
constexpr int CONSOLE_PAGE = 8;
constexpr int CONSOLE_COLUMN = 1;
constexpr int CONSOLE_TITLE_ROW = 1;
constexpr int CONSOLE_SCENE_ROW = 15;

clVector3d Vec3d(const stVector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

struct clSeqTutorialThread::stPimpl : stRaceScene {
    // Made after the bike and ended before it.
    std::unique_ptr<clCarEffector> effector;
    // True from the start, so frames drawn during the fade-in, before playScene_() first sets it,
    // take the riding branch of draw() and fill savedView.
    bool running = true;
    nsTutorial::clPageMachine pages;
    clSpriteAnime title;
    clSpriteAnime text;
    // The index getKeyData() returned last, handed back to it on the next bike frame.
    int keyIndex = 0;
    // Counts calls of updateBikes(), not frames shown: it stands still during the fade-in and on
    // text pages, so the recorded ride goes on where it stopped.
    int keyFrame = 0;
    // The modelview matrix of the last riding frame drawn; draw() writes it while running is true
    // and loads it back while it is false.
    std::array<float, 16> savedView{};

    // The scene objects the tutorial made and therefore ends; those it found stay.
    std::unique_ptr<clGhostManager> ownGhosts;
    std::unique_ptr<clEffectManager> ownEffects;
    std::unique_ptr<clScreenEffect> ownScreenEffect;
};

clSeqTutorialThread::clSeqTutorialThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    PlayFile(p.title, TITLE_ANIME, nsTutorial::nsTitle::AnimData[0]);
    PlayFile(p.text, TEXT_ANIME, nsTutorial::nsStr::AnimData[0]);
    // The pictures that applyStep_() swaps in later are loaded up front, together with the
    // animations' own sprites, so a page change has only to name an image.
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int image : nsTutorial::ReplaceID) {
            images->load(image, false);
        }
    }
    p.title.loadSprite();
    p.text.loadSprite();

    p.course = COURSE;
    p.bikeType = BIKE_TYPE;
    clWorkSpace* work = clWorkSpace::getInstance();
    if (work != nullptr) {
        work->setCourse(COURSE);
    }
    const clEffCourseType course(COURSE);
    clGroundColl::setGround(course.getGrd(), nullptr);
    StartShadows(p, SHADOW_SIZE, true);
    p.cameraData = clBikeCamera::getCameraData(BIKE_TYPE);
    p.camera = std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, p.cameraData[0].angle, NEAR_CLIP,
                                              FAR_CLIP, BIKE_TYPE);
    p.wallCreated = nsRaceSteps::StartWalls(course);
    p.lineCreated = clLine::create(COURSE);
    // The rider set-up, effect manager, screen effect and ghost manager are made only when no
    // instance exists yet. For one that was found the owning pointer stays null, and resetting a
    // null pointer does nothing, which is how the destructor leaves it alone.
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(COURSE, clCPUSetUp::MODE_NORMAL, false);
    }
    p.lapCreated = clLap::create(COURSE, LAP_COUNT, false);
    if (clEffectManager::getInstance() == nullptr) {
        p.ownEffects = std::make_unique<clEffectManager>(course, true);
    }
    if (clScreenEffect::getInstance() == nullptr) {
        p.ownScreenEffect = std::make_unique<clScreenEffect>();
    }
    // Runs for a found instance as well as for a new one, so an effect left over from another
    // screen is set to this course too.
    clScreenEffect::getInstance()->init(COURSE);
    p.map = std::make_unique<clMap>(course, false);
    p.courseLights = std::make_unique<clCourseLightManager>();
    if (clGhostManager::getInstance() == nullptr) {
        p.ownGhosts = std::make_unique<clGhostManager>(clGhostManager::MODE_TUTORIAL, -1);
    }

    const clEffBikeType bike(BIKE_TYPE);
    p.model = std::make_unique<clBikeModel>(bike.getModelType(), 1, true, true, 0, false, false);
    p.player = std::make_unique<clPlayerBike>(TUTORIAL_START.x, TUTORIAL_START.z, TUTORIAL_START.direction, BIKE_TYPE);
    stCarEffectorParam effects;
    effects.model = p.model.get();
    effects.owner = stCarEffectorParam::OWNER_PLAYER;
    effects.bikeType = BIKE_TYPE;
    effects.color = 1;
    p.effector = std::make_unique<clCarEffector>(effects);
    StartPlayerShadow(p);
    // The lap entry's number is kept because updateBikes() reports the bike's position under it
    // each frame.
    p.runner = clLap::entry(0, TUTORIAL_START.x, 0.0f, TUTORIAL_START.z, false, clLap::OWNER_PLAYER, false);
    p.player->setLapNumber(p.runner);
    ApplyView(p);

    // One step before the first frame, so that the model, shadow, lights and camera already follow
    // the bike when the fade-in shows them. It uses up key frame 0, so the first riding scene
    // starts at key frame 1. It needs the player, model, effector, shadow, camera and lap entry
    // made above, but not the HUD, which comes after it.
    updateBikes(false);
    nsSeqUtil::SetupRaceLighting(COURSE);
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_TUTORIAL, static_cast<emBikeID>(BIKE_TYPE));
    nsAudio::SNDRaceSetVolPer(1.0f);
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->startRace(false);
    }
}

clSeqTutorialThread::~clSeqTutorialThread()
{
    stPimpl& p = *m_pimpl;
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->endRace(false);
    }
    // The effector was given a raw pointer to the model, so it goes first, before the shared scene
    // is taken down.
    p.effector.reset();
    p.courseLights.reset();
    EndCourse(p);
    p.ownScreenEffect.reset();
    p.ownEffects.reset();
    p.ownGhosts.reset();
    EndScene(p);
    // The ground is global state set from this course's data in the constructor; it is cleared
    // last, once the scene's objects have been ended.
    clGroundColl::setGround(nullptr, nullptr);
}

int clSeqTutorialThread::getScene() const { return m_pimpl->pages.getScene(); }
bool clSeqTutorialThread::isRunning() const { return m_pimpl->running; }
int clSeqTutorialThread::getKeyFrame() const { return m_pimpl->keyFrame; }
int clSeqTutorialThread::getStep() const { return m_pimpl->pages.getStep(); }
bool clSeqTutorialThread::isPageDone() const { return m_pimpl->pages.isDone(); }
float clSeqTutorialThread::getBikeX() const { return m_pimpl->player->getPostureMatrix().m[12]; }
float clSeqTutorialThread::getBikeZ() const { return m_pimpl->player->getPostureMatrix().m[14]; }
float clSeqTutorialThread::getBikeSpeed() const { return m_pimpl->player->getSpeed(); }

void clSeqTutorialThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    p.hud->setStart();
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    // Only yield(true) runs here, so the map, camera and HUD are live while the bike holds its
    // starting pose. The fade-out loop below does call updateBikes(), which keeps the bike moving
    // until the screen is dark.
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield(true);
    }
    for (int scene = 0; scene < nsTutorial::SCENE_NUM; ++scene) {
        playScene_(scene);
    }
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        updateBikes(true);
        yield(true);
    }
    nsAudio::SNDStreamStop();
}

// A bike scene rides one frame less than its count; a text page lasts until its page
// machine is done.
void clSeqTutorialThread::playScene_(int scene)
{
    stPimpl& p = *m_pimpl;
    const nsTutorial::stSceneTimer& timer = nsTutorial::TimerList[scene];
    p.running = timer.running;
    p.pages.start(scene);
    applyStep_();
    if (p.running) {
        // Counting from 1 makes a scene of 100 frames ride 99. The bike is stepped before the
        // yield so that the camera, trails and HUD updated there see this frame's pose. Scene 0
        // passes false, which holds back the burning turn on the ground.
        for (int n = 1; n < timer.frames; ++n) {
            printConsole_(scene);
            updateBikes(scene > 0);
            yield(true);
        }
        return;
    }
    // The page machine advances inside yield(), so its end can only be tested afterwards; a text
    // page therefore lasts at least one frame.
    do {
        printConsole_(scene);
        yield(false);
    } while (!p.pages.isDone());
}

void clSeqTutorialThread::printConsole_(int scene) const
{
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, CONSOLE_TITLE_ROW, "------ TUTORIAL DEBUG ------");
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, CONSOLE_SCENE_ROW, "SCENE NUM[%d]", scene);
}

// The step's rows started on both animations, its pictures in their parts.
void clSeqTutorialThread::applyStep_()
{
    stPimpl& p = *m_pimpl;
    const nsTutorial::stPageStep& step = p.pages.current();
    PlayRow(p.title, nsTutorial::nsTitle::AnimData[step.titleRow]);
    PlayRow(p.text, nsTutorial::nsStr::AnimData[step.textRow]);
    p.title.setImageReplace(nsTutorial::TITLE_PART, step.titlePicture);
    p.text.setImageReplace(nsTutorial::TEXT_PART, step.textPicture);
}

// One frame of everything except the bike. Laps, pages and the two animations advance in both
// modes; the map, camera, trails, screen effect and HUD only when active, which is what freezes
// the picture behind a text page. The fiber's own yield comes last, so the frame's state is
// complete before control leaves.
void clSeqTutorialThread::yield(bool active)
{
    stPimpl& p = *m_pimpl;
    clLap::update(LAP_WINDOW, LAP_START);
    if (active) {
        p.map->update(clMap::MAP_ALL);
        p.camera->update();
        FeedTrails(*p.player);
        UpdateScreenEffect();
        stConsoleUpdateParam param;
        param.setupPlayer(p.player.get());
        p.hud->update(param);
    }
    // The machine hears that a segment ended only when both animations have finished theirs, so
    // the shorter one waits for the longer. When it reports a new step, the rows are switched
    // before the updates below, which then already advance the new rows.
    if (p.pages.update(SegmentEnded(p.title) && SegmentEnded(p.text))) {
        applyStep_();
    }
    p.title.update();
    p.text.update();
    clFiber::yield();
}

// Steps the bike by one recorded key frame and passes the result on: the physics move first, then
// the model is posed from them, and the shadow, lights, effects, camera and lamps follow the posed
// model. Keeping this order matters, since the later calls read the posture and model matrix set
// by the earlier ones.
void clSeqTutorialThread::updateBikes(bool effects)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clBikeModel& model = *p.model;
    stKeyData key;
    if (const clGhostManager* ghosts = clGhostManager::getInstance()) {
        const int next = ghosts->getKeyData(p.keyIndex, p.keyFrame, 0, &key);
        // A negative result is not kept as an index; the next lookup then starts from 0.
        p.keyIndex = std::max(next, 0);
    }
    p.keyFrame += 1;
    bike.update(key.steer, key.accel, key.brake, true, key.flag1 != 0, key.flag2 != 0, key.flag3 != 0, 0.0f, 0, false,
                false);
    clCarEffector& effector = *p.effector;
    effector.setInput(key.accel, key.brake);
    const bool wipe = PoseModel(model, bike, key.steer);
    const float kmh = bike.getSpeed();
    const clMatrix& at = bike.getPostureMatrix();
    clLap::setPos(p.runner, at.m[12], at.m[13], at.m[14]);
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work != nullptr && work->isTimeUp() && kmh < SLOW_KMH) {
        model.setRiderAction(TIME_UP_ACTION);
    }
    const bool crash = bike.checkCrash();
    // A crash rules out a hit in the same frame, and checkHit() is not even called then. Without a
    // crash, the hit counts only below the crash angle limit.
    const bool hit = !crash && bike.checkHit() && bike.getCrashAngle() < CRASH_ANGLE_LIMIT;
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    model.setHit(hit, bike.checkHitLeft(), true);
    const bool airborne = bike.checkJump();
    if (airborne) {
        model.setBurningTurn(true, false, false, false);
    } else {
        // The burning turn is shown on frames where its count has grown: 2 last frame and 3 now
        // gives true, 3 and 3 gives false. p.airborne still holds the previous frame's value here,
        // so the model can tell a landing.
        model.setBurningTurn(effects && bike.getBurningturnCount() > p.burningCount, p.airborne, false, false);
    }
    // Stored only after the model has been given the old values; moving these two lines up would
    // make the comparison above always false.
    p.airborne = airborne;
    p.burningCount = bike.getBurningturnCount();
    model.setWipe(crash, Vec3d(bike.getCrashVector()), Vec3d(bike.getForce()));
    FollowModel(*p.shadow, model);
    model.m_straight = !bike.checkCurve();
    model.setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), 1.0f);
    PlayerLight(model.m_matrix);
    CourseLights(at);
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const clVector3f push = {force.x, force.y, force.z};
    HitMark(effector, bike, posture, push, HIT_MARK_SCALE);
    effector.setup(clCarEffector::stUpdateParam(bike, model));
    effector.setInput(key.accel, key.brake);
    if (bike.isWallHit()) {
        const stVector3& wall = bike.getWallHit();
        effector.setSpark(posture, {wall.x, wall.y, wall.z}, push, false, true);
    }
    effector.setGroundSpark(posture, push, &model);
    FeedScreenEffect(bike, false);
    effector.update();
    // The camera gets its dash state and speed here and is moved by its update() in the
    // yield(true) that follows.
    p.camera->setBurningDash(bike.getBurningturnStart(), bike.getBurningturnCount(), bike.getBurningtrunLevel());
    p.camera->setSpeed(kmh);
    RaceLamps(bike, key.brake != 0.0f, work != nullptr && work->isGoal());
}

void clSeqTutorialThread::draw()
{
    stPimpl& p = *m_pimpl;
    nsSceneDraw::BeginScene();
    p.camera->setupView();
    if (p.running) {
        p.player->setViewMatrix(0, true, 0.0f, 0.0f);
        glpackGetFloatv(GL_MODELVIEW_MATRIX, p.savedView.data());
    } else {
        // A text page stands still on the last bike frame's view.
        glpackMatrixMode(GL_MODELVIEW);
        // Replaces the modelview matrix after setupView(), and before setFrustum(), so the frustum
        // call comes after the final view in both branches.
        glpackLoadMatrixf(p.savedView.data());
    }
    p.camera->setFrustum();
    nsSceneDraw::ShadowMaps();
    nsSceneDraw::DrawCourse(
        p.map.get(),
        [&p] {
            SceneBlurAndDash(nsRaceLightMode::NOTHING);
            SetupGroup(LIGHT_GROUP_1);
            DrawLitPlayer(p, *p.effector);
        },
        true);
    LampsAndEffects(nsRaceLightMode::NOTHING, p.courseLights.get(), [&p](uint32_t mask) {
        p.effector->draw(mask);
        DrawAlpha();
    });
    nsSceneDraw::PresentSequence();
    // The HUD and then the two page animations are drawn after the 3D scene has been presented,
    // the text last.
    p.hud->draw();
    p.title.draw();
    p.text.draw();
    nsSceneDraw::PopScene();
}

clFiber* seqTutorial(clFiberManager& manager) { return CreateScreen<clSeqTutorialThread>(manager); }
