/*
 * Builds the eye, gaze and up vectors of a view that trails a moving bike. updateBase turns the
 * bike's matrix to face backwards and lets a base frame chase it; setViewMatrix then advances the
 * smoothed zoom, jump, pitch, lean, drift and shake values and hands them to one of two view
 * builders. Both builders place the eye from the base frame and the gaze from the bike's own
 * matrix, then end in finish_, which adds vibration and optionally loads the result. The base
 * should be updated before the view each frame, because the eye is measured from it.
 */
#include "race/clBikeChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "common/gl/glpack.h"
#include "common/util/nsRand.h"
#include "race/clVibrateCamera.h"

// At 0 the far view's m_jump_back is left untouched, while the gaze lift still runs.
int DEF_JUMP_CAMERA_LENGTH = 0;
float DEF_JUMP_CLENG = 12.0f;
float DEF_JUMP_CLENG_UP = 0.6f;
float DEF_JUMP_CLENG_DOWN = 0.4f;
int DEF_JUMP_CAMERA_SHAPED = 1;
float DEF_JUMP_CSHA = 0.01f;
float DEF_JUMP_CSHA_UP = 2.0f;

namespace {

// A half turn about the up axis, row by row (row i is elements 4i..4i+3).
constexpr float HALF_TURN[4][4] = {
    {-1.0f, 0.0f, 8.74e-8f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.0f},
    {-8.74e-8f, 0.0f, -1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
};
// Largest change per call of the lean and drift followers.
constexpr float FOLLOW_STEP = 0.03f;
constexpr float DRIFT_EASE = 0.3f;
constexpr float EYE_HEIGHT = 18.4f;
// The drop and GAZE_RAISE act along the same up axis, so together they put the gaze 11.2 above the
// bike's origin.
constexpr float GAZE_DROP = 3.8f;
constexpr float GAZE_AHEAD = 35.0f;
constexpr float GAZE_RAISE = 15.0f;
constexpr float BASE_DISTANCE = 37.0f;
// Share of the remaining height error the far view closes per call: from 0 toward 20 it gives 18,
// then 19.8.
constexpr float FAR_EASE = 0.9f;

// Matrix rows are the side (0), up (1) and forward (2) axes, with the translation in elements 12
// to 14.
clVector3d Row(const clMatrix& m, int row) { return {m.m[4 * row], m.m[4 * row + 1], m.m[4 * row + 2]}; }

void SetRow(clMatrix& m, int row, const clVector3d& v)
{
    m.m[4 * row] = v.x;
    m.m[4 * row + 1] = v.y;
    m.m[4 * row + 2] = v.z;
}

clVector3d Cross(const clVector3d& a, const clVector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

clVector3d Normalised(clVector3d v)
{
    v.normalize();
    return v;
}

// The point s along the side axis, h along the up axis and d along the forward axis of
// the frame `f`, from its translation.
clVector3d Local(const clMatrix& f, float s, float h, float d)
{
    return {s * f.m[0] + h * f.m[4] + d * f.m[8] + f.m[12], s * f.m[1] + h * f.m[5] + d * f.m[9] + f.m[13],
            s * f.m[2] + h * f.m[6] + d * f.m[10] + f.m[14]};
}

// The gaze point of both views: ahead of and above the bike's world matrix.
clVector3d Gaze(const clMatrix& world, float s, float h, float d)
{
    const clVector3d g = Local(world, s, h, d);
    return {g.x + GAZE_RAISE * world.m[4], g.y + GAZE_RAISE * world.m[5], g.z + GAZE_RAISE * world.m[6]};
}

// Landing exactly on the target once it is within one step keeps the value from swinging around
// it: from 0 to 0.1 by 0.03 gives 0.03, 0.06, 0.09, 0.1.
float StepToward(float value, float target, float step)
{
    if (std::fabs(target - value) <= step) {
        return target;
    }
    return value < target ? value + step : value - step;
}

// The jump distance and gaze lift: growing while airborne and not zoomed, else falling.
float JumpStep(float value, bool grow)
{
    // With the built-in values the full 12 takes 20 frames to build and 30 to fade.
    return grow ? std::min(value + DEF_JUMP_CLENG_UP, DEF_JUMP_CLENG) : std::max(value - DEF_JUMP_CLENG_DOWN, 0.0f);
}

}  // namespace

// The constructor relies on this to give the members their first values, so a new member needs a
// line here too.
void clBikeChaseCamera::reset()
{
    m_base = clMatrix::identity();
    m_eye_base_x = m_eye_base_z = 0.0f;
    m_eye_height = m_gaze_height = 0.0f;
    m_eye = m_gaze = m_up = clVector3d{};
    cameraAjust(7.226f, -14.09f, 0.0f);
    cameraYOffs(9.566f, -10.87f);
    m_zoom_scale = 1.5f;
    m_side_offset = 0.0f;
    camera_yang(160.0f, 0.0f, 0.0f, 0.0f);
    camera_zang(0.15f, 2.0f);
    m_pitch = 0.0f;
    m_lean_follow = 0.0f;
    m_drift_step = m_drift_follow = 0.0f;
    db_cameray_d(0.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {
        m_debug_x[i] = m_debug_z[i] = 0.0f;
    }
    m_zoom = 0.0f;
    // Negative values mean that no zoom glide is running; zoom_ tests only m_zoom_to.
    m_zoom_from = -1.0f;
    m_zoom_to = -2.0f;
    m_jump_back = m_jump_gaze_lift = 0.0f;
    m_shake = 0.0f;
    m_shake_state = 0;
    m_shake_count = 0;
    m_shake_amp = 0.0f;
}

void clBikeChaseCamera::updateBase(const clMatrix& world, float grip)
{
    // The product negates the side and forward axes and keeps the translation, so a positive
    // forward distance in the base frame lies behind the bike.
    clMatrix n{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += HALF_TURN[i][k] * world.m[4 * k + j];
            }
            n.m[4 * i + j] = sum;
        }
    }
    // Higher grip makes the camera turn in faster: grip 50 closes half of the gap per call, grip 5
    // is held at a tenth and grip 100 at 0.8.
    const float t = std::clamp(0.01f * grip, 0.1f, 0.8f);
    for (int row = 0; row < 3; ++row) {
        for (int j = 0; j < 3; ++j) {
            float& c = m_base.m[4 * row + j];
            c += t * (n.m[4 * row + j] - c);
        }
    }
    // Blending element by element leaves axes that are neither unit length nor square to each
    // other. Forward keeps its blended direction, and up and side are rebuilt from it by cross
    // products.
    const clVector3d forward = Row(m_base, 2);
    const clVector3d up = Normalised(Cross(forward, Row(m_base, 0)));
    SetRow(m_base, 0, Normalised(Cross(up, forward)));
    SetRow(m_base, 1, up);
    SetRow(m_base, 2, Normalised(forward));
    for (int j = 0; j < 3; ++j) {
        m_base.m[12 + j] = n.m[12 + j];
    }
}

void clBikeChaseCamera::setViewMatrix(int camera, bool apply, float frontSus, float rearSus, const stChaseBody& body,
                                      const clVibrateCamera& vibration)
{
    // This must run once per frame and before either view: the steps are per call, so a second
    // call would double their speed.
    smooth_(body);
    if (camera == 1) {
        setFPViewMatrix(apply, frontSus, rearSus, m_drift_follow, body, vibration);
    } else {
        // The sway of 0 drops the sway terms from the far view on this path.
        setBardViewMatrix(apply, 0.0f, body, vibration);
    }
}

void clBikeChaseCamera::smooth_(const stChaseBody& body)
{
    m_drift_step = StepToward(m_drift_step, body.driftTilt, FOLLOW_STEP);
    // The second stage rounds off the corners of the constant-speed step above.
    m_drift_follow += (m_drift_step - m_drift_follow) * DRIFT_EASE;
    // Runs before the jump test below, which reads the new m_zoom: a zoom above 0.4 makes the jump
    // values fall even in the air.
    zoom_(body);
    const bool rise = m_zoom <= 0.4f && body.jumping;
    if (DEF_JUMP_CAMERA_LENGTH != 0) {
        m_jump_back = JumpStep(m_jump_back, rise);
    }
    m_jump_gaze_lift = JumpStep(m_jump_gaze_lift, rise);
    // The pitch moves in whole steps and is not clamped. With speed 0, minimum 0 and both steps
    // 0.2, it goes to 0.2 at a standstill and back to 0 once moving.
    if (body.viewSpeed > m_pitch_speed) {
        if (m_pitch > m_pitch_min) {
            m_pitch -= m_pitch_down;
        }
    } else if (m_pitch <= 0.0f) {
        m_pitch += m_pitch_up;
    }
    m_lean_follow = StepToward(m_lean_follow, body.tiltRad, FOLLOW_STEP);
    if (DEF_JUMP_CAMERA_SHAPED != 0) {
        shake_(body);
    }
}

void clBikeChaseCamera::zoom_(const stChaseBody& body)
{
    // A boost fired during a glide starts a new one from the current zoom, so the view does not
    // jump.
    if (body.boostFired) {
        m_zoom_from = m_zoom;
        m_zoom_to = m_zoom + body.cameraZoom;
    }
    if (m_zoom_to > 0.0f) {
        // Each frame covers a tenth of what is left, and the last 0.1 is snapped because the
        // approach would otherwise never end. A zoom from 0 to 1 goes 0.1, 0.19 and so on, and
        // reaches 1 on the 22nd frame.
        m_zoom_from += (m_zoom_to - m_zoom_from) * 0.1f;
        if (m_zoom_from >= m_zoom_to - 0.1f) {
            m_zoom_from = m_zoom_to;
            m_zoom_to = -2.0f;
        }
        m_zoom = m_zoom_from;
        return;
    }
    if (!body.boostRunning) {
        // Without a boost the zoom fades by 2.1 percent per frame; while one runs it is held.
        m_zoom += -0.3f * m_zoom * 0.07f;
    }
    m_zoom_from = -1.0f;
}

// The landing shake: held up while airborne, then down to -1.8 A, up to 0.5 A, two
// frames there, down to -0.9 A, up to 0.2 A and back to rest.
void clBikeChaseCamera::shake_(const stChaseBody& body)
{
    // Every airborne frame rearms the sequence, so the landing uses the amplitude of the last one.
    // A jumpLift of 100 gives an amplitude of 1.
    if (body.jumping) {
        m_shake = std::min(m_shake + 0.5f, DEF_JUMP_CSHA_UP);
        m_shake_state = 1;
        m_shake_count = 2;
        m_shake_amp = DEF_JUMP_CSHA * body.jumpLift;
        return;
    }
    const float a = m_shake_amp;
    // The speeds are fixed and only the turning points scale with the amplitude. At amplitude 1,
    // state 1 takes the held 2.0 through 0.8, -0.4 and -1.6 to the clamped -1.8 in four frames.
    switch (m_shake_state) {
    case 1:
        m_shake -= 1.2f;
        if (m_shake < -1.8f * a) {
            m_shake = -1.8f * a;
            m_shake_state = 2;
        }
        break;
    case 2:
        m_shake += 1.0f;
        if (m_shake > 0.5f * a) {
            m_shake = 0.5f * a;
            m_shake_state = 3;
        }
        break;
    case 3:
        m_shake_count -= 1;
        if (m_shake_count <= 0) {
            m_shake_state = 4;
        }
        break;
    case 4:
        m_shake -= 1.1f;
        if (m_shake < -0.9f * a) {
            m_shake = -0.9f * a;
            m_shake_state = 5;
        }
        break;
    case 5:
        m_shake += 0.9f;
        if (m_shake > 0.2f * a) {
            m_shake = 0.2f * a;
            m_shake_state = 6;
        }
        break;
    case 6:
        m_shake -= 0.6f;
        if (m_shake < 0.0f) {
            m_shake = 0.0f;
            m_shake_state = 0;
        }
        break;
    default:
        break;
    }
}

void clBikeChaseCamera::setFPViewMatrix(bool apply, float frontSus, float, float drift, const stChaseBody& body,
                                        const clVibrateCamera& vibration)
{
    glpackMatrixMode(GL_MODELVIEW);
    const float r = m_lean_follow;
    const float s = -3.0f * r + m_debug_x[1];
    const float h = m_debug_y[1] + EYE_HEIGHT;
    // Here the zoom scale is a plain distance, not a factor on m_zoom as in the far view. The
    // reset values give 1.5 + 37 - 14.09 = 24.41 with no lean.
    const float d = m_zoom_scale + BASE_DISTANCE + m_adjust_back + 2.5f * std::fabs(r) + m_debug_z[1];
    const clVector3d eye = Local(m_base, s, h, d);
    m_eye_base_x = eye.x;
    m_eye_base_z = eye.z;
    // The height is set outright, without the far view's easing, so the near eye stays locked to
    // the bike.
    m_eye_height = eye.y + m_pitch + m_adjust_height + m_height_offset_y + m_shake;

    const clMatrix& world = *body.world;
    // The offset is in the bike's frame, whose side axis points opposite to the base frame's used
    // for the eye.
    const clVector3d g =
        Gaze(world, -50.0f * drift + m_debug_x[0], m_debug_y[0] - GAZE_DROP, m_debug_z[0] + GAZE_AHEAD);
    m_gaze_height = g.y + m_gaze_offset_y + m_height_offset_y;

    // Front suspension between -0.32 and 0.6 leaves the gaze alone; beyond that the lift grows
    // from zero, so there is no jump at the edge. A value of 0.8 gives k = 0.5 and a lift of 1.2.
    const float k = frontSus - 0.3f;
    float lift = 0.0f;
    if (k > 0.3f) {
        lift = (k - 0.3f) * 6.0f;
    } else if (k < -0.62f) {
        lift = (k + 0.62f) * 6.0f;
    }
    const clMatrix& posture = *body.posture;
    const float fx = m_adjust_forward * posture.m[8];
    const float fz = m_adjust_forward * posture.m[10];
    // Eye and gaze move by the same amount, so the forward adjustment shifts the view without
    // turning it.
    m_eye = {m_eye_base_x + fx, m_eye_height, m_eye_base_z + fz};
    m_gaze = {g.x + fx, m_gaze_height - std::fabs(r) + 2.0f * m_jump_gaze_lift + lift, g.z + fz};
    // Scaling only the horizontal parts damps the horizon's roll: at a tilt of 0.15, a 30 degree
    // lean rolls the view about 5 degrees.
    m_up = {m_up_tilt * posture.m[4], posture.m[5], m_up_tilt * posture.m[6]};
    finish_(apply, 0.0f, vibration);
}

void clBikeChaseCamera::setBardViewMatrix(bool apply, float sway, const stChaseBody& body,
                                          const clVibrateCamera& vibration)
{
    glpackMatrixMode(GL_MODELVIEW);
    const float s = -16.0f * sway + m_debug_x[1];
    const float h = m_debug_y[1] + EYE_HEIGHT;
    // Zooming brings the eye closer and a jump moves it back: with the reset values the distance
    // is 22.91 at zoom 0 and 21.41 at zoom 1.
    const float d =
        m_jump_back - m_zoom_scale * m_zoom + BASE_DISTANCE + m_adjust_back - 0.5f * std::fabs(sway) + m_debug_z[1];
    const clVector3d eye = Local(m_base, s, h, d);
    m_eye_base_x = eye.x;
    m_eye_base_z = eye.z;
    // The old height may come from the near view or from reset, and the easing starts from there.
    m_eye_height += (eye.y + m_pitch + m_adjust_height + m_height_offset_y + m_shake - m_eye_height) * FAR_EASE;

    const clMatrix& world = *body.world;
    const clVector3d g = Gaze(world, m_debug_x[0] - 64.0f * sway, m_debug_y[0] - GAZE_DROP, m_debug_z[0] + GAZE_AHEAD);
    m_gaze_height += (g.y + m_gaze_offset_y + m_height_offset_y - m_gaze_height) * FAR_EASE;

    const clMatrix& posture = *body.posture;
    m_eye = {m_eye_base_x, m_eye_height, m_eye_base_z};
    m_gaze = {g.x, m_gaze_height, g.z};
    m_up = {m_up_tilt * posture.m[4], posture.m[5], m_up_tilt * posture.m[6]};
    finish_(apply, m_side_offset, vibration);
}

void clBikeChaseCamera::finish_(bool apply, float side, const clVibrateCamera& vibration)
{
    const float length = vibration.getLength();
    const clVector3d view = Normalised({m_gaze.x - m_eye.x, m_gaze.y - m_eye.y, m_gaze.z - m_eye.z});
    // Pushing the gaze away along the line of sight keeps the direction but makes the eye jitter
    // below turn the view less.
    m_gaze = {m_gaze.x + length * view.x, m_gaze.y + length * view.y, m_gaze.z + length * view.z};

    const clVector3d d = Normalised({m_eye.x - m_gaze.x, m_eye.y - m_gaze.y, m_eye.z - m_gaze.z});
    // The cross product of up and the backward view direction, with its height dropped: the
    // horizontal axis across the view.
    clVector3d q{d.z * m_up.y - m_up.z * d.y, 0.0f, d.y * m_up.x - d.x * m_up.y};
    q.normalize();
    const float a = vibration.getValue();
    // The three random draws happen even without apply, and the jittered eye is what getLookAt
    // returns.
    m_eye.x += nsRand::Generatef(-a, a) * q.x;
    m_eye.y += nsRand::Generatef(-a, a);
    m_eye.z += nsRand::Generatef(-a, a) * q.z;
    if (apply) {
        // The side shift runs along world x in opposite senses for eye and gaze, and is not stored
        // in m_eye or m_gaze.
        glupackLookAt(m_eye.x + side, m_eye.y, m_eye.z, m_gaze.x - side, m_gaze.y, m_gaze.z, m_up.x, m_up.y, m_up.z);
    }
}

void clBikeChaseCamera::cameraAjust(float height, float back, float forward)
{
    m_adjust_height = height;
    m_adjust_back = back;
    m_adjust_forward = forward;
}

void clBikeChaseCamera::cameraYOffs(float gaze, float height)
{
    m_gaze_offset_y = gaze;
    m_height_offset_y = height;
}

void clBikeChaseCamera::camera_yang(float speed, float min, float down, float up)
{
    m_pitch_speed = speed;
    m_pitch_min = min;
    m_pitch_down = down;
    m_pitch_up = up;
}

void clBikeChaseCamera::camera_zang(float upTilt, float second)
{
    m_up_tilt = upTilt;
    m_zang_second = second;
}

void clBikeChaseCamera::db_camerax(int i, float v)
{
    // Element 0 shifts the gaze and element 1 the eye; the test keeps other indices from writing
    // outside the array.
    if (i == 0 || i == 1) {
        m_debug_x[i] = v;
    }
}

void clBikeChaseCamera::db_cameray(int i, float v)
{
    if (i == 0 || i == 1) {
        m_debug_y[i] = v;
    }
}

void clBikeChaseCamera::db_cameraz(int i, float v)
{
    if (i == 0 || i == 1) {
        m_debug_z[i] = v;
    }
}

void clBikeChaseCamera::db_cameray_d(float a, float b)
{
    m_debug_y[0] = a;
    m_debug_y[1] = b;
}

void clBikeChaseCamera::getLookAt(clVector3d* eye, clVector3d* gaze, clVector3d* up) const
{
    if (eye != nullptr) {
        *eye = m_eye;
    }
    if (gaze != nullptr) {
        *gaze = m_gaze;
    }
    if (up != nullptr) {
        *up = m_up;
    }
}
