// The contact of an obstacle with the vehicles of a race and with other obstacles.
#include <algorithm>
#include <cmath>

#include "common/draw/clConsole.h"
#include "common/system/RangeError.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/hit/calcIntersection.h"
#include "race/obs/ObsMath.h"
#include "race/obs/clObstacle.h"
#include "race/obs/clObstacleManager.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clBikeSoundManager.h"

using namespace nsObsMath;

namespace {

// Beyond 50 units from the obstacle's centre no vehicle is tested.
constexpr float TEST_RANGE2 = 2500.0f;
// A touched obstacle is hit again only by box points this close above the ground.
constexpr float TOUCHED_REACH = 13.0f;
constexpr float PUSH_AWAY = 2.5f;
constexpr int SLIDE_FLIP_DEPTH = 5;
// Ends the recursion between slide_ and chkCollisionWithCar: a slide at depth 12 makes no further
// vehicle test.
constexpr int SLIDE_MAX_DEPTH = 12;

// The hit area of a vehicle that brings none: bike-sized.
const cchc::stHitData DEFAULT_AREA = {
    {{2.0f, 0.0f, 12.0f}, {-2.0f, 0.0f, 12.0f}, {-2.0f, 0.0f, -7.0f}, {2.0f, 0.0f, -7.0f}},
    10.0f,
    0.0f,
    0.0f,
    {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f}};

// Without a manager the range is 0, and as no squared distance is below 0, passBy_ then stays
// silent.
float ObsSetting(bool speed)
{
    const clObstacleManager* manager = clObstacleManager::getInstance();
    if (manager == nullptr) {
        return 0.0f;
    }
    return speed ? manager->getEffectSpeed() : manager->getEffectRange();
}

// The unit normal of the plan-view edge a → b.
stVector3 EdgeNormal(const stVector3& a, const stVector3& b) { return Unit({-(b.z - a.z), 0.0f, b.x - a.x}); }

}  // namespace

// Works along one direction, the plan line from the vehicle's origin to the obstacle's centre. The
// first box point that is not ahead of some vehicle corner on that line makes the hit, and knock_
// and perhaps slide_ then do the rest.
bool clObstacle::chkCollisionWithCar(const clMatrix* car, const cchc::stHitData* area, float speed, clVector3d velocity,
                                     int linePoint, float impulseScale, bool isPlayer, int depth)
{
    if (area == nullptr) {
        area = &DEFAULT_AREA;
    }
    const float h = m_data->halfHeight;
    const stVector3 T = car->getTranslation();
    const stVector3 centre = toWorld_({0.0f, h, 0.0f});
    const float dx = centre.x - T.x;
    const float dz = centre.z - T.z;
    const float dist2 = dx * dx + dz * dz;
    if (dist2 > TEST_RANGE2) {
        // Out of range the near flag is dropped, so the next approach can sound again.
        m_near_car = false;
        return false;
    }
    if (isPlayer) {
        passBy_(centre, dx, dz, speed, velocity);
    }
    const clVector3d dir = ToCl(Unit({dx, 0.0f, dz}));

    stVector3 corners[4];
    const stVector3 up = Row(*car, 1);
    clMatrix flat = *car;
    // With a level up row a corner's local height raises it straight up; the rider's lean is added
    // separately below.
    SetRow(flat, 1, {0.0f, 1.0f, 0.0f});
    for (int k = 0; k < 4; ++k) {
        flat.calcVector(&corners[k], &area->corner[k]);
    }
    // The footprint reaches out under a leaning rider on the side it leans to.
    const float lean = car->m[1];
    // This is the height of the vehicle's x axis. When it is positive the vehicle leans towards
    // -x, so corners 1 and 2 move out: a height of 10 and an up.x of -0.3 shift them by -3 in x.
    if (lean != 0.0f) {
        const int side[2] = {lean > 0.0f ? 1 : 0, lean > 0.0f ? 2 : 3};
        for (int k : side) {
            corners[k].x += area->height * up.x;
            corners[k].z += area->height * up.z;
        }
    }
    stVector3 box[8];
    // Points 0 to 3 are the footprint and 4 to 7 the same corners raised by the full height.
    // shiftRevise_ relies on the first four forming a closed loop.
    for (int k = 0; k < 4; ++k) {
        box[k] = toWorld_(m_data->footprint[k]);
        box[k + 4] = toWorld_(Add(m_data->footprint[k], {0.0f, 2.0f * h, 0.0f}));
    }
    for (int k = 0; k < 8; ++k) {
        float g = 0.0f;
        stVector3 n;
        if (!clGroundColl::chkPointHeightDifference(&box[k], 10.0f, &g, &n, nullptr)) {
            continue;
        }
        // Once touched, an obstacle stays so until init, so one thrown high can pass over the
        // vehicle without being hit again.
        if (m_touched && !(box[k].y - g < TOUCHED_REACH)) {
            continue;
        }
        for (const stVector3& e : corners) {
            // With a corner 12 along the line and a box point at 11 the difference is -1, which is
            // a hit; a difference of 0 counts too.
            if ((box[k].z - e.z) * dir.z + (box[k].x - e.x) * dir.x <= 0.0f) {
                knock_(car, corners, box, dir, g, velocity, impulseScale, isPlayer);
                m_hit_frame = true;
                // Read after knock_, because the push-out may have run a new wall test. If it did
                // not, the flag comes from an earlier test.
                if (m_wall_touch) {
                    clVector3d scaled = {velocity.x * impulseScale, velocity.y * impulseScale,
                                         velocity.z * impulseScale};
                    slide_(car, area, speed, scaled, linePoint, impulseScale, isPlayer, depth);
                }
                return true;
            }
        }
    }
    return false;
}

