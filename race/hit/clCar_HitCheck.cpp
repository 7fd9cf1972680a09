/*
 * Tests two vehicles' boxes against each other in the ground plane and turns an overlap into
 * pushes, impulses, a yaw kick and a speed factor. set_CheckEnemyMat drives it: it works out both
 * poses of a frame ago, lets checkMoveCross pull back copies of the poses where a move cut through
 * a box, then asks checkHit for a corner inside, first the owner's, then the other's. A hit runs
 * share_, impulse_ and spin_, which write to m_state. The owner's matrix must be set first, and
 * pushOther and forceOther taken before the next hit replaces them.
 */
#include "race/hit/clCar_HitCheck.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/draw/DebugDraw.h"
#include "race/BattleLimits.h"
#include "race/hit/calcIntersection.h"

namespace cchc {

// Edge 0 is the front, edges 1 and 3 are the sides and edge 2 is the rear. Inside and EdgeNormal
// need corners in this turning order: reversed, no point would count as inside and the normals
// would point inward.
const stHitData assumedData = {{{2.0f, 0.0f, 12.0f}, {-2.0f, 0.0f, 12.0f}, {-2.0f, 0.0f, -7.0f}, {2.0f, 0.0f, -7.0f}},
                               10.0f,
                               4.0f,
                               1.0f,
                               {1.0f, 1.0f, 1.0f},
                               {0.0f, 0.0f, 0.0f}};

namespace {

constexpr float TEST_RANGE_SQ = 2500.0f;
constexpr float KMH_TO_UNITS_PER_FRAME = 0.046685f;
constexpr float MIN_WEIGHT = 0.0001f;
constexpr float RAY_LENGTH = 14.5f;
constexpr float REVISE_REACH = 100.0f;
constexpr float IMPULSE = 1.7f;
constexpr float MIN_IMPULSE_SPEED = 0.5f;
constexpr float BIKE_IMPULSE_SPEED = 10.0f;
constexpr float SIDE_IMPULSE = 0.75f;
constexpr float SIDE_HIT = 0.4f;
constexpr float SPIN = 1.5f;
constexpr float HEAVY_CLASH = 4.0f;
constexpr float TO_DEGREES = 57.29577951308232f;
constexpr int FIRST_ENEMY_ID = 10;
constexpr int FIRST_OTHER_CAR_ID = 20;

using tBox = stVector3[4];

// The x-z direction of (x, z), the zero vector when both are 0.
stVector3 Flat(float x, float z)
{
    const float l = std::sqrt(x * x + z * z);
    return l > 0.0f ? stVector3{x / l, 0.0f, z / l} : stVector3{0.0f, 0.0f, 0.0f};
}

float Dot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.z * b.z; }

float DistanceSq(const stVector3& a, const stVector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

stVector3 Scaled(const stVector3& v, float s) { return {v.x * s, 0.0f, v.z * s}; }

// Strictly inside: a point on an edge is outside.
bool Inside(const stVector3& q, const tBox& box)
{
    for (int j = 0; j < 4; ++j) {
        const stVector3& a = box[j];
        const stVector3& b = box[(j + 1) % 4];
        if (!((q.z - a.z) * (b.x - a.x) - (q.x - a.x) * (b.z - a.z) > 0.0f)) {
            return false;
        }
    }
    return true;
}

// The point (x, z) of a vehicle's frame, placed by its matrix.
stVector3 Place(const clMatrix& m, float x, float z)
{
    // Uses the whole matrix, so lean and pitch move the point, unlike reviseArea, which turns the
    // corners by the heading alone.
    return {m.m[12] + x * m.m[0] + z * m.m[8], m.m[13] + x * m.m[1] + z * m.m[9], m.m[14] + x * m.m[2] + z * m.m[10]};
}

// Where segment a-b crosses the box's edges: the crossing nearest to a (the first on
// ties) and its edge, or -1.
int NearestCrossing(const stVector3& a, const stVector3& b, const tBox& box, stVector3* nearest)
{
    int edge = -1;
    float best = 0.0f;
    for (int j = 0; j < 4; ++j) {
        stVector3 x;
        if (calcIntersection(&a, &b, &box[j], &box[(j + 1) % 4], &x)) {
            const float d = DistanceSq(x, a);
            if (edge < 0 || d < best) {
                edge = j;
                best = d;
                *nearest = x;
            }
        }
    }
    return edge;
}

// The outward normal of edge e of a box, unit in x-z.
stVector3 EdgeNormal(const tBox& box, int e)
{
    // For edge 0 from (2, 12) to (-2, 12) this gives (0, 1), straight ahead and away from the box.
    const stVector3& a = box[e];
    const stVector3& b = box[(e + 1) % 4];
    return Flat(b.z - a.z, -(b.x - a.x));
}

// The correction that takes A's corner deepest in B out of it, across the chord where
// the two outlines cross. When they cross fewer than twice (one box wholly inside the
// other, or touching at one point) the chord is B's struck edge, so the corner leaves
// along the same normal as the push.
stVector3 Revise(const tBox& a, const tBox& b, int struck, const clMatrix& matA, const clMatrix& matB)
{
    stVector3 chord[2]{};
    int found = 0;
    for (int i = 0; i < 4 && found < 2; ++i) {
        for (int j = 0; j < 4 && found < 2; ++j) {
            stVector3 x;
            if (calcIntersection(&a[i], &a[(i + 1) % 4], &b[j], &b[(j + 1) % 4], &x)) {
                chord[found] = x;
                found += 1;
            }
        }
    }
    if (found < 2) {
        chord[0] = b[struck];
        chord[1] = b[(struck + 1) % 4];
    }
    const stVector3 m = Flat(-(chord[0].z - chord[1].z), chord[0].x - chord[1].x);
    int deepest = -1;
    float depth = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (Inside(a[i], b)) {
            const float d = std::fabs(Dot({a[i].x - chord[0].x, 0.0f, a[i].z - chord[0].z}, m));
            if (deepest < 0 || d > depth) {
                deepest = i;
                depth = d;
            }
        }
    }
    stVector3 revise{0.0f, 0.0f, 0.0f};
    if (deepest < 0) {
        return revise;
    }
    // Using m twice, in s and in `end`, makes the line lead to A's side of B whichever way m
    // points. Positions 3 units apart along m give a line of 300; level positions give none, and
    // the correction stays zero.
    const stVector3 apart{matA.m[12] - matB.m[12], 0.0f, matA.m[14] - matB.m[14]};
    const float s = REVISE_REACH * Dot(apart, m);
    const stVector3& corner = a[deepest];
    const stVector3 end{corner.x + s * m.x, 0.0f, corner.z + s * m.z};
    // The line starts inside B, so on a convex box the first crossing found is the way out.
    for (int j = 0; j < 4; ++j) {
        stVector3 y;
        if (calcIntersection(&corner, &end, &b[j], &b[(j + 1) % 4], &y)) {
            revise = {y.x - corner.x, 0.0f, y.z - corner.z};
            break;
        }
    }
    return revise;
}

// The pose a vehicle had a frame ago: moved back along its direction by its move per
// frame, or by 1 unit while it stands (no move without a direction).
clMatrix Previous(const clMatrix& m, const clVector3d& dir, float speedKmh)
{
    // At 100 km/h the pose goes back 4.67 units. The 1 unit for slow vehicles gives their corners
    // a direction of travel, which checkHit needs to find an edge.
    const float back = speedKmh > 1.0f ? speedKmh * KMH_TO_UNITS_PER_FRAME : 1.0f;
    clMatrix prev = m;
    prev.m[12] -= dir.x * back;
    prev.m[13] -= dir.y * back;
    prev.m[14] -= dir.z * back;
    return prev;
}

int KindOf(int id)
{
    return id < FIRST_ENEMY_ID ? CAR_TYPE_PLAYER : id < FIRST_OTHER_CAR_ID ? CAR_TYPE_ENEMY : CAR_TYPE_OTHER;
}

}  // namespace

