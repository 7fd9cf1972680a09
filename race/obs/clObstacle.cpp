/*
 * Stands one road obstacle on the ground and carries its motion one frame at a time. After init,
 * update runs fly_ for flight, tumble and ground contact, which calls rolling_ in its turn, and
 * then chkWallHit_, which needs the segment from m_prev to m_pos that fly_ has just laid down. Two
 * poses are kept: m_work is the simulated one that contacts are computed from, and m_posture is
 * rebuilt from it with the roll angle added. Hits, impulses and received poses act by changing the
 * velocity, the pose and the flags that the next update reads.
 */
#include "race/obs/clObstacle.h"

#include <algorithm>
#include <cmath>

#include "common/draw/DebugDraw.h"
#include "race/coll/clGroundColl.h"
#include "race/obs/ObsMath.h"

using namespace nsObsMath;

namespace {

constexpr float DEG_TO_RAD = 3.14159265f / 180.0f;
// The tumble's degree factor is 3.14 / 180, as the motion has always been tuned with.
constexpr float TUMBLE_DEG = 0.017444445f;
constexpr float GRAVITY = 0.1f;
constexpr float REST_SPEED = 0.1f;
// Cosine between the ground normal and the most downward face: below -0.98 the face is within
// about 11.5 degrees of lying flat.
constexpr float REST_FACE = -0.98f;

// (v.x, v.z) made unit length; left as it is when of length 0.
void GetNormalizeVector2D(float* out, const clVector3d& v)
{
    out[0] = v.x;
    out[1] = v.z;
    const float l = std::sqrt(v.x * v.x + v.z * v.z);
    if (l != 0.0f) {
        out[0] /= l;
        out[1] /= l;
    }
}

}  // namespace

clObstacle::clObstacle(float x, float z, float heading, float stack, int type, int scatter)
{
    init(x, z, heading, stack, type, scatter);
}

void clObstacle::init(float x, float z, float heading, float stack, int type, int scatter)
{
    m_moving = m_wall_touch = m_near_car = m_touched = m_hit_frame = false;
    m_enabled = m_standing = true;
    m_axis = {0.0f, 0.0f, 0.0f};
    m_spin = 0.0f;
    m_roll_speed = 0.0f;
    m_roll_angle = 0.0f;
    m_pos = m_prev = m_wall_point = {x, 0.0f, z};
    m_wall_normal = {0.0f, 0.0f, 1.0f};
    m_scatter = scatter;

    m_work = Heading(heading * DEG_TO_RAD);
    float h = 0.0f;
    stVector3 n = {0.0f, 1.0f, 0.0f};
    if (clGroundColl::chkPointHeightDifference(&m_pos, 10.0f, &h, &n, nullptr)) {
        m_pos.y = stack + h;
    }
    // On flat ground the reversed up row is opposite to n, so theta is pi, the cross product is
    // zero and the pose keeps its plain heading.
    const stVector3 u = Scale(Row(m_work, 1), -1.0f);
    const float lengths = Length(u) * Length(n);
    // Rounding may take the cosine a hair past ±1; acos would then give no angle at all.
    const float cosine = lengths > 0.0f ? std::clamp(Dot(u, n) / lengths, -1.0f, 1.0f) : 1.0f;
    const float theta = std::acos(cosine);
    const stVector3 c = Cross(n, u);
    if (c.x + c.y + c.z != 0.0f) {
        MulRotation(m_work, Quaternion(std::cos(theta / 4.0f), Scale(c, std::sin(theta / 4.0f))));
    }
    Orthonormalise(m_work);
    SetRow(m_work, 3, m_pos);
    m_posture = m_work;
    m_velocity = {};

    // The cast turns a negative type into a huge number, so the one comparison catches both -1 and
    // 27.
    m_type = static_cast<unsigned>(type) < static_cast<unsigned>(nsObs::TYPE_NUM) ? type : 0;
    m_data = nsObs::GetData(m_type);
}

// Keeps the scatter number, so the obstacle still flies apart in its own way after a reset.
void clObstacle::reset(float x, float z, float heading, int type) { init(x, z, heading, 0.0f, type, m_scatter); }

