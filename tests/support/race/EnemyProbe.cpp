#include "tests/support/race/EnemyProbe.h"

#include "race/clEnemy.h"

void clEnemyProbe::setPostureMatrix(const clMatrix& posture)
{
    m_rival.m_posture = posture;
    m_rival.m_noroll_posture = posture;
    m_rival.m_pos = posture.getTranslation();
    m_rival.m_old_pos = m_rival.m_pos;
}

void clEnemyProbe::setVelocity(const stVector3& velocity) { m_rival.m_velocity = velocity; }

void clEnemyProbe::setHoldBack(int frames) { m_rival.m_slow_cnt = frames; }

void clEnemyProbe::setRPM(float rpm) { m_rival.m_rpm = rpm; }
