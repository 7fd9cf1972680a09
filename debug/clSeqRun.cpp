/*
 * The ride scene behind the free run and the test scenes, which differ in the stRules they pass
 * in. build_() sets up the race on stPimpl, a stRaceScene that the shared steps of nsRaceSteps
 * work on. Each frame run() handles the keys, then lets one of the free camera, the camera panel
 * or the bike act. The scene's own yield() then updates what goes on regardless, such as laps,
 * map, sounds and console, before it hands over to the fiber. draw() renders the result and the
 * destructor takes the race down.
 */
#include "debug/clSeqRun.h"

#include <algorithm>
#include <utility>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/io/clLampSwitch.h"
#include "common/system/clAdjustmentService.h"
#include "common/util/clLine.h"
#include "debug/DebugKeys.h"
#include "debug/HitOutline.h"
#include "debug/clChaseCameraPanel.h"
#include "debug/clFreeCamera.h"
#include "race/EnemyGeometry.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race_console/stConsoleUpdateParam.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/ScreenFactory.h"

namespace {

using namespace nsRaceSteps;

constexpr int REVERSE_BIT = 0x20;
constexpr int CRASH_BIT = 0x800;
constexpr int FREE_CAMERA_BIT = 0x400;
constexpr float OBSTACLE_SHARE = 0.2f;
constexpr float HIT_MARK_LIFT = 8.0f;
constexpr int ROW_LENGTH = 27;
constexpr float ROW_STEP = 60.0f;
constexpr int TRANSMISSION_BIT = 0x1;
constexpr int ROW_TRANSMISSION_BIT = 0x2;

// The reverse-riding switch, kept from one free run to the next.
bool l_reverse = false;

// Everything but the reverse switch stays at the defaults of stRules.
clSeqRun::stRules FreeRunRules()
{
    clSeqRun::stRules rules;
    rules.reverse = &l_reverse;
    return rules;
}

}  // namespace

// Derives from stRaceScene so that it can be passed straight to the shared race steps; only what
// this scene adds is declared here.
struct clSeqRun::stPimpl : stRaceScene {
    explicit stPimpl(const stRules& r) : rules(r) {}

    stRules rules;
    std::vector<std::pair<float, float>> rowStarts;
    std::unique_ptr<clCarEffector> effector;
    std::unique_ptr<clChaseCameraPanel> panel;
    std::unique_ptr<clFreeCamera> freeCamera;
    bool freeCameraOn = false;
};

clFiber* seqRun(clFiberManager& manager)
{
    // Called before the scene is created, because the constructor already builds the whole race.
    clAdjustmentService::ResetWhenAdjusting();
    return CreateScreen<clSeqRun>(manager);
}

clSeqRun::clSeqRun() : clSeqRun(FreeRunRules()) {}

clSeqRun::clSeqRun(const stRules& rules) : m_pimpl(std::make_unique<stPimpl>(rules)) { build_(); }

