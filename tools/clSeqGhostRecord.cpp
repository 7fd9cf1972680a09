/*
 * Builds a one-bike race scene, runs its loop and tears it down, feeding button presses to a
 * clGhostRecording that can end the ride. An entry function stores the mode; the constructor reads
 * it and builds the course, ghost manager and bike in that order. run() calls race() between two
 * fades, and each pass there steps the bike, lap and obstacles, then yields. The tutorial's ghost
 * and the recording's files are written in the destructor.
 */
#include "tools/clSeqGhostRecord.h"

#include <algorithm>

#include "audio/SndInterface.h"
#include "common/util/clLine.h"
#include "race/TutorialStart.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "tools/DeveloperInput.h"
#include "tools/GhostRecordPimpl.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;
using nsDeveloperInput::END_BIT;
using nsDeveloperInput::MARK_BIT;
using nsDeveloperInput::Trigger;

// Which entry built the scene being made; both entries set it first.
int record_mode = clGhostRecording::MODE_NONE;

constexpr int TUTORIAL_BIKE = 0;
constexpr int MODEL_COLOUR = 1;

constexpr const char* GOAL_CAMERA = "data/demo/dm_goal_cam1_cam.bin";
constexpr const char* GOAL_CAMERA_EYE = "data/demo/dm_goal_cam1_pos.bin";
constexpr const char* GOAL_CAMERA_GAZE = "data/demo/dm_goal_cam1_gaze.bin";
constexpr int GOAL_CAMERA_LAST = 209;

constexpr float WARNING_SECONDS = 20.0f;
constexpr int WARNING_FRAMES = 60;
constexpr int WARNING_VOICE = 123;

clFiber* Start(clFiberManager& manager, int mode)
{
    // The constructor takes no arguments, so the mode has to be in place before Start builds the
    // scene.
    record_mode = mode;
    return nsRideScene::Start<clSeqGhostRecord>(manager);
}

}  // namespace

clFiber* seqGhostRecordTutorial(clFiberManager& manager) { return Start(manager, clGhostRecording::MODE_TUTORIAL); }

clFiber* seqGhostRecordTitle(clFiberManager& manager) { return Start(manager, clGhostRecording::MODE_TITLE); }

clSeqGhostRecord::clSeqGhostRecord() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.mode = record_mode;
    const bool tutorial = p.mode == clGhostRecording::MODE_TUTORIAL;
    clWorkSpace& work = *clWorkSpace::getInstance();
    // The course is set before it is read back below, so that ground, lines, laps and map are all
    // the tutorial's.
    if (tutorial) {
        work.setCourse(TUTORIAL_START.course);
    }
    const clEffCourseType course = work.getCourse();
    p.course = course.getIndex();
    // An index outside the bike types is moved to the nearest end, so -1 becomes 0.
    p.bikeType = tutorial ? TUTORIAL_BIKE : std::clamp(work.getBikeType().getIndex(), 0, clEffBikeType::NUM - 1);
    work.setTransmission(TRANSMISSION_AUTOMATIC);
    work.initRace();
    work.setActivePlayer(0);
    // Only a title ride reads the start frames: writeFiles() writes the whole table back, so the
    // other courses' values must be loaded first.
    p.recording = std::make_unique<clGhostRecording>(
        p.mode, p.course,
        p.mode == clGhostRecording::MODE_TITLE ? nsGhostRecordFiles::readStartFrames() : std::nullopt);
    StartShadows(p, SHADOW_SIZE, true);
    p.lineCreated = clLine::create(p.course);
    p.goalCamera = std::make_unique<clFrameCamera>(GOAL_CAMERA, true);
    p.goalCamera->readFrameData(GOAL_CAMERA_EYE, 0, GOAL_CAMERA_LAST, clFrameCamera::KEY_EYE);
    p.goalCamera->readFrameData(GOAL_CAMERA_GAZE, 0, GOAL_CAMERA_LAST, clFrameCamera::KEY_GAZE);
    p.view = tutorial ? 0 : 1;
    p.cameraData = clBikeCamera::getCameraData(p.bikeType);
    p.camera = std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, p.cameraData[p.view].angle, NEAR_CLIP,
                                              FAR_CLIP, 0);
    clGroundColl::setGround(course.getGrd(), nullptr);
    // An existing set-up is used as it is; ownSetUp then stays empty, and the scene does not own
    // it.
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(p.course, clCPUSetUp::MODE_NORMAL, false);
    }
    p.lapCreated = clLap::create(p.course, work.getMaxLap(), false);
    StartEffects(p);
    p.map = std::make_unique<clMap>(course, false);
    p.courseLights = std::make_unique<clCourseLightManager>();
    // This has to precede buildPlayer_(), which records the ghost's first key. The dump kind
    // chosen here reaches only a manager made here.
    if (clGhostManager::getInstance() == nullptr) {
        p.ownGhosts = std::make_unique<clGhostManager>(
            clGhostManager::MODE_TIME_ATTACK, tutorial ? clGhostManager::DUMP_TUTORIAL : clGhostManager::DUMP_TITLE);
    }
    buildPlayer_(p.mode);
    buildObstacles_();
    work.setPlayer(p.player.get());
    nsSeqUtil::SetupRaceLighting(p.course);
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_TIME_ATTACK, static_cast<emBikeID>(p.bikeType));
    p.environment = std::make_unique<clEnvironment>();
    nsRideScene::SetBattleScene(nsRideScene::SCENE_RACE);
}

