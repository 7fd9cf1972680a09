#pragma once

#include <functional>

class clMMVIEW;

// What the vehicle tests and the bike action test share: their light, their orbit camera
// and the frame of their 3D picture.

// The clip distances of the developer scenes' views.
constexpr float CLIP_N = 1.0f;
constexpr float CLIP_F = 80000.0f;

// Light 0 of the current light group: a dim white light 200 units above the origin,
// switched on with the group's lighting.
void SetTestLight();

// The row vector `in` (w = 1) turned by the pitch, then by the yaw (both radians) about
// the origin: the orbit camera's eye or up vector.
void OrbitVector(float yaw, float pitch, const float in[3], float out[3]);

// One picture of `view` from `eye` to `centre` with `up`: colour material and smooth
// shading on, the texture matrix reset, the lights of the current group loaded when
// `lights`, then `models` between the clearing and the drawing of the queued translucent
// meshes. The modelview matrix is left as found.
void DrawTestScene(clMMVIEW& view, const float eye[3], const float centre[3], const float up[3], bool lights,
                   const std::function<void()>& models);

// The orbit camera's distance: 2 farther while button 0 is held, else 2 nearer while
// button 3 is.
void StepOrbitDistance(float& distance);

// Degrees as the tests turn them into radians (a full turn is 6.28).
inline float TestRadians(float degrees) { return degrees / 360.0f * 6.28f; }