// The order matters. StartPlay() comes first, since the steps after it read the course, the bike
// type and the camera data; the bike must exist before its voice, its lap number and the obstacle
// row, which all use it.
void clSeqRun::build_()
{
    stPimpl& p = *m_pimpl;
    StartPlay(p);
    clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = p.course;
    p.panel = std::make_unique<clChaseCameraPanel>(p.rules.panel);
    p.freeCamera = std::make_unique<clFreeCamera>(p.rules.freeCamera, p.cameraData[0].angle);
    StartGround(p);
    // Makes a set-up only when none exists; one that is already there is used and left to its
    // owner.
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(p.course, clCPUSetUp::MODE_NORMAL, false);
    }
    p.lapCreated = clLap::create(p.course, p.rules.finalLap, false);
    StartEffects(p);
    p.map = std::make_unique<clMap>(course, false);
    p.courseLights = std::make_unique<clCourseLightManager>();
    const clEffBikeType bike = p.bikeType;
    const int colour = work.getBikeColor();
    p.model = std::make_unique<clBikeModel>(bike.getModelType(), colour, true, true, p.bikeType, false, false);
    p.player = std::make_unique<clPlayerBike>(course.getX(), course.getZ(), course.getR(), p.bikeType);
    // The last argument is the rider's colour, or -1 when the rules want none.
    p.effector =
        MakeEffector(p.model.get(), stCarEffectorParam::OWNER_PLAYER, p.bikeType, p.rules.riderColour ? colour : -1);
    p.runner = clLap::entry(0, course.getX(), 0.0f, course.getZ(), false, clLap::OWNER_PLAYER, false);
    p.autoRun = std::make_unique<clAutoRun>(clLine::LINE_DIRECT_0);
    clBikeSoundManager* sounds = clBikeSoundManager::getInstance();
    // The obstacle row enters no engine voice; the play() further down is guarded by p.voice >= 0.
    if (sounds != nullptr && !p.rules.obstacleRow) {
        p.voice = sounds->entry(p.bikeType, p.player->getPostureMatrix(), 0, true);
    }
    p.player->setLapNumber(p.runner);
    const bool automatic = work.getTransmission() == TRANSMISSION_AUTOMATIC;
    // One update with idle controls before the first frame. The automatic choice goes in where
    // updatePlayer() passes the transmission toggle.
    p.player->update(0.0f, 0.0f, 0.0f, true, automatic, false, false, 0.0f, 0, false, false);
    p.panel->apply(p, *p.effector);
    p.model->setPlayerFlg(true);
    work.setPlayer(p.player.get());
    BuildObstacles(p, p.rules.obstacleRow ? clObstacleModel::FORM_TEST : clObstacleModel::FORM_RACE);
    if (p.rules.obstacleRow) {
        // Has to follow BuildObstacles(), whose list it throws away, and the creation of the bike,
        // whose posture gives the start and direction of the row.
        buildRow_();
        p.overObstacle = &nsHitOutline::DrawObstacle;
    }
    UpdateObstacles(p);
    nsSeqUtil::SetupRaceLighting(p.course);
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_SINGLE, static_cast<emBikeID>(p.bikeType));
    p.fader = std::make_unique<clFader>(nullptr);
    p.fader->setFade(1.0f, 1.0f, 0.0f, true);
    if (sounds != nullptr && p.voice >= 0) {
        sounds->play(p.voice);
    }
    if (p.rules.music) {
        // The course number doubles as the number of its tune.
        nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(p.course), static_cast<nsAudio::emSndCtlType>(0));
        nsAudio::SNDStreamSetLoop(true);
    }
    p.environment = std::make_unique<clEnvironment>();
    nsAudio::SNDRaceSetVolPer(1.0f);
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->startRace(true);
    }
}

clSeqRun::~clSeqRun()
{
    stPimpl& p = *m_pimpl;
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->endRace(true);
    }
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->stop();
    }
    nsAudio::SNDStreamStop();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
        // The work space has only a plain pointer to the bike, so it is cleared while the bike
        // still exists.
        work->setPlayer(nullptr);
    }
    EndCourse(p);
    p.ownSounds.reset();
    // The effector was made with a pointer to the model, so it goes before the scene's parts are
    // ended.
    p.effector.reset();
    EndScene(p);
    clGroundColl::setGround(nullptr, nullptr);
}

bool clSeqRun::isFreeCamera() const { return m_pimpl->freeCameraOn; }
const clChaseCameraPanel& clSeqRun::getPanel() const { return *m_pimpl->panel; }
const clFreeCamera& clSeqRun::getFreeCamera() const { return *m_pimpl->freeCamera; }
int clSeqRun::getCameraNo() const { return m_pimpl->view; }

void clSeqRun::run(void*)
{
    stPimpl& p = *m_pimpl;
    p.hud->startCountDown();
    p.hud->setStart();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, 0.0f, true);
    }
    clWorkSpace::getInstance()->setStart(true);
    for (;;) {
        // Leaving returns at once, without another update of the race.
        if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
            nsDebugKeys::backToTop();
            return;
        }
        if (nsDebugKeys::pressed(REVERSE_BIT)) {
            *p.rules.reverse = !*p.rules.reverse;
            // The bike is told at once; the switch itself lies behind the rules' pointer and so
            // must outlive the scene.
            p.player->setback(*p.rules.reverse);
        }
        if (nsDebugKeys::pressed(CRASH_BIT)) {
            // One button with two uses: in the obstacle row it puts the obstacles back, elsewhere
            // it shows the crash.
            if (p.rules.obstacleRow) {
                resetRow_();
            } else {
                crashTest_();
            }
        }
        if (nsDebugKeys::pressed(FREE_CAMERA_BIT)) {
            toggleFreeCamera_();
        }
        // While the free camera is on, or in a frame that the panel takes by returning true,
        // updatePlayer() is not called and the bike stays where it is.
        if (p.freeCameraOn) {
            p.freeCamera->step();
        } else if (!p.panel->step(p, *p.effector)) {
            const stControls c =
                ReadControls(p.rules.obstacleRow ? ROW_TRANSMISSION_BIT : TRANSMISSION_BIT, p.rules.joypadBrake);
            updatePlayer(c.steer, c.accel, c.brake, c.toggle, c.b, c.c);
            UpdateObstacles(p);
        }
        yield();
    }
}