clCar_HitCheck::clCar_HitCheck() : m_state{}
{
    m_state.ownMatrix = nullptr;
    init();
}

clCar_HitCheck::~clCar_HitCheck() = default;

void clCar_HitCheck::init()
{
    // Only the matrix pointer survives: the hit data returns to the assumed box and playerOwned to
    // false, so both must be set after this call, not before.
    const clMatrix* matrix = m_state.ownMatrix;
    m_state = stState{};
    m_state.ownData = &assumedData;
    m_state.ownMatrix = matrix;
    m_state.matrixCopy = clMatrix::identity();
    m_state.crashAngle = -180.0f;
    m_state.otherKind = -1;
    m_state.hitPart = -1;
    m_state.weightRatio = 1.0f;
    m_state.engineResist = 1.0f;
}

void clCar_HitCheck::reviseArea(const clMatrix* m, const stHitData* data, stVector3* corners)
{
    if (m == nullptr || data == nullptr || corners == nullptr) {
        return;
    }
    // The heading is made unit in the plane, so pitch does not shorten the box. With f = (0, 1), r
    // is (1, 0) and the corners keep their own x and z offsets.
    const stVector3 f = Flat(m->m[8], m->m[10]);
    const stVector3 r{f.z, 0.0f, -f.x};
    for (int k = 0; k < 4; ++k) {
        const stVector3& c = data->corner[k];
        corners[k] = {m->m[12] + c.x * r.x + c.z * f.x, 0.0f, m->m[14] + c.x * r.z + c.z * f.z};
    }
    // Above zero the +x side is raised, so corners 1 and 2 on the -x side shift along the ground
    // part of the up axis; below zero corners 0 and 3 do. A box 10 high shifts them by 5 times
    // that part.
    const float lean = m->m[1];
    if (lean != 0.0f) {
        const int first = lean > 0.0f ? 1 : 0;
        const int second = lean > 0.0f ? 2 : 3;
        const float half = data->height * 0.5f;
        for (int k : {first, second}) {
            corners[k].x += m->m[4] * half;
            corners[k].z += m->m[6] * half;
        }
    }
}

