#include "race/PlayerCarGeometry.h"

#include <cmath>

#include "common/math/VectorOps.h"

float PointSegmentDistance(stVector3 p, stVector3 a, stVector3 b)
{
    const float abx = b.x - a.x;
    const float abz = b.z - a.z;
    const float lengthSq = abx * abx + abz * abz;
    if (!(lengthSq > 0.0f)) {
        return -1.0f;
    }
    const float t = ((p.x - a.x) * abx + (p.z - a.z) * abz) / lengthSq;
    if (t < 0.0f || t > 1.0f) {
        return -1.0f;
    }
    const float dx = a.x + t * abx - p.x;
    const float dz = a.z + t * abz - p.z;
    return std::sqrt(dx * dx + dz * dz);
}

namespace {

// The unit direction from the middle of p, q to the middle of r, s, each component formed
// as p × 0.5 + q × 0.5 - (r × 0.5 + s × 0.5).
stVector3 MiddleToMiddle(const stVector3& p, const stVector3& q, const stVector3& r, const stVector3& s)
{
    const stVector3 d = {p.x * 0.5f + q.x * 0.5f - (r.x * 0.5f + s.x * 0.5f),
                         p.y * 0.5f + q.y * 0.5f - (r.y * 0.5f + s.y * 0.5f),
                         p.z * 0.5f + q.z * 0.5f - (r.z * 0.5f + s.z * 0.5f)};
    return nsVector::Unit(d);
}

}  // namespace

void CalcPosture(const stVector3* a, const stVector3* b, const stVector3* c, const stVector3* d, stVector3* axes,
                 float* height)
{
    axes[2] = MiddleToMiddle(*a, *b, *c, *d);
    axes[0] = MiddleToMiddle(*b, *d, *a, *c);
    *height = (a->y + b->y + c->y + d->y) * 0.25f;
}

void CalcPosture(const stVector3* points, stVector3* axes, float* height)
{
    CalcPosture(&points[0], &points[1], &points[2], &points[3], axes, height);
}

namespace nsRotation {

namespace {

// The identity with the 2 × 2 block of axes i, j set to [c, -s; s, c] (rows i, j).
clMatrix Plane(int i, int j, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    clMatrix m = clMatrix::identity();
    m.m[i * 4 + i] = c;
    m.m[j * 4 + j] = c;
    m.m[i * 4 + j] = s;
    m.m[j * 4 + i] = -s;
    return m;
}

}  // namespace

// Column-major: element (row r, column k) is m[k * 4 + r]. A turn by +a about x takes y
// towards z, about y takes z towards x, about z takes x towards y.
clMatrix AboutXRadians(float radians) { return Plane(1, 2, radians); }
clMatrix AboutYRadians(float radians) { return Plane(2, 0, radians); }
clMatrix AboutZRadians(float radians) { return Plane(0, 1, radians); }
clMatrix AboutVertical(float degrees) { return AboutYRadians(degrees * DEG_TO_RAD); }

clMatrix Multiply(const clMatrix& a, const clMatrix& b)
{
    clMatrix r{};
    for (int k = 0; k < 4; ++k) {
        for (int row = 0; row < 4; ++row) {
            r.m[k * 4 + row] = a.m[row] * b.m[k * 4] + a.m[4 + row] * b.m[k * 4 + 1] + a.m[8 + row] * b.m[k * 4 + 2] +
                               a.m[12 + row] * b.m[k * 4 + 3];
        }
    }
    return r;
}

stVector3 Turn(const clMatrix& m, const stVector3& v)
{
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

}  // namespace nsRotation

void Reorthonormalise(clMatrix& m)
{
    const stVector3 forward = m.getForward();
    const stVector3 up = nsVector::Cross(forward, m.getSide());
    const stVector3 side = nsVector::Unit(nsVector::Cross(up, forward));
    const stVector3 u = nsVector::Unit(up);
    const stVector3 f = nsVector::Unit(forward);
    m.m[0] = side.x;
    m.m[1] = side.y;
    m.m[2] = side.z;
    m.m[4] = u.x;
    m.m[5] = u.y;
    m.m[6] = u.z;
    m.m[8] = f.x;
    m.m[9] = f.y;
    m.m[10] = f.z;
}
