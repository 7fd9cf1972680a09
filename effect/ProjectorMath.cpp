/*
 * Builds column-major matrices for column vectors, element `column * 4 + row`, so a projector is
 * composed as bias × perspective × look-at.
 */
#include "effect/ProjectorMath.h"

#include <cmath>

#include "common/math/VectorOps.h"

using nsSystem::nsMath::clMatrix44f;
using namespace nsVector;

namespace nsProjector {

namespace {
constexpr float PI = 3.14159265358979f;
}

clMatrix44f Perspective(float fovy, float aspect, float zNear, float zFar)
{
    // Half the angle in radians: 90 degrees gives tan 45° and so f = 1.
    const float f = 1.0f / std::tan(fovy * PI / 360.0f);
    clMatrix44f p{};
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.m[10] = (zFar + zNear) / (zNear - zFar);
    p.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w the distance ahead of the eye, −z.
    p.m[11] = -1.0f;
    return p;
}

clMatrix44f LookAt(const stVector3& eye, const stVector3& target, const stVector3& up)
{
    const stVector3 f = Unit(Sub(target, eye));
    // `up` must not be parallel to the view direction, or the cross product vanishes. `u` needs no
    // `Unit`, being the product of two perpendicular unit vectors.
    const stVector3 s = Unit(Cross(f, up));
    const stVector3 u = Cross(s, f);
    clMatrix44f v = clMatrix44f::identity();
    const stVector3 rows[3] = {s, u, Scale(f, -1.0f)};
    for (int row = 0; row < 3; ++row) {
        v.m[row] = rows[row].x;
        v.m[4 + row] = rows[row].y;
        v.m[8 + row] = rows[row].z;
        v.m[12 + row] = -Dot(rows[row], eye);
    }
    return v;
}

clMatrix44f Bias()
{
    clMatrix44f b = clMatrix44f::identity();
    // Halve, then add a half: −1 gives 0, 0 gives 0.5, 1 gives 1.
    b.m[0] = b.m[5] = b.m[10] = 0.5f;
    b.m[12] = b.m[13] = b.m[14] = 0.5f;
    return b;
}

stVector3 Column(const clMatrix44f& m, int column)
{
    return {m.m[column * 4], m.m[column * 4 + 1], m.m[column * 4 + 2]};
}

}  // namespace nsProjector