void clCar_HitCheck::checkMoveCross(const stHitData* moverData, clMatrix* moverCur, clMatrix* moverPrev,
                                    const stHitData* otherData, const clMatrix* otherCur, stVector3* correction)
{
    if (moverData == nullptr || moverCur == nullptr || moverPrev == nullptr || otherData == nullptr ||
        otherCur == nullptr || correction == nullptr) {
        return;
    }
    tBox box;
    reviseArea(otherCur, otherData, box);
    // Probes 0 to 2 are the origin, front and rear of the centre line, 3 to 6 the corners. The
    // order matters, since the first probe that acts ends the test.
    const stVector3* c = moverData->corner;
    const float probes[7][2] = {{0.0f, 0.0f},     {0.0f, c[1].z},   {0.0f, c[2].z},  {c[0].x, c[0].z},
                                {c[1].x, c[1].z}, {c[2].x, c[2].z}, {c[3].x, c[3].z}};
    for (int k = 0; k < 7; ++k) {
        const stVector3 prev = Place(*moverPrev, probes[k][0], probes[k][1]);
        const stVector3 cur = Place(*moverCur, probes[k][0], probes[k][1]);
        stVector3 crossing;
        if (NearestCrossing(prev, cur, box, &crossing) < 0) {
            continue;
        }
        const bool prevInside = Inside(prev, box);
        const bool curInside = Inside(cur, box);
        // A centre-line probe does not act on coming out, so a vehicle driving clear is not pulled
        // back. A corner acts only when it passed right through; one that ends inside is left to
        // checkHit.
        const bool acts = k < 3 ? !(prevInside && !curInside) : !prevInside && !curInside;
        if (!acts) {
            continue;
        }
        const float w = otherData->weight + moverData->weight;
        if (!(w < MIN_WEIGHT)) {
            const float dx = crossing.x - cur.x;
            const float dz = crossing.z - cur.z;
            // A mover of weight 1 against a vehicle of 3 goes back three quarters of the way to
            // the crossing.
            const float share = otherData->weight / w;
            moverCur->m[12] += dx * share;
            moverCur->m[14] += dz * share;
            correction->x += dx;
            correction->z += dz;
        }
        return;
    }
}

