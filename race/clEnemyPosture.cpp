// The rival's two postures (with and without lean), and what the race sequences run after
// the hit tests: hit corrections, walls, road gaps, the ground height, jumps, the engine
// speed and the displayed height.

#include <algorithm>
#include <cmath>

#include "race/EnemyGeometry.h"
#include "race/clEnemy.h"
#include "race/clGap.h"
#include "race/clJump.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/clCenterCurve.h"

using namespace nsEnemyGeometry;

// Builds two matrices for the rival: m_posture, which leans and is lifted for drawing, and
// m_noroll_posture, which follows the ground without lean and supplies the points for the wall and
// gap tests. setDirection sets the axes of both. hitMove then applies the displacements of hits,
// corrects for walls, reads the ground height and runs the jump, and writes the translations last
// because the earlier steps can still shift m_pos. The wall test sweeps from m_old_pos, which
// groundMove_ stores just before it advances the position.
const stEngineGraphRow ENGINE_GRAPH[12] = {
    {1.4192239f, 1000.0f}, {2.8337982f, 2000.0f},  {4.2525363f, 3000.0f},  {5.6721807f, 4000.0f},
    {7.0914049f, 5000.0f}, {8.5059786f, 6000.0f},  {9.9252310f, 7000.0f},  {11.344408f, 8000.0f},
    {12.763632f, 9000.0f}, {14.178235f, 10000.0f}, {16.979343f, 12000.0f}, {18.347204f, 13000.0f},
};

namespace {

constexpr float RAD_TO_DEG = 57.29578f;
constexpr float TURN_RATE = 0.05f;
constexpr float TURN_RATE_CHANGING = 0.03f;
constexpr float TURN_MIN = 0.0001f;
constexpr float DRIFT_BASE = 0.15f;
constexpr float DRIFT_STEP = 0.02f;
constexpr int CLASH_WAIT = 60;
constexpr float JUMP_GROUND_LIMIT = 10.0f;
constexpr float JUMP_DRAW_SHARE = 0.2f;
constexpr float CONTACT_GROUND_LIMIT = 20.0f;
constexpr int FRONT_CONTACT = 1;
constexpr int REAR_CONTACT = 3;
constexpr float GAP_BUMP = 3.0f;
constexpr float SIDE_POINT = 8.0f;
constexpr float WALL_VELOCITY_LOSS = 0.8f;
// Sine of the angle between heading and wall normal: below 0.5 the bike is within 30 degrees of
// head-on.
constexpr float SQUARE_TO_WALL = 0.5f;
constexpr float WALL_TURN = 0.002f;

// Also false without a workspace, so lean is applied only between start and goal and not during a
// wipe.
bool RacingPose(bool wipe)
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr && ws->isStart() && !ws->isGoal() && !wipe;
}

void SetAxes(clMatrix& m, const stVector3& right, const stVector3& up, const stVector3& forward)
{
    SetAxis(m, 0, right);
    SetAxis(m, 1, up);
    SetAxis(m, 2, forward);
}

}  // namespace

// Turns the heading part of the way toward m_direct3d, then rebuilds both matrices on the ground
// normal. The heading is read from m_noroll_posture because m_posture carries the extra twist of
// the lean, which would otherwise feed back into it.
void clEnemy::setDirection()
{
    const bool racing = RacingPose(m_wipe);
    stVector3 f = AxisZ(m_noroll_posture);
    const stVector3 d = nsVector::Unit(nsVector::Sub(m_direct3d, m_pos));
    const stVector3 c = nsVector::Cross(f, d);
    // On near-level ground the cross product is almost vertical, so this sum is close to the
    // signed sine of the angle to the target. At 30 degrees off, s is about 0.5 and the turn 0.025
    // rad per call, or 0.015 during a line change. The minimum below also keeps s from being a
    // zero divisor.
    const float s = c.x + c.y + c.z;
    if (std::fabs(s) >= TURN_MIN) {
        const float theta = s * (m_change_line_cnt >= 1 ? TURN_RATE_CHANGING : TURN_RATE);
        f = nsVector::Unit(Rotate(f, nsVector::Scale(c, std::sin(theta) / s), std::cos(theta)));
    }
    const stVector3 n = m_ground_normal;
    const stVector3 up = nsVector::Unit(racing ? RotateAbout(n, f, m_roll) : n);
    const stVector3 right = nsVector::Unit(nsVector::Cross(up, f));
    SetAxes(m_posture, right, up, f);
    SetAxes(m_noroll_posture, nsVector::HorizontalUnit(right), n, f);
    if (racing) {
        const bool drift = clCenterCurve::drift(m_center_index, -1);
        m_drift_rate = Approach(m_drift_rate, drift ? m_bike_data->yawScale + DRIFT_BASE : DRIFT_BASE, DRIFT_STEP);
        // The body points into the curve by a share of its lean.
        const float twist = -m_drift_rate * m_roll;
        const stVector3 axis = AxisY(m_noroll_posture);
        const stVector3 forward = nsVector::Unit(RotateAbout(f, axis, twist));
        const stVector3 turnedUp = RotateAbout(up, axis, twist);
        const stVector3 side = nsVector::Unit(nsVector::Cross(turnedUp, forward));
        SetAxes(m_posture, side, nsVector::Cross(forward, side), forward);
    }
    SetTranslation(m_posture, m_pos);
    SetTranslation(m_noroll_posture, m_pos);
}

