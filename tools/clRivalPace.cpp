/*
 * Decides each frame's step from two switches and one shared count.
 */
#include "tools/clRivalPace.h"

void clRivalPace::toggleFreeze()
{
    m_frozen = !m_frozen;
    m_count = 0;
}

void clRivalPace::toggleSlow()
{
    m_slow = !m_slow;
    m_count = 0;
}

bool clRivalPace::step()
{
    if (m_frozen) {
        return false;
    }
    if (!m_slow) {
        return true;
    }
    // Slowed calls 1 to 30 return false; call 31 steps and restarts the count.
    m_count += 1;
    if (m_count > SLOW_FRAMES) {
        m_count = 0;
        return true;
    }
    return false;
}
