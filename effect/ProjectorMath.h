#pragma once

#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// The matrices of the texture projectors that throw light and shadow onto the road:
// OpenGL's classic perspective and look-at, built on the CPU, and the bias into texture
// space.
namespace nsProjector {

// The perspective of vertical field of view `fovy` degrees.
nsSystem::nsMath::clMatrix44f Perspective(float fovy, float aspect, float zNear, float zFar);
// The view from `eye` towards `target` with the up vector `up` (rows side, up, −forward).
nsSystem::nsMath::clMatrix44f LookAt(const stVector3& eye, const stVector3& target, const stVector3& up);
// Maps −1..1 onto 0..1 on every axis.
nsSystem::nsMath::clMatrix44f Bias();
// A matrix column as a vector (0, 1, 2: the axes, 3: the translation).
stVector3 Column(const nsSystem::nsMath::clMatrix44f& m, int column);

}  // namespace nsProjector