// One obstacle of each type, obstacle i (i + 1) steps ahead of the bike's start along its
// heading, all turned to the course's start heading.
void clSeqRun::buildRow_()
{
    stPimpl& p = *m_pimpl;
    const clMatrix& start = p.player->getPostureMatrix();
    // Elements 8 and 10 are the x and z of the bike's forward axis, 12 and 14 its place. Heading
    // straight along z, the steps are 0 and 60: type 0 stands 60 units ahead and type 26 stands
    // 1620.
    const float stepX = ROW_STEP * start.m[8];
    const float stepZ = ROW_STEP * start.m[10];
    float x = start.m[12];
    float z = start.m[14];
    p.obstacles.clear();
    for (int type = 0; type < ROW_LENGTH; ++type) {
        x += stepX;
        z += stepZ;
        p.obstacles.push_back(std::make_unique<clObstacle>(x, z, clEffCourseType(p.course).getR(), 0.0f, type, 0));
        p.rowStarts.emplace_back(x, z);
    }
}

// Every obstacle of the row back on its start point, at rest, as its own type.
void clSeqRun::resetRow_()
{
    stPimpl& p = *m_pimpl;
    // The index serves as the type as well, which holds because buildRow_() adds the types in
    // ascending order. Both lists must keep that order and the same length.
    for (std::size_t i = 0; i < p.obstacles.size(); ++i) {
        p.obstacles[i]->reset(p.rowStarts[i].first, p.rowStarts[i].second, clEffCourseType(p.course).getR(),
                              static_cast<int>(i));
    }
}

std::vector<stVector3> clSeqRun::getObstaclePlaces() const { return ObstaclePlaces(*m_pimpl); }

// The model's wipe-out and a hit mark with sparks on the bike; its physics untouched.
void clSeqRun::crashTest_()
{
    stPimpl& p = *m_pimpl;
    const stVector3& force = p.player->getForce();
    p.model->setWipe(true, nsEnemyGeometry::ToVector3d(p.player->getCrashVector()), nsEnemyGeometry::ToVector3d(force));
    p.effector->setHitMark(nsSystem::nsMath::clMatrix44f::from(p.player->getPostureMatrix().m),
                           {0.0f, HIT_MARK_LIFT, 0.0f}, {force.x, force.y, force.z});
}

void clSeqRun::toggleFreeCamera_()
{
    stPimpl& p = *m_pimpl;
    p.freeCameraOn = !p.freeCameraOn;
    if (p.freeCameraOn) {
        p.freeCamera->start(*p.player);
    } else {
        // yield() has been setting the free camera's projection every frame, so the angle of the
        // current chase view is put back.
        p.camera->setProjection(p.cameraData[p.view].angle);
    }
}

