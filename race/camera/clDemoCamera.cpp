/*
 * Drives a camera from two points, the eye and the gaze, each either pinned to a moving matrix or
 * gliding freely over the ground. update moves the points and derives the sideways axis; setView
 * then blends them with optional targets, adds the sway and issues the look-at. Blending and sway
 * change only what is drawn, never the stored positions. The sway advances in setView, so its
 * speed follows the number of draws, not of updates.
 */
#include "race/camera/clDemoCamera.h"

#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "race/camera/CameraMath.h"
#include "race/coll/clGroundColl.h"

using namespace nsCameraMath;
using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float NEAR_CLIP = 1.0f;
constexpr float FAR_CLIP = 80000.0f;
constexpr int SWAY_V_START = 5;

// A missing datum pins the point to the matrix's own origin.
stVector3 OrZero(const stVector3* datum) { return datum != nullptr ? *datum : stVector3{0.0f, 0.0f, 0.0f}; }

}  // namespace

clDemoCamera::clDemoCamera(float resistRate, int swayMode, const stVector3* eyeDatum, const stVector3* gazeDatum)
    : m_view(0, 0, SCREEN_W, SCREEN_H, DEFAULT_PROJECTION, NEAR_CLIP, FAR_CLIP)
{
    init(resistRate, swayMode, eyeDatum, gazeDatum);
}

void clDemoCamera::init(float resistRate, int swayMode, const stVector3* eyeDatum, const stVector3* gazeDatum)
{
    // Both points start pinned and unblended, with the gaze one unit ahead of the eye so that the
    // view has a direction before the first update.
    m_part[PART_EYE] = {{0.0f, 0.0f, 0.0f}, OrZero(eyeDatum), {}, {}, 0.0f, false, false};
    m_part[PART_GAZE] = {{0.0f, 0.0f, 1.0f}, OrZero(gazeDatum), {}, {}, 0.0f, false, false};
    m_y_axis = {0.0f, 0.0f, 0.0f};
    m_side = {0.0f, 0.0f, 0.0f};
    m_resist_rate = resistRate;
    m_sway_mode = swayMode;
    m_sway_scale = 1.0f;
    m_sway_h = 0;
    m_sway_v = SWAY_V_START;
}

bool clDemoCamera::update(const clMatrix44f* matrix)
{
    float height = 0.0f;
    stVector3 normal{0.0f, 0.0f, 0.0f};
    // The ground is probed at the eye's position from before this move, and its normal serves the
    // gaze as well.
    const bool ground = clGroundColl::chkPoint2(&m_part[PART_EYE].pos, &height, &normal);
    if (!ground) {
        // With a zero normal the projection in move_ subtracts nothing, so a free point off the
        // ground keeps its full velocity.
        normal = {0.0f, 0.0f, 0.0f};
    }
    // Without a matrix nothing moves, not even a free point; the caller still gets the ground
    // result.
    if (matrix == nullptr) {
        return ground;
    }
    normal = Normalize(normal);
    for (stPart& part : m_part) {
        move_(part, *matrix, normal, m_resist_rate);
    }
    m_y_axis = {matrix->m[4], matrix->m[5], matrix->m[6]};
    // Taken after both points have moved, so the side axis fits the new line of sight. It is zero
    // if eye and gaze coincide, which removes the horizontal sway.
    m_side = Normalize(Cross(Sub(m_part[PART_GAZE].pos, m_part[PART_EYE].pos), m_y_axis));
    return ground;
}

void clDemoCamera::move_(stPart& part, const clMatrix44f& matrix, const stVector3& normal, float resistRate)
{
    if (part.free) {
        // Only the part of the velocity along the ground moves it.
        part.pos = Add(part.pos, Sub(part.velocity, Scale(normal, Dot(part.velocity, normal))));
        // A rate of 0.9 turns a velocity of 10 into 9, then 8.1, one step per update.
        part.velocity = Scale(part.velocity, resistRate);
        return;
    }
    const stVector3 pinned = Transform(matrix, part.datum);
    // While pinned, the velocity is the plan-view distance covered since the last update, so a
    // point set free glides on at the matrix's pace.
    part.velocity = {pinned.x - part.pos.x, 0.0f, pinned.z - part.pos.z};
    part.pos = pinned;
}

stVector3 clDemoCamera::shown_(const stPart& part)
{
    if (!part.blend) {
        return part.pos;
    }
    // Weight 0.25 with target x 8 and position x 4 shows 2 + 3 = 5.
    return Add(Scale(part.blendTarget, part.blendWeight), Scale(part.pos, 1.0f - part.blendWeight));
}

