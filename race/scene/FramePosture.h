#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

// Posture arithmetic of the keyframed bikes and cameras on column-major matrices whose
// columns 0, 1, 2 are the side, up and forward axes and column 3 the position.
namespace nsFramePosture {

constexpr float DEGREE = 0.017453292f;

stVector3 Column(const clMatrix& m, int column);
void SetColumn(clMatrix* m, int column, const stVector3& v);

// a × b.
clMatrix Multiply(const clMatrix& a, const clMatrix& b);
// The matrix multiplied from the left by the rotation of `radians` about a unit axis
// through the world origin: its axes and its position turn.
void Rotate(clMatrix* m, const stVector3& axis, float radians);
// The same rotation of the axes alone, about an axis through the matrix's position.
void Turn(clMatrix* m, const stVector3& axis, float radians);
// Forward normalised, up := forward × side, side := up × forward, each normalised.
void Reorthonormalise(clMatrix* m);
// The matrix applied to a point.
stVector3 TransformPoint(const clMatrix& m, const stVector3& p);
// The placement by `degrees` about the vertical axis (x' = cos·x + sin·z,
// z' = −sin·x + cos·z) followed by a move to `point`.
clMatrix Placement(const stVector3& point, float degrees);

}  // namespace nsFramePosture
