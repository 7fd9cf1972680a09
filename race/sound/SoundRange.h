#pragma once

#include "common/math/clMatrix.h"

// How far a race voice carries from the listener (the player's posture): 600 units
// ahead and beside, 250 behind. A voice counts as behind when its offset runs more than
// 0.2 against the listener's z axis and it is farther than about 61 units.
namespace nsSoundRange {

constexpr float NEAR_RANGE = 600.0f;
constexpr float BEHIND_RANGE = 250.0f;
constexpr float BEHIND_DOT = -0.2f;
constexpr float ALWAYS_NEAR_SQUARED = 3760.1423f;
// Per-frame velocities become the sound's units by this factor.
constexpr float VELOCITY_SCALE = 21.421488f;

// Whether a voice at plan offset (dx, dz) from the listener is within its range.
inline bool IsHeard(float dx, float dz, const clMatrix& listener)
{
    const float squared = dx * dx + dz * dz;
    const float along = dx * listener.m[8] + dz * listener.m[10];
    const float range = along >= BEHIND_DOT || squared <= ALWAYS_NEAR_SQUARED ? NEAR_RANGE : BEHIND_RANGE;
    return squared <= range * range;
}

}  // namespace nsSoundRange
