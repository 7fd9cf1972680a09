#pragma once

#include <cmath>

#include "common/math/VectorOps.h"
#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"

// The small vector and matrix steps of the CPU rival, each in one fixed order of float
// operations so that a rival's path is the same on every cabinet.
namespace nsEnemyGeometry {

// Ground-plane (x, z) arithmetic.
inline float PlanDot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.z * b.z; }
inline float PlanLengthSq(const stVector3& a) { return a.x * a.x + a.z * a.z; }
inline float PlanDistSq(const stVector3& a, const stVector3& b)
{
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return x * x + z * z;
}
// The unit (x, z) direction from `from` to `to` (y 0) and its length; zero when they
// coincide.
inline stVector3 PlanUnit(const stVector3& from, const stVector3& to, float* length = nullptr)
{
    const stVector3 d = {to.x - from.x, 0.0f, to.z - from.z};
    const float l = std::sqrt(PlanLengthSq(d));
    if (length != nullptr) {
        *length = l;
    }
    return l > 0.0f ? stVector3{d.x / l, 0.0f, d.z / l} : stVector3{0.0f, 0.0f, 0.0f};
}

inline stVector3 ToVector(const clVector3d& v) { return {v.x, v.y, v.z}; }
inline clVector3d ToVector3d(const stVector3& v) { return {v.x, v.y, v.z}; }

// The axes and translation of a vehicle matrix.
inline stVector3 AxisX(const clMatrix& m) { return {m.m[0], m.m[1], m.m[2]}; }
inline stVector3 AxisY(const clMatrix& m) { return {m.m[4], m.m[5], m.m[6]}; }
inline stVector3 AxisZ(const clMatrix& m) { return {m.m[8], m.m[9], m.m[10]}; }
inline stVector3 Translation(const clMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }
inline void SetAxis(clMatrix& m, int axis, const stVector3& v)
{
    m.m[4 * axis] = v.x;
    m.m[4 * axis + 1] = v.y;
    m.m[4 * axis + 2] = v.z;
    m.m[4 * axis + 3] = 0.0f;
}
inline void SetTranslation(clMatrix& m, const stVector3& t)
{
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    m.m[15] = 1.0f;
}

// v turned by the quaternion (u, w), which need not be of unit length:
// (w² − u·u) v + 2 (u·v) u + 2 w (u × v).
inline stVector3 Rotate(const stVector3& v, const stVector3& u, float w)
{
    const float scale = w * w - nsVector::Dot(u, u);
    const float along = 2.0f * nsVector::Dot(u, v);
    const stVector3 c = nsVector::Cross(u, v);
    return {scale * v.x + along * u.x + 2.0f * w * c.x, scale * v.y + along * u.y + 2.0f * w * c.y,
            scale * v.z + along * u.z + 2.0f * w * c.z};
}
// v turned by `angle` radians about the unit `axis` (the quaternion of half the angle).
inline stVector3 RotateAbout(const stVector3& v, const stVector3& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Rotate(v, nsVector::Scale(axis, s), std::cos(angle * 0.5f));
}

// Moves `value` toward `target` by at most `step`.
inline float Approach(float value, float target, float step)
{
    if (value < target) {
        return value + step < target ? value + step : target;
    }
    if (value > target) {
        return value - step > target ? value - step : target;
    }
    return value;
}

}  // namespace nsEnemyGeometry