int clCar_HitCheck::checkHit(const stHitData* dataA, const clMatrix* matA, const clMatrix* prevA,
                             const stHitData* dataB, const clMatrix* matB, const clMatrix* prevB, bool, stVector3* push,
                             stVector3* revise)
{
    if (dataA == nullptr || matA == nullptr || prevA == nullptr || dataB == nullptr || matB == nullptr ||
        prevB == nullptr) {
        return -1;
    }
    tBox b;
    tBox cur;
    tBox prev;
    reviseArea(matB, dataB, b);
    reviseArea(matA, dataA, cur);
    reviseArea(prevA, dataA, prev);
    for (int i = 0; i < 4; ++i) {
        if (!Inside(cur[i], b)) {
            continue;
        }
        // Only the direction of the corner's move counts; the ray has a fixed length from the old
        // position. A corner that has not moved gives a ray of no length, which crosses nothing,
        // and the next corner is tried.
        const stVector3 dir = Flat(cur[i].x - prev[i].x, cur[i].z - prev[i].z);
        const stVector3 end{prev[i].x + dir.x * RAY_LENGTH, 0.0f, prev[i].z + dir.z * RAY_LENGTH};
        stVector3 crossing;
        const int e = NearestCrossing(prev[i], end, b, &crossing);
        if (e < 0) {
            continue;
        }
        const stVector3 n = EdgeNormal(b, e);
        // Depth is measured square to the edge: a front edge at z 12 and a corner now at z 10.5
        // give a push of 1.5 ahead.
        const float depth = std::fabs(Dot({cur[i].x - crossing.x, 0.0f, cur[i].z - crossing.z}, n));
        if (push != nullptr) {
            *push = Scaled(n, depth);
        }
        if (revise != nullptr) {
            *revise = Revise(cur, b, e, *matA, *matB);
        }
        return e;
    }
    return -1;
}

bool clCar_HitCheck::set_CheckEnemyMat(const clMatrix* otherMatrix, float ownSpeed, clVector3d ownVelocity,
                                       float otherSpeed, clVector3d otherVelocity, const stHitData* otherData,
                                       int otherId, bool boosting, bool /*invulnerable*/)
{
    stState& s = m_state;
    if (otherMatrix == nullptr || s.ownMatrix == nullptr) {
        return false;
    }
    const float dx = otherMatrix->m[12] - s.ownMatrix->m[12];
    const float dz = otherMatrix->m[14] - s.ownMatrix->m[14];
    if (dx * dx + dz * dz > TEST_RANGE_SQ) {
        return false;
    }
    const stHitData* other = otherData != nullptr ? otherData : &assumedData;
    ownVelocity.normalize();
    otherVelocity.normalize();
    clMatrix ownPrev = Previous(*s.ownMatrix, ownVelocity, ownSpeed);
    clMatrix otherPrev = Previous(*otherMatrix, otherVelocity, otherSpeed);
    clMatrix ownCur = *s.ownMatrix;
    clMatrix otherCur = *otherMatrix;

    stVector3 correction{0.0f, 0.0f, 0.0f};
    stVector3 push{0.0f, 0.0f, 0.0f};
    // The other vehicle is swept second, against the owner's pose as already pulled back, so the
    // order of these calls affects the result. Both work on copies; the real matrices stay put.
    checkMoveCross(s.ownData, &ownCur, &ownPrev, other, &otherCur, &correction);
    checkMoveCross(other, &otherCur, &otherPrev, s.ownData, &ownCur, &correction);
    int e = checkHit(s.ownData, &ownCur, &ownPrev, other, &otherCur, &otherPrev, otherId >= FIRST_OTHER_CAR_ID, &push,
                     &correction);
    if (e < 0) {
        push = {0.0f, 0.0f, 0.0f};
        // Roles are swapped for a corner of the other vehicle that ran into the owner. `e` is now
        // an edge of the owner's box, and push and correction would move the other vehicle, so
        // they are turned round below.
        e = checkHit(other, &otherCur, &otherPrev, s.ownData, &ownCur, &ownPrev, !s.playerOwned, &push, &correction);
        if (e < 0) {
            return false;
        }
        push = {-push.x, 0.0f, -push.z};
        correction = {-correction.x, 0.0f, -correction.z};
    }

    // Both point from the other vehicle toward the owner, as unit vectors.
    const float length = std::sqrt(correction.x * correction.x + correction.z * correction.z);
    // The poses of a frame ago decide the side, so a vehicle that has since gone past the other's
    // middle is still sent back the way it came.
    const stVector3 g = Flat(ownPrev.m[12] - otherPrev.m[12], ownPrev.m[14] - otherPrev.m[14]);
    if (Dot(push, g) < 0.0f) {
        push = {-push.x, 0.0f, -push.z};
    }
    if (Dot(correction, g) < 0.0f) {
        correction = {-correction.x, 0.0f, -correction.z};
    }
    push = Flat(push.x, push.z);
    correction = Flat(correction.x, correction.z);

    s.lastOtherData = other;
    s.hitFlag = true;
    s.otherId = otherId;
    // Must run before impulse_, which reads pushOwn to find the side that was hit; the kind and
    // speeds are stored before impulse_ because it reads them too.
    share_(correction, length, other);
    // Going through the angle keeps the direction at unit length even when both stand on one spot,
    // where it is (0, 1).
    const float a = std::atan2(otherCur.m[12] - ownCur.m[12], otherCur.m[14] - ownCur.m[14]);
    s.effectX = std::sin(a);
    s.effectZ = std::cos(a);
    s.otherKind = KindOf(otherId);
    s.ownSpeed = ownSpeed;
    s.otherSpeed = otherSpeed;
    impulse_(push, ownVelocity, otherVelocity, e, other, boosting);
    spin_(push);
    return true;
}

