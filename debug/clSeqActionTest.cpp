/*
 * Plays a scripted bike turn whose pose follows from two stored numbers, the step count and the
 * yaw reached so far. run reads the keys once a frame, lets acceleTurn take a step when one is
 * due, then recomputes the camera's eye; draw shows what run left in the bike model and the eye.
 * acceleTurn rebuilds the bike matrix from its start pose, and updateBike hands a scaled copy to
 * the model. A finished turn stays at its last step until resetTurn_ sets the step back to -1.
 */
#include "debug/clSeqActionTest.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clSeqControl.h"
#include "debug/DebugKeys.h"
#include "debug/TestSceneDraw.h"
#include "race/clBikeModel.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int SLOW_KEY = 0x20;
constexpr int START_KEY = 0x4;
constexpr int CAMERA_RESET_KEY = 0x40;
constexpr int TURN_RESET_KEY = 0x80;
constexpr int SLOW_EVERY = 4;
constexpr float FIELD_OF_VIEW = 40.0f;
constexpr float START_DISTANCE = 30.0f;
constexpr float START_X = 5.0f;
constexpr float START_Z = -2.5f;
constexpr float YAW_STEP_MAX = 6.0f;
constexpr float TURN_END = -180.0f;
constexpr float MOTION_FOLLOWS_UNTIL = -179.0f;
// Also the span in steps of the yaw's speed curve, so it has to match TURN_STEPS: past step 60 the
// weight would turn negative and the bike would swing back.
constexpr float MOTION_FRAMES = 60.0f;
constexpr float FADE_IN_STEPS = 20.0f;
constexpr float LEAN_MAX = 0.7853982f;  // 45 degrees
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
constexpr float DRAWN_SIZE = 0.9f;
constexpr float PIVOT_HEIGHT = 10.0f;

float* Row(float* m, int r) { return m + 4 * r; }

void Cross(const float* a, const float* b, float* out)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void Normalise(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays as it is instead of being divided by zero.
    if (length != 0.0f) {
        for (int i = 0; i < 3; ++i) {
            v[i] /= length;
        }
    }
}

// Y := Z × X, X := Y × Z, all three of unit length.
void Orthonormalise(float* m)
{
    // Z keeps its direction and the other two axes are rebuilt around it; row 3, the translation,
    // is not touched.
    Cross(Row(m, 2), Row(m, 0), Row(m, 1));
    Cross(Row(m, 1), Row(m, 2), Row(m, 0));
    for (int r = 0; r < 3; ++r) {
        Normalise(Row(m, r));
    }
}

// m := m × R(axis, angle), R the rotation of the unit quaternion about `axis`.
void Rotate(float* m, const float* axis, float angle)
{
    // The axis must be of unit length, or r is no pure rotation. As r is multiplied on the right
    // of a matrix with its translation in row 3, the position swings about the world origin too.
    const float s = std::sin(angle / 2.0f);
    const float x = axis[0] * s;
    const float y = axis[1] * s;
    const float z = axis[2] * s;
    const float w = std::cos(angle / 2.0f);
    const float r[16] = {1 - 2 * (y * y + z * z),
                         2 * (x * y + w * z),
                         2 * (x * z - w * y),
                         0,
                         2 * (x * y - w * z),
                         1 - 2 * (x * x + z * z),
                         2 * (y * z + w * x),
                         0,
                         2 * (x * z + w * y),
                         2 * (y * z - w * x),
                         1 - 2 * (x * x + y * y),
                         0,
                         0,
                         0,
                         0,
                         1};
    float product[16] = {};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                product[i * 4 + j] += m[i * 4 + k] * r[k * 4 + j];
            }
        }
    }
    std::copy(std::begin(product), std::end(product), m);
}

}  // namespace