// Uses up the displacements of a hit but leaves its flags set, because hitPushes_ still needs
// them. It therefore has to run before hitPushes_ clears them, or the displacement is not applied.
void clEnemy::hitMove()
{
    m_hit_moved = false;
    cchc::clCar_HitCheck::stState& s = m_hit_check.getState();
    if (s.hitFlag) {
        m_pos.x += s.pushOwn.x;
        m_pos.z += s.pushOwn.z;
        s.pushOwn = {0.0f, 0.0f, 0.0f};
        m_hit_moved = true;
    }
    if (s.impactFlag) {
        m_pos.x += s.revise.x;
        m_pos.z += s.revise.z;
        s.revise = {0.0f, 0.0f, 0.0f};
        if (m_state == 0) {
            m_hit_wait = CLASH_WAIT;
        }
        m_hit_moved = true;
    }
    m_wall_angle = NO_WALL_ANGLE;
    const clWorkSpace* ws = clWorkSpace::getInstance();
    if (ws != nullptr && ws->isStart()) {
        wallHitCheck();
    }
    clGroundColl::chkPoint(&m_pos, &m_pos.y, nullptr, nullptr);
    const float ground = m_pos.y;
    jump_(ground);
    engineSpeed_();
    SetTranslation(m_noroll_posture, {m_pos.x, ground, m_pos.z});
    // m[5] is the vertical part of the up axis: on level ground it is 1 when upright and 0.5 at 60
    // degrees of lean, which halves yOffs.
    const float lift = m_bike_data->yOffs * m_posture.m[5] + m_jump_ofs * JUMP_DRAW_SHARE;
    SetTranslation(m_posture, {m_pos.x, ground + lift, m_pos.z});
    m_hit_check.setMatrix(&m_posture);
    s.matrixCopy = m_posture;
    if (m_posture.m[5] < 0.0f) {
        resetPosture();
    }
}

// A call that finds a jump only loads its data, so the motion starts with the next call. From then
// on m_jump_h counts downward from m_jump_base: the height is m_jump_base - m_jump_h, and a
// positive m_jump_vy means falling.
void clEnemy::jump_(float ground)
{
    if (!m_jump) {
        const stJumpParam* jump = clJump::check2(m_pos.x, m_pos.z, m_old_pos.x, m_old_pos.z);
        if (jump != nullptr) {
            m_jump_data = jump;
            m_jump_cnt = jump->riseFrames;
            m_jump_base = ground;
            m_jump_ofs = 0.0f;
            m_jump_h = jump->height;
            m_jump_vy = 0.0f;
            m_jump = m_jump_first = true;
        }
        return;
    }
    if (m_jump_data == nullptr) {
        m_jump = false;
        m_jump_ofs = 0.0f;
        return;
    }
    if (m_jump_cnt > 0) {
        m_jump_cnt -= 1;
        m_jump_vy += m_jump_data->riseAdd;
    } else {
        m_jump_vy += m_jump_data->fallAdd;
    }
    m_jump_vy = std::min(m_jump_vy, m_jump_data->limit);
    m_jump_h += m_jump_vy;
    float below = ground;
    if (!clGroundColl::chkPointHeightDifference(&m_pos, JUMP_GROUND_LIMIT, &below, nullptr, nullptr)) {
        below = ground;
    }
    // The first moving call takes the ground here as its base and skips the landing test, so the
    // jump cannot end at once.
    if (m_jump_first) {
        m_jump_first = false;
        m_jump_base = below;
    } else if (m_jump_base - m_jump_h <= below) {
        // Lift frames not used up start the jump again from the new ground.
        if (m_jump_cnt > 0) {
            m_jump_base = below;
            m_jump_vy = 0.0f;
        } else {
            m_jump = false;
        }
        m_jump_h = 0.0f;
    }
    // Height above the ground below: base 10, m_jump_h -2 and ground 9 give 3, of which hitMove
    // draws a fifth, 0.6.
    m_jump_ofs = m_jump ? m_jump_base - below - m_jump_h : 0.0f;
}

