#pragma once

#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

class clEnemy;

// Places a real rival in a state, and reads what it keeps to itself, for tests of the
// rival and of what reads it (the race sounds, the HUD). No step runs.
class clEnemyProbe {
public:
    explicit clEnemyProbe(clEnemy& rival) : m_rival(rival) {}

    // The posture, its translation becoming the position.
    void setPostureMatrix(const clMatrix& posture);
    void setVelocity(const stVector3& velocity);
    void setHoldBack(int frames);
    void setRPM(float rpm);

private:
    clEnemy& m_rival;
};