// Sounds once per approach: m_near_car remembers that the obstacle is already near, and leaving
// the range clears it.
void clObstacle::passBy_(const stVector3& centre, float dx, float dz, float speed, const clVector3d& velocity)
{
    const float range = ObsSetting(false);
    const float dist2 = dx * dx + dz * dz;
    if (!(dist2 < range * range)) {
        m_near_car = false;
        return;
    }
    const stVector3 u = Unit({dx, 0.0f, dz});
    // The cross product is the sine of the angle between the path and the obstacle's direction;
    // 0.8 means more than about 53 degrees off the path.
    const stVector3 v = Unit(ToSt(velocity));
    // Only an obstacle beside the vehicle's path sounds; a pole never does.
    if (m_type == nsObs::TYPE_PAUL || !(std::fabs(u.x * v.z - u.z * v.x) > 0.8f)) {
        return;
    }
    // The flag is set even when the vehicle is too slow to sound, so speeding up beside the
    // obstacle does not start the sound late.
    const bool wasNear = m_near_car;
    m_near_car = true;
    clBikeSoundManager* sound = clBikeSoundManager::getInstance();
    if (ObsSetting(true) <= speed && !wasNear && sound != nullptr) {
        sound->passSoundPlay(centre.x, centre.y, centre.z, false);
    }
}

