#pragma once

#include "race/obs/clObstacle.h"

// Gives a real obstacle other built-in data (a kind the program's table has no record
// of, say) for tests of what reads it. `data` must outlive the obstacle's use.
class clObstacleProbe {
public:
    explicit clObstacleProbe(clObstacle& obstacle) : m_obstacle(obstacle) {}
    void setData(const stObstacleData* data) { m_obstacle.m_data = data; }

private:
    clObstacle& m_obstacle;
};
