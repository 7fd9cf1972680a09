/*
 * Turns a bike's posture into smoothed steering and throttle that follow a line of points. On
 * update, searchPoint_ picks the point ahead, aim_ places a target beyond it, and the angle
 * between that target and the bike's heading selects the wanted controls. The point index, the
 * position and the copied line are shared by these steps, so the position must be stored before
 * searching, and the search must come before aiming.
 */
#include "race/clAutoRun.h"

#include <cmath>

#include "race/setup/clCPUSetUp.h"

namespace {

constexpr float AIM_DISTANCE = 600.0f;
constexpr float START_REACH2 = 250000.0f;
constexpr float STEER_RATE = 0.03f;
constexpr float THROTTLE_RATE = 0.2f;
constexpr float RAD_TO_DEG = 57.29578f;

float DistanceXZ(const stVector3& a, const stVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// (a - b)·(c - d) in plan view.
float DotXZ(const stVector3& a, const stVector3& b, const stVector3& c, const stVector3& d)
{
    return (a.x - b.x) * (c.x - d.x) + (a.z - b.z) * (c.z - d.z);
}

// `from` moved towards `to` by `along` units of the segment's length.
stVector3 Along(const stVector3& from, const stVector3& to, float along)
{
    const float length = DistanceXZ(from, to);
    if (length == 0.0f) {
        return from;
    }
    // A value longer than the segment runs on past its far end in a straight line.
    const float t = along / length;
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

// The heading (degrees) of a plan-view direction, from +z towards +x.
float Heading(float x, float z) { return std::atan2(x, z) * RAD_TO_DEG; }

struct stControls {
    float steer;
    float throttle;
};

// What an aim `angle` degrees (0..360) off the bike's heading asks for.
stControls Wanted(float angle)
{
    if (angle >= 355.0f || angle <= 5.0f) {
        return {0.0f, 0.9f};
    }
    if (angle < 175.0f) {
        return {-1.0f, 0.35f};
    }
    if (angle > 185.0f) {
        return {1.0f, 0.35f};
    }
    // With the aim almost straight behind, the side is picked at 180 degrees, with a gentler steer
    // and more throttle than in a plain turn.
    return {angle >= 180.0f ? 0.7f : -0.7f, 0.6f};
}

}  // namespace

clAutoRun::clAutoRun(clLine::LINE_TYPE type) : m_type(type) { takeLine_(type == LINE_DEMO_PLAYER); }

clAutoRun::clAutoRun(clLine::LINE_TYPE type, float x, float z) : clAutoRun(type)
{
    if (type == LINE_DEMO_PLAYER) {
        startNear_(x, z);
    }
}

bool clAutoRun::takeLine_(bool demoLine)
{
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    if (setUp == nullptr) {
        return false;
    }
    m_line = setUp->getLineData(demoLine).point;
    return true;
}

void clAutoRun::startNear_(float x, float z)
{
    const stVector3 place = {x, 0.0f, z};
    for (std::size_t i = 1; i < m_line.size(); ++i) {
        const stVector3& here = m_line[i];
        const stVector3& before = m_line[i - 1];
        const float dx = x - here.x;
        const float dz = z - here.z;
        // Both tests are strict, so a place level with either end of the segment does not match.
        if (dx * dx + dz * dz <= START_REACH2 && DotXZ(place, here, here, before) < 0.0f &&
            DotXZ(here, before, place, before) > 0.0f) {
            m_point = static_cast<int>(i);
            return;
        }
    }
}

int clAutoRun::getOffset_(int point, int n) const
{
    const int count = static_cast<int>(m_line.size());
    // The remainder of a negative number is negative in C++, hence the second wrap: point 0 with n
    // = -1 on 10 points gives -1, then 9.
    return count == 0 ? 0 : ((point + n) % count + count) % count;
}

void clAutoRun::searchPoint_(int from, int to)
{
    for (int k = from; k < to; ++k) {
        const int q = getOffset_(m_point, k);
        // Point 0 would be tested against the last point, a segment joining the line's end to its
        // start.
        if (m_type == LINE_DEMO_PLAYER && q == 0) {
            continue;
        }
        const stVector3& point = m_line[static_cast<std::size_t>(q)];
        const stVector3& before = m_line[static_cast<std::size_t>(getOffset_(q, -1))];
        // True while the position is not beyond the point along its incoming segment: with points
        // at z 0 and 100, z 40 gives 6000 and matches, z 120 gives -2000 and does not. If nothing
        // matches, m_point stays as it was.
        if (DotXZ(m_pos, point, before, point) >= 0.0f) {
            m_point = q;
            return;
        }
    }
}

stVector3 clAutoRun::aim_() const
{
    const int target = getOffset_(m_point, 2);
    const stVector3& point = m_line[static_cast<std::size_t>(target)];
    const float distance = DistanceXZ(m_pos, point);
    if (distance < AIM_DISTANCE) {
        // A point 450 units away puts the aim 150 units further on, along the next segment; the
        // branch below steps back towards the previous point in the same way.
        return Along(point, m_line[static_cast<std::size_t>(getOffset_(target, 1))], AIM_DISTANCE - distance);
    }
    if (distance > AIM_DISTANCE) {
        return Along(point, m_line[static_cast<std::size_t>(getOffset_(target, -1))], distance - AIM_DISTANCE);
    }
    return point;
}

void clAutoRun::update(float, const clMatrix& bike)
{
    if (m_line.empty()) {
        return;
    }
    m_pos = bike.getTranslation();
    // Types other than the demo line also look two points back, so the index can retreat when the
    // bike does.
    searchPoint_(m_type == LINE_DEMO_PLAYER ? 0 : -2, 3);
    const stVector3 aim = aim_();
    // The difference of two headings lies within -360 to 360, so one correction each way is
    // enough: aim -170 and bike 170 give -340, then 20, which asks for steer -1.
    float angle = Heading(aim.x - m_pos.x, aim.z - m_pos.z) - Heading(bike.m[8], bike.m[10]);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    if (angle >= 360.0f) {
        angle -= 360.0f;
    }
    const stControls wanted = Wanted(angle);
    // From 0 towards -1 the steering goes -0.03, then -0.0591; the throttle closes a fifth of its
    // gap per frame.
    m_steer += (wanted.steer - m_steer) * STEER_RATE;
    m_throttle += (wanted.throttle - m_throttle) * THROTTLE_RATE;
}

void clAutoRun::research(float x, float y, float z)
{
    if (m_line.empty()) {
        return;
    }
    m_pos = {x, y, z};
    searchPoint_(0, static_cast<int>(m_line.size()));
}

int clAutoRun::changeLine(clLine::LINE_TYPE type)
{
    if (takeLine_(type != clLine::LINE_DIRECT_0 && type != clLine::LINE_DIRECT_LAP)) {
        m_type = type;
        // The new line may be shorter, so the old index is wrapped before the search, which starts
        // there and uses the last stored position.
        m_point = getOffset_(m_point, 0);
        searchPoint_(0, static_cast<int>(m_line.size()));
    }
    return m_point;
}