// Interpolates up to the first row that reaches the current speed: about 3.543, midway between the
// second and third rows, gives 2500. Speeds below the first row give 1000, and above the last row
// m_rpm keeps its value.
void clEnemy::engineSpeed_()
{
    for (size_t i = 0; i < std::size(ENGINE_GRAPH); ++i) {
        const stEngineGraphRow& row = ENGINE_GRAPH[i];
        if (row.speed < m_abs_spd) {
            continue;
        }
        if (i == 0) {
            m_rpm = row.rpm;
        } else {
            const stEngineGraphRow& below = ENGINE_GRAPH[i - 1];
            m_rpm = below.rpm + (row.rpm - below.rpm) * (m_abs_spd - below.speed) / (row.speed - below.speed);
        }
        return;
    }
}

void clEnemy::wallHitCheck()
{
    if (!isEntry()) {
        return;
    }
    m_attr_front = 0;
    m_attr_rear = 0;
    m_wall_hit = false;
    stVector3 cross = {0.0f, 0.0f, 0.0f};
    stVector3 normal = {0.0f, 0.0f, 0.0f};
    // Sweeping from the old position catches a wall passed within a single move. Only x and z go
    // back, as hitMove reads the height again afterwards.
    if (clGroundColl::chk2Point(&m_old_pos, &m_pos, &cross, &normal)) {
        m_pos.x = cross.x;
        m_pos.z = cross.z;
    }
    const stVector3 forward = AxisZ(m_noroll_posture);
    const float heading = std::atan2(-forward.x, -forward.z) * RAD_TO_DEG;
    stVector3 contact = {0.0f, 0.0f, 0.0f};
    stVector3 wallCross = {0.0f, 0.0f, 0.0f};
    stVector3 wallNormal = {0.0f, 0.0f, 0.0f};
    float wallAngle = 0.0f;
    for (int i = 0; i < 4; ++i) {
        stVector3 p;
        m_noroll_posture.calcVector(&p, &m_bike_data->hitData.corner[i]);
        float height = p.y;
        unsigned long attribute = 0;
        if (clGroundColl::chkPointHeightDifference(&p, CONTACT_GROUND_LIMIT, &height, nullptr, &attribute) &&
            (i == FRONT_CONTACT || i == REAR_CONTACT)) {
            // The previous point is replaced only when ground was found, so the next gap test
            // starts from the last grounded contact.
            float* previous = i == REAR_CONTACT ? m_gap_pos_rear : m_gap_pos_front;
            const float gap = clGap::check(p.x, p.z, previous[0], previous[1]) ? GAP_BUMP : 0.0f;
            (i == REAR_CONTACT ? m_attr_rear : m_attr_front) = attribute;
            (i == REAR_CONTACT ? m_gap_rear : m_gap_front) = gap;
            previous[0] = p.x;
            previous[1] = p.z;
        }
        // The first corner across a wall is kept, but the loop goes on because later corners still
        // have to update the gap and attribute.
        if (!m_wall_hit && clGroundColl::chk2Point(&m_pos, &p, &cross, &normal)) {
            m_wall_hit = true;
            contact = p;
            wallCross = cross;
            wallNormal = normal;
            wallAngle = std::atan2(-normal.x, -normal.z) * RAD_TO_DEG;
        }
    }
    m_wall_side = 0.0f;
    // The value is how far the probe reaches past the wall, so a larger size means a closer wall:
    // one 3 units out on the positive side gives -5. That side is tested first and wins if both
    // hit.
    for (const float side : {SIDE_POINT, -SIDE_POINT}) {
        const stVector3 local = {side, 0.0f, 0.0f};
        stVector3 p;
        m_noroll_posture.calcVector(&p, &local);
        if (clGroundColl::chk2Point(&m_pos, &p, &cross, &normal)) {
            const float distance = std::sqrt(PlanDistSq(p, cross));
            m_wall_side = side > 0.0f ? -distance : distance;
            break;
        }
    }
    if (m_wall_hit) {
        wallPush_(contact, wallCross, wallNormal, heading, wallAngle);
    }
}

