#pragma once

#include "common/math/stVector3.h"

namespace cchc {

// The plan-view hit box of a vehicle and how hits act on it. Corners are in the
// vehicle's frame (x to the right, z forward; y unused): front right, front left, rear
// left, rear right.
struct stHitData {
    stVector3 corner[4];
    float height;  // half of it shifts the lower-side corners when the vehicle leans
    float weight;  // shares corrections and impulses between two vehicles
    float impact;  // how strongly impacts act on the vehicle
    // Speed kept after a hit, by the part hit: front, side, rear; then the same while
    // the vehicle that struck boosts.
    float engineResist[3];
    float engineBoostResist[3];
};
static_assert(sizeof(stHitData) == 21 * sizeof(float));

}  // namespace cchc
