#pragma once

#include <cmath>

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"

// Row-vector helpers of the obstacle step: row 0 of a clMatrix is elements 0..2 (x),
// row 1 elements 4..6 (up), row 2 elements 8..10 (forward), row 3 the translation.
namespace nsObsMath {

inline stVector3 Row(const clMatrix& m, int r) { return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]}; }
inline void SetRow(clMatrix& m, int r, const stVector3& v)
{
    m.m[4 * r] = v.x;
    m.m[4 * r + 1] = v.y;
    m.m[4 * r + 2] = v.z;
}
inline stVector3 Add(const stVector3& a, const stVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline stVector3 Sub(const stVector3& a, const stVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline stVector3 Scale(const stVector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline stVector3 Cross(const stVector3& a, const stVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const stVector3& a) { return std::sqrt(Dot(a, a)); }
// Unit length, or zero for a vector of length 0.
inline stVector3 Unit(const stVector3& a)
{
    const float l = Length(a);
    return l > 0.0f ? Scale(a, 1.0f / l) : stVector3{0.0f, 0.0f, 0.0f};
}
inline stVector3 ToSt(const clVector3d& v) { return {v.x, v.y, v.z}; }
inline clVector3d ToCl(const stVector3& v) { return {v.x, v.y, v.z}; }

// The rotation part of a × b (row-vector order: a first); translations stay a's.
inline void MulRotation(clMatrix& a, const clMatrix& b)
{
    stVector3 rows[3];
    for (int r = 0; r < 3; ++r) {
        const stVector3 ar = Row(a, r);
        rows[r] = Add(Add(Scale(Row(b, 0), ar.x), Scale(Row(b, 1), ar.y)), Scale(Row(b, 2), ar.z));
    }
    for (int r = 0; r < 3; ++r) {
        SetRow(a, r, rows[r]);
    }
}

// The rotation of the quaternion (w, v), not normalised first.
inline clMatrix Quaternion(float w, const stVector3& v)
{
    const float x = v.x;
    const float y = v.y;
    const float z = v.z;
    clMatrix q = clMatrix::identity();
    SetRow(q, 0, {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)});
    SetRow(q, 1, {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)});
    SetRow(q, 2, {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)});
    return q;
}

// A turn by `radians` about the up axis: rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos).
inline clMatrix Heading(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    clMatrix h = clMatrix::identity();
    SetRow(h, 0, {c, 0.0f, -s});
    SetRow(h, 2, {s, 0.0f, c});
    return h;
}

// Rebuilds x and up from forward and x, each row unit length (zero when of length 0).
inline void Orthonormalise(clMatrix& m)
{
    const stVector3 x = Row(m, 0);
    const stVector3 f = Row(m, 2);
    const stVector3 y = Cross(f, x);
    SetRow(m, 0, Unit(Cross(y, f)));
    SetRow(m, 1, Unit(y));
    SetRow(m, 2, Unit(f));
}

}  // namespace nsObsMath
