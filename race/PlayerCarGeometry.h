#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

// The small plan-view and posture geometry of the player's physics body.

// Degrees of a radian and radians of a degree, as the vehicle code converts them.
constexpr float RAD_TO_DEG = 57.29577951308232f;
constexpr float DEG_TO_RAD = 0.017453292f;

// The distance in the ground plane (x and z) from `p` to the segment a-b, or -1 when the
// foot of the perpendicular from `p` lies outside the segment. A segment of no length
// has no foot on it: -1.
float PointSegmentDistance(stVector3 p, stVector3 a, stVector3 b);

// The axes of a body standing on four points, the front pair a, b and the rear pair
// c, d: axes[2] the unit direction from the rear pair's middle to the front pair's,
// axes[0] the unit direction from the a-c side's middle to the b-d side's (zero vectors
// when the points coincide); axes[1] is not written. `height` is the four points' mean
// height.
void CalcPosture(const stVector3* a, const stVector3* b, const stVector3* c, const stVector3* d, stVector3* axes,
                 float* height);
// The same on points[0..3].
void CalcPosture(const stVector3* points, stVector3* axes, float* height);

// Rotations of the vehicle code, in degrees unless named otherwise. The vertical one
// turns the forward axis (0, 0, 1) to the direction of heading θ, (sin θ, 0, cos θ).
namespace nsRotation {

clMatrix AboutVertical(float degrees);
clMatrix AboutXRadians(float radians);
clMatrix AboutYRadians(float radians);
clMatrix AboutZRadians(float radians);
// a × b; the translations combine as well.
clMatrix Multiply(const clMatrix& a, const clMatrix& b);
// `v` turned by the 3 × 3 part of `m` (no translation).
stVector3 Turn(const clMatrix& m, const stVector3& v);

}  // namespace nsRotation

// Makes a posture orthonormal again from its forward and side axes: up = forward × side,
// side = unit(up × forward), up = unit(up), forward = unit(forward). The translation
// stays.
void Reorthonormalise(clMatrix& m);
