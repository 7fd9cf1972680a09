#include "tests/support/race/RaceFixtureSequence.h"

#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "race/clBikeCamera.h"
#include "race/clBikeModel.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/GapWriter.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RaceCameraScriptWriter.h"
#include "tests/support/race/RivalField.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr int HIGHWAY = 0;
constexpr int CHASE_CAMERA = 0;
// The lap tracker's search window, as the races use it.
constexpr int LAP_WINDOW = 4;
constexpr int LAP_START = -2;
constexpr float NEAR_CLIP = 1.0f;
constexpr float FAR_CLIP = 100000.0f;
// The model's suspension values the view reads while no bike model poses them: at rest.
constexpr float REST_SUSPENSION = 0.3f;
constexpr int PLAYER_COLOR = 1;
constexpr int RIVAL_COLOR = 3;

bool Button(uint32_t bit)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(static_cast<int>(bit), clInputDevice::BACKEND_ALL);
}

// The sequence's copies of the camera parameters of a view, as a race sets them.
void UseView(clPlayerBike& bike, int bikeType, int view)
{
    const stBikeCameraData& d = clBikeCamera::getCameraData(bikeType)[view];
    bike.cameraAjust(d.adjustHeight, d.adjustBack, d.adjustForward);
    bike.cameraYOffs(d.gazeOffsetY, d.heightOffsetY);
    bike.cameraZLength(d.zoomScale);
    bike.camera_yang(d.pitchSpeed, d.pitchMin, d.pitchDown, d.pitchUp);
    bike.camera_zang(d.upTilt, d.zangSecond);
}

}  // namespace

const stRaceFixtureSetup* clRaceFixtureSequence::sm_setup = nullptr;

stSeqCreatorTable clRaceFixtureSequence::creatorTable(const stRaceFixtureSetup& setup)
{
    sm_setup = &setup;
    stSeqCreatorTable table{};
    for (tSeqCreator& entry : table.entry) {
        entry = &entry_;
    }
    return table;
}

void clRaceFixtureSequence::entry_(clFiberManager& manager)
{
    if (sm_setup->onCreate) {
        sm_setup->onCreate();
    }
    clRaceFixtureSequence* sequence = nullptr;
    if (manager.createFiber(&sequence, nullptr)) {
        manager.appendDrawList(sequence);
    }
}

clRaceFixtureSequence::clRaceFixtureSequence() : m_setup(sm_setup) {}

clRaceFixtureSequence::~clRaceFixtureSequence() { end_(); }

const std::vector<stVector3>& clRaceFixtureSequence::getCentreLine() const
{
    return m_set_up->getLineData(false).point;
}

void clRaceFixtureSequence::run(void*)
{
    build_();
    while (m_setup->frames <= 0 || m_frame < m_setup->frames) {
        step_();
        if (m_hud != nullptr) {
            m_hud->update(*this);
        }
        if (m_setup->onFrame) {
            m_setup->onFrame(*this);
        }
        yield();
    }
    end_();
    clSeqControl::getInstance()->change(SEQ_ID_MAX);
}

// The course's ground and set-up, the lap tracker, then the player's bike at the start
// and the rivals around it, and the race started.
void clRaceFixtureSequence::build_()
{
    clWorkSpace* work = clWorkSpace::getInstance();
    work->setCourse(HIGHWAY);
    work->setBikeType(m_setup->bike);
    work->initRace();
    m_ground = std::make_unique<ScopedGround>(m_setup->wall ? RideWallGrid() : RideGrid());
    m_set_up = std::make_unique<clCPUSetUp>(HIGHWAY, clCPUSetUp::MODE_NORMAL, false);
    m_lap_created = clLap::create(HIGHWAY, work->getMaxLap(), false);
    const stRidePose start = RideStartPose();
    m_runner = clLap::entry(0, start.x, 0.0f, start.z, true, clLap::OWNER_PLAYER, false);
    clLap::setState(m_runner, clLap::LAP_STATE_RACE);
    m_player = std::make_unique<clPlayerBike>(start.x, start.z, start.heading, m_setup->bike);
    m_player->setLapNumber(m_runner);
    UseView(*m_player, m_setup->bike, CHASE_CAMERA);
    work->setPlayer(m_player.get());
    // The bike's copies of its posture are refreshed by its first step: the body's own
    // posture is the start frame.
    m_rivals = std::make_unique<clRivalField>(*m_set_up, m_player->getCar().getMotion().postureMatrix, m_setup->rivals);
    work->setStart(true);
    if (m_setup->makeHud) {
        m_hud = m_setup->makeHud(*this);
    }
}

stFieldPlayer clRaceFixtureSequence::playerView_() const
{
    const stVector3& force = m_player->getForce();
    return {m_player->getPostureMatrix(), {force.x, force.y, force.z}, m_player->getSpeed(), m_player.get()};
}

