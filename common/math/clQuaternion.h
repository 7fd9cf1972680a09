#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

// A rotation as a unit quaternion (x, y, z the axis scaled by the sine of half the angle,
// w the cosine of half the angle), the form in which the keyframed vehicles and cameras
// turn their postures about their own axes.
struct clQuaternion {
    float x;
    float y;
    float z;
    float w;

    // The rotation by `radians` about a unit axis.
    static clQuaternion fromAxis(const stVector3& axis, float radians);

    // Writes the 3 × 3 rotation into the upper-left of a column-major matrix, leaving its
    // other seven elements as they were.
    void getMatrix3(clMatrix* out) const;
};

// Scales the vector to length 1; a vector of length 0 stays as it is.
void normalizeVector(stVector3* v);

inline float Dot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline stVector3 Cross(const stVector3& a, const stVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
