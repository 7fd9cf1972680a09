/*
 * Builds and turns posture matrices for bikes and cameras. Rotate multiplies from the left, so it
 * carries the position around the world origin; Turn wraps it and puts the old position back.
 * Rounding errors grow with repeated turns, so callers follow them with Reorthonormalise to get
 * unit axes at right angles again.
 */
#include "race/scene/FramePosture.h"

#include <cmath>

#include "common/math/clQuaternion.h"

namespace nsFramePosture {

stVector3 Column(const clMatrix& m, int column)
{
    const float* c = m.m + column * 4;
    return {c[0], c[1], c[2]};
}

void SetColumn(clMatrix* m, int column, const stVector3& v)
{
    float* c = m->m + column * 4;
    c[0] = v.x;
    c[1] = v.y;
    c[2] = v.z;
}

clMatrix Multiply(const clMatrix& a, const clMatrix& b)
{
    clMatrix r{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            }
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

void Rotate(clMatrix* m, const stVector3& axis, float radians)
{
    clMatrix rotation = clMatrix::identity();
    clQuaternion::fromAxis(axis, radians).getMatrix3(&rotation);
    *m = Multiply(rotation, *m);
}

void Turn(clMatrix* m, const stVector3& axis, float radians)
{
    const stVector3 position = Column(*m, 3);
    Rotate(m, axis, radians);
    SetColumn(m, 3, position);
}

void Reorthonormalise(clMatrix* m)
{
    // Forward is the axis that keeps its direction. Up is derived from it and the old side, and
    // side is then rebuilt, so a side not square to forward is corrected.
    stVector3 forward = Column(*m, 2);
    normalizeVector(&forward);
    stVector3 up = Cross(forward, Column(*m, 0));
    normalizeVector(&up);
    stVector3 side = Cross(up, forward);
    normalizeVector(&side);
    SetColumn(m, 0, side);
    SetColumn(m, 1, up);
    SetColumn(m, 2, forward);
}

stVector3 TransformPoint(const clMatrix& m, const stVector3& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

clMatrix Placement(const stVector3& point, float degrees)
{
    const float c = std::cos(degrees * DEGREE);
    const float s = std::sin(degrees * DEGREE);
    clMatrix r = clMatrix::identity();
    // At 90 degrees c is about 0 and s is 1, so the forward axis, column 2, becomes (1, 0, 0).
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    SetColumn(&r, 3, point);
    return r;
}

}  // namespace nsFramePosture