// The frame in which the obstacle comes to rest, or loses the ground, still rebuilds the posture
// and returns true; false starts with the next call.
bool clObstacle::update()
{
    if (!m_moving || !m_enabled) {
        return false;
    }
    if (m_data->kind == nsObs::KIND_FIXED) {
        m_moving = false;
    } else {
        fly_();
        chkWallHit_(nullptr);
    }
    // The roll turns the obstacle about its own up axis: Ry(roll) × work.
    m_posture = Heading(m_roll_angle);
    MulRotation(m_posture, m_work);
    SetRow(m_posture, 3, Row(m_work, 3));
    // Cleared after fly_ has run, so a hit made between two updates reaches rolling_ in exactly
    // one step.
    m_hit_frame = false;
    return true;
}

stVector3 clObstacle::turn_(const stVector3& local) const
{
    return Add(Add(Scale(Row(m_work, 0), local.x), Scale(Row(m_work, 1), local.y)), Scale(Row(m_work, 2), local.z));
}

stVector3 clObstacle::toWorld_(const stVector3& local) const { return Add(turn_(local), Row(m_work, 3)); }

// Moves and turns first, then probes the ground with the eight box points and answers with a lift,
// a bounce and either rest or a new tumble axis.
void clObstacle::fly_()
{
    m_prev = m_pos;
    m_pos = Add(m_pos, ToSt(m_velocity));
    m_velocity.y -= GRAVITY;

    // A quaternion holds half the turn. With a ground speed of 5, under maxSpin, and a spin of 1,
    // alpha is 0.087 and the obstacle turns about 10 degrees per step. The factor never drops
    // below 1, so a slow obstacle keeps tumbling.
    const float s = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z);
    const float f = std::max(1.0f, std::min(s, m_data->maxSpin));
    const float alpha = f * m_spin * TUMBLE_DEG;
    MulRotation(m_work, Quaternion(std::cos(alpha), Scale(m_axis, std::sin(alpha))));
    Orthonormalise(m_work);
    SetRow(m_work, 3, m_pos);

    clVector3d normalSum;
    float deepest = 0.0f;
    bool below = false;
    int contacts = 0;
    int misses = 0;
    unsigned mask = 0;
    for (int k = 0; k < 8; ++k) {
        const stVector3 p = toWorld_(m_data->box[k]);
        float h = 0.0f;
        stVector3 n = {0.0f, 1.0f, 0.0f};
        if (!clGroundColl::chkPoint(&p, &h, &n, nullptr)) {
            ++misses;
            continue;
        }
        normalSum = {normalSum.x + n.x, normalSum.y + n.y, normalSum.z + n.z};
        const float depth = p.y - h;
        if (depth < 0.0f) {
            deepest = std::min(deepest, depth);
            below = true;
        }
        // A point exactly on the ground counts as a contact but does not set below, so it causes
        // no bounce.
        if (depth <= 0.0f) {
            ++contacts;
            mask |= 1u << k;
        }
    }
    if (misses == 8) {
        m_enabled = false;
        return;
    }
    // Bits 0 to 3 are the bottom corners and 4 to 7 the top ones. Contacts at 0, 1, 4 and 5 give
    // 0x33, which has bits in both halves: the obstacle lies on its side. Once fallen, it stands
    // again only with all four corners of one end down.
    const bool oneFace = (mask & 0x0Fu) == 0 || (mask & 0xF0u) == 0;
    m_standing = m_standing ? oneFace : (oneFace && contacts > 3);
    rolling_(below, normalSum);
    if (!below) {
        return;
    }
    // The deepest value is negative, so subtracting it lifts the obstacle out of the ground.
    m_pos.y -= deepest;
    SetRow(m_work, 3, m_pos);
    // A fall of -2.0 comes back as 0.3 upward. An obstacle already rising but still under the
    // ground is sped up instead, which helps it clear a slope.
    if (m_velocity.y <= 0.0f) {
        m_velocity = {m_velocity.x * 0.86f, m_velocity.y * -0.15f, m_velocity.z * 0.86f};
    } else {
        m_velocity = {m_velocity.x * 0.96f, m_velocity.y * 1.2f, m_velocity.z * 0.96f};
    }
    const stVector3 n = Unit(ToSt(normalSum));
    float d = 0.0f;
    stVector3 down = {0.0f, 0.0f, 0.0f};
    // Finds the face pointing most against the ground normal. With faceNum 0, d stays 0 and the
    // rest test below cannot pass.
    for (int i = 0; i < m_data->faceNum; ++i) {
        const stVector3 face = turn_(m_data->face[i]);
        const float di = Dot(n, face);
        if (i == 0 || di < d) {
            d = di;
            down = face;
        }
    }
    if (std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z) <= REST_SPEED && d < REST_FACE) {
        m_moving = false;
        m_velocity = {};
        return;
    }
    // When the new axis points against the old one the spin fades, 0.5 to 0.45; otherwise it
    // builds up by 0.1 to at most 1. A spin already above 1 is left alone.
    const stVector3 a = Unit(Cross(n, down));
    if (Dot(a, m_axis) < 0.0f) {
        m_spin *= 0.9f;
    } else if (m_spin < 1.0f) {
        m_spin = std::min(1.0f, m_spin + 0.1f);
    }
    m_axis = a;
}

