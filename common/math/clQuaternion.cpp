/*
 * Builds a quaternion from an axis and angle, expands it to matrix form, and normalises vectors in
 * place.
 */
#include "common/math/clQuaternion.h"

#include <cmath>

clQuaternion clQuaternion::fromAxis(const stVector3& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f)};
}

void clQuaternion::getMatrix3(clMatrix* out) const
{
    float* m = out->m;
    // Holds only for unit length, which is not enforced here; a quarter turn about z gives m[0] =
    // 0, m[1] = 1, taking x to y.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * (z * z + x * x);
    m[6] = 2.0f * (y * z + w * x);
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
}

void normalizeVector(stVector3* v)
{
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    // Dividing by zero would fill the vector with NaN.
    if (length == 0.0f) {
        return;
    }
    v->x /= length;
    v->y /= length;
    v->z /= length;
}
