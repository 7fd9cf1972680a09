/*
 * Places a rival as if standing still: old and new position are equal.
 */
#include "tests/support/race/EnemyProbe.h"

void clEnemyProbe::setPostureMatrix(const clMatrix& posture)
{
    m_rival.m_posture = posture;
    m_rival.m_noroll_posture = posture;
    m_rival.m_pos = posture.getTranslation();
    m_rival.m_old_pos = m_rival.m_pos;
}