// Turns a hit into motion: marks the obstacle touched and moving, sets a level tumble axis, pushes
// it out of the vehicle and then blends old velocity, impulse and scatter into the new one.
// m_moving must be set before the push-out, since chkWallHit_ does nothing for a resting obstacle.
void clObstacle::knock_(const clMatrix* car, const stVector3* carCorners, const stVector3* boxPoints,
                        const clVector3d& dir, float ground, clVector3d velocity, float impulseScale, bool isPlayer)
{
    m_touched = true;
    m_moving = true;
    const stVector3 hat = Unit(ToSt(velocity));
    const float h = m_data->halfHeight;
    // A base 5 above the ground with a halfHeight of 5 gives 0.5, doubled to 1. This is later
    // added along the vehicle's horizontal path; a base below the ground adds nothing.
    float lift = (m_pos.y - ground) / (2.0f * h);
    lift = lift < 0.0f ? 0.0f : lift * 2.0f;
    clVector3d kv = {velocity.x * impulseScale, velocity.y * impulseScale, velocity.z * impulseScale};
    const float K = kv.length();

    m_axis = {dir.z, 0.0f, -dir.x};
    const stVector3 T = car->getTranslation();
    const stVector3 q = Unit({m_pos.x - T.x, 0.0f, m_pos.z - T.z});
    stVector3 v = ToSt(m_velocity);
    if (Dot(v, v) >= 0.001f) {
        // Both signs end in motion away from the vehicle: -4 along q becomes 6, and 4 becomes 14.
        const float t = Dot(v, q);
        const float s = t < 0.0f ? PUSH_AWAY * t : -PUSH_AWAY * t;
        v = Sub(v, Scale(q, s));
    } else {
        v = Sub(v, Scale(q, PUSH_AWAY));
    }
    m_velocity = ToCl(v);

    const int kind = m_data->kind;
    if (kind == nsObs::KIND_TUMBLE || kind == nsObs::KIND_CUSHION) {
        // The push-out comes before the new velocity, because its wall test may change m_velocity,
        // of which the next lines keep 5 or 10 % in x and z.
        shiftRevise_(car, carCorners, boxPoints, &kv, true);
        const float keep = kind == nsObs::KIND_TUMBLE ? 0.05f : 0.1f;
        const float f = std::min(0.03f * K, 1.0f);
        const nsObs::stAdjust& adj = nsObs::ADJ_TABLE[m_scatter];
        const float kick = m_data->kick * K;
        m_velocity.x = keep * m_velocity.x + hat.x * lift + kv.x + kick + f * adj.x;
        // In free flight the cap of 2 means at most 20 rising steps and a climb of about 21 units,
        // as gravity takes 0.1 per step.
        m_velocity.y = std::clamp(0.1f * m_velocity.y + kv.y + m_data->lift * K, -2.0f, 2.0f);
        m_velocity.z = keep * m_velocity.z + hat.z * lift + kv.z + kick + f * adj.z;
        m_spin = 1.0f / m_data->inertia;
    } else if (kind == nsObs::KIND_FIXED) {
        // Nothing is moved here, and the next update clears m_moving for this kind without flying
        // it.
        shiftRevise_(car, carCorners, boxPoints, &kv, false);
    } else {
        error<int>("collision but no type", "chkCollisionWithCar", kind);
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
    clBikeSoundManager* sound = clBikeSoundManager::getInstance();
    // With no work space the race counts as still running and the hit sounds.
    if (isPlayer && (work == nullptr || !work->isGoal()) && sound != nullptr) {
        sound->obsHitPlay(m_type);
    }
}

// Moves an obstacle pressed against a wall along that wall, then tests the vehicle again one level
// deeper, until it is clear, no longer at a wall or at the depth limit.
void clObstacle::slide_(const clMatrix* car, const cchc::stHitData* area, float speed, const clVector3d& scaled,
                        int linePoint, float impulseScale, bool isPlayer, int depth)
{
    const stVector3 n = m_wall_normal;
    stVector3 t = Unit({n.z, 0.0f, -n.x});
    stVector3 w = ToSt(scaled);
    // A vehicle that is almost still has no usable path, so its forward row stands in.
    if (Dot(w, w) < 0.00001f) {
        w = Row(*car, 2);
    }
    w = Unit(w);
    // The expression is the dot product of t and w, so the slide follows the vehicle's motion
    // along the wall.
    if (w.x * n.z - w.z * n.x < 0.0f) {
        t = Scale(t, -1.0f);
    }
    // Depths 0 to 5 try one way along the wall, deeper ones the other way.
    if (depth > SLIDE_FLIP_DEPTH) {
        t = Scale(t, -1.0f);
    }
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    if (setUp == nullptr) {
        return;
    }
    // A wall along the course turns the slide toward the course ahead. A point off the
    // centre line (or no line) has no course direction to turn to.
    const stCenterLine& line = setUp->getLineData(false);
    const int count = line.getNum();
    if (linePoint >= 0 && linePoint < count) {
        // The centre line is closed: after point 99 of 100 comes point 0.
        const int next = linePoint + 1 < count ? linePoint + 1 : linePoint + 1 - count;
        const stVector3& P = line.point[linePoint];
        const stVector3 s = Unit({line.point[next].x - P.x, 0.0f, line.point[next].z - P.z});
        // The first term is the sine of the angle between the wall normal and the course
        // direction; under 0.25 they are within about 14.5 degrees of parallel. The slide is then
        // turned so that it heads towards P.
        if (std::fabs(n.x * s.z - s.x * n.z) < 0.25f && (P.x - m_pos.x) * t.x + (P.z - m_pos.z) * t.z < 0.0f) {
            t = Scale(t, -1.0f);
        }
    }
    SetRow(m_work, 3, m_pos);
    // The distance from the wall contact to where the obstacle would be next frame becomes the
    // length of the slide.
    const stVector3 G = Sub(Add(m_pos, ToSt(m_velocity)), m_wall_point);
    const clVector3d kept = m_velocity;
    m_velocity = ToCl(Scale(t, Length(G)));
    m_pos = Add(m_pos, ToSt(m_velocity));
    chkWallHit_(nullptr);
    if (depth < SLIDE_MAX_DEPTH) {
        // The velocity handed on is already scaled and gets scaled again: with 0.2 the nested hits
        // pass on 0.04, then 0.008 of the original.
        chkCollisionWithCar(car, area, speed, scaled, linePoint, impulseScale, isPlayer, depth + 1);
    }
    // The slide borrowed m_velocity for its own move. Putting the knock's velocity back lets the
    // next update fly on with it, while the shifts in m_pos stay.
    m_velocity = kept;
}

// Without the wall test m_work keeps the old translation until fly_ or slide_ writes it. m_prev is
// set first so that the wall test covers the whole shift.
void clObstacle::moveBy_(const stVector3& delta, bool wallTest)
{
    m_prev = m_pos;
    m_pos = Add(m_pos, delta);
    if (wallTest) {
        SetRow(m_work, 3, m_pos);
        chkWallHit_(nullptr);
    }
}

// Tries three overlaps in turn, and the first match decides the shift. The edge normal enters each
// shift twice, so its sign does not matter.
void clObstacle::shiftRevise_(const clMatrix* car, const stVector3* carCorners, const stVector3* obstaclePoints,
                              const clVector3d* velocity, bool move)
{
    const stVector3* e = carCorners;
    const stVector3* m = obstaclePoints;
    const stVector3 T = car->getTranslation();
    stVector3 X;
    // The vehicle's path over the frame through an obstacle edge.
    const stVector3 P0 = {T.x - velocity->x, 0.0f, T.z - velocity->z};
    for (int i = 0; i < 4; ++i) {
        const stVector3& a = m[i];
        const stVector3& b = m[(i + 1) % 4];
        if (calcIntersection(&P0, &T, &a, &b, &X)) {
            const stVector3 nu = EdgeNormal(a, b);
            if (move) {
                // Shifts the obstacle square to the crossed edge by as far as the vehicle's first
                // corner lies beyond the crossing.
                moveBy_(Scale(nu, Dot(Sub(e[0], X), nu)), false);
            }
            return;
        }
    }
    // A vehicle corner inside the obstacle.
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            const stVector3& a = m[k];
            const stVector3& b = m[(k + 1) % 4];
            // If the line from a corner to the vehicle's origin crosses an obstacle edge, the
            // corner is past that edge; 1.5 past it moves the obstacle by 1.5.
            if (calcIntersection(&e[j], &T, &a, &b, &X)) {
                const stVector3 nu = EdgeNormal(a, b);
                if (move) {
                    moveBy_(Scale(nu, Dot(Sub(e[j], X), nu)), true);
                }
                return;
            }
        }
    }
    // An obstacle corner inside the vehicle.
    int inside = 0;
    for (int i = 0; i < 4; ++i) {
        const stVector3& a = e[i];
        const stVector3& b = e[(i + 1) % 4];
        // Positive when the base point is on the inner side of this vehicle edge, so a count of 4
        // means it lies inside the vehicle.
        if ((m_pos.z - a.z) * (b.x - a.x) - (b.z - a.z) * (m_pos.x - a.x) > 0.0f) {
            ++inside;
        }
    }
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            const stVector3& a = e[k];
            const stVector3& b = e[(k + 1) % 4];
            if (calcIntersection(&m[j], &m_pos, &a, &b, &X)) {
                // With the base point inside, the shift is measured from corner k + 2, so edge 1
                // uses corner 3; otherwise from the corner that crossed the edge.
                const stVector3& R = inside == 4 ? m[(k + 2) % 4] : m[j];
                const stVector3 nu = EdgeNormal(a, b);
                const stVector3 delta = Scale(nu, Dot(Sub(X, R), nu));
                clConsole::Print(8, 1, 11, "REV VECTOR(o->b)[ %.5f, %.5f, %.5f ]point[%d]", delta.x, delta.y, delta.z,
                                 j);
                if (move) {
                    moveBy_(delta, true);
                }
                return;
            }
        }
    }
}