// Position and m_eforce are both moved against w, by absolute amounts, so the correction has the
// same direction whatever the sign of the dot products.
void clEnemy::wallPush_(const stVector3& contact, const stVector3& cross, const stVector3& w, float heading,
                        float wallAngle)
{
    const float depth = std::fabs(PlanDot(nsVector::Sub(contact, cross), w));
    m_pos.x -= w.x * depth;
    m_pos.z -= w.z * depth;
    m_eforce =
        nsVector::Sub(m_eforce, nsVector::Scale(w, WALL_VELOCITY_LOSS * std::fabs(nsVector::Dot(m_velocity, w))));
    const float length = nsVector::Length(m_eforce);
    if (m_eforce_limit >= 0.0f && length > m_eforce_limit) {
        m_eforce = nsVector::Scale(m_eforce, m_eforce_limit / length);
    }
    const float e = std::fabs(heading - wallAngle);
    // Gives 180 minus the smaller angle between the two: headings 170 and -170 make e 340 and the
    // result 160, while e of 30 gives 150.
    m_wall_angle = e < 360.0f - e ? 180.0f - e : e - 180.0f;
    const stVector3 forward = AxisZ(m_noroll_posture);
    if (std::fabs(w.z * forward.x - w.x * forward.z) < SQUARE_TO_WALL) {
        // Nearly square to the wall: the heading turns along it, toward the course.
        stVector3 t = {w.z, 0.0f, -w.x};
        if (centerNum_() > 0 && PlanDot(nsVector::Sub(center_(m_center_look), m_pos), t) < 0.0f) {
            t = nsVector::Scale(t, -1.0f);
        }
        m_spd_vec = nsVector::Unit(nsVector::Add(m_spd_vec, nsVector::Scale(t, WALL_TURN)));
    }
    m_burning_turn.setWallHit_StateInit();
    // Opens a hit chain with the wall as last hitter, so a hit by another runner soon afterwards
    // can add to the sum in crashReaction_.
    m_last_hitter = WALL_HITTER;
    m_hit_sum = 0;
    m_hit_window = 1;
}

// Takes the tilt from the ground under the corners instead of the ground normal. Corner 2 is the
// shared origin: the edges to corners 1 and 3 give forward and side, and their cross product in
// this order gives up. A corner without ground keeps its posture height.
void clEnemy::calcDemoPosture()
{
    stVector3 points[4];
    for (int i = 0; i < 4; ++i) {
        m_posture.calcVector(&points[i], &m_bike_data->hitData.corner[i]);
        float height = points[i].y;
        if (clGroundColl::chkPoint2(&points[i], &height, nullptr)) {
            points[i].y = height;
        }
    }
    const stVector3 forward = nsVector::Unit(nsVector::Sub(points[FRONT_CONTACT], points[2]));
    const stVector3 side = nsVector::Unit(nsVector::Sub(points[REAR_CONTACT], points[2]));
    stVector3 up = nsVector::Cross(forward, side);
    if (RacingPose(m_wipe)) {
        up = RotateAbout(up, forward, m_roll);
    }
    up = nsVector::Unit(up);
    SetAxes(m_posture, nsVector::Unit(nsVector::Cross(up, forward)), up, forward);
}

void clEnemy::resetPosture()
{
    const stVector3 d = nsVector::Unit(nsVector::Sub(m_direct3d, m_pos));
    m_spd_vec = {d.x, 0.0f, d.z};
    // A normal that points down would build an inverted posture again, so level ground replaces
    // it.
    if (m_ground_normal.y < 0.0f) {
        m_ground_normal = {0.0f, 1.0f, 0.0f};
    }
    const stVector3 up = m_ground_normal;
    SetAxes(m_posture, nsVector::Cross(up, d), up, d);
}