// One frame of the bike. It moves and meets the obstacles first; the model, lap position, lights,
// effects, sound and camera are then fed from the result, so they all show the same frame.
void clSeqRun::updatePlayer(float steer, float accel, float brake, bool toggle, bool up, bool down)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clBikeModel& model = *p.model;
    bike.update(steer, accel, brake, true, toggle, up, down, 0.0f, 0, false, false);
    HitObstaclesWithPlayer(p, OBSTACLE_SHARE);
    // The model runs the wipe-out and its state goes back to the bike, so this needs the pose
    // first.
    const bool wipe = PoseModel(model, bike, steer);
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    const bool airborne = bike.checkJump();
    // A burning turn counts as running while its counter grows: 4 to 5 is true, 5 to 5 is false
    // unless the bike is in the air. The second flag is true only in the frame of landing.
    model.setBurningTurn(airborne || bike.getBurningturnCount() > p.burningCount, !airborne && p.airborne, airborne,
                         bike.getBurningturnDash() != 0);
    // Stored after the comparison above, as the last frame's values for the next call.
    p.airborne = airborne;
    p.burningCount = bike.getBurningturnCount();
    model.setWipe(bike.checkCrash(), nsEnemyGeometry::ToVector3d(bike.getCrashVector()),
                  nsEnemyGeometry::ToVector3d(bike.getForce()));
    model.m_straight = !bike.checkCurve();
    const float kmh = bike.getSpeed();
    model.setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), bike.getThrottle());
    const clMatrix& at = bike.getPostureMatrix();
    clLap::setPos(p.runner, at.m[12], at.m[13], at.m[14]);
    if (const clLap::_stlap* lap = clLap::getStLap(p.runner)) {
        clConsole::Print(11, 1, clConsole::height - 2, "player pos info[x:%.5f y:%.5f z:%.5f]",
                         static_cast<double>(lap->pos.x), static_cast<double>(lap->pos.y),
                         static_cast<double>(lap->pos.z));
        // Ranks count from 0, so the leader is printed as 1.
        clConsole::Print(11, 1, clConsole::height - 1, "player lap info[lap:%d, point:%d rank:%d]", lap->lap,
                         lap->point, lap->rank + 1);
    }
    p.environment->setPlayerPoint(p.runner, at.m[12], at.m[14], kmh);
    PlayerLight(model.m_matrix);
    clCarEffector& effects = *p.effector;
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const clVector3f push = {force.x, force.y, force.z};
    effects.setup(clCarEffector::stUpdateParam(bike, model));
    effects.setInput(accel, brake);
    unsigned long plusX = 0, minusX = 0;
    bike.getGroundAttribute(&plusX, &minusX);
    // The attributes of both sides are merged, so a surface under either one counts: 0x1 and 0x4
    // give 0x5.
    p.environment->setGroundAttribute(plusX | minusX, kmh, bike.getDrawRPM2(), airborne);
    BikeSparks(effects, bike, model, posture, push);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setData(&bike, p.voice);
    }
    FeedScreenEffect(bike, false);
    FeedTrails(bike);
    effects.update();
    p.camera->setBurningDash(bike.getBurningturnStart(), bike.getBurningturnCount(), bike.getBurningtrunLevel());
    RaceLamps(bike, brake != 0.0f, false);
    p.camera->setSpeed(kmh);
}

// Hides clFiber::yield(), so each turn of run() passes through here, even when the bike is held by
// the free camera or the panel. Updates come first and the fiber gives way last.
void clSeqRun::yield()
{
    stPimpl& p = *m_pimpl;
    clLap::update(LAP_WINDOW, LAP_START);
    p.map->update(clMap::MAP_ALL);
    p.camera->update();
    UpdateScreenEffect();
    UpdateSounds(p);
    UpdateObstacleModels(p);
    stConsoleUpdateParam param;
    param.setupPlayer(p.player.get());
    p.hud->update(param);
    if (p.freeCameraOn) {
        // Set after the chase camera's own update, so that the free camera's angle is the one
        // drawn with.
        p.camera->setProjection(p.freeCamera->getProjection());
    }
    clWorkSpace::getInstance()->updateRace();
    clFiber::yield();
}

void clSeqRun::draw()
{
    stPimpl& p = *m_pimpl;
    nsSceneDraw::BeginScene();
    if (p.freeCameraOn) {
        p.camera->setupView();
        // The free view goes in between the camera's set-up and its frustum, in place of the chase
        // view.
        p.freeCamera->setView();
        p.camera->setFrustum();
    } else {
        SetupRaceView(p);
    }
    DrawCourseOpaque(p);
    // The course is finished by now; the player is lit by a group of its own.
    SetupGroup(LIGHT_GROUP_1);
    ScreenBlurAndDash(p.lightCuts);
    DrawLitPlayer(p, *p.effector);
    if (p.rules.hitOutline) {
        nsHitOutline::Draw(p.player->getPostureMatrix(), p.player->getHitData());
        if (const clCPUSetUp* setUp = clCPUSetUp::getInstance()) {
            setUp->drawCPULine(true, false, -1, -1);
        }
    }
    // The effects are handed over as a callback: the mask says which of them to draw, and their
    // alpha parts follow in the same call.
    FinishPicture(p, [&p](uint32_t mask) {
        p.effector->draw(mask);
        DrawAlpha();
    });
    nsSceneDraw::PopScene();
}
