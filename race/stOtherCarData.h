#pragma once

#include "race/hit/stHitData.h"

// The performance of one traffic-car type on one course, owned by the traffic generator.
// Speeds are world units per frame (km/h × 0.046685).
struct stOtherCarData {
    float maxSpeed;      // the cruising target while the car is in the player's sight
    float startSpeed;    // the cruising target otherwise
    float acceleration;  // added each frame while below the target
    float grip;          // the turn-rate factor of the steering
    float steerBrake;    // kept for the designers; not read by the car
    const cchc::stHitData* hitData;
};
