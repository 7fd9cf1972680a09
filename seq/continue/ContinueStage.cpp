/*
 * Builds and draws the 3D scene behind a bike continue offer. The constructor sets up ground,
 * camera, map and lights, and addBike then fills m_slots, whose indices name the bikes in later
 * calls. A slot's matrix is its unscaled placement; updateBikes derives the drawn posture from it,
 * while poseStep and rideStep advance the rider's motion. A course out of range leaves the stage
 * without map or course lights, with the bikes' spot at the origin.
 */
#include "seq/continue/ContinueStage.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/io/clBookKeeping.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clShadowManager.h"
#include "network/clBattle.h"
#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/map/clMap.h"
#include "race/scene/clFrameCamera.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/nsSeqUtil.h"

namespace nsContinueUtil {

namespace {

constexpr float BIKE_SCALE = 0.9f;
constexpr float DEGREES = 0.017453292f;

bool ValidCourse(clEffCourseType course) { return course.getIndex() >= 0 && course.getIndex() < clEffCourseType::NUM; }

void SetBikeLight()
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    lights->selectGroup(LIGHT_GROUP_1);
    clLight& light = lights->m_light[LIGHT_GROUP_1][0];
    const float ambient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    const float diffuse[4] = {LIGHT_VAL, LIGHT_VAL, LIGHT_VAL, 1.0f};
    const float specular[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    std::copy(ambient, ambient + 4, light.ambient);
    std::copy(diffuse, diffuse + 4, light.diffuse);
    std::copy(specular, specular + 4, light.specular);
    std::copy(position, position + 4, light.position);
    light.constantAttenuation = 1.0f;
    light.linearAttenuation = 0.0f;
    light.quadraticAttenuation = 0.0f;
}

}  // namespace

int PlayerBikeType()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return std::clamp(work != nullptr ? work->getBikeType().getIndex() : 0, 0, 4);
}

int PlayerBikeColor()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr ? work->getBikeColor() : 1;
}

// The file row is not the bike type itself: FROM_BIKE_TYPE maps it first, so type 1 takes row 3
// and its win pose is Ss_continue_win.bin.
const char* PoseFile(int bikeType, bool win)
{
    return PATH_DATA[FROM_BIKE_TYPE[std::clamp(bikeType, 0, 4)]][win ? 0 : 1];
}

void Fade(float from, float to) { FadeScreen(from, to, FADE_SECONDS); }

void StartMusic() { PlayMusic(CONTINUE_MUSIC); }

clEffCourseType Course()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr ? work->getCourse() : clEffCourseType(0);
}

bool BattleMode()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr && work->getGameMode() == GAME_MODE_BATTLE;
}

void BookSelection()
{
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incBikeTotalSelectCnt();
    }
}

// The shift is tested before it is advanced, so the call that makes the last step still returns
// true; the next one is the first to return false and set the last key.
bool RideOffCamera(clFrameCamera& camera)
{
    const bool shifting = !camera.endShiftFrame();
    if (shifting) {
        camera.shiftUpdate();
    } else {
        camera.update(LAST_CAMERA_FRAME);
    }
    return shifting;
}

void OpenToJoinInsAt(int counter)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    clBattle* battle = clBattle::getInstance();
    if (counter == 0 && battle != nullptr && work != nullptr && work->isIncursionSwitch()) {
        battle->getMenuData().setPlayFlag(true);
    }
}

void KeepPicture()
{
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->stoppedBuffer(true);
    }
}