// The player's model and bike at the mode's start, its lap runner, first still step,
// view and the ghost's first key.
void clSeqGhostRecord::buildPlayer_(int mode)
{
    stPimpl& p = *m_pimpl;
    const clEffCourseType course = p.course;
    const bool tutorial = mode == clGhostRecording::MODE_TUTORIAL;
    const float x = tutorial ? TUTORIAL_START.x : course.getTimeAttackX();
    const float z = tutorial ? TUTORIAL_START.z : course.getTimeAttackZ();
    const float heading = tutorial ? TUTORIAL_START.direction : course.getTimeAttackR();
    const clEffBikeType bike = p.bikeType;
    p.model = std::make_unique<clBikeModel>(bike.getModelType(), MODEL_COLOUR, false, true, 0, false, false);
    p.player = std::make_unique<clPlayerBike>(x, z, heading, p.bikeType);
    p.effector = MakeEffector(p.model.get(), stCarEffectorParam::OWNER_PLAYER, p.bikeType, -1);
    StartPlayerShadow(p);
    p.runner = clLap::entry(0, x, 0.0f, z, false, clLap::OWNER_PLAYER, false);
    p.player->setLapNumber(p.runner);
    // The still step and the ghost's first key below take the same inputs, as updatePlayer() does
    // later on, so that keys and steps stay paired.
    p.player->update(0.0f, 0.0f, 0.0f, true, true, false, false, 0.0f, 0, false, false);
    ApplyView(p);
    p.effector->m_first_view = p.cameraData[p.view].viewMode == 0;
    if (clGhostManager* ghosts = clGhostManager::getInstance()) {
        ghosts->record(0.0f, 0.0f, 0.0f, true, false, false);
    }
}

void clSeqGhostRecord::buildObstacles_()
{
    BuildObstacles(*m_pimpl);
    updateObstacle();
}

void clSeqGhostRecord::run(void*)
{
    m_pimpl->hud->setStart();
    nsRideScene::Fade(0.0f, 1.0f);
    clWorkSpace::getInstance()->setStart(true);
    race();
    nsRideScene::Fade(1.0f, 0.0f);
    // The scene keeps stepping through these frames, so that the fade can play before run()
    // returns.
    for (int i = 0; i < nsRideScene::FADE_OUT_FRAMES; ++i) {
        yield();
    }
}

void clSeqGhostRecord::race()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    int warning = 0;
    for (;;) {
        // A ride that ends here returns before updatePlayer(), so the bike takes no step and the
        // ghost gets no key in that pass.
        if (p.recording->frame(Trigger(MARK_BIT), Trigger(END_BIT))) {
            p.recording->finish();
            return;
        }
        const stControls ride = nsDeveloperInput::ReadRide();
        updatePlayer(ride.steer, ride.accel, ride.brake, ride.toggle, ride.b, ride.c);
        // Read before setLap(), since a change of lap is found by comparing the two. Without a lap
        // record the lap stays and no change is seen.
        const int previousLap = work.getLap();
        if (const clLap::_stlap* lap = clLap::getStLap(p.runner)) {
            work.setLap(lap->lap);
        }
        if (work.getLap() != previousLap) {
            lapChange_(previousLap);
        }
        // The count moves only while 20 seconds or less remain, so the voice plays on every 60th
        // such pass, and added time that lifts the rest above 20 pauses it.
        if (work.getRestTime() <= WARNING_SECONDS && ++warning >= WARNING_FRAMES) {
            nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(WARNING_VOICE));
            warning = 0;
        }
        updateObstacle();
        // lapChange_() has already run in this pass, so the last lap has its time before the goal
        // is set.
        if (work.getLap() > work.getMaxLap()) {
            goal_();
            p.recording->finish();
            return;
        }
        yield();
    }
}

void clSeqGhostRecord::lapChange_(int previousLap)
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    // Leaving lap 0 completes no lap, so it earns neither a lap time nor extra time.
    if (previousLap <= 0) {
        return;
    }
    // With 95.5 seconds in total and a lap begun at 47.0, the lap took 48.5 and the next begins at
    // 95.5.
    work.setLapTime(previousLap, work.getTotalTime() - p.lapStartTime);
    p.lapStartTime = work.getTotalTime();
    work.setRestTime(work.getRestTime() + work.getAddRestTime());
}

void clSeqGhostRecord::goal_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.setGoal(true);
    work.setGoalTime(work.getTotalTime());
    p.goalCamera->setupMMVIEW(&p.camera->getView());
}

void clSeqGhostRecord::yield()
{
    nsRideScene::Step(*m_pimpl);
    clFiber::yield();
}

void clSeqGhostRecord::updateObstacle() { UpdateObstacles(*m_pimpl); }

const clGhostRecording& clSeqGhostRecord::getRecording() const { return *m_pimpl->recording; }

clSeqGhostRecord::~clSeqGhostRecord()
{
    stPimpl& p = *m_pimpl;
    const bool finished = p.recording->isFinished();
    if (clGhostManager* ghosts = clGhostManager::getInstance();
        ghosts != nullptr && finished && p.mode == clGhostRecording::MODE_TUTORIAL) {
        // The manager must still be alive here, so this comes before ownGhosts is reset below.
        ghosts->dump();
    }
    p.recording->writeFiles();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
    }
    nsRideScene::SetBattleScene(nsRideScene::SCENE_RACE_END);
    p.ownGhosts.reset();
    EndCourse(p);
    // The effector was made with the model's pointer, so it goes ahead of EndScene().
    p.effector.reset();
    EndScene(p);
    clGroundColl::setGround(nullptr, nullptr);
}
