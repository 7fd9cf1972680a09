/*
 * Drives one traffic car along its lane line. A car enters play through `renew`, and each `update`
 * then moves it towards the target point found by the previous update, turns it, advances its line
 * points and picks a new target 70 units on. Hit results gather in `m_hit`: `hitMove` applies the
 * position corrections, and the next `update` takes the forces and clears the flags, so `hitMove`
 * has to run between the hit check and that update. Removal has two stages: distance checks or the
 * end of a line clear `m_in_play`, then `erase` frees the slot.
 */
#include "race/clOtherCar.h"

#include <algorithm>
#include <cmath>

#include "audio/SndInterface.h"
#include "common/draw/DebugDraw.h"
#include "common/draw/clConsole.h"
#include "common/math/VectorOps.h"
#include "race/BattlePlayer.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/SoundRange.h"
#include "race/sound/clBikeSoundManager.h"

using namespace nsVector;

namespace {

constexpr nsAudio::emBikeEngineType TRAFFIC = nsAudio::BIKE_ENGINE_TYPE_TRAFFIC;
constexpr float IDLE_RPM = 800.0f;
constexpr float RPM_SPAN = 11200.0f;
// Speeds and velocities here are in units per update: 4.6685 units x 21.421488 gives about 100
// km/h.
constexpr float UNIT_TO_KMH = 21.421488f;
constexpr float KMH_TO_UNIT = 0.046685f;
constexpr float RENEW_SPEED = 4.6685f;  // 100 km/h
// Put on all three axes, so that a car out of play is far from everything on the course.
constexpr float PARKED = -100000.0f;
constexpr float NO_GROUND_Y = -5000.0f;
constexpr float FACTORY_FLOOR = -0.5f;
constexpr float SPEED_DROP = 0.04f;
constexpr float TARGET_AHEAD = 70.0f;
// The limits ending in 2 are squared plan-view distances, compared without a square root: about
// 61.3 units here, then 2000, 6000 and 600 units below.
constexpr float BEHIND_NEAR2 = 3760.1423f;
// A cosine: below -0.2 the car lies more than about 101.5 degrees off the player's forward
// direction.
constexpr float BEHIND_DOT = -0.2f;
constexpr float ERASE_BEHIND2 = 4000000.0f;
constexpr float ERASE_AHEAD2 = 36000000.0f;
constexpr float SIGHT_RANGE2 = 360000.0f;
constexpr float DEG_TO_RAD = 3.14159265f / 180.0f;
constexpr int FACTORY = 4;
constexpr int FACTORY_WALL_POINT = 39;

const std::vector<stCPULine> NO_LINES;
const stCenterLine NO_CENTER;

stVector3 Plan(const stVector3& a) { return {a.x, 0.0f, a.z}; }
float PlanDist2(const stVector3& a, const stVector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
// Posture rows are 0 side, 1 up, 2 forward and 3 position; `SetRow` leaves the fourth element of a
// row as it was.
stVector3 Row(const clMatrix& m, int r) { return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]}; }
void SetRow(clMatrix& m, int r, const stVector3& v)
{
    m.m[4 * r] = v.x;
    m.m[4 * r + 1] = v.y;
    m.m[4 * r + 2] = v.z;
}
clVector3d ToCl(const stVector3& v) { return {v.x, v.y, v.z}; }

// The sign (-1, 0, 1) of c against the plan-view line a → b.
int Side(const stVector3& a, const stVector3& b, const stVector3& c)
{
    // The plan-view cross product; 0 means that c lies exactly on the line, which makes
    // `StrictCross` false for segments that only touch.
    const float v = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    return (v > 0.0f) - (v < 0.0f);
}

// Segments a-b and c-d cross strictly: each one's ends lie on opposite sides of the other.
bool StrictCross(const stVector3& a, const stVector3& b, const stVector3& c, const stVector3& d)
{
    return Side(a, b, c) * Side(a, b, d) < 0 && Side(c, d, a) * Side(c, d, b) < 0;
}

const clCPUSetUp* SetUp() { return clCPUSetUp::getInstance(); }

}  // namespace