clContinueStage::clContinueStage(int firstKey)
{
    const clEffCourseType course = Course();
    if (ValidCourse(course)) {
        clGroundColl::setGround(course.getGrd(), nullptr);
    }
    m_own_shadows = nsSceneDraw::NewShadowManager();
    m_camera = std::make_unique<clFrameCamera>(CAMERA_FILE, true);
    m_camera->readFrameData(CAMERA_EYE_FILE, firstKey, LAST_CAMERA_FRAME, clFrameCamera::KEY_EYE);
    m_camera->readFrameData(CAMERA_GAZE_FILE, firstKey, LAST_CAMERA_FRAME, clFrameCamera::KEY_GAZE);
    m_view = m_camera->createMMVIEW();
    if (ValidCourse(course)) {
        // An effect manager that already exists stays with its owner; only one made here is held
        // in m_own_effects and ends with the stage.
        if (clEffectManager::getInstance() == nullptr) {
            m_own_effects = std::make_unique<clEffectManager>(course, true);
        }
        m_map = std::make_unique<clMap>(course, false);
        m_course_lights = std::make_unique<clCourseLightManager>();
    }
}

// Members are destroyed in reverse order of declaration, which would end m_own_shadows ahead of
// m_slots, so the shadows are released here first. Each motion is a plain pointer obtained from
// the rider and goes back to it while the model still lives.
clContinueStage::~clContinueStage()
{
    for (stContinueSlot& slot : m_slots) {
        slot.shadow.reset();
        if (slot.motion != nullptr) {
            slot.model->getRider()->destroyMotion(slot.motion);
        }
    }
}

clMatrix clContinueStage::ContinueFrame(float extraRadians)
{
    const clEffCourseType course = Course();
    stVector3 point{0.0f, 0.0f, 0.0f};
    if (ValidCourse(course)) {
        point = {course.getContinueX(), 0.0f, course.getContinueZ()};
        float height = 0.0f;
        if (clGroundColl::chkPoint(&point, &height, nullptr, nullptr)) {
            point.y = height;
        }
    }
    const float heading = ValidCourse(course) ? course.getContinueR() * DEGREES : 0.0f;
    const stVector3 origin{0.0f, 0.0f, 0.0f};
    // On the identity matrix Offset finds heading 0, so the result is a plain rotation; the
    // translation is filled in afterwards.
    clMatrix frame = Offset(clMatrix::identity(), origin, heading + extraRadians);
    frame.m[12] = point.x;
    frame.m[13] = point.y;
    frame.m[14] = point.z;
    return frame;
}

// Keeps only the turn about the vertical axis, so tilt and scale in `frame` are dropped. For a
// frame turned 90 degrees m[0] is 0 and m[8] is 1, and atan2(1, 0) gives 90 degrees back.
clMatrix clContinueStage::Offset(const clMatrix& frame, const stVector3& offset, float extraRadians)
{
    const float heading = std::atan2(frame.m[8], frame.m[0]) + extraRadians;
    clMatrix matrix = clMatrix::identity();
    matrix.m[0] = matrix.m[10] = std::cos(heading);
    matrix.m[8] = std::sin(heading);
    matrix.m[2] = -std::sin(heading);
    stVector3 at{};
    frame.calcVector(&at, &offset);
    matrix.m[12] = at.x;
    // The height is the frame's own, so offset.y has no effect on the height of the result.
    matrix.m[13] = frame.m[13];
    matrix.m[14] = at.z;
    return matrix;
}

int clContinueStage::addBike(const clMatrix& matrix, int bikeType, int colour, bool win)
{
    stContinueSlot slot;
    slot.matrix = matrix;
    slot.bikeType = std::clamp(bikeType, 0, 4);
    slot.modelType = std::clamp(clEffBikeType(slot.bikeType).getModelType(), 0, 4);
    slot.model = std::make_unique<clBikeModel>(slot.modelType, colour, false, true, 0, false, false);
    slot.model->initRider(true);
    if (clDrawObject* rider = slot.model->getRider()) {
        slot.motion = rider->createMotion(PoseFile(slot.bikeType, win), 0.0f, 0.0f);
        if (slot.motion != nullptr) {
            rider->setMotion(slot.motion);
            rider->effectMotion();
        }
    }
    slot.shadow = std::make_unique<clShadow>(slot.model.get(), clEffBikeType(slot.bikeType), true, false);
    // The shadow points at the matrix inside the heap-allocated model, so the pointer stays valid
    // when the slot is moved into m_slots or the vector grows.
    slot.shadow->m_matrix_ptr = &slot.model->m_matrix;
    if (clShadowManager* shadows = clShadowManager::getInstance()) {
        shadows->add(slot.shadow.get());
    }
    m_slots.push_back(std::move(slot));
    return static_cast<int>(m_slots.size()) - 1;
}

