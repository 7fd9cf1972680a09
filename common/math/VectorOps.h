#pragma once

#include <cmath>

#include "common/math/stVector3.h"

// Single-precision arithmetic on the plain vector record, each result formed in one
// fixed order so that the vehicle code gives the same floats for the same inputs.
namespace nsVector {

inline stVector3 Add(const stVector3& a, const stVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline stVector3 Sub(const stVector3& a, const stVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline stVector3 Scale(const stVector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline stVector3 Cross(const stVector3& a, const stVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const stVector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// The unit vector; the zero vector for a length of 0 (or one that is not a number).
inline stVector3 Unit(const stVector3& a)
{
    const float l = Length(a);
    if (!(l > 0.0f)) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {a.x / l, a.y / l, a.z / l};
}
// The unit vector of the x and z alone (y 0); zero when both are 0.
inline stVector3 HorizontalUnit(const stVector3& a) { return Unit({a.x, 0.0f, a.z}); }

}  // namespace nsVector