void clObstacle::rolling_(bool below, const clVector3d& normalSum)
{
    if (m_standing || m_data->rolls == 0) {
        return;
    }
    const stVector3 N = ToSt(normalSum);
    const stVector3 r = Unit(Cross(Unit(Row(m_work, 1)), N));
    const float tilt = std::atan2(std::sqrt(N.x * N.x + N.z * N.z), N.y);
    float a[2];
    float b[2];
    GetNormalizeVector2D(a, ToCl(r));
    GetNormalizeVector2D(b, normalSum);
    if (below) {
        // The horizontal part of the normal points downhill, so this adds the slope's pull along
        // the rolling direction. The factor 0.94 takes 6 % per step on the flat and limits the
        // speed on a steady slope to about 5 times sin(tilt).
        m_roll_speed = ((a[0] * b[0] + a[1] * b[1]) * std::sin(tilt) * 0.32f + m_roll_speed) * 0.94f;
    }
    if (m_hit_frame) {
        float c[2];
        GetNormalizeVector2D(c, m_velocity);
        m_roll_speed = (a[0] * c[0] + a[1] * c[1]) * m_velocity.length() / 11.0f;
    }
    if (below) {
        // This flag is still the one from the last wall test, as fly_ runs before chkWallHit_ in a
        // step.
        if (m_wall_touch) {
            m_roll_speed *= 0.001f;
        }
        m_velocity = {m_velocity.x + r.x * m_roll_speed, m_velocity.y + r.y * m_roll_speed,
                      m_velocity.z + r.z * m_roll_speed};
    }
    m_roll_angle += m_roll_speed * 0.3f;
}

void clObstacle::chkWallHit_(stVector3* push)
{
    m_wall_touch = false;
    if (!m_moving) {
        return;
    }
    stVector3 q;
    stVector3 m;
    // Tests the base point's whole path, so a fast obstacle cannot jump through a wall between two
    // frames.
    if (clGroundColl::chk2Point(&m_prev, &m_pos, &q, &m)) {
        m_pos.x = q.x;
        m_pos.z = q.z;
    }
    // The first box point found behind a wall settles the contact, and the remaining points are
    // not tested in this call.
    for (int k = 0; k < 8; ++k) {
        const stVector3 p = toWorld_(m_data->box[k]);
        if (!clGroundColl::chk2Point(&m_pos, &p, &q, &m)) {
            continue;
        }
        if (Length(m) != 0.0f) {
            m = Unit(m);
        }
        const float depth = (q.z - p.z) * m.z + (q.x - p.x) * m.x;
        m_pos.x += m.x * depth;
        m_pos.z += m.z * depth;
        if (push != nullptr) {
            *push = {m.x * depth, 0.0f, m.z * depth};
        }
        m_wall_touch = true;
        SetRow(m_work, 3, m_pos);
        m_wall_normal = m;
        m_wall_point = q;
        // The factor 1.2 cancels the speed into the wall and gives back a fifth: -10 along the
        // normal becomes +2.
        const float kk = 2.0f * 0.6f * Dot(ToSt(m_velocity), m);
        const stVector3 change = Scale(m, kk);
        m_velocity = {m_velocity.x - change.x, m_velocity.y - change.y, m_velocity.z - change.z};
        const stVector3& point = m_data->box[k];
        // The lever runs from the box centre to the touching point with its local x left out; the
        // new tumble axis is square to it and to the velocity change.
        const stVector3 lever = Unit(turn_({0.0f, point.y - m_data->halfHeight, point.z}));
        m_axis = Unit(Cross(lever, change));
        return;
    }
}