void clContinueStage::updateBikes(int attach)
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        stContinueSlot& slot = m_slots[i];
        if (static_cast<int>(i) == attach) {
            // The matrix lives inside the vector and can move when addBike grows it; passing it on
            // each call hands over its current address.
            m_camera->setBikeMatrix(&slot.matrix, PlayerBikeType());
        }
        nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(slot.matrix.m);
        // Scales the three axis vectors and leaves the translation in entries 12 to 14 alone. The
        // scale goes on a copy, so it does not build up from frame to frame.
        for (int axis = 0; axis < 12; ++axis) {
            if (axis % 4 != 3) {
                posture.m[axis] *= BIKE_SCALE;
            }
        }
        // The lift is not scaled: model type 0 at ground height 10 is drawn at 12.8.
        posture.m[13] += yoffs[slot.modelType];
        slot.model->m_matrix = posture;
        slot.model->setupRider(0.0f, 0.0f, 0, 0, 0, 0.0f, 1.0f);
    }
    SetBikeLight();
}

void clContinueStage::poseStep(int index)
{
    stContinueSlot& slot = m_slots[static_cast<std::size_t>(index)];
    if (slot.motion == nullptr) {
        return;
    }
    slot.motion->shiftFrame(static_cast<float>(POSE_LOOP_END));
    // Frame 160 is swapped for 100 before the pose is applied, so the rider never shows 160
    // itself. The comparison is exact and relies on shiftFrame stopping on its target.
    if (slot.motion->m_frame == static_cast<float>(POSE_LOOP_END)) {
        slot.motion->setFrame(static_cast<float>(POSE_LOOP_START));
    }
    slot.model->getRider()->setMotion(slot.motion);
    slot.model->getRider()->effectMotion();
}

float clContinueStage::rideStep(int index)
{
    stContinueSlot& slot = m_slots[static_cast<std::size_t>(index)];
    if (slot.motion == nullptr) {
        return -1.0f;
    }
    slot.motion->shiftFrameToEnd();
    slot.model->getRider()->setMotion(slot.motion);
    slot.model->getRider()->effectMotion();
    return slot.motion->m_frame;
}

// The -1 equals what rideStep returns for a slot without motion, so a caller comparing the two
// need not wait for it. Otherwise asking for frame 300 of a motion that ends at 250 gives 250,
// which the motion can reach.
float clContinueStage::rideEnd(int index, float frame) const
{
    const stContinueSlot& slot = m_slots[static_cast<std::size_t>(index)];
    return slot.motion == nullptr ? -1.0f : std::min(frame, slot.motion->m_end);
}

void clContinueStage::update()
{
    if (m_map) {
        m_map->update(clMap::MAP_ALL);
    }
    m_console.update();
}

void clContinueStage::draw()
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->updateRace();
    }
    nsSceneDraw::BeginScene();
    m_view->setupView();
    m_camera->setView();
    m_view->setFrustum();
    nsSceneDraw::ShadowMaps();
    nsSceneDraw::DrawCourse(
        m_map.get(),
        [this] {
            nsSceneDraw::UseLights(LIGHT_GROUP_1);
            for (stContinueSlot& slot : m_slots) {
                slot.model->draw(true);
            }
        },
        true);
    if (m_course_lights) {
        m_course_lights->draw();
    }
    nsSceneDraw::DrawEffects();
    nsSceneDraw::PresentSequence();
    // The labels are drawn apart from the console, so hiding the console leaves them visible. They
    // read the current modelview matrix to face the camera, so they come before PopScene.
    m_console.m_makers.draw();
    m_console.draw();
    nsSceneDraw::PopScene();
}

}  // namespace nsContinueUtil
