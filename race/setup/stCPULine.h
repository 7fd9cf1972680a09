#pragma once

#include <vector>

#include "common/math/stVector3.h"

// One point of a racing line: its place, the unit plan-view direction to the next point
// (y 0) and the speed (km/h) a runner aims at there. A y at or below -5000 marks a
// stretch without ground.
struct stCPULinePoint {
    stVector3 pos;
    stVector3 dir;
    float speed;
};
static_assert(sizeof(stCPULinePoint) == 28);

// A racing line of rivals or traffic. `point` holds every point read; `num` is how many
// of them runners use (one less on a few lines whose last point repeats the first), and
// a runner past point num - 1 goes on at `loop`.
struct stCPULine {
    std::vector<stCPULinePoint> point;
    int num = 0;
    int loop = 0;
};

// A course line of plain points (y 0): the centre line, the player demo line, a revise
// line.
struct stCenterLine {
    std::vector<stVector3> point;
    int getNum() const { return static_cast<int>(point.size()); }
};