// Compares the distance of the two centres with the sum of their radii. Just this obstacle's
// velocity changes; the other one is left as it is.
bool clObstacle::chkCollisionWithObs(const clMatrix* other, const stObstacleData* otherRecord, clVector3d otherVelocity)
{
    if (m_data == nullptr || otherRecord == nullptr) {
        return false;
    }
    stVector3 otherCentre;
    const stVector3 lift = {0.0f, otherRecord->halfHeight, 0.0f};
    other->calcVector(&otherCentre, &lift);
    const stVector3 gap = Sub(toWorld_({0.0f, m_data->halfHeight, 0.0f}), otherCentre);
    if (!(Length(gap) < m_data->radius + otherRecord->radius)) {
        return false;
    }
    const stVector3 q = Unit({m_pos.x - other->m[12], 0.0f, m_pos.z - other->m[14]});
    stVector3 v = ToSt(m_velocity);
    const float t = Dot(v, q);
    // Acts only on an obstacle moving towards the other: -2 along q becomes 3, and a tenth of that
    // goes into the new velocity.
    if (t < 0.0f) {
        v = Sub(v, Scale(q, PUSH_AWAY * t));
    }
    const float S = otherVelocity.length();
    const float f = std::min(0.03f * S, 1.0f);
    const nsObs::stAdjust& adj = nsObs::ADJ_TABLE[m_scatter];
    m_velocity.x = f * adj.x + m_data->kick * S + 0.1f * v.x + otherVelocity.x;
    m_velocity.y = m_data->lift * S + 0.1f * v.y + otherVelocity.y;
    m_velocity.z = f * adj.z + 0.1f * v.z + otherVelocity.z + m_data->kick * S;
    return true;
}
