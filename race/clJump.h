#pragma once

// What a jump does to a bike that crosses its line; the bike physics and the rivals apply
// it.
struct stJumpParam {
    int riseFrames;  // frames of rising
    int height;      // initial height value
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
};