// The correction of a hit, shared by weight: the lighter vehicle moves further.
void clCar_HitCheck::share_(const stVector3& correction, float length, const stHitData* other)
{
    stState& s = m_state;
    const float own = s.ownData->weight;
    const float total = own + other->weight;
    if (total < MIN_WEIGHT) {
        s.weightRatio = 0.0f;
        s.pushOther = {0.0f, 0.0f, 0.0f};
        return;
    }
    // With weights 1 for the owner and 3 for the other and a length of 2, the owner moves 1.5 and
    // the other 0.5 the opposite way. pushOwn is summed, while pushOther is replaced.
    s.weightRatio = other->weight / total;
    s.pushOwn.x += correction.x * s.weightRatio * length;
    s.pushOwn.z += correction.z * s.weightRatio * length;
    s.pushOther = Scaled(correction, -own / total * length);
}

// The impulses along the push, from the closing speed (at least 0.5, between bikes at
// most 10), shared by weight; the side of the owner that was hit; the speed factor.
void clCar_HitCheck::impulse_(const stVector3& push, const clVector3d& ownDir, const clVector3d& otherDir, int edge,
                              const stHitData* other, bool boosting)
{
    stState& s = m_state;
    const bool bikes = s.playerOwned && s.otherKind < CAR_TYPE_OTHER;
    const stVector3 closing{otherDir.x * s.otherSpeed - ownDir.x * s.ownSpeed, 0.0f,
                            otherDir.z * s.otherSpeed - ownDir.z * s.ownSpeed};
    // fmax drops an operand that is no number, so such a closing speed counts as 0.5.
    float v = std::fmax(std::fabs(Dot(closing, push)), MIN_IMPULSE_SPEED);
    if (bikes) {
        v = std::fmin(v, BIKE_IMPULSE_SPEED);
    }
    const float own = s.ownData->weight;
    const float total = own + other->weight;
    float ownShare = 0.0f;
    float otherShare = 0.0f;
    if (!(total < MIN_WEIGHT)) {
        // For an owner of weight 1 and another of 3 at a closing speed of 10, the owner gets 3 *
        // 1.7 * 10 / 4 = 12.75 and the other 4.25 the opposite way.
        ownShare = other->weight * IMPULSE * v / total;
        otherShare = -own * IMPULSE * v / total;
    }
    if (edge == 1 || edge == 3) {
        ownShare *= SIDE_IMPULSE;
        otherShare *= SIDE_IMPULSE;
    }
    s.forceOwn = Scaled(push, ownShare);
    s.forceOther = Scaled(push, otherShare);

    // Takes the sum of the frame's pushes, not this hit alone. A push ahead means a blow from
    // behind, hence the rear; a sum of zero also ends as rear.
    const stVector3 q = Flat(s.pushOwn.x, s.pushOwn.z);
    const stVector3 f{s.ownMatrix->m[8], 0.0f, s.ownMatrix->m[10]};
    if (std::fabs(f.z * q.x - f.x * q.z) >= SIDE_HIT) {
        s.hitPart = HIT_PART_SIDE;
    } else {
        s.hitPart = Dot(f, q) >= 0.0f ? HIT_PART_REAR : HIT_PART_FRONT;
    }

    s.alongTrack = ownDir.x * s.forceOwn.x + ownDir.z * s.forceOwn.z;
    s.engineResist = speedFactor(s.alongTrack, boosting ? other->engineBoostResist : other->engineResist);
}