clSeqActionTest::clSeqActionTest()
    : m_view(std::make_unique<clMMVIEW>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, FIELD_OF_VIEW, CLIP_N, CLIP_F))
{
    // m_bike_matrix has no initial value, so it is filled before updateBike reads it.
    resetBikeMatrix_();
    m_bike = std::make_unique<clBikeModel>(BIKE_MODEL_NAKED, BIKE_COLOR_PLAYER, false, true, 0, false, false);
    m_bike->setRiderPosition();
    updateBike();
    if (clDrawObject* rider = m_bike->getRider()) {
        m_motion = rider->createMotion("Nk_ending.bin", 0.0f, 0.0f);
    }
    SetTestLight();
}

clSeqActionTest::~clSeqActionTest()
{
    m_view.reset();
    // The body runs before the members are destroyed, so the rider still exists to take its motion
    // back.
    if (clDrawObject* rider = m_bike->getRider(); rider != nullptr && m_motion != nullptr) {
        rider->destroyMotion(m_motion);
    }
}

float clSeqActionTest::interporateValue(float a, float b, float c) { return c * b + (1.0f - c) * a; }

void clSeqActionTest::run(void*)
{
    for (;;) {
        if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
            // The loop does not end after the request: it keeps yielding, and this frame's keys,
            // turn step and camera are skipped.
            if (clSeqControl* control = clSeqControl::getInstance()) {
                control->change(SEQ_ID_DEBUG_ORBISTEN);
            }
            yield();
            continue;
        }
        if (nsDebugKeys::pressed(SLOW_KEY)) {
            m_slow = !m_slow;
        }
        if (nsDebugKeys::pressed(START_KEY)) {
            startTurn();
        }
        bool stepNow = true;
        if (m_slow) {
            // Counts 1, 2, 3, 0 and steps on 0. The count is kept when slow motion is switched
            // off, so the first step after switching it on again can come before the fourth frame.
            m_slow_count = (m_slow_count + 1) % SLOW_EVERY;
            stepNow = m_slow_count == 0;
        }
        if (stepNow && m_step >= 0.0f) {
            acceleTurn();
        }
        cameraKeys_();
        yield();
    }
}

void clSeqActionTest::startTurn()
{
    // The exact comparison works because -1 is assigned, never calculated. A running or finished
    // turn is left alone until it is reset.
    if (m_step == -1.0f) {
        m_step = 0.0f;
    }
}

void clSeqActionTest::cameraKeys_()
{
    StepOrbitDistance(m_distance);
    // The reset comes after the distance step and overrides it, but before the stick is added, so
    // a held stick already turns the camera away from 0 in the same frame.
    if (nsDebugKeys::pressed(CAMERA_RESET_KEY)) {
        m_distance = START_DISTANCE;
        m_camera_yaw = 0.0f;
    }
    if (nsDebugKeys::pressed(TURN_RESET_KEY)) {
        resetTurn_();
    }
    const clInputDevice* input = clInputDevice::getInstance();
    m_camera_yaw += input != nullptr ? input->getAxis(0) : 0.0f;
    const float eye[3] = {0.0f, 5.0f, m_distance};
    OrbitVector(TestRadians(m_camera_yaw), 0.0f, eye, m_eye);
}

void clSeqActionTest::resetTurn_()
{
    m_step = -1.0f;
    m_turn_yaw = 0.0f;
    if (m_motion != nullptr) {
        m_motion->setFrameToStart();
    }
    resetBikeMatrix_();
    updateBike();
}

void clSeqActionTest::resetBikeMatrix_()
{
    std::fill(std::begin(m_bike_matrix), std::end(m_bike_matrix), 0.0f);
    m_bike_matrix[0] = m_bike_matrix[5] = m_bike_matrix[10] = m_bike_matrix[15] = 1.0f;
    m_bike_matrix[12] = START_X;
    m_bike_matrix[14] = START_Z;
}