void clObstacle::setHitAddForce(const stVector3* force)
{
    const float length = Length(*force);
    if (length < 0.2f) {
        return;
    }
    // The scatter grows with the impulse: a length of 10 gives 0.3 of the table entry, and the
    // full entry is reached at about 33.
    const float s = std::min(0.03f * length, 1.0f);
    const nsObs::stAdjust& adj = nsObs::ADJ_TABLE[m_scatter];
    m_velocity = {force->x + 0.1f * m_velocity.x + s * adj.x, force->y + 0.1f * m_velocity.y,
                  force->z + 0.1f * m_velocity.z + s * adj.z};
    m_moving = true;
}

void clObstacle::getHitAddForce(stVector3* a, stVector3* b)
{
    *a = {0.0f, 0.0f, 0.0f};
    *b = {0.0f, 0.0f, 0.0f};
}

bool clObstacle::getSynchroValue(clVector3d& forward, clVector3d& up, clVector3d& pos) const
{
    if (m_data->kind != nsObs::KIND_CUSHION) {
        return false;
    }
    forward = ToCl(Row(m_work, 2));
    up = ToCl(Row(m_work, 1));
    pos = ToCl(Row(m_work, 3));
    return true;
}

void clObstacle::synchro(const clVector3d& forward, const clVector3d& up, const clVector3d& pos)
{
    m_moving = true;
    SetRow(m_work, 2, ToSt(forward));
    SetRow(m_work, 1, ToSt(up));
    SetRow(m_work, 0, Cross(ToSt(up), ToSt(forward)));
    // Taken before m_pos is overwritten: x 12 received against 10 here gives 2 units per frame,
    // with which the next update carries on.
    m_velocity = {pos.x - m_pos.x, pos.y - m_pos.y, pos.z - m_pos.z};
    m_prev = m_pos;
    m_pos = ToSt(pos);
    SetRow(m_work, 3, m_pos);
    m_posture = m_work;
}

void clObstacle::drawDebug() const
{
    for (int i = 0; i < 4; ++i) {
        const stVector3 a = toWorld_(Add(m_data->footprint[i], {0.0f, 10.0f, 0.0f}));
        const stVector3 b = toWorld_(Add(m_data->footprint[(i + 1) % 4], {0.0f, 10.0f, 0.0f}));
        DrawLine(a.x, a.y, a.z, b.x, b.y, b.z, 1.0f, 1.0f, 0.0f, 1.0f);
    }
    const stVector3 o = Row(m_work, 3);
    const auto ray = [&o](const stVector3& d, float r, float g, float b) {
        DrawLine(o.x, o.y, o.z, o.x + d.x, o.y + d.y, o.z + d.z, r, g, b, 1.0f);
    };
    // White shows the full box height; below, red, green and blue are the x, up and forward rows.
    ray(Scale(Row(m_work, 1), 2.0f * m_data->halfHeight), 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < m_data->faceNum; ++i) {
        ray(Scale(turn_(m_data->face[i]), 10.0f), 0.0f, 1.0f, 1.0f);
    }
    ray(Scale(Row(m_work, 0), 20.0f), 1.0f, 0.0f, 0.0f);
    ray(Scale(Row(m_work, 1), 40.0f), 0.0f, 1.0f, 0.0f);
    ray(Scale(Row(m_work, 2), 20.0f), 0.0f, 0.0f, 1.0f);
}
