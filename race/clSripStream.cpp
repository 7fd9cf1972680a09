/*
 * Detects whether a leader lies in a narrow cone ahead of the follower, grades the distance into a
 * level and eases the acceleration toward that level's target. Detection only sets targets and
 * counters; checkSripStream moves the eased values, so it has to be called repeatedly for a target
 * to take effect.
 */
#include "race/clSripStream.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clConsole.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCenterCurve.h"

namespace srps {

namespace {

constexpr float DEGREE = 0.01745328f;
// Half the opening of the cone, degrees.
constexpr float CONE = 2.3f;
constexpr int HOLD_FRAMES = 30;
constexpr int REFRESH_FRAMES = 20;
constexpr int CONSOLE_PAGE = 4;
constexpr int CONSOLE_ROW = 7;

struct stLevel {
    float reach;  // the level holds up to this distance
    float accelTarget;
};
// Nearest first.
constexpr stLevel LEVELS[3] = {{380.0f, 5.0f}, {480.0f, 3.0f}, {600.0f, 2.0f}};

float Toward(float value, float target, float up, float down)
{
    return value < target ? std::min(value + up, target) : std::max(value - down, target);
}

int CurrentCourse()
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr ? ws->getCourse().getIndex() : 0;
}

}  // namespace

// The values follow the field order of stState, so reordering the fields changes their meaning;
// both factors start at 1 and detection starts enabled.
clSripStream::clSripStream() : m_state{0, 0.0f, 1.0f, 0.0f, 1.0f, 0, 0, 0, CurrentCourse(), 1, 0, 0} {}

void clSripStream::set_Range(int coursePoint, float distance, float heading, float x, float z, float leaderX,
                             float leaderZ)
{
    stState& s = m_state;
    if (s.enabled == 0) {
        return;
    }
    // Tested before the cone, so a curve clears the level even with the leader in line, while both
    // counters keep their values.
    if (clCenterCurve::check(coursePoint, -1)) {
        s.level = 0;
        s.accelTarget = 0.0f;
        return;
    }
    // The leader lies inside the cone when the follower-to-leader cross product falls
    // strictly between those of the cone's two edges.
    const float a1 = (heading + CONE) * DEGREE;
    const float a2 = (heading - CONE) * DEGREE;
    const float c = x * leaderZ - z * leaderX;
    const float u = x * (z + distance * std::cos(a1)) - z * (x + distance * std::sin(a1));
    const float m = x * (z + distance * std::cos(a2)) - z * (x + distance * std::sin(a2));
    // Which edge has the larger product depends on the follower's position, so both orders are
    // tested. At distance 0 the edges coincide and nothing is detected.
    if ((u < c && c < m) || (m < c && c < u)) {
        set_Range(distance);
        set_Accelerate();
        s.holdCount = HOLD_FRAMES;
        s.refreshCount = REFRESH_FRAMES;
    }
}

void clSripStream::set_Range(float distance)
{
    int level = 0;
    for (int i = 0; i < 3 && level == 0; ++i) {
        if (distance <= LEVELS[i].reach) {
            // A distance of 450 fails 380 but fits 480 at i = 1, giving level 2; set_Accelerate
            // reverses this to LEVELS[1], target 3.
            level = 3 - i;
        }
    }
    m_state.level = level;
    if (level > 0) {
        clConsole::Print(CONSOLE_PAGE, 0, CONSOLE_ROW, "SRIPSTREAM LV%d LEN:%.5f", level,
                         static_cast<double>(distance));
    }
}

void clSripStream::set_Accelerate()
{
    stState& s = m_state;
    if (s.level < 1 || s.level > 3) {
        s.level = 0;
        s.accelTarget = 0.0f;
        return;
    }
    s.factorTarget = 1.0f;
    s.accelTarget = LEVELS[3 - s.level].accelTarget;
}

void clSripStream::checkSripStream()
{
    stState& s = m_state;
    // Toward stops at the target: from 0 to 5 accel goes 2, 4, 5, and back down it loses 1 per
    // call.
    s.accel = Toward(s.accel, s.accelTarget, 2.0f, 1.0f);
    s.factor = Toward(s.factor, s.factorTarget, 0.1f, 0.05f);
}

bool clSripStream::get_state()
{
    // Asking uses up the count, so one detection yields 20 true answers however the calls are
    // spread.
    if (m_state.refreshCount < 1) {
        return false;
    }
    m_state.refreshCount -= 1;
    return true;
}

}  // namespace srps