void clSeqActionTest::acceleTurn()
{
    // Starting from the start pose with the whole yaw at every step keeps rounding errors from
    // building up in the matrix.
    resetBikeMatrix_();
    // The yaw step grows from 0 at step 0 to 6 degrees at step 30 and falls to 0 at step 60. The
    // weights of steps 0 to 60 add up to 30, giving 30 × 6 = 180 degrees; later calls at step 60
    // add nothing and hold the pose.
    const float weight = 1.0f - std::fabs(MOTION_FRAMES / 2.0f - m_step) / (MOTION_FRAMES / 2.0f);
    m_turn_yaw = std::max(m_turn_yaw - interporateValue(0.0f, YAW_STEP_MAX, weight), TURN_END);
    const float up[3] = {0.0f, 1.0f, 0.0f};
    Rotate(m_bike_matrix, up, static_cast<float>(m_turn_yaw * RADIANS_PER_DEGREE));
    Orthonormalise(m_bike_matrix);
    const float translation[3] = {m_bike_matrix[12], m_bike_matrix[13], m_bike_matrix[14]};
    // The lean follows the turn as a triangle: none at its ends, 45 degrees half way.
    const float turned = std::fabs(m_turn_yaw);
    // At 45 degrees turned the share is 0.5 and the lean 22.5 degrees; at 135 degrees it is 0.5
    // again.
    const float share = std::fabs(turned < 90.0f ? turned / 90.0f : 1.0f - (turned - 90.0f) / 90.0f);
    const float length[3] = {Row(m_bike_matrix, 2)[0], Row(m_bike_matrix, 2)[1], Row(m_bike_matrix, 2)[2]};
    // Leaning about the bike's own length axis would also swing its position about the world
    // origin, so the translation saved above is put back afterwards.
    Rotate(m_bike_matrix, length, interporateValue(0.0f, LEAN_MAX, share));
    Orthonormalise(m_bike_matrix);
    std::copy(std::begin(translation), std::end(translation), m_bike_matrix + 12);
    updateBike();
    if (m_motion != nullptr) {
        // At 90 degrees turned this gives frame 30. The last degree goes straight to the end, as a
        // yaw rounded to just short of 180 would be cut down to frame 59.
        if (m_turn_yaw > MOTION_FOLLOWS_UNTIL) {
            m_motion->setFrame(std::trunc(turned / 180.0f * MOTION_FRAMES));
        } else {
            m_motion->shiftFrameToEnd();
        }
    }
    if (clDrawObject* rider = m_bike->getRider(); rider != nullptr) {
        // The weight is 0.5 at step 10 and stays 1 from step 20 on.
        rider->setMotion(m_motion, std::min(m_step / FADE_IN_STEPS, 1.0f));
        rider->effectMotion();
    }
    if (m_step < TURN_STEPS) {
        m_step += 1.0f;
    }
}

void clSeqActionTest::updateBike()
{
    auto& m = m_bike->m_matrix.m;
    for (int i = 0; i < 16; ++i) {
        // Only the 3 × 3 rotation part is scaled; the position stays, so the bike shrinks in
        // place. m_bike_matrix itself remains unscaled and the factor cannot pile up.
        const bool rotation = i < 12 && i % 4 != 3;
        m[i] = rotation ? m_bike_matrix[i] * DRAWN_SIZE : m_bike_matrix[i];
    }
    m_bike->setupRider(0.0f, 0.0f, 0, 0, 0, 0.0f, 1.0f);
}

void clSeqActionTest::draw()
{
    const float centre[3] = {0.0f, 5.0f, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    m_view->setClearColor(0.2f, 0.5f, 0.1f, 1.0f);
    DrawTestScene(*m_view, m_eye, centre, up, true, [this] {
        m_bike->draw(true);
        glColor3f(1.0f, 0.0f, 0.0f);
        glpackBegin(GL_LINES);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(0.0f, PIVOT_HEIGHT, 0.0f);
        glEnd();
    });
}

clFiber* seqActionTest(clFiberManager& manager) { return CreateScreen<clSeqActionTest>(manager); }
