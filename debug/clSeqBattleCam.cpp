#include "debug/clSeqBattleCam.h"

#include "common/draw/clGraphicFrame.h"
#include "common/io/clLampSwitch.h"
#include "common/lua/clConfig.h"
#include "debug/DebugKeys.h"
#include "debug/clFreeCamera.h"
#include "race/EnemyGeometry.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceSinglePimpl.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int FREE_CAMERA_BIT = 0x400;
constexpr int CRASH_BIT = 0x8;
constexpr int TRANSMISSION_BIT = 0x2;
// The brake is the pedal's: button 2 belongs to the free camera.
constexpr bool NO_JOYPAD_BRAKE = false;
constexpr float FREE_PROJECTION = 45.0f;
// Three chase cameras stepped by button 0, also in a wipe-out; a time-up turns back to 0.
constexpr nsRaceSteps::stViewCycle CAMERAS = {.count = 3, .overView = 0, .overAtGoal = false, .bit = 0x1, .inWipe = true};

}  // namespace

clFiber* seqBattleCam(clFiberManager& manager) { return CreateScreen<clSeqBattleCam>(manager); }

clSeqBattleCam::clSeqBattleCam()
    : clSeqRaceSingleThread(stDeveloperRace{}),
      m_free_camera(std::make_unique<clFreeCamera>(clFreeCamera::stRates{}, FREE_PROJECTION))
{
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->startRace(true);
    }
}

clSeqBattleCam::~clSeqBattleCam() = default;

bool clSeqBattleCam::isFreeCamera() const { return m_free; }
int clSeqBattleCam::getCameraNo() const { return pimpl().view; }

void clSeqBattleCam::run(void*)
{
    stPimpl& p = pimpl();
    if (clCPUSetUp* setUp = p.setUp()) {
        setUp->setEnemyMovable(p.rivalCount());
    }
    clWorkSpace::getInstance()->setStart(true);
    p.hud->startCountDown();
    p.hud->setStart();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, 0.0f, true);
    }
    while (!nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        if (nsDebugKeys::pressed(FREE_CAMERA_BIT)) {
            toggleFreeCamera_();
        }
        if (m_free) {
            m_free_camera->step();
            p.heldProjection = m_free_camera->getProjection();
        } else {
            raceFrame_();
        }
        yield();
    }
    nsDebugKeys::backToTop();
}

// The race's frame under the chase camera: crash test, camera step, every vehicle, the
// hits and the laps; at a lap within a finishing race's count the rest time grows.
void clSeqBattleCam::raceFrame_()
{
    stPimpl& p = pimpl();
    if (nsDebugKeys::pressed(CRASH_BIT)) {
        crashTest_();
    }
    nsRaceSteps::StepView(p, p.cutIn.get(), CAMERAS);
    const nsRaceSteps::stControls c = nsRaceSteps::ReadControls(TRANSMISSION_BIT, NO_JOYPAD_BRAKE);
    updatePlayer(c.steer, c.accel, c.brake, c.toggle, c.b, c.c);
    stepTraffic();
    if (nsRaceSteps::FollowPlayerLap(p) && clConfig::isGameSingleFinish()) {
        clWorkSpace& work = *clWorkSpace::getInstance();
        work.setRestTime(work.getRestTime() + work.getAddRestTime());
    }
}

void clSeqBattleCam::crashTest_()
{
    stPimpl& p = pimpl();
    p.model->setWipe(true, nsEnemyGeometry::ToVector3d(p.player->getCrashVector()),
                     nsEnemyGeometry::ToVector3d(p.player->getForce()));
}

// On: the free camera takes the chase camera's view and holds its own field of view.
// Off: the chase camera's field of view back.
void clSeqBattleCam::toggleFreeCamera_()
{
    stPimpl& p = pimpl();
    m_free = !m_free;
    if (m_free) {
        m_free_camera->start(*p.player);
    } else {
        p.heldProjection = 0.0f;
        p.camera->setProjection(p.cameraData[p.view].angle);
    }
}

stVector3 clSeqBattleCam::setChaseView()
{
    if (!m_free) {
        return clSeqRaceSingleThread::setChaseView();
    }
    m_free_camera->setView();
    const clFreeCamera::tFrame& frame = m_free_camera->getFrame();
    return {frame[12], frame[13], frame[14]};
}

void clSeqBattleCam::draw()
{
    pimpl().hudShown = !m_free;
    clSeqRaceSingleThread::draw();
}
