#pragma once

#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "common/util/clLine.h"

// Steers a bike along one of the race set-up's centre lines without a rider: each frame
// it finds the line point ahead of the bike, aims at a spot about 600 units along the
// line and moves its steering (-1..1) and throttle a little towards what that aim asks
// for; the scene feeds them to the bike instead of the rider's controls.
//
// Line type 7 (LINE_DEMO_PLAYER) follows the set-up's player demo line, any other type
// its centre line; changeLine takes the centre line only for types 0 and 5. The line's
// points are copied when taken, so the set-up may go first. Without a set-up, or on an
// empty line, nothing changes.
class clAutoRun {
public:
    static constexpr clLine::LINE_TYPE LINE_DEMO_PLAYER = static_cast<clLine::LINE_TYPE>(7);

    explicit clAutoRun(clLine::LINE_TYPE type);
    // For type 7 it starts at the first point i (from 1) within 500 units of (x, z) whose
    // segment from point i - 1 the place lies alongside; at point 0 otherwise.
    clAutoRun(clLine::LINE_TYPE type, float x, float z);

    // One frame for a bike at that posture; the first argument has no effect.
    void update(float, const clMatrix& bike);
    // Moves to (x, y, z) and searches the point ahead over the whole line.
    void research(float x, float y, float z);
    // Takes the line of `type` and searches the point ahead over it; gives that point.
    int changeLine(clLine::LINE_TYPE type);

    float getSteer() const { return m_steer; }
    float getThrottle() const { return m_throttle; }
    // The line point the bike is heading for.
    int getPoint() const { return m_point; }

private:
    bool takeLine_(bool demoLine);
    void startNear_(float x, float z);
    // The first of point + from .. point + to - 1 that the position has not passed.
    void searchPoint_(int from, int to);
    int getOffset_(int point, int n) const;
    stVector3 aim_() const;

    stVector3 m_pos{};
    std::vector<stVector3> m_line;
    int m_point = 0;
    clLine::LINE_TYPE m_type;
    float m_steer = 0.0f;
    float m_throttle = 0.0f;
};
