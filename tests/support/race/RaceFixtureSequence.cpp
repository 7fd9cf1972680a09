/*
 * Runs a fixture race as a fiber of the program's frame loop. The creator table leads to entry_,
 * which makes the sequence and puts it on the draw list; run() then builds the race and steps it
 * once per frame, yielding in between, while draw() shows the state the last step left. The bike
 * models are shared between the two sides: draw() makes them on the main thread, and the steps
 * that follow pose them. When the frames are used up, run() releases everything and asks the
 * sequence control for the change that ends the loop.
 */
#include "tests/support/race/RaceFixtureSequence.h"

#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "race/clBikeCamera.h"
#include "race/clBikeModel.h"
#include "race/clPlayerBike.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/RivalField.h"
#include "tests/support/race/TrafficField.h"

namespace {

// Picks the view's parameters, the projection angle and the view matrix alike, so that the three
// agree.
constexpr int CHASE_CAMERA = 0;
constexpr float NEAR_CLIP = 1.0f;
constexpr float FAR_CLIP = 100000.0f;
// The model's suspension values the view reads while no bike model poses them: at rest.
constexpr float REST_SUSPENSION = 0.3f;
// WriteRaceFixtureFolder writes model files in these two colours, the ones draw() asks for.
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

// The creator functions take no setup, so its address waits in sm_setup until the constructor
// picks it up. A later call changes the setup only for sequences made after it.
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

// Defined here because the header only forward-declares clBikeModel, whose full type is needed to
// delete the models. After a finished run the pointers are already empty and end_ has nothing left
// to release.
clRaceFixtureSequence::~clRaceFixtureSequence() { end_(); }

// Needs the built race: it reads through m_race without the null answer that the header's getters
// give.
const std::vector<stVector3>& clRaceFixtureSequence::getCentreLine() const { return m_race->centreLine(); }

void clRaceFixtureSequence::run(void*)
{
    build_();
    // step_ raises m_frame before the callbacks, so with 600 frames onFrame sees 1 to 600 and the
    // loop then stops. A count of zero or less sets no limit.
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
    // From here on draw() finds no race and returns at once.
    end_();
    clSeqControl::getInstance()->change(SEQ_ID_MAX);
}

// The race's objects, the player's view, the race started.
void clRaceFixtureSequence::build_()
{
    m_race = std::make_unique<clFixtureRace>(*m_setup);
    UseView(m_race->player(), m_setup->bike, CHASE_CAMERA);
    clSeqControl::getInstance()->setFrameSkip(m_setup->frameSkip);
    if (m_setup->makeHud) {
        m_hud = m_setup->makeHud(*this);
    }
}

// One race frame from the input device's controls, the HUD reacting to the rivals' hit
// corrections where the single race steps it.
void clRaceFixtureSequence::step_()
{
    const clInputDevice* input = clInputDevice::getInstance();
    stFixtureRaceControls controls;
    controls.steer = input != nullptr ? input->getHandle() : 0.0f;
    controls.accel = input != nullptr ? input->getAccel() : 0.0f;
    controls.brake = input != nullptr ? input->getBrake() : 0.0f;
    // The control is a toggle, so it is sent in frame 0 alone; repeating it would switch the
    // gearbox back.
    controls.toggleAutomatic = m_setup->automatic && m_frame == 0;
    controls.shiftUp = Button(nsInputBit::SHIFT_UP);
    controls.shiftDown = Button(nsInputBit::SHIFT_DOWN);
    m_race->step(controls, [this] {
        if (m_hud != nullptr) {
            m_hud->reviseRivals(*this);
        }
    });
    poseModels_();
    m_frame += 1;
}

// The models posed in the race's order, the player's first.
void clRaceFixtureSequence::poseModels_()
{
    // The models come from the first draw, so the steps before it have nothing to pose.
    if (m_models.empty()) {
        return;
    }
    clRivalField& rivals = m_race->rivals();
    PosePlayerModel(*m_models[0], m_race->player(), m_race->playerRunner(), m_pose_memory[0]);
    const bool playerCurve = m_race->player().checkCurve();
    for (int i = 0; i < rivals.size(); ++i) {
        // Slot 0 is the player's, so rival 0 uses model 1 and pose memory 1.
        const auto model = static_cast<std::size_t>(i) + 1;
        PoseRivalModel(*m_models[model], rivals.rival(i), rivals.runner(i), playerCurve, m_pose_memory[model]);
    }
}

void clRaceFixtureSequence::draw()
{
    if (m_race == nullptr) {
        return;
    }
    clPlayerBike& player = m_race->player();
    // Models load on the main thread; the far chase view shows the player's own bike.
    if (m_models.empty()) {
        m_models.push_back(
            std::make_unique<clBikeModel>(m_setup->bike, PLAYER_COLOR, false, false, m_setup->bike, false, false));
        m_models[0]->setPlayerFlg(true);
        m_models[0]->setViewMode(true);
        for (int i = 0; i < m_race->rivals().size(); ++i) {
            const int type = m_race->rivals().rival(i).getBikeType();
            m_models.push_back(std::make_unique<clBikeModel>(type, RIVAL_COLOR, false, false, type, false, false));
        }
        // One fresh memory per model, because poseModels_ uses the same index for both lists.
        m_pose_memory.assign(m_models.size(), stModelPoseMemory{});
    }
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    const stBikeCameraData& view = clBikeCamera::getCameraData(m_setup->bike)[CHASE_CAMERA];
    // The cast keeps the aspect ratio a floating-point division.
    glupackPerspective(view.angle, static_cast<double>(SCREEN_W) / SCREEN_H, NEAR_CLIP, FAR_CLIP);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    player.setViewMatrix(CHASE_CAMERA, true, REST_SUSPENSION, REST_SUSPENSION);
    clVector3d eye;
    clVector3d gaze;
    player.getLookAt(&eye, &gaze, nullptr);
    // Takes the angle of the projection set above, so the traffic is checked against the view
    // being drawn.
    m_race->traffic().checkSight(eye, gaze, view.angle);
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

// Everything the race made, in the reverse order.
void clRaceFixtureSequence::end_()
{
    // The HUD was built over the race, so it goes while the race still exists. Resetting the
    // pointers also lets run() and the destructor both call this.
    m_hud.reset();
    m_models.clear();
    m_race.reset();
}

void WriteRaceFixtureFolder(const std::filesystem::path& root)
{
    LinkProgramData(root);
    std::filesystem::create_directories(root / "save0");
    std::filesystem::create_directories(root / "save1");
    WriteFixtureRaceData(root, SlowFixtureTraffic());
    // Five types in two colours make ten sets of files, so the setup's bike may be any type from 0
    // to 4.
    for (int type = 0; type < 5; ++type) {
        WriteBikeModelFiles(root, type, PLAYER_COLOR);
        WriteBikeModelFiles(root, type, RIVAL_COLOR);
    }
}