// clang-format off
const short clOtherCar::NO_GRD_POINT[NO_GRD_COURSE][NO_GRD_LINE] = {
    {41, 41, 41, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, 68, 68, 68, -1, -1, -1, 128, 128, 128, -1, -1, -1},
    {100, 66, 102, 71, 69, 122, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};
// clang-format on

void clOtherCar::clExtForce::add(float ax, float ay, float az)
{
    x += ax;
    y += ay;
    z += az;
    const float length = std::sqrt(x * x + y * y + z * z);
    // A negative limit means no limit. Otherwise the whole sum is scaled and keeps its direction:
    // with limit 5, a sum of (6, 0, 8) has length 10 and becomes (3, 0, 4).
    if (limit >= 0.0f && length > limit) {
        const float s = limit / length;
        x *= s;
        y *= s;
        z *= s;
    }
}

// The initialiser of `m_point` reads `m_lines`, so the class has to declare `m_lines` first. Both
// data pointers refer to the set-up's own storage, which must outlive the car.
clOtherCar::clOtherCar(int /*slot*/)
    : m_lines(SetUp() != nullptr ? &SetUp()->getCPULineData(false) : &NO_LINES),
      m_center(SetUp() != nullptr ? &SetUp()->getLineData(false) : &NO_CENTER),
      m_point(m_lines->size(), -1),
      m_not_course4(course_() != FACTORY)
{
    init(0.0f, 0.0f, false);
}

int clOtherCar::course_() const { return SetUp() != nullptr ? SetUp()->getCourse() : 0; }

void clOtherCar::renew(float x, float z, int line, int point, int type, int entry, int color,
                       const stOtherCarData* data, bool flag)
{
    // Set before `init` is called, because `init` parks a car that is not in play instead of
    // placing it at (x, z).
    m_in_play = true;
    // With no lines this gives -1, which `init` turns into 0; `init` and `update` then stop at
    // their empty-line tests.
    m_line = std::min(line, static_cast<int>(m_lines->size()) - 1);
    for (size_t i = 0; i < m_lines->size(); ++i) {
        m_point[i] = std::min(point, (*m_lines)[i].num - 1);
    }
    // Data is replaced only for a new type or when none is held, so a different record passed with
    // the same type is ignored. `erase` sets the type to -1, which makes the next real type load
    // its data.
    if (type != m_type || m_data == nullptr) {
        m_type = type;
        m_data = data;
        m_max_speed = data != nullptr ? data->maxSpeed : 0.0f;
    }
    m_entry = entry;
    m_speed = RENEW_SPEED;
    m_color = color >= 0 && color < 3 ? color : 0;
    init(x, z, flag);
}

void clOtherCar::init(float x, float z, bool /*flag*/)
{
    m_no_ground = false;
    m_in_sight = false;
    m_wall_check = true;
    m_run_start = m_run_end = -1;
    m_normal = {0.0f, 1.0f, 0.0f};
    m_ground_step = 0.0f;
    if (m_in_play) {
        m_pos = {x, 0.0f, z};
        m_behind = false;
    } else {
        m_pos = {PARKED, PARKED, PARKED};
        m_behind = true;
    }
    // Equal positions give the first wall check a movement of no length.
    m_prev = m_pos;
    if (m_line < 0) {
        m_line = 0;
    }
    m_hit.init();
    m_hit.setMatrix(&m_posture);
    m_force = {};
    const clCPUSetUp* setUp = SetUp();
    m_force.limit = setUp != nullptr ? setUp->getOtherCarExtraForceLimit() : -1.0f;
    m_decay = setUp != nullptr ? setUp->getOtherCarExtraForceResist() : 0.0f;
    // Without a line or a valid point there is no target to face, so posture, hit data and run
    // window are left unset; an unset window of -1 counts as being inside it.
    if (m_lines->empty() || m_point[static_cast<size_t>(m_line)] < 0) {
        return;
    }
    const stCPULine& line = line_();
    const int p = m_point[static_cast<size_t>(m_line)];
    // Two points ahead, wrapping to the line's loop point rather than to 0: with 100 points and
    // loop 10, point 99 is followed by 10, so the result is 101 - 100 + 10 = 11.
    const int ahead = p + 2 < line.num ? p + 2 : p + 2 - line.num + line.loop;
    m_target = line.point[static_cast<size_t>(std::clamp(ahead, 0, line.num - 1))].pos;
    initPosture_();
    if (m_data != nullptr) {
        m_hit.setHitData(m_data->hitData);
    }
    m_hit.getState().matrixCopy = m_posture;
    // The full search is needed once here, because `updateDist_` later moves the centre point
    // forward by at most one per update.
    const int count = m_center->getNum();
    if (count > 0) {
        float best = -1.0f;
        for (int i = 0; i < count; ++i) {
            const float d = PlanDist2(m_center->point[static_cast<size_t>(i)], m_pos);
            if (best < 0.0f || d < best) {
                best = d;
                m_center_point = i;
            }
        }
        m_run_start = m_center_point;
        // The window may wrap past point 0: with 500 points, start 480 and area 50, it ends at 30.
        m_run_end = (m_run_start + (setUp != nullptr ? setUp->getOtherCarRunArea() : 0)) % count;
    }
}

// Needs `m_target` set already, since the posture is built facing it. The height is settled first
// so that the forward direction includes the slope to the target.
void clOtherCar::initPosture_()
{
    float h = 0.0f;
    stVector3 n = m_normal;
    if (clGroundColl::chkPoint2(&m_pos, &h, &n)) {
        // A parked car keeps its far-off height even if ground is reported.
        if (m_in_play) {
            m_pos.y = h;
        }
        m_normal = Unit(n);
        m_on_ground = true;
    } else {
        if (!m_not_course4) {
            m_pos.y = FACTORY_FLOOR;
            m_normal = {0.0f, 1.0f, 0.0f};
        }
        m_on_ground = false;
    }
    resetPosture_(m_normal);
}

void clOtherCar::resetPosture_(const stVector3& normal)
{
    const stVector3 forward = Unit(Sub(m_target, m_pos));
    m_heading = {forward.x, 0.0f, forward.z};
    // Leaves a velocity of about one unit per update as a direction; the next `updatePosition_`
    // replaces it with the real one.
    m_velocity.x = forward.x;
    m_velocity.z = forward.z;
    SetRow(m_posture, 0, Cross(normal, forward));
    SetRow(m_posture, 1, normal);
    SetRow(m_posture, 2, forward);
    SetRow(m_posture, 3, m_pos);
}

void clOtherCar::decayForce_()
{
    m_force.x *= m_decay;
    m_force.y *= m_decay;
    m_force.z *= m_decay;
    // Tiny remainders are cut to exactly zero, as scaling alone would only approach it.
    if (std::sqrt(m_force.x * m_force.x + m_force.y * m_force.y + m_force.z * m_force.z) < 0.001f) {
        m_force.x = m_force.y = m_force.z = 0.0f;
    }
}

// The old force decays before new hits are added, so a hit acts at full strength in the update
// that takes it. Position and direction use the target from the last update; `updateDist_` then
// sets the next one. Over missing ground the corners have nothing to rest on, so the tilt step is
// skipped.
void clOtherCar::update(bool steer)
{
    if (!m_in_play || m_lines->empty() || m_type < 0 || m_data == nullptr || m_entry < 0) {
        return;
    }
    decayForce_();
    updatePosition_();
    setDirection_(steer);
    updateDist_();
    if (!m_no_ground) {
        calcPosture_();
    }
}

void clOtherCar::takeHit_(const stVector3& force, float& limit, bool impact)
{
    const clCPUSetUp* setUp = SetUp();
    // Restores the normal decay, which a wall contact may have changed to 0.6.
    m_decay = setUp != nullptr ? setUp->getOtherCarExtraForceResist() : 0.0f;
    const stVector3 unit = HorizontalUnit(force);
    const stVector3 f = Row(m_posture, 2);
    // True when the force points along the car's nose within 30 degrees (sine below 0.5), which is
    // a push from behind; only then is the bump factor used.
    const bool headOn = std::fabs(unit.x * f.z - unit.z * f.x) < 0.5f && unit.x * f.x + unit.z * f.z > 0.0f;
    const float bump = headOn && setUp != nullptr ? setUp->getBumpedRevise() : 1.0f;
    // Against another traffic car pushing it back, the total force is held to a tenth of the car's
    // speed: at speed 4 that is 0.4. `limit` is a reference, so the lower value also holds for an
    // impact taken later in the same update.
    if (m_hit.getState().otherKind == cchc::CAR_TYPE_OTHER && Dot(unit, m_heading) < 0.0f) {
        limit = m_speed * 0.1f;
    }
    const float s = (setUp != nullptr ? setUp->getCrashRevise(false) : 0.0f) * bump;
    stVector3 add = Scale(force, s);
    if (impact) {
        // The car is also pushed sideways, away from the course's centre line.
        const int count = m_center->getNum();
        float sign = -0.3f;
        if (count > 0) {
            const stVector3& p = m_center->point[static_cast<size_t>(m_center_point)];
            const stVector3& next = m_center->point[static_cast<size_t>((m_center_point + 1) % count)];
            const stVector3 a = Sub(next, p);
            const stVector3 b = Sub(next, m_pos);
            sign = a.z * b.x - a.x * b.z > 0.0f ? 0.3f : -0.3f;
        }
        // Measured before the sideways part is added, so that part is 0.3 of the scaled force's
        // length.
        const float L = Length(add);
        const stVector3 side = Row(m_posture, 0);
        add.x += side.x * L * sign;
        add.z += side.z * L * sign;
    }
    m_force.x += add.x;
    m_force.y += add.y;
    m_force.z += add.z;
    // Borrows `clExtForce::add` to cut the total to this hit's limit, which can be lower than the
    // car's own; the car's own limit is put back afterwards.
    if (limit >= 0.0f) {
        const clExtForce saved = m_force;
        m_force = {0.0f, 0.0f, 0.0f, limit};
        m_force.add(saved.x, saved.y, saved.z);
        m_force.limit = saved.limit;
    }
}

void clOtherCar::updatePosition_()
{
    const clCPUSetUp* setUp = SetUp();
    float limit = setUp != nullptr ? setUp->getOtherCarExtraForceLimit() : -1.0f;
    // A car holds its start speed until `checkSight` has seen it, then goes for its top speed.
    const float target = m_in_sight ? m_data->maxSpeed : m_data->startSpeed;
    if (m_speed < target) {
        m_speed = std::min(m_speed + m_data->acceleration, target);
    } else if (m_speed > target) {
        // Slows by 0.04 per update without passing the target: from 4.6685 down to 4.0 takes 17
        // updates.
        m_speed = std::max(m_speed - SPEED_DROP, target);
    }
    // Must precede the hits, since `takeHit_` tests the force against this heading.
    m_heading = HorizontalUnit(Sub(m_target, m_pos));
    cchc::clCar_HitCheck::stState& s = m_hit.getState();
    // Flag and force are cleared as they are read, so each hit is taken once. `hitMove` tests the
    // same flags for its position pushes and so must have run before this.
    if (s.hitFlag) {
        s.hitFlag = false;
        const stVector3 h = s.forceOwn;
        s.forceOwn = {0.0f, 0.0f, 0.0f};
        takeHit_(h, limit, false);
    }
    if (s.impactFlag) {
        s.impactFlag = false;
        const stVector3 h = s.impact;
        s.impact = {0.0f, 0.0f, 0.0f};
        takeHit_(h, limit, true);
    }
    // Kept before the move: the ground step below and the crossing test in `wallHitCheck_` both
    // measure from it.
    m_prev = m_pos;
    m_velocity = {m_heading.x * m_speed + m_force.x, 0.0f, m_heading.z * m_speed + m_force.z};
    // The part of the step along the ground's normal is not taken.
    const float along = Dot(m_velocity, m_normal);
    m_normal = Scale(m_normal, along);
    m_pos = Sub(Add(m_pos, m_velocity), m_normal);
    float h = 0.0f;
    stVector3 n = m_normal;
    if (clGroundColl::chkPoint(&m_pos, &h, &n, nullptr)) {
        m_normal = n;
        m_on_ground = true;
        m_ground_step = h - m_prev.y;
        m_pos.y = h;
    } else if (!m_not_course4) {
        m_pos.y = FACTORY_FLOOR;
        m_normal = {0.0f, 1.0f, 0.0f};
    } else {
        // Off the ground the car repeats its last height change per update: after a step of -0.2
        // it goes on sinking by 0.2 each time.
        m_pos.y += m_ground_step;
    }
}

void clOtherCar::setDirection_(bool steer)
{
    // With `steer` set, a car behind the player is not turned and its matrix is not written here;
    // `hitMove` still writes the position row.
    if (steer && m_behind) {
        return;
    }
    if (!m_not_course4 && m_no_ground) {
        m_target.y = FACTORY_FLOOR;
    }
    stVector3 forward = Row(m_posture, 2);
    if (m_no_ground) {
        forward = HorizontalUnit(Sub(m_target, m_pos));
    } else {
        const stVector3 t = Unit(Sub(m_target, m_pos));
        const stVector3 a = Cross(forward, t);
        const float s = a.x + a.y + a.z;
        // A zero sum would divide by zero, so the direction is kept. On level ground s is the sine
        // of the angle to the target, and the turn is 2 x grip x s: with grip 0.1 and a target 30
        // degrees aside, s is 0.5 and the car turns 0.1 radian, about 5.7 degrees.
        if (s != 0.0f) {
            // The turn by the quaternion (a sin(grip s) / s, cos(grip s)), made unit after.
            const stVector3 u = Scale(a, std::sin(m_data->grip * s) / s);
            const float w = std::cos(m_data->grip * s);
            const stVector3 turned = Add(Add(Scale(forward, w * w - Dot(u, u)), Scale(u, 2.0f * Dot(u, forward))),
                                         Scale(Cross(u, forward), 2.0f * w));
            forward = Unit(turned);
        }
    }
    const stVector3 n = m_no_ground ? stVector3{0.0f, 1.0f, 0.0f} : m_normal;
    // Up is then rebuilt from forward and side, so a slope that forward does not follow cannot
    // leave the up row tilted against it.
    const stVector3 side = Cross(n, forward);
    SetRow(m_posture, 0, side);
    SetRow(m_posture, 1, Unit(Cross(forward, side)));
    SetRow(m_posture, 2, forward);
    SetRow(m_posture, 3, m_pos);
}

void clOtherCar::updateDist_()
{
    const int count = m_center->getNum();
    if (count > 0) {
        // One step forward at most and none back, so the centre point follows the car without
        // jumping to another part of the course that passes close by.
        const int next = (m_center_point + 1) % count;
        if (PlanDist2(m_center->point[static_cast<size_t>(next)], m_pos) <
            PlanDist2(m_center->point[static_cast<size_t>(m_center_point)], m_pos)) {
            m_center_point = next;
        }
    }
    bool ownAdvanced = false;
    // Points of all lines are kept up to date, but only progress on the car's own line triggers
    // `updateOwnLine_`.
    for (size_t i = 0; i < m_lines->size(); ++i) {
        const stCPULine& line = (*m_lines)[i];
        int& p = m_point[i];
        if (p < 0 || p >= line.num) {
            continue;
        }
        // On the factory course, or once the ground has ended, the car leaves play two points
        // before the end instead of looping. The test applies to whichever line gets there first.
        if ((!m_not_course4 || m_no_ground) && p >= line.num - 2) {
            m_in_play = false;
        }
        const stVector3& d = line.point[static_cast<size_t>(p > 0 ? p - 1 : p)].dir;
        const stVector3& at = line.point[static_cast<size_t>(p)].pos;
        // A positive product means the car is beyond point p, measured along the direction of the
        // point before it. One point per line is taken in each update.
        if ((m_pos.x - at.x) * d.x + (m_pos.z - at.z) * d.z > 0.0f) {
            if (p < line.num - 1) {
                ++p;
            } else if (!m_no_ground) {
                p = line.loop;
            }
            ownAdvanced = ownAdvanced || static_cast<int>(i) == m_line;
        }
    }
    if (ownAdvanced) {
        updateOwnLine_();
    }
    calcDirect_(TARGET_AHEAD);
}

void clOtherCar::updateOwnLine_()
{
    const stCPULine& line = line_();
    const int p = m_point[static_cast<size_t>(m_line)];
    // Looks two points ahead, stopping at the last one, so that the loss of ground is known before
    // the car gets there.
    const int ahead = std::min(p + 2, line.num - 1);
    const float y = line.point[static_cast<size_t>(ahead)].pos.y;
    const int course = std::clamp(course_(), 0, NO_GRD_COURSE - 1);
    const int a = NO_GRD_POINT[course][m_line < NO_GRD_LINE ? m_line : 0];
    m_no_ground = y <= NO_GROUND_Y || (a >= 1 && p >= a);
    // On the factory course the flag keeps the true set by `init` until point 39. After that, as
    // elsewhere, walls are checked only while the car's ground state agrees with what the line
    // expects ahead.
    if (m_not_course4 || p >= FACTORY_WALL_POINT) {
        m_wall_check = m_on_ground == (y > NO_GROUND_Y);
    }
}

void clOtherCar::calcDirect_(float distance)
{
    const stCPULine& line = line_();
    int k = m_point[static_cast<size_t>(m_line)];
    if (k < 0 || k >= line.num) {
        return;
    }
    const stCPULinePoint& start = line.point[static_cast<size_t>(k)];
    // The distance still to go to the next point, measured along the line, so a sideways offset
    // from the lane does not shorten the look-ahead.
    float u = std::fabs(Dot(Plan(Sub(start.pos, m_pos)), start.dir)) * Length(start.dir);
    int before = k;
    // At most once round the line, so that a line of coincident points ends the walk.
    for (int steps = 0; u < distance && steps <= line.num; ++steps) {
        const int next = k + 1 < line.num ? k + 1 : line.loop;
        u += std::sqrt(PlanDist2(line.point[static_cast<size_t>(next)].pos, line.point[static_cast<size_t>(k)].pos));
        before = k;
        k = next;
    }
    const stVector3& d = line.point[static_cast<size_t>(before)].dir;
    // Steps back from the point reached by the excess. With the car 20 units before its point and
    // points 30 apart, u runs 20, 50, 80, and the target is 10 units before the third point.
    m_target = Sub(line.point[static_cast<size_t>(k)].pos, Scale(d, u - distance));
}

void clOtherCar::calcPosture_()
{
    const cchc::stHitData* hit = getHitData();
    if (hit == nullptr) {
        return;
    }
    stVector3 c[4];
    for (int i = 0; i < 4; ++i) {
        const stVector3 local = {hit->corner[i].x, 0.0f, hit->corner[i].z};
        m_posture.calcVector(&c[i], &local);
        float h = 0.0f;
        // A corner without ground below keeps the height that the current posture gives it.
        if (clGroundColl::chkPoint(&c[i], &h, nullptr, nullptr)) {
            c[i].y = h;
        }
    }
    // Corner 2 is the rear corner shared by both edges, 1 lies ahead of it and 3 across from it.
    // These three fix the plane; the height of corner 0 is not used.
    const stVector3 forward = Unit(Sub(c[1], c[2]));
    const stVector3 e = Unit(Sub(c[3], c[2]));
    const stVector3 up = Unit(Cross(forward, e));
    SetRow(m_posture, 0, Unit(Cross(up, forward)));
    SetRow(m_posture, 1, up);
    SetRow(m_posture, 2, forward);
}

void clOtherCar::hitMove()
{
    if (m_data == nullptr) {
        return;
    }
    cchc::clCar_HitCheck::stState& s = m_hit.getState();
    // The flags are only read here, because `updatePosition_` still needs them for the forces.
    // Clearing the pushes keeps a second call from moving the car again.
    if (s.hitFlag) {
        m_pos.x += s.pushOwn.x;
        m_pos.z += s.pushOwn.z;
        s.pushOwn = {0.0f, 0.0f, 0.0f};
    }
    if (s.impactFlag) {
        m_pos.x += s.revise.x;
        m_pos.z += s.revise.z;
        s.revise = {0.0f, 0.0f, 0.0f};
    }
    if (!m_not_course4 && m_no_ground) {
        m_pos.y = FACTORY_FLOOR;
    } else {
        float h = 0.0f;
        stVector3 n = m_normal;
        if (clGroundColl::chkPoint2(&m_pos, &h, &n)) {
            m_pos.y = h;
            m_normal = n;
        }
    }
    // The wall check places the corners through this matrix, so the corrected position has to be
    // in it first; the copy for the hit check follows once walls have had their say.
    SetRow(m_posture, 3, m_pos);
    wallHitCheck_();
    s.matrixCopy = m_posture;
}

void clOtherCar::wallHitCheck_()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr || !work->isStart() || m_entry < 0 || m_no_ground || !m_wall_check) {
        return;
    }
    stVector3 q;
    stVector3 n;
    // A car whose way ahead crosses a wall is left to steer round it.
    if (clGroundColl::chk2Point(&m_pos, &m_target, &q, &n)) {
        return;
    }
    // A step that went through a wall is cut back to the crossing point in x and z, before the
    // corners are tested from there.
    if (clGroundColl::chk2Point(&m_prev, &m_pos, &q, &n)) {
        m_pos.x = q.x;
        m_pos.z = q.z;
    }
    const cchc::stHitData* hit = getHitData();
    for (int i = 0; i < 4 && hit != nullptr; ++i) {
        stVector3 corner;
        const stVector3 local = {hit->corner[i].x, 0.0f, hit->corner[i].z};
        m_posture.calcVector(&corner, &local);
        if (!clGroundColl::chk2Point(&m_pos, &corner, &q, &n)) {
            continue;
        }
        n = Unit(n);
        // How far the corner reaches past the wall, measured along the wall's normal.
        const float k = std::fabs((q.x - corner.x) * n.x + (q.z - corner.z) * n.z);
        m_pos = Sub(m_pos, Scale(n, k));
        stVector3 w = Unit({-n.z, 0.0f, n.x});
        // Scaling by the product flips the wall direction when it points away from the target, so
        // the slide below goes the way the car is heading. With k = 2 the car moves back 2 units
        // and 3.2 along the wall.
        w = Unit(Scale(w, Dot(Sub(m_target, m_pos), w)));
        m_pos = Add(m_pos, Scale(w, k * 1.6f));
        m_heading = Unit(Add(m_heading, Scale(w, 0.002f)));
        const float m = Dot(m_velocity, n) * 1.6f;
        // Only movement along n is answered, with a push of 1.6 times that part, held to the force
        // limit. A speed of 2 adds 3.2; the next update decays this by 0.6 to 1.92 before it acts.
        if (m > 0.0f) {
            m_force.add(-n.x * m, -n.y * m, -n.z * m);
            m_decay = 0.6f;
        }
    }
    SetRow(m_posture, 3, m_pos);
}

