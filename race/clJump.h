#pragma once

#include "race/stLineSegment.h"

// What a jump does to a bike that crosses its line; the bike physics and the rivals apply
// it.
struct stJumpParam {
    int riseFrames;  // frames of rising
    float height;    // initial height value
    float riseAdd;   // vertical speed added per rising frame
    float fallAdd;   // vertical speed added per falling frame
    float limit;     // the largest vertical speed
};

// The jump lines of the courses: constant lines across the road where a bike fast
// enough takes off.
class clJump {
public:
    // Whether the movement from (x0, z0) to (x1, z1) crosses (or touches) a jump line of
    // the work space's course.
    static bool check(float x0, float z0, float x1, float z1);
    // The parameters of the first such jump line, or null.
    static const stJumpParam* check2(float x0, float z0, float x1, float z1);

    // Replaces jump `index` of a course (0..4) with a designer's line or parameters: the
    // design-sheet converter patches the built-in jumps in place before a race. False,
    // and nothing changed, for a jump the course was not built with.
    static bool setLine(int course, int index, const stLineSegment& line);
    static bool setParam(int course, int index, const stJumpParam& param);
    // Jump `index` of a course as it stands; false for a jump the course was not built
    // with.
    static bool getJump(int course, int index, stLineSegment* line, stJumpParam* param);
};
