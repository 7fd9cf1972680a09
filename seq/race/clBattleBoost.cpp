/*
 * Picks a band from the distance to the leader and moves the boost one step towards that band's
 * goal. The step is worked out on entering a band and is cleared once the boost arrives.
 */
#include "seq/race/clBattleBoost.h"

#include <algorithm>

namespace {

// The frames over which a band's distance is taken.
constexpr float STEP_FRAMES = 30.0f;

// The two distances of a band must differ, since newStep_ divides by their gap.
enum emRow {
    ROW_NEAR_FROM = 0,
    ROW_NEAR = 1,
    ROW_MIDDLE_RISE = 2,
    ROW_MIDDLE_FALL = 3,
    ROW_MIDDLE = 4,
    ROW_FAR_RISE = 5,
    ROW_MIDDLE_TARGET = 6,
    ROW_FAR_TARGET = 7,
};

}  // namespace

float clBattleBoost::newStep_(float amount, float bandDistance, float difference)
{
    // A speed difference below zero counts as 1. An amount of 0.3 over a distance of 50 at a
    // difference of 10 gives 0.3 * 10 / (50 * 30) = 0.002; a difference of 0.5 gives 0.0001, which
    // is raised to STEP_MIN.
    const float d = difference >= 0.0f ? difference : 1.0f;
    return std::max(amount * d / (bandDistance * STEP_FRAMES), STEP_MIN);
}

void clBattleBoost::update(bool leader, float distance, float speed, float leaderSpeed, const float* row)
{
    if (leader || distance < row[ROW_NEAR]) {
        if (!leader && m_band != BAND_NEAR) {
            m_step = newStep_(m_boost, row[ROW_NEAR] - row[ROW_NEAR_FROM], speed - leaderSpeed);
        }
        decay_();
        m_band = BAND_NEAR;
        return;
    }
    if (distance < row[ROW_MIDDLE]) {
        const float target = row[ROW_MIDDLE_TARGET];
        if (m_boost < target) {
            if (m_band != BAND_MIDDLE) {
                m_step = newStep_(target - m_boost, row[ROW_MIDDLE_RISE] - row[ROW_NEAR], leaderSpeed - speed);
            }
            rise_(target);
        } else {
            if (m_band != BAND_MIDDLE) {
                m_step = newStep_(m_boost - target, row[ROW_MIDDLE] - row[ROW_MIDDLE_FALL], speed - leaderSpeed);
            }
            fall_(target);
        }
        // Stored after the step is chosen, because the tests above need the band of the frame
        // before.
        m_band = BAND_MIDDLE;
        return;
    }
    const float target = row[ROW_FAR_TARGET];
    if (m_band != BAND_FAR) {
        m_step = newStep_(target - m_boost, row[ROW_FAR_RISE] - row[ROW_MIDDLE], leaderSpeed - speed);
    }
    rise_(target);
    m_band = BAND_FAR;
}

void clBattleBoost::decay_()
{
    if (m_boost <= 0.0f) {
        return;
    }
    m_boost -= m_step;
    if (m_boost < 0.0f) {
        m_boost = 0.0f;
        m_step = 0.0f;
    }
}

void clBattleBoost::rise_(float target)
{
    if (m_boost == target) {
        return;
    }
    m_boost += m_step;
    // Storing the exact target lets the equality test above end the rise. A boost already over the
    // target drops to it in one frame.
    if (m_boost >= target) {
        m_boost = target;
        m_step = 0.0f;
    }
}

void clBattleBoost::fall_(float target)
{
    if (m_boost == target) {
        return;
    }
    m_boost -= m_step;
    if (m_boost <= target) {
        m_boost = target;
        m_step = 0.0f;
    }
}
