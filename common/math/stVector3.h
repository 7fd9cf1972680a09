#pragma once

// The plain three-float vector record of the vehicle, collision and keyframe code.
struct stVector3 {
    float x;
    float y;
    float z;
};
