#include "race/clBikeCrash.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/math/VectorOps.h"
#include "race/coll/clGroundColl.h"
#include "race/sound/clBikeSoundManager.h"

using nsSystem::nsMath::clMatrix44f;
using nsVector::Add;
using nsVector::Cross;
using nsVector::Dot;
using nsVector::Length;
using nsVector::Scale;
using nsVector::Sub;
using nsVector::Unit;

namespace {

// Corners of the bike's box in body coordinates.
constexpr std::array<stVector3, 8> CORNERS{{
    {-3.0f, -3.0f, -7.0f},
    {3.0f, -3.0f, -7.0f},
    {-3.0f, 7.0f, -7.0f},
    {-3.0f, -3.0f, 13.0f},
    {3.0f, 7.0f, -7.0f},
    {3.0f, -3.0f, 13.0f},
    {-3.0f, 7.0f, 13.0f},
    {3.0f, 7.0f, 13.0f},
}};
constexpr stVector3 GND{0.0f, 1.0f, 0.0f};
constexpr stVector3 LEFT{-1.0f, 0.0f, 0.0f};
constexpr stVector3 RIGHT{1.0f, 0.0f, 0.0f};
constexpr float GRAVITY = 0.2f;
constexpr float BOUNCE = 1.2f;
constexpr float SLIDE_KEEP = 0.97f;
constexpr float SOUND_SPEED = 0.15f;

// The axis-angle rotation about `k` (taken as it is) by the angle of cosine c and sine s.
clMatrix44f AxisAngle(const stVector3& k, float c, float s)
{
    clMatrix44f r = clMatrix44f::identity();
    const float t = 1.0f - c;
    r.m[0] = c + t * k.x * k.x;
    r.m[1] = t * k.x * k.y + s * k.z;
    r.m[2] = t * k.x * k.z - s * k.y;
    r.m[4] = t * k.x * k.y - s * k.z;
    r.m[5] = c + t * k.y * k.y;
    r.m[6] = t * k.y * k.z + s * k.x;
    r.m[8] = t * k.x * k.z + s * k.y;
    r.m[9] = t * k.y * k.z - s * k.x;
    r.m[10] = c + t * k.z * k.z;
    return r;
}

// R · M with M's position kept.
void TurnInPlace(clMatrix44f& m, const clMatrix44f& r)
{
    const float x = m.m[12], y = m.m[13], z = m.m[14];
    m = r * m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
}

stVector3 Rotate(const clMatrix44f& m, const stVector3& v)
{
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

void clBikeCrash::start(const clMatrix44f& matrix, const stVector3& velocity)
{
    m_matrix = matrix;
    m_velocity = velocity;
    m_side = SIDE_NONE;
}

void clBikeCrash::update()
{
    const clMatrix44f before = m_matrix;
    spin_();
    m_matrix.m[12] += m_velocity.x;
    m_matrix.m[13] += m_velocity.y;
    m_matrix.m[14] += m_velocity.z;
    tCorners corners = corners_(m_matrix);
    stVector3 shift = collideWalls_(corners_(before), corners);
    const bool grounded = collideGround_(corners, shift);
    m_matrix.m[12] += shift.x;
    m_matrix.m[13] += shift.y;
    m_matrix.m[14] += shift.z;
    if (!grounded) {
        m_velocity.y -= GRAVITY;
        return;
    }
    bounce_();
}

void clBikeCrash::spin_()
{
    const float speed = Length(m_velocity);
    const float theta = speed * speed;
    // The spin axis is the horizontal one across the travel, made unit length: a
    // shorter axis would not be a rotation and the body would shrink while falling.
    const stVector3 across{m_velocity.z, 0.0f, -m_velocity.x};
    if (theta > 0.0f && Length(across) > 0.0f) {
        const float angle = Radians(std::min(theta, SPIN_CAP));
        TurnInPlace(m_matrix, AxisAngle(Unit(across), std::cos(angle), std::sin(angle)));
    }
    if (m_side != SIDE_NONE) {
        tip_();
    } else if (theta < 1.0f) {
        m_tip_step = 0.0f;
        m_tip_accel = 0.0f;
        m_side = m_matrix.m[1] > 0.0f ? SIDE_LEFT : SIDE_RIGHT;
    }
}

// The bike keeps rolling toward its lower side, ever faster up to the cap.
void clBikeCrash::tip_()
{
    m_tip_accel += 0.02f;
    m_tip_step = std::min(m_tip_step + m_tip_accel, TIP_STEP_MAX);
    const stVector3 side = Rotate(m_matrix, m_side == SIDE_LEFT ? LEFT : RIGHT);
    const stVector3 axis = Unit(Cross(GND, side));
    if (Length(axis) == 0.0f) {
        return;  // lying flat on its side: no axis to roll about
    }
    const float angle = Radians(m_tip_step);
    TurnInPlace(m_matrix, AxisAngle(axis, std::cos(angle), std::sin(angle)));
}

clBikeCrash::tCorners clBikeCrash::corners_(const clMatrix44f& matrix) const
{
    tCorners out{};
    for (std::size_t k = 0; k < CORNERS.size(); ++k) {
        out[k] = Add(Rotate(matrix, CORNERS[k]), {matrix.m[12], matrix.m[13], matrix.m[14]});
    }
    return out;
}

// A corner crossing a wall pulls the whole box back; the velocity loses its component
// along the wall's normal and keeps the rest (no bounce off walls).
stVector3 clBikeCrash::collideWalls_(const tCorners& before, tCorners& corners)
{
    stVector3 shift{0.0f, 0.0f, 0.0f};
    stVector3 normal{0.0f, 0.0f, 0.0f};
    bool any = false;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const stVector3 from = Sub(Scale(before[k], 2.0f), corners[k]);
        stVector3 hit{};
        stVector3 wall{};
        if (!clGroundColl::chk2Point(&from, &corners[k], &hit, &wall)) {
            continue;
        }
        const stVector3 d = Sub(hit, corners[k]);
        for (stVector3& c : corners) {
            c = Add(c, d);
        }
        shift = Add(shift, d);
        // The wall planes' normals need not be unit length; the slide needs one.
        normal = Unit(Scale(wall, -1.0f));
        any = true;
    }
    if (any) {
        m_velocity = Sub(m_velocity, Scale(normal, Dot(m_velocity, normal)));
    }
    return shift;
}

bool clBikeCrash::collideGround_(tCorners& corners, stVector3& shift) const
{
    bool touched = false;
    for (stVector3& corner : corners) {
        float height = 0.0f;
        if (!clGroundColl::chkPoint(&corner, &height, nullptr, nullptr) || height <= corner.y) {
            continue;
        }
        const float rise = height - corner.y;
        for (stVector3& c : corners) {
            c.y += rise;
        }
        shift.y += rise;
        touched = true;
    }
    return touched;
}

// Ground bounces keep a fifth of the vertical speed, reversed, and most of the slide.
void clBikeCrash::bounce_()
{
    const float p = -BOUNCE * Dot(m_velocity, GND);
    m_velocity.x = (m_velocity.x + p * GND.x) * SLIDE_KEEP;
    m_velocity.z = (m_velocity.z + p * GND.z) * SLIDE_KEEP;
    m_velocity.y += p * GND.y;
    clBikeSoundManager* sound = clBikeSoundManager::getInstance();
    if (std::fabs(m_velocity.y) > SOUND_SPEED && sound != nullptr) {
        sound->bikeRoundPlay(m_matrix.m[12], m_matrix.m[13], m_matrix.m[14], m_velocity.x, m_velocity.y, m_velocity.z);
    }
}
