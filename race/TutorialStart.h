#pragma once

// Where the attract loop's tutorial sets its bike down, and so where its ghost is
// recorded from: on course `course` at (x, z), heading `direction` degrees as the course
// table's starts turn (0 faces +z).
struct stTutorialStart {
    int course;
    float x;
    float z;
    float direction;
};
inline constexpr stTutorialStart TUTORIAL_START{0, -3095.24f, 1354.68f, -154.97f};
