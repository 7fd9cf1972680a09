#pragma once

// A line on the course in plan view, from (x1, z1) to (x2, z2): the goal, gap and jump
// lines that movements are tested against.
struct stLineSegment {
    float x1;
    float z1;
    float x2;
    float z2;
};