bool clOtherCar::inRunWindow_() const
{
    // Without a window the car counts as inside, which keeps the distance rules from removing it.
    if (m_run_start < 0 || m_run_end < 0) {
        return true;
    }
    if (m_run_start <= m_run_end) {
        return m_center_point >= m_run_start && m_center_point <= m_run_end;
    }
    // The window wraps past point 0: for 480 to 30, points from 480 up and from 0 to 30 are
    // inside.
    return m_center_point >= m_run_start || m_center_point <= m_run_end;
}

void clOtherCar::setPlayerPosture(const clMatrix* player, clVector3d playerVelocity, float playerSpeed)
{
    if (!m_in_play) {
        return;
    }
    // Saved before the reset, as the last branch must know that the car has just stopped being
    // behind.
    const bool wasBehind = m_behind;
    m_behind = false;
    const clCPUSetUp* setUp = SetUp();
    clBikeSoundManager* sound = clBikeSoundManager::getInstance();
    const stVector3 P = player->getTranslation();
    if (sound != nullptr && setUp != nullptr) {
        const stVector3 F = Add(m_pos, Scale(Row(m_posture, 2), setUp->getCarEffectOffset()));
        const stVector3 half = Scale(Row(m_posture, 0), setUp->getObsEffectRange());
        // The player's position one update ago, worked back from speed and direction: at 200 km/h
        // it is 200 x 0.046685 = 9.337 units behind.
        const stVector3 step =
            Sub(P, Scale(Unit({playerVelocity.x, playerVelocity.y, playerVelocity.z}), playerSpeed * KMH_TO_UNIT));
        // The pass sound plays when the player's movement crosses the line drawn across the car at
        // F, on either side; a path exactly through F crosses neither half strictly.
        if (StrictCross(P, step, Sub(F, half), F) || StrictCross(P, step, F, Add(F, half))) {
            sound->passSoundPlay(m_pos.x, m_pos.y, m_pos.z, true);
        }
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
    const bool goal = work != nullptr && work->isGoal();
    const bool battle = work != nullptr && work->isBattle();
    // The distance rules do not apply inside the run window, after the goal, in a battle or on the
    // factory course; for battles `checkEraseBattle` measures against every seat instead.
    if (inRunWindow_() || goal || battle || !m_not_course4) {
        return;
    }
    const float d2 = PlanDist2(m_pos, P);
    const stVector3 u = HorizontalUnit(Sub(m_pos, P));
    const stVector3 f = player->getForward();
    if (d2 > BEHIND_NEAR2 && f.x * u.x + f.z * u.z < BEHIND_DOT) {
        m_behind = true;
        // Returning here keeps the shorter 2000-unit limit for cars behind; the others may be up
        // to 6000 units off.
        if (d2 >= ERASE_BEHIND2) {
            m_in_play = false;
        }
        return;
    }
    if (d2 >= ERASE_AHEAD2) {
        m_in_play = false;
    } else if (wasBehind) {
        float h = 0.0f;
        stVector3 n = m_normal;
        if (clGroundColl::chkPoint(&m_pos, &h, &n, nullptr)) {
            m_pos.y = h;
            m_normal = Unit(n);
            m_on_ground = true;
        } else if (!m_not_course4) {
            m_pos.y = FACTORY_FLOOR;
            m_normal = {0.0f, 1.0f, 0.0f};
            m_on_ground = false;
        }
        resetPosture_(m_normal);
    }
}

bool clOtherCar::checkSight(const clVector3d& eye, const clVector3d& lookAt, float fov)
{
    // Once seen, a car stays seen until `init`, so turning the camera away does not slow it to its
    // start speed again.
    if (m_in_sight) {
        return true;
    }
    const stVector3 e = {eye.x, eye.y, eye.z};
    if (PlanDist2(m_pos, e) > SIGHT_RANGE2) {
        return false;
    }
    const stVector3 c = HorizontalUnit(Sub(m_pos, e));
    const stVector3 v = HorizontalUnit({lookAt.x - eye.x, 0.0f, lookAt.z - eye.z});
    m_in_sight = c.z * v.x - c.x * v.z < std::sin(fov / 2.0f * DEG_TO_RAD);
    return m_in_sight;
}

// A single present runner within range keeps the car: 2000 units if the car is behind that runner,
// otherwise 6000. If no seat yields a runner, a car outside its window leaves play.
void clOtherCar::checkEraseBattle(const int* runners, const bool* present)
{
    if (inRunWindow_() || runners == nullptr || present == nullptr) {
        return;
    }
    for (int seat = 0; seat < 4; ++seat) {
        const clLap::_stlap* lap = present[seat] ? clLap::getStLap(runners[seat]) : nullptr;
        if (lap == nullptr) {
            continue;
        }
        const float d2 = PlanDist2(m_pos, lap->pos);
        const stVector3 u = HorizontalUnit(Sub(m_pos, lap->pos));
        const stVector3 f = lap->matrix.getForward();
        const bool behind = d2 > BEHIND_NEAR2 && f.x * u.x + f.z * u.z < BEHIND_DOT;
        if (behind ? d2 < ERASE_BEHIND2 : d2 < ERASE_AHEAD2) {
            return;
        }
    }
    m_in_play = false;
}

void clOtherCar::synchro3(float x, float z, float targetX, float targetZ, int point, float speed)
{
    m_in_play = true;
    decayForce_();
    m_speed = speed;
    // The velocity is the jump to the new position, so it must be taken before `m_pos` is
    // overwritten; `getSpeed` and the engine sound read it.
    m_velocity = {x - m_pos.x, 0.0f, z - m_pos.z};
    m_pos.x = x;
    m_pos.z = z;
    if (!m_lines->empty() && m_line >= 0) {
        // A received index below 0 would point before the line.
        m_point[static_cast<size_t>(m_line)] = std::min(std::max(point, 0), line_().num - 1);
    }
    m_target = {targetX, 0.0f, targetZ};
    float h = 0.0f;
    stVector3 n = m_normal;
    if (!m_no_ground && clGroundColl::chkPoint(&m_pos, &h, &n, nullptr)) {
        m_pos.y = h;
        m_normal = n;
        clGroundColl::chkPoint(&m_target, &m_target.y, nullptr, nullptr);
    } else if (m_not_course4) {
        m_target.y = m_ground_step;
    } else {
        m_normal = {0.0f, 1.0f, 0.0f};
        m_pos.y = m_target.y = FACTORY_FLOOR;
    }
    const stVector3 forward = Unit(Sub(m_target, m_pos));
    const stVector3 side = Cross(m_normal, forward);
    SetRow(m_posture, 0, side);
    SetRow(m_posture, 1, Unit(Cross(forward, side)));
    SetRow(m_posture, 2, forward);
    SetRow(m_posture, 3, m_pos);
    calcPosture_();
}

// Acts only on a car already out of play. Type and entry of -1 make `update` return at once, and
// the -1 points mark every line as unset.
void clOtherCar::erase()
{
    if (m_in_play) {
        return;
    }
    m_type = -1;
    m_entry = -1;
    m_pos = m_prev = {PARKED, PARKED, PARKED};
    SetRow(m_posture, 3, m_pos);
    std::fill(m_point.begin(), m_point.end(), -1);
}

void clOtherCar::setOtherCarData(const clMatrix* other, float otherSpeed, clVector3d otherVelocity, int otherIndex,
                                 const cchc::stHitData* otherHit)
{
    // The car's own speed goes in as km/h, while its own velocity stays in units per update.
    m_hit.set_CheckEnemyMat(other, getSpeed(), ToCl(m_velocity), otherSpeed, otherVelocity, otherHit, otherIndex, false,
                            false);
}

void clOtherCar::setClashedPower(stVector3* force, const cchc::stHitData* striker)
{
    cchc::clCar_HitCheck::stState& s = m_hit.getState();
    // Added up, so that several strikes before the next update all count; the vertical part is
    // dropped.
    s.impact.x += force->x;
    s.impact.z += force->z;
    if (striker != nullptr) {
        const stVector3 travel = HorizontalUnit(m_velocity);
        const float p = travel.x * force->x + travel.z * force->z;
        s.alongTrack = p;
        s.engineResist = cchc::clCar_HitCheck::speedFactor(p, striker->engineResist);
    }
    s.impactFlag = true;
}

void clOtherCar::setClashedRevise(stVector3* correction)
{
    cchc::clCar_HitCheck::stState& s = m_hit.getState();
    s.revise.x += correction->x;
    s.revise.z += correction->z;
    const float length = Length(*correction);
    // Unlike the correction, the effect direction is not added up: the last call decides it, and a
    // zero correction gives 0 instead of dividing by zero.
    s.effectX = length > 0.0f ? correction->x / length : 0.0f;
    s.effectZ = length > 0.0f ? correction->z / length : 0.0f;
    s.impactFlag = true;
}

// Reading empties the store, so a force is handed over once; `getCrashedRevise` does the same for
// the push.
void clOtherCar::getHitAddForce(stVector3* out)
{
    stVector3& force = m_hit.getState().forceOther;
    *out = force;
    force = {0.0f, 0.0f, 0.0f};
}

void clOtherCar::getCrashedRevise(stVector3* out)
{
    stVector3& push = m_hit.getState().pushOther;
    *out = push;
    push = {0.0f, 0.0f, 0.0f};
}

float clOtherCar::getSpeed() const
{
    // Based on the real movement including hit forces, so it can differ from the driving speed
    // `m_speed`.
    return std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z) * UNIT_TO_KMH;
}