// One race frame in the single race's order: the player's bike from the controls, every
// rival's step, the hit tests, the player's hit movement and slipstream tests, the
// rivals' hit movement and registrations, then the lap tracker and the clocks.
void clRaceFixtureSequence::step_()
{
    const clInputDevice* input = clInputDevice::getInstance();
    const float steer = input != nullptr ? input->getHandle() : 0.0f;
    const float accel = input != nullptr ? input->getAccel() : 0.0f;
    const float brake = input != nullptr ? input->getBrake() : 0.0f;
    m_player->update(steer, accel, brake, true, m_setup->automatic, Button(nsInputBit::SHIFT_UP),
                     Button(nsInputBit::SHIFT_DOWN), 0.0f, clLap::getPoint(m_runner), false, false);
    m_rivals->update(m_runner);
    m_rivals->checkHits(playerView_());
    m_player->hitMove();
    for (int i = 0; i < m_rivals->size(); ++i) {
        const stVector3& at = m_rivals->rival(i).getPos();
        m_player->setSripStreamTrans(at.x, at.z);
    }
    clLap::setPos(m_runner, &m_player->getMatrix());
    m_rivals->revise(playerView_());
    if (m_hud != nullptr) {
        m_hud->reviseRivals(*this);
    }
    clLap::update(LAP_WINDOW, LAP_START);
    if (const clLap::_stlap* lap = clLap::getStLap(m_runner)) {
        clWorkSpace::getInstance()->setLap(lap->lap);
    }
    clWorkSpace::getInstance()->updateRace();
    poseModels_();
    m_frame += 1;
}

// The models posed in the race's order, the player's first.
void clRaceFixtureSequence::poseModels_()
{
    if (m_models.empty()) {
        return;
    }
    PosePlayerModel(*m_models[0], *m_player, m_runner, m_pose_memory[0]);
    const bool playerCurve = m_player->checkCurve();
    for (int i = 0; i < m_rivals->size(); ++i) {
        const auto model = static_cast<std::size_t>(i) + 1;
        PoseRivalModel(*m_models[model], m_rivals->rival(i), m_rivals->runner(i), playerCurve, m_pose_memory[model]);
    }
}

void clRaceFixtureSequence::draw()
{
    if (m_player == nullptr) {
        return;
    }
    // Models load on the main thread; the far chase view shows the player's own bike.
    if (m_models.empty()) {
        m_models.push_back(
            std::make_unique<clBikeModel>(m_setup->bike, PLAYER_COLOR, false, false, m_setup->bike, false, false));
        m_models[0]->setPlayerFlg(true);
        m_models[0]->setViewMode(true);
        for (int i = 0; i < m_rivals->size(); ++i) {
            const int type = m_rivals->rival(i).getBikeType();
            m_models.push_back(std::make_unique<clBikeModel>(type, RIVAL_COLOR, false, false, type, false, false));
        }
        m_pose_memory.assign(m_models.size(), stModelPoseMemory{});
    }
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    const stBikeCameraData& view = clBikeCamera::getCameraData(m_setup->bike)[CHASE_CAMERA];
    glupackPerspective(view.angle, static_cast<double>(SCREEN_W) / SCREEN_H, NEAR_CLIP, FAR_CLIP);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    m_player->setViewMatrix(CHASE_CAMERA, true, REST_SUSPENSION, REST_SUSPENSION);
    for (const auto& model : m_models) {
        model->draw(false);
    }
    if (m_setup->onDraw) {
        m_setup->onDraw(*this);
    }
    if (m_hud != nullptr) {
        m_hud->draw(*this);
    }
}

// Everything the race made, in the reverse order; the work space lets the bike go first.
void clRaceFixtureSequence::end_()
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
        work->setStart(false);
    }
    m_hud.reset();
    m_models.clear();
    m_rivals.reset();
    m_player.reset();
    if (m_lap_created) {
        clLap::destroy();
        m_lap_created = false;
    }
    m_set_up.reset();
    m_ground.reset();
}

void WriteRaceFixtureFolder(const std::filesystem::path& root)
{
    LinkProgramData(root);
    std::filesystem::create_directories(root / "save0");
    std::filesystem::create_directories(root / "save1");
    WriteGapFiles(root.string());
    WriteCentreLineFiles(root, RideOvalPoints());
    WriteHandleScript(root.string(), 0.0f, 0.0f, 0.0f, 0.0f, TREE_STEERING_CURVE);
    WriteRaceCameraScript(root);
    WriteRivalBikeDataScripts(root);
    WriteRivalOvalLines(root);
    for (int type = 0; type < 5; ++type) {
        WriteBikeModelFiles(root, type, PLAYER_COLOR);
        WriteBikeModelFiles(root, type, RIVAL_COLOR);
    }
}