int clDemoCamera::nextSwayIndex_(int index, int mode)
{
    const int next = index + 1;
    return next >= SWAY_NUM || mode == SWAY_NONE ? 0 : next;
}

void clDemoCamera::setView()
{
    m_view.setupView();
    stVector3 eye = shown_(m_part[PART_EYE]);
    stVector3 gaze = shown_(m_part[PART_GAZE]);
    // Both offsets are read before the indices advance, so the entries set by setSwayMode are the
    // first ones drawn.
    const float a = SWAY_OFFSET[m_sway_h];
    const float b = SWAY_OFFSET[m_sway_v];
    m_sway_h = nextSwayIndex_(m_sway_h, m_sway_mode);
    m_sway_v = nextSwayIndex_(m_sway_v, m_sway_mode);
    // The horizontal index returning to 0 marks the end of a single pass.
    if (m_sway_mode == SWAY_ONCE && m_sway_h == 0) {
        m_sway_scale = 1.0f;
        m_sway_mode = SWAY_NONE;
    }
    // The same offset goes to eye and gaze, so the sway shifts the picture without turning it.
    const stVector3 offset{a * m_sway_scale * m_side.x, b * m_sway_scale, a * m_sway_scale * m_side.z};
    eye = Add(eye, offset);
    gaze = Add(gaze, offset);
    glupackLookAt(eye.x, eye.y, eye.z, gaze.x, gaze.y, gaze.z, 0.0, 1.0, 0.0);
    m_view.setFrustum();
}

void clDemoCamera::setMoveMode(int part, bool free)
{
    if (part == PART_BOTH) {
        m_part[PART_EYE].free = free;
        m_part[PART_GAZE].free = free;
    } else if (part == PART_EYE || part == PART_GAZE) {
        m_part[part].free = free;
    }
}

void clDemoCamera::setDatumData(const stVector3* eyeDatum, const stVector3* gazeDatum)
{
    if (eyeDatum != nullptr) {
        m_part[PART_EYE].datum = *eyeDatum;
    }
    if (gazeDatum != nullptr) {
        m_part[PART_GAZE].datum = *gazeDatum;
    }
}

void clDemoCamera::setPosData(const stVector3* eye, const stVector3* gaze)
{
    if (eye != nullptr) {
        m_part[PART_EYE].pos = *eye;
    }
    if (gaze != nullptr) {
        m_part[PART_GAZE].pos = *gaze;
    }
}

void clDemoCamera::setSpeedData(const stVector3* eyeVelocity, const stVector3* gazeVelocity)
{
    const stVector3* velocity[2] = {eyeVelocity, gazeVelocity};
    for (int i = PART_EYE; i <= PART_GAZE; ++i) {
        // A velocity is accepted only while the point is pinned, and the next update with a matrix
        // overwrites it unless setMoveMode frees the point first.
        if (velocity[i] != nullptr && !m_part[i].free) {
            m_part[i].velocity = *velocity[i];
        }
    }
}

void clDemoCamera::getPos(stVector3* eye, stVector3* gaze) const
{
    if (eye != nullptr) {
        *eye = m_part[PART_EYE].pos;
    }
    if (gaze != nullptr) {
        *gaze = m_part[PART_GAZE].pos;
    }
}

void clDemoCamera::setInterpolateData(int part, const stVector3& target, float weight)
{
    // PART_BOTH is refused here, unlike in canselInterpolate, because each point needs its own
    // target.
    if (part != PART_EYE && part != PART_GAZE) {
        return;
    }
    m_part[part].blendTarget = target;
    m_part[part].blendWeight = weight;
    m_part[part].blend = true;
}

void clDemoCamera::canselInterpolate(int part)
{
    for (int i = PART_EYE; i <= PART_GAZE; ++i) {
        if (part == i || part == PART_BOTH) {
            m_part[i].blend = false;
            m_part[i].blendWeight = 0.0f;
        }
    }
}

void clDemoCamera::setSwayMode(int mode, float scale)
{
    m_sway_mode = mode;
    m_sway_scale = scale;
    m_sway_h = 0;
    m_sway_v = SWAY_V_START;
}

void clDemoCamera::lineInterpolate(const stVector3& a, const stVector3& b, float t, stVector3& out)
{
    out = {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z};
}

void clDemoCamera::setInterplateProjection(float projection, float t)
{
    // Blends from the default projection, not the current one, so repeated calls do not
    // accumulate: t = 0 restores the default and t = 1 gives `projection`.
    m_view.setProjection((1.0f - t) * DEFAULT_PROJECTION + t * projection);
}