float clOtherCar::getPowerOfDistance(const clMatrix& m) const
{
    // A squared plan-view distance; -1 marks a slot without an entry and has to be tested before
    // comparing.
    return m_entry < 0 ? -1.0f : PlanDist2(m.getTranslation(), m_pos);
}

int clOtherCar::getLineIndex() const
{
    // Gives the next point on the car's own line, not the number of the line; -1 if there is none.
    return m_line >= 0 && static_cast<size_t>(m_line) < m_point.size() ? m_point[static_cast<size_t>(m_line)] : -1;
}

bool clOtherCar::isOnLine(int point) const
{
    if (m_lines == nullptr || m_line < 0 || static_cast<size_t>(m_line) >= m_lines->size()) {
        return false;
    }
    return point >= 0 && point < line_().num;
}

void clOtherCar::getNetworkData(_battlemaster* record, int index) const
{
    if (record != nullptr && index >= 0 && index < _battlemaster::TRAFFIC_NUM) {
        // The driving speed in units per update, which is the form that `synchro3` stores without
        // conversion.
        record->trafficSpeed[index] = m_speed;
    }
}

void clOtherCar::setUpEngineSnd(int channel, int& band, const clMatrix& listener) const
{
    const float share = m_max_speed > 0.0f ? m_speed / m_max_speed : 0.0f;
    // Runs from 800 at rest to 12000 at top speed; half speed gives 6400.
    const float rpm = share * RPM_SPAN + IDLE_RPM;
    const int taken = nsAudio::SNDBikeEngineRev(TRAFFIC, rpm, 0.0f, 0.0f, 0, band, channel, false);
    // A refused step (a car going backwards) keeps the band, so the channel sounds again
    // on the next frame instead of staying refused for the rest of the race.
    if (taken >= 0) {
        band = taken;
    }
    const float* m = m_posture.m;
    const float scale = nsSoundRange::VELOCITY_SCALE;
    nsAudio::SNDBikeEngineSetPos(TRAFFIC, m[12], m[13], m[14], 0, band, 0, channel);
    nsAudio::SNDBikeEngineSetVel(TRAFFIC, m_velocity.x * scale, m_velocity.y * scale, m_velocity.z * scale, 0, band, 0,
                                 channel);
    const clWorkSpace* work = clWorkSpace::getInstance();
    // Until the race starts, the volume is left as it is; after that it is fully on or off by the
    // hearing range.
    if (work != nullptr && work->isStart()) {
        const bool heard = nsSoundRange::IsHeard(m[12] - listener.m[12], m[14] - listener.m[14], listener);
        const float volume = heard ? 1.0f : 0.0f;
        nsAudio::SNDBikeEngineSetVolPer(TRAFFIC, channel, volume);
        clConsole::Print(8, 1, channel + 25, "engine[%d] id[%d], rev[%.5f], vol[%.5f] pos[x:%.5f y:%.5f z:%.5f]",
                         channel, band, rpm, volume, m[12], m[13], m[14]);
    }
}

void clOtherCar::drawDebug() const
{
    const cchc::stHitData* hit = getHitData();
    if (hit != nullptr) {
        for (int i = 0; i < 4; ++i) {
            stVector3 a;
            stVector3 b;
            // The outline is drawn 5 units above the car's base. The axes below are red for side,
            // green for up and blue for forward.
            const stVector3 la = {hit->corner[i].x, 5.0f, hit->corner[i].z};
            const stVector3 lb = {hit->corner[(i + 1) % 4].x, 5.0f, hit->corner[(i + 1) % 4].z};
            m_posture.calcVector(&a, &la);
            m_posture.calcVector(&b, &lb);
            DrawLine(a.x, a.y, a.z, b.x, b.y, b.z, 1.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    const stVector3 o = m_pos;
    const float lengths[3] = {15.0f, 20.0f, 30.0f};
    for (int r = 0; r < 3; ++r) {
        const stVector3 end = Add(o, Scale(Row(m_posture, r), lengths[r]));
        DrawLine(o.x, o.y, o.z, end.x, end.y, end.z, r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f,
                 1.0f);
    }
}
