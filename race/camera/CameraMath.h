#pragma once

#include <cmath>

#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// The vector steps the rule-driven cameras share, in float as the cameras compute.
namespace nsCameraMath {

inline stVector3 Add(const stVector3& a, const stVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline stVector3 Sub(const stVector3& a, const stVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline stVector3 Scale(const stVector3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline stVector3 Cross(const stVector3& a, const stVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const stVector3& a) { return std::sqrt(Dot(a, a)); }
// The unit vector along `a`; (0, 0, 0) for a vector of no length.
inline stVector3 Normalize(const stVector3& a)
{
    const float length = Length(a);
    return length != 0.0f ? Scale(a, 1.0f / length) : stVector3{0.0f, 0.0f, 0.0f};
}
// The point `p` of a frame given as a column-major matrix (translation in 12..14).
inline stVector3 Transform(const nsSystem::nsMath::clMatrix44f& frame, const stVector3& p)
{
    const float* m = frame.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

}  // namespace nsCameraMath