// The yaw kick turns the owner away from the push; the crash angle is how far the push
// came from straight behind or ahead.
void clCar_HitCheck::spin_(const stVector3& push)
{
    stState& s = m_state;
    const float a = std::atan2(push.x, push.z) * TO_DEGREES + 180.0f;
    const float h = std::atan2(s.ownMatrix->m[8], s.ownMatrix->m[10]) * TO_DEGREES + 180.0f;
    const float gap = std::fabs(h - a);
    // Here the shorter way round crosses 0/360: h 350 and a 10 have a gap of 340 but lie 20 apart,
    // so the crash angle is 160. Both branches give 180 minus the shorter angle: 180 for a push
    // along the heading, 0 for one dead against it.
    if (360.0f - gap <= gap) {
        s.spinKick = h < a ? -SPIN : SPIN;
        s.crashAngle = gap - 180.0f;
    } else {
        // The sign follows the shorter turn from heading to push: h 170 and a 190 give +1.5, as
        // 350 and 10 do above. A push exactly along the heading still kicks, by -1.5.
        s.spinKick = h < a ? SPIN : -SPIN;
        s.crashAngle = 180.0f - gap;
    }
}

float clCar_HitCheck::speedFactor(float alongTravel, const float (&resist)[3])
{
    const float factor = 1.0f + alongTravel * (alongTravel >= 0.0f ? resist[HIT_PART_FRONT] : resist[HIT_PART_REAR]);
    return std::isnan(factor) ? 1.0f : factor;
}

float clCar_HitCheck::speedAfterHit(float before, float scaled, float strikerKmh, float kmhPerUnit)
{
    if (std::isnan(scaled)) {
        return before;
    }
    if (!(scaled > before)) {
        return scaled;
    }
    // std::min keeps a striker's speed that is no number, which then carries nothing.
    const float striker = std::min(strikerKmh, nsBattleLimits::SPEED_MAX) / kmhPerUnit;
    // For before 20 and scaled 60, a striker worth 45 leaves 45, one worth 70 leaves 60 and one
    // worth 15 leaves 20.
    return striker > before ? std::fmin(scaled, striker) : before;
}

void clCar_HitCheck::get_EffectVector(float* x, float* z)
{
    if (!m_state.hitFlag && !m_state.impactFlag) {
        return;
    }
    *x = m_state.effectX;
    *z = m_state.effectZ;
    // The flags stay set, so a second call for the same hit writes zeros instead of leaving the
    // outputs alone.
    m_state.effectX = 0.0f;
    m_state.effectZ = 0.0f;
}

float clCar_HitCheck::getEngineResist()
{
    const float resist = m_state.engineResist;
    m_state.engineResist = 1.0f;
    return resist;
}

bool clCar_HitCheck::isHeavyClash() const
{
    const stVector3& f = m_state.forceOwn;
    // With equal weights and a front or rear edge struck, this takes a closing speed along the
    // push above about 4.7 km/h, since 1.7 * v / 2 must pass 4.
    return std::sqrt(f.x * f.x + f.z * f.z) > HEAVY_CLASH;
}

void clCar_HitCheck::drawHitArea() const
{
    if (m_state.ownMatrix == nullptr) {
        return;
    }
    tBox box;
    // Shows the box at the owner's present pose, not at the pulled-back copy a test worked with.
    reviseArea(m_state.ownMatrix, m_state.ownData, box);
    const float y = m_state.ownMatrix->m[13] + 5.0f;
    const clVector4f red{1.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        const stVector3& a = box[k];
        const stVector3& b = box[(k + 1) % 4];
        DrawLine(clVector3f{a.x, y, a.z}, clVector3f{b.x, y, b.z}, red);
    }
}

}  // namespace cchc
