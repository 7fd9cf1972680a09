#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

class clPlayerBike;

// Places a real player's bike in a state for tests of what reads it (the race sounds,
// the work space, the HUD): each setter writes the bike's physics body, engine, rules or
// hit check so that the bike's own read-outs answer the value set. No physics runs.
class clPlayerBikeProbe {
public:
    explicit clPlayerBikeProbe(clPlayerBike& bike) : m_bike(bike) {}

    // Moving along +z at `kmh` (read back to float precision).
    void setSpeed(float kmh);
    void setMaxSpeed(float kmh);
    // The displayed revolutions, below the gear's top: no jitter, no extras.
    void setDrawRPM2(float rpm);
    void setGear(int gear);
    // The revolutions at the current gear's high-load mark, or just below it.
    void setHighLoad(bool on);
    // The controls of the last update.
    void setThrottle(float value);
    void setBrake(float value);
    void setPostureMatrix(const clMatrix& posture);
    void setForce(const stVector3& velocity);
    void setBurningturnPoint(int points);
    void setWallHit(bool on);
    void setCrash(bool on);
    // The protection after a crash running (one frame left) or not.
    void setWipeGuard(bool on);
    void setWipe(bool on);
    void setJump(bool on);
    // A pending vehicle hit with a vehicle of `type` at `angle` degrees.
    void setCarCrash(bool pending, int type, float angle);
    void setGaps(float front, float rear);
    // Lean and drift at the car status' roll-effect mark, or below it.
    void setRoolEffect(bool on);
    // A burning turn charged with `points` whose lean has been released long enough: the
    // next step above the boost's start speed fires the level the points pay for.
    void armBoost(int points);

private:
    clPlayerBike& m_bike;
};
