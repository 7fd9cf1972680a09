#pragma once

#include <cmath>

// The three-float vector of the line-following, steering and hit-check code.
struct clVector3d {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // Makes the vector unit length and returns its former length; a vector of length 0
    // (or one whose length is not a positive number) becomes (0, 0, 0) and 0 is returned.
    float normalize()
    {
        const float l = length();
        if (!(l > 0.0f)) {
            x = y = z = 0.0f;
            return 0.0f;
        }
        x /= l;
        y /= l;
        z /= l;
        return l;
    }
};
