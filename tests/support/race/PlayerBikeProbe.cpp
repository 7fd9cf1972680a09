/*
 * Forces a bike into a chosen state by writing the values its read-outs draw on. Motion and
 * hit-check fields are changed in place through references, while the engine and burning-turn
 * blocks are copied, edited and handed back through the bike's setters. Some setters share fields,
 * so the later call wins: setSpeed and setForce both replace the velocity, setHighLoad goes
 * through setDrawRPM2, and setBurningturnPoint and armBoost both write the points.
 */
#include "tests/support/race/PlayerBikeProbe.h"

#include <algorithm>

#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/hit/clCar_HitCheck.h"

namespace {

clPlayerCar::stMotion& Motion(clPlayerBike& bike) { return bike.getCar().getMotion(); }

template <class tChange>
void ChangeEngine(clPlayerBike& bike, tChange change)
{
    // Editing a copy of the whole block lets the fields that `change` leaves alone go back with
    // their current values.
    egData block = *bike.getEgData();
    change(block);
    bike.setEgData(&block);
}

}  // namespace

// Velocity is in metres per second: 90 km/h becomes 25 along z, and any sideways or vertical
// motion is cleared.
void clPlayerBikeProbe::setSpeed(float kmh) { Motion(m_bike).velocity = {0.0f, 0.0f, kmh / 3.6f}; }

void clPlayerBikeProbe::setMaxSpeed(float kmh)
{
    ChangeEngine(m_bike, [&](egData& e) { e.maxSpeed = kmh; });
}

void clPlayerBikeProbe::setDrawRPM2(float rpm)
{
    ChangeEngine(m_bike, [&](egData& e) {
        e.drawRpm = rpm;
        e.topGearExtra = 0.0f;
        e.revUp = 0.0f;
        // Lowers the minimum when needed, so that it never exceeds the value set: with a minimum
        // of 1000, asking for 800 brings it down to 800.
        e.minDrawRpm = std::min(e.minDrawRpm, rpm);
        e.rpm = 0.0f;
    });
}

void clPlayerBikeProbe::setGear(int gear)
{
    ChangeEngine(m_bike, [&](egData& e) { e.gear = gear; });
}

void clPlayerBikeProbe::setHighLoad(bool on)
{
    // The mark is read at the time of the call, so choose the gear first; a later setGear does not
    // move the revolutions.
    const float mark = m_bike.getCar().getEngine().getGearStatus().hl_rpm;
    setDrawRPM2(on ? mark : std::max(mark - 1.0f, 0.0f));
}

void clPlayerBikeProbe::setThrottle(float value) { m_bike.m_accel = value; }
void clPlayerBikeProbe::setBrake(float value) { m_bike.m_brake = value; }
void clPlayerBikeProbe::setPostureMatrix(const clMatrix& posture) { m_bike.getCar().getPostureCopy() = posture; }
void clPlayerBikeProbe::setForce(const stVector3& velocity) { Motion(m_bike).velocity = velocity; }

void clPlayerBikeProbe::setBurningturnPoint(int points)
{
    brn::btData block = *m_bike.getBtData();
    block.point = points;
    m_bike.setBtData(&block);
}

void clPlayerBikeProbe::setWallHit(bool on)
{
    Motion(m_bike).wallHit = on;
    // Stays enabled for both values of `on`, so only wallHit tells the two states apart.
    Motion(m_bike).wallHitEnable = true;
}

void clPlayerBikeProbe::setCrash(bool on) { Motion(m_bike).crashFlag = on; }
void clPlayerBikeProbe::setWipeGuard(bool on) { Motion(m_bike).wipeTimer = on ? 1 : 0; }
void clPlayerBikeProbe::setWipe(bool on) { Motion(m_bike).wipe = on; }
void clPlayerBikeProbe::setJump(bool on) { Motion(m_bike).jumping = on; }

void clPlayerBikeProbe::setCarCrash(bool pending, int type, float angle)
{
    cchc::clCar_HitCheck::stState& s = m_bike.getCar().getHitCheck()->getState();
    s.hitFlag = pending;
    s.otherKind = type;
    s.crashAngle = angle;
}

void clPlayerBikeProbe::setGaps(float front, float rear)
{
    Motion(m_bike).gapFront = front;
    Motion(m_bike).gapRear = rear;
}

void clPlayerBikeProbe::setRoolEffect(bool on)
{
    clPlayerCar::stMotion& m = Motion(m_bike);
    const float mark = m.status->rool_effect;
    // Lean and drift move together, landing exactly on the mark or one unit below it.
    m.leanAbs = on ? mark : mark - 1.0f;
    m.driftFactor = on ? mark : mark - 1.0f;
}

void clPlayerBikeProbe::armBoost(int points)
{
    brn::btData block = *m_bike.getBtData();
    block.enabled = 1;
    block.judge = brn::BURNING_JUDGE_CHARGE;
    block.point = points;
    block.fireWait = DEF_BT_FIRE_WAIT;
    block.dashWait = DEF_BT_DASH_WAIT;
    m_bike.setBtData(&block);
}
