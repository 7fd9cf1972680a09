/*
 * Derives display and contact values from a body's engine and motion data, refreshes its matrix
 * copies, and passes hit results between vehicles through the shared hit-check state. The jittered
 * rpm builds on the plain one. The two take functions clear what they read, so a second call
 * yields zeros until new values are written.
 */
#include "race/BikeReadouts.h"

#include <algorithm>

#include "common/math/clVector3d.h"
#include "race/clPlayerCar.h"
#include "race/hit/clCar_HitCheck.h"

namespace nsBikeReadout {

namespace {

constexpr int REV_JITTER[10] = {0, 2, 4, 5, 3, 1, -1, -3, -4, -2};
constexpr float REV_JITTER_STEP = 6.0f;
constexpr float TOP_GEAR_RPM = 160.0f;

}  // namespace

float DrawRPM(const clPlayerCar& car)
{
    const egData& e = car.getEgData();
    return std::max(0.0f, e.drawRpm + TOP_GEAR_RPM * e.topGearExtra);
}

float DrawRPMWithJitter(const clPlayerCar& car)
{
    const egData& e = car.getEgData();
    float rpm = std::max(DrawRPM(car) + e.revUp, e.minDrawRpm);
    if (e.rpm >= car.getEngine().getGearStatus().max_rpm) {
        // The limiter test above uses the engine's own rpm, not the displayed one. The clamp keeps
        // a counter outside 0 to 9 inside the table.
        rpm += REV_JITTER_STEP * static_cast<float>(REV_JITTER[std::clamp(e.jitter, 0, 9)]);
    }
    return rpm;
}

bool RoolEffect(const clPlayerCar& car)
{
    const clPlayerCar::stMotion& m = car.getMotion();
    const float mark = m.status->rool_effect;
    return m.leanAbs >= mark && m.driftFactor >= mark;
}

bool IsWallHit(const clPlayerCar& car)
{
    const clPlayerCar::stMotion& m = car.getMotion();
    return m.wallHit && m.wallHitEnable;
}

float TiltAngle(const clMatrix& posture) { return 90.0f - 90.0f * posture.m[5]; }

void CopyMatrices(clPlayerCar& car)
{
    car.getMatrixCopy() = car.getMotion().matrix;
    car.getPostureCopy() = car.getMotion().drawMatrix;
}

void TakeForce(cchc::clCar_HitCheck& hit, stVector3* force)
{
    stVector3& f = hit.getState().forceOther;
    *force = f;
    f = {0.0f, 0.0f, 0.0f};
}

void TakeRevise(cchc::clCar_HitCheck& hit, stVector3* revise)
{
    stVector3& r = hit.getState().pushOther;
    *revise = r;
    r = {0.0f, 0.0f, 0.0f};
}

void AddImpactRevise(cchc::clCar_HitCheck& hit, const stVector3& revise)
{
    cchc::clCar_HitCheck::stState& s = hit.getState();
    s.revise.x += revise.x;
    s.revise.z += revise.z;
    const float length = clVector3d{revise.x, revise.y, revise.z}.length();
    // A revise of (3, 0, 4) has length 5 and gives 0.6 and 0.8. The check avoids dividing by zero,
    // and y counts toward the length only.
    s.effectX = length > 0.0f ? revise.x / length : 0.0f;
    s.effectZ = length > 0.0f ? revise.z / length : 0.0f;
    s.impactFlag = true;
}

}  // namespace nsBikeReadout
