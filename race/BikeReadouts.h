#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

class clPlayerCar;
namespace cchc {
class clCar_HitCheck;
}

// What the player's bike and the ghost bike read of a physics body, and the hit-check
// hand-overs they share, computed one way for both.
namespace nsBikeReadout {

// The displayed rpm: max(0, the engine's displayed rpm + 160 per unit of top-gear extra).
float DrawRPM(const clPlayerCar& car);
// DrawRPM plus the rev-up extra, at least the least displayed rpm; at the gear's
// max_rpm the limiter's jitter of 0, 12, 24, 30, 18, 6, -6, -18, -24, -12 on top.
float DrawRPMWithJitter(const clPlayerCar& car);
// The lean and the drift both reached the car status' roll-effect mark.
bool RoolEffect(const clPlayerCar& car);
// A wall contact this frame that the current car status reports.
bool IsWallHit(const clPlayerCar& car);
// 90 - 90 × the y of the posture's up axis: 0 upright, 90 on its side.
float TiltAngle(const clMatrix& posture);

// The owner's matrix copies refreshed: the world matrix and the drawn posture.
void CopyMatrices(clPlayerCar& car);

// The other vehicle's impulse and correction of the last hit, zeroed once read.
void TakeForce(cchc::clCar_HitCheck& hit, stVector3* force);
void TakeRevise(cchc::clCar_HitCheck& hit, stVector3* revise);
// A correction handed over by another vehicle: added in x and z, its direction kept as
// the effect direction, the impact flagged.
void AddImpactRevise(cchc::clCar_HitCheck& hit, const stVector3& revise);

}  // namespace nsBikeReadout
