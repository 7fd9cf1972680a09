// The per-frame step of the player's physics body, in its fixed order.
#include "race/clPlayerCar.h"

#include <algorithm>
#include <cmath>

#include "common/math/VectorOps.h"
#include "race/PlayerCarGeometry.h"
#include "race/clBattleRubber.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/clCenterCurve.h"

namespace {

// The movement of a step: v × F × (1 + 1/120) × (1/60) × 10 world units.
constexpr float MOVE_EXTRA = 0.008333334f;
constexpr float FRAME_SECONDS = 0.016666668f;
constexpr float KMH_PER_MS = 3.6f;
// The share of the line's points a lap must cover before the line search counts one.
constexpr float LAP_SHARE = 0.71428573f;
// A step back from this point never raises the backward flag.
constexpr int NO_BACKWARD_POINT = 800;

bool IsLinkedBattle()
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr && ws->getGameMode() == GAME_MODE_BATTLE;
}

bool UsesBattleResistance()
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr && ws->isUseRubber() && ws->getGameMode() == GAME_MODE_BATTLE;
}

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// The heading turned to -180..180: 180 or more loses 360, then -180 or less gains 360.
float HeadingInRange(float heading)
{
    // One turn at most, so the input must lie within a turn of the range. 190 becomes -170, while
    // 180 goes to -180 and straight back to 180.
    if (heading >= 180.0f) {
        heading -= 360.0f;
    }
    if (heading <= -180.0f) {
        heading += 360.0f;
    }
    return heading;
}

}  // namespace

// Advances the body by one frame. The order matters: input and impacts settle first, then the new
// velocity, the move along it, and last posture and walls, which work on the moved position.
// Values that later calls write, such as speedKmh and tyreOnGround, are read by the earlier ones
// one step late.
void clPlayerCar::exec(float steer, float accel, float brake, bool move, bool toggleAutomatic, bool shiftUp,
                       bool shiftDown, float rubberInput, int /*coursePoint*/, float rawSteer, bool autoDrive,
                       bool keepCrash)
{
    stMotion& mo = m_motion;
    mo.accelInput = accel;
    mo.brakeInput = brake;
    mo.rubberInput = rubberInput;
    // A rawSteer above 99.9 means none was given, and steer takes its place. wipe_ can zero these
    // copies, so the calls below take steering, throttle and brake from w and not from the
    // parameters.
    stWork w = {steer, accel, brake, rawSteer > 99.9f ? steer : rawSteer};

    if (mo.jumpRequest) {
        goJump();
    }
    wipe_(w, autoDrive);

    mo.heading = HeadingInRange(mo.heading);
    if (mo.hitMotionWait > 0) {
        --mo.hitMotionWait;
    }
    const float* rubber = clBattleRubber::getRubber(mo.lapRunner);
    mo.rubberSpeed = mo.rubberInput * rubber[8 + m_bikeType] + 1.0f;
    if (!keepCrash || autoDrive) {
        mo.crashFlag = false;
    }
    vehicleImpacts_();

    int tyresOff = 0;
    for (const bool onGround : mo.tyreOnGround) {
        tyresOff += onGround ? 0 : 1;
    }
    mo.airborne = tyresOff == 4;

    lineDirection_();
    if (DEF_CORRECT_WALLHIT_ACTIVE != 0) {
        wallAvoidance_(w.steer);
    }
    mo.steerValue = mo.reverse ? w.steer : -w.steer;
    // What is left here is calcRoll's reaction from the last step; a 400th of it carries over
    // before aimedVelocity_ adds new force.
    mo.rollForce = nsVector::Scale(mo.rollForce, 0.0025f);
    if (!mo.jumping && !mo.airborne) {
        speedKeep_();
    }
    if (DEF_DRIFT_SC_HANDLE_ACTIVE != 0) {
        steerResistance_();
    }
    const clMatrix turn = nsRotation::AboutVertical(mo.steerValue);
    mo.aimDir = nsRotation::Turn(mo.postureMatrix, turn.getForward());
    const float drag = brakeDrag_(w.accel, w.brake);
    aimedVelocity_(move, drag);
    // grip_ compares the old velocity with the aimed one, so it must run before moveDelta is
    // added.
    grip_();
    mo.velocity = nsVector::Add(mo.velocity, mo.moveDelta);
    turn_(w.steer, w.accel);
    fall_(tyresOff);
    move_();
    if (!mo.airborne) {
        slideCorrection_(w.steer);
    }
    gears_(toggleAutomatic, shiftUp, shiftDown);
    engineStep_(w.accel, w.brake, move, drag);
    speedsAndWheels_(move);
    float lineDistance = 0.0f;
    float lineAngle = 0.0f;
    const bool onLine = lineSearchAndLaps_(lineDistance, lineAngle);
    if (onLine && DEF_CORRECT_CPULL_ACTIVE != 0) {
        centrePull_(lineDistance, lineAngle);
    }
    slipstreamHold_();
    if (!autoDrive) {
        // Runs before walls_, because it rewrites hitThisStep and hitMotion and would wipe out a
        // wall hit raised there.
        hitFlags_();
    }
    calcPosture(w.steer);
    walls_(w.s10);
    mo.matrix = mo.postureMatrix;
    speedJitter_();
}

// While a wipe lasts, this cuts boost, slipstream and input at each step and marks a respawn. The
// first step without the wipe and without autoDrive then carries the respawn out.
void clPlayerCar::wipe_(stWork& w, bool autoDrive)
{
    stMotion& mo = m_motion;
    if (mo.wipe) {
        clearBurningTurn(0);
        srps::clSripStream::stState& slip = m_sripStream.getState();
        slip.level = 0;
        slip.accelTarget = 0.0f;
        m_engine.setBoostTarget(0.0f);
        w.brake = nsVector::Length(mo.velocity) * KMH_PER_MS > mo.status->wipe_min_speed ? mo.status->wipe_brake : 0.0f;
        mo.respawnPending = true;
        w.steer = w.accel = w.s10 = 0.0f;
    } else if (!autoDrive && mo.respawnPending) {
        respawn_(w);
    }
    if (!autoDrive) {
        protection_();
    }
}

// Puts the body one line point behind its lap point, facing the next. With fewer than two points
// the place and heading stay, but protection, gear and speed are still reset.
void clPlayerCar::respawn_(stWork& w)
{
    stMotion& mo = m_motion;
    const int count = linePointCount_();
    if (count >= 2) {
        int k = lapPoint_(count) - 1;
        if (k < 0) {
            k = count - 1;
        }
        const stVector3* line = m_centreLine->point.data();
        const stVector3& p = line[k];
        const stVector3& q = line[k + 1 < count ? k + 1 : 0];
        mo.position = p;
        float height = 0.0f;
        if (clGroundColl::chkPointHeightDifference(&p, 20.0f, &height, nullptr, nullptr)) {
            mo.position.y = height;
        }
        // Of the matrix, only the translation changes. The axes keep their old direction, and
        // calcPosture turns them to the new heading over the following steps.
        mo.postureMatrix.m[12] = mo.position.x;
        mo.postureMatrix.m[13] = mo.position.y;
        mo.postureMatrix.m[14] = mo.position.z;
        mo.heading = std::atan2(q.x - p.x, q.z - p.z) * RAD_TO_DEG;
        if (mo.heading < 0.0f) {
            mo.heading += 360.0f;
        }
    }
    mo.respawnPending = false;
    mo.wipeTimer = DEF_WIPE_MUTEKI_TIME;
    mo.wipeAlpha = DEF_WIPE_ALPHA;
    // A moving body keeps its direction and drops to 1 m/s, which is 3.6 km/h.
    mo.velocity = nsVector::Unit(mo.velocity);
    const _st_car_status_& r = *mo.status;
    const bool battle = IsLinkedBattle();
    m_engine.setGear(battle ? r.easter_gear_battle : r.easter_gear, 100.0f);
    m_engine.setWipeTorque(battle ? r.wipe_speed_battle : r.wipe_speed);
    w.steer = w.accel = w.s10 = 0.0f;
}

void clPlayerCar::protection_()
{
    stMotion& mo = m_motion;
    if (mo.wipeTimer == 0) {
        mo.wipeAlpha = 1.0f;
    } else {
        --mo.wipeTimer;
        // wipeHold stops the count at 1, one step at a time: it is cleared below and must be
        // raised again to go on holding.
        if (mo.wipeTimer == 0 && mo.wipeHold) {
            mo.wipeTimer = 1;
        }
        const float alpha = DEF_WIPE_ALPHA;
        const int period = DEF_WIPE_MUTEKI_TIME;
        float a = alpha;
        if (mo.wipeTimer < period) {
            // Rises evenly to 1 as the timer runs out: with an alpha of 0.4 and a period of 120, a
            // timer of 60 gives 0.7.
            a = alpha + (1.0f - alpha) * static_cast<float>(period - mo.wipeTimer) / static_cast<float>(period);
        }
        // With a flash time of 4, timers 4 to 7 are dark and 0 to 3 lit. A flash time of zero
        // turns the flashing off and must be tested before the division.
        const bool dark = DEF_WIPE_FLASH_TIME > 0 && (mo.wipeTimer / DEF_WIPE_FLASH_TIME) % 2 == 1;
        mo.wipeAlpha = dark ? 0.0f : a;
    }
    mo.wipeHold = false;
}

void clPlayerCar::vehicleImpacts_()
{
    if (m_hitCheck == nullptr) {
        return;
    }
    cchc::clCar_HitCheck::stState& hit = m_hitCheck->getState();
    // Flag and vector are taken over and cleared before the impact is applied, so an impact counts
    // once. Both kinds can act in the same step.
    if (hit.hitFlag) {
        const stVector3 force = hit.forceOwn;
        hit.hitFlag = false;
        hit.forceOwn = {0.0f, 0.0f, 0.0f};
        takeImpact_(force, true);
    }
    if (hit.impactFlag) {
        const stVector3 impact = hit.impact;
        hit.impactFlag = false;
        hit.impact = {0.0f, 0.0f, 0.0f};
        takeImpact_(impact, false);
    }
}

// Adds the horizontal impact to the velocity and sorts it by the speed difference. With a
// threshold of 50, speeds of 120 and 80 make a side hit, 120 and 60 a crash.
void clPlayerCar::takeImpact_(const stVector3& vector, bool own)
{
    stMotion& mo = m_motion;
    cchc::clCar_HitCheck::stState& hit = m_hitCheck->getState();
    stVector3 n = nsVector::Unit(vector);
    if (nsVector::Length(vector) == 0.0f) {
        n = vector;
    }
    if (own) {
        const float influence = mo.status->hitData.impact;
        mo.velocity.x += vector.x * influence;
        mo.velocity.z += vector.z * influence;
        m_engine.setHit(m_hitCheck->getEngineResist(), hit.otherSpeed);
        hit.spinKick = 0.0f;
    } else {
        mo.velocity.x += vector.x;
        mo.velocity.z += vector.z;
    }
    const float threshold = hit.otherKind == cchc::CAR_TYPE_OTHER ? mo.crashCarSpeed : mo.crashEnemySpeed;
    if (std::fabs(hit.ownSpeed - hit.otherSpeed) <= threshold) {
        const stVector3 f = mo.drawMatrix.getForward();
        // The sign of the cross product tells the side: facing +z, a push towards +x gives 1,
        // which hitFlags_ turns into hitLeft.
        mo.hitSide = f.z * n.x - f.x * n.z < 0.0f ? 2 : 1;
    } else {
        laterCrashThresholds_();
        mo.crashVector = vector;
        mo.crashFlag = true;
    }
}

const stCenterLine* clPlayerCar::line_() const
{
    return m_centreLine != nullptr && m_centreLine->getNum() >= 2 ? m_centreLine : nullptr;
}

int clPlayerCar::linePointCount_() const
{
    const stCenterLine* line = line_();
    return line != nullptr ? line->getNum() : 0;
}

int clPlayerCar::lapPoint_(int count) const
{
    const int point = clLap::getPoint(m_motion.lapRunner);
    return point >= 0 && point < count ? point : 0;
}

void clPlayerCar::lineDirection_()
{
    const int count = linePointCount_();
    if (count < 2) {
        return;
    }
    stMotion& mo = m_motion;
    const int point = lapPoint_(count);
    // An index that leaves the range goes to the last or first point and not on around: point 1
    // with an old of 3 gives count - 1.
    int a = point - m_centreHandle->old;
    if (a < 0) {
        a = count - 1;
    }
    int b = point + m_centreHandle->next;
    if (b >= count) {
        b = 0;
    }
    const stVector3& pa = m_centreLine->point[a];
    const stVector3& pb = m_centreLine->point[b];
    // Not normalised, so lineSide, lineAlong and lineAcross below grow with the distance between
    // the two points; wallAvoidance_ and probes_ use just the sign of lineSide.
    mo.lineDir = {pb.x - pa.x, pb.z - pa.z};
    const stVector3 m = nsVector::Sub(mo.position, mo.lineRefPosition);
    mo.lineSide = (mo.position.z - pa.z) * mo.lineDir.x - (mo.position.x - pa.x) * mo.lineDir.z;
    mo.lineAlong = mo.lineDir.z * m.z + mo.lineDir.x * m.x;
    mo.lineAcross = m.z * mo.lineDir.x - m.x * mo.lineDir.z;
    mo.lineRefPosition = mo.position;
}

// Turns the side probes of the last step into a small heading change that calcPosture adds. After
// the mirroring below, a negative probe value is the depth past the wall.
void clPlayerCar::wallAvoidance_(float steer)
{
    stMotion& mo = m_motion;
    mo.wallSteer = 0.0f;
    if (clCenterCurve::check(clLap::getPoint(mo.lapRunner), -1) || mo.lineSide == 0.0f) {
        return;
    }
    // The rule for a wall on the bike's negative side; the positive side is its mirror
    // image, taken by negating the probe values and the steering.
    const float sign = mo.lineSide < 0.0f ? 1.0f : -1.0f;
    bool& kick = mo.lineSide < 0.0f ? mo.wallKickLeft : mo.wallKickRight;
    bool& otherKick = mo.lineSide < 0.0f ? mo.wallKickRight : mo.wallKickLeft;
    const float front = sign * mo.wallFrontSide;
    const float rear = sign * mo.wallRearSide;
    const float g = std::min(1.0f, nsVector::Length(mo.velocity) * KMH_PER_MS * 0.01f);
    // Less than 3 past the wall refills the wait. Once a correction has set the hold, 18 steps
    // deeper than that use the wait up, and a correction stronger than 0.06 is then cut to 0.06.
    if (front > -3.0f) {
        mo.wallCorrectHold = false;
        mo.wallCorrectWait = 18;
    } else if (mo.wallCorrectHold && mo.wallCorrectWait > 0) {
        --mo.wallCorrectWait;
    }
    float correction = 0.0f;
    if (front != 0.0f || rear != 0.0f) {
        // Negative when the front reaches deeper than the rear, so the body is heading into the
        // wall. Near parallel, a fixed 0.7 applies, and only at a depth beyond 15.
        const float d = front - rear;
        if (d >= -DEF_CORRECT_WALLHIT_CANCEL) {
            correction = front < -15.0f ? -0.7f : 0.0f;
        } else if (sign * steer > -DEF_CORRECT_WALLHIT_HANDLE_NEAR) {
            correction = std::max(DEF_CORRECT_WALLHIT_NEAR_POWER * d * g, -DEF_CORRECT_WALLHIT_NEAR_MAX);
        } else {
            correction = -DEF_CORRECT_WALLHIT_NEAR_MAX;
        }
    }
    if (!mo.wallCorrectHold && correction < 0.0f) {
        mo.wallCorrectHold = true;
    }
    bool kickTest = true;
    if (mo.wallCorrectWait == 0 && correction < -0.06f) {
        correction = -0.06f;
    } else if (correction < -2.0f) {
        // A correction beyond 2 arms the kick; the first later step without one that strong
        // answers with a single 0.7 the other way.
        kick = true;
        kickTest = false;
    }
    if (kickTest && kick) {
        correction = 0.7f;
        kick = false;
    }
    otherKick = false;
    mo.wallSteer = sign * correction;
}

void clPlayerCar::speedKeep_()
{
    stMotion& mo = m_motion;
    const _st_car_status_& r = *mo.status;
    // 1 when moving the way the body faces, 0.5 sideways and 0 backwards. With keep values of 0.99
    // and 0.9, a sideways slide keeps 0.945 of the velocity.
    const float k =
        (nsVector::Dot(nsVector::Unit(mo.velocity), nsVector::Unit(mo.postureMatrix.getForward())) + 1.0f) * 0.5f;
    mo.velocity = nsVector::Scale(mo.velocity, k * r.speed_keep_front + (1.0f - k) * r.speed_keep_back);
}

void clPlayerCar::steerResistance_()
{
    stMotion& mo = m_motion;
    const _st_car_status_& r = *mo.status;
    const bool battle = UsesBattleResistance();
    const float handle = battle ? r.sc_handle_battle : r.sc_handle;
    const float speed = battle ? r.sc_speed_battle : r.sc_speed;
    const float power = battle ? r.sc_power_battle : r.sc_power;
    const float up = battle ? r.sc_up_battle : r.sc_up;
    const float down = battle ? r.sc_down_battle : r.sc_down;
    const float h = Clamp(std::fabs(mo.steerValue) - handle, 0.0f, 1.0f);
    const float d = Clamp(mo.speedKmh - speed, -80.0f, 80.0f);
    if (h == 0.0f) {
        mo.steerResist = 0.0f;
        return;
    }
    const float p = power * h;
    // The speed difference is limited to 80 either way: 30 below the reference gives 50 * p * up,
    // and 20 above it gives 20 * p * down.
    mo.steerResist = d < 0.0f ? (d + 80.0f) * p * up : d * p * down;
}

float clPlayerCar::brakeDrag_(float accel, float brake) const
{
    const stMotion& mo = m_motion;
    if (mo.systemBrake > 0.0f) {
        return mo.systemBrake;
    }
    const stHandleBrake& row = handle_brake[static_cast<std::size_t>(m_bikeType)];
    float drag = (accel * row.accel_on + row.accel_off) * mo.steerResist;
    if (brake > 0.0f) {
        // In gear 2 with full brake, a status brake of 1 and no throttle, this adds 3 * 3 * 2 =
        // 18; full throttle doubles it.
        drag += static_cast<float>(m_engine.getEgData().gear + 1) * 3.0f * brake * mo.status->brake * (accel + 1.0f) *
                2.0f;
    }
    return std::max(drag, 0.0f);
}

void clPlayerCar::aimedVelocity_(bool move, float drag)
{
    stMotion& mo = m_motion;
    mo.aimVelocity = mo.aimDir;
    if (!mo.airborne) {
        const egData& e = m_engine.getEgData();
        const float drive = e.reverse ? -e.driveSpeed : e.driveSpeed;
        const float speed = (drive + e.topGearExtra) * mo.engineSpeedScale;
        mo.aimVelocity = nsVector::Scale(mo.aimVelocity, speed);
        // One unit of drag takes 2 percent off the velocity, so 18 takes 36 percent. It comes
        // before moveDelta, which passes the braking on to addRoll and grip_.
        mo.velocity = nsVector::Sub(mo.velocity, nsVector::Scale(nsVector::Scale(mo.velocity, drag), 0.02f));
    }
    if (!move) {
        mo.aimVelocity = {0.0f, 0.0f, 0.0f};
    }
    mo.moveDelta = nsVector::Sub(mo.aimVelocity, mo.velocity);
    if (!mo.airborne) {
        const clVector3d delta = {mo.moveDelta.x, mo.moveDelta.y, mo.moveDelta.z};
        addRoll(&delta);
    }
}

// Moves grip towards a target instead of setting it. A demand within the limit gives full grip;
// above it the target falls with the ratio. A limit of 0.6, a demand of 0.8 and a gripKeep of 1
// give 0.75, before the floor and the alignment bonus.
void clPlayerCar::grip_()
{
    stMotion& mo = m_motion;
    const _st_car_status_& r = *mo.status;
    const float* rubber = clBattleRubber::getRubber(mo.lapRunner);
    float demand = nsVector::Length(mo.moveDelta) + nsVector::Length(mo.lastVelocity) * r.grip_carry_scale * mo.grip;
    if (nsVector::Length(mo.aimVelocity) < nsVector::Length(mo.velocity)) {
        demand *= 0.3f;
    }
    demand = std::min(demand, 1.0f);
    const float limit =
        std::min(1.0f, (mo.gripLimitBase + mo.rubberGripAdd) * mo.gripLimitScale + mo.rubberInput * rubber[15]);
    const float lowest = r.grip_min * mo.gripMinScale;
    float target = 1.0f;
    if (demand <= limit) {
        mo.lastVelocity = {0.0f, 0.0f, 0.0f};
    } else {
        const float k = std::min(1.0f, limit / demand * mo.gripKeep);
        mo.lastVelocity = nsVector::Scale(mo.lastVelocity, k);
        target = std::min(1.0f, std::max(lowest, k));
    }
    const float q = nsVector::Dot(nsVector::HorizontalUnit(mo.velocity), nsVector::HorizontalUnit(mo.aimVelocity));
    if (q > 0.0f) {
        target = std::min(1.0f, std::max(lowest, q * r.grip_align + target));
    }
    mo.grip = mo.grip <= target ? std::min(mo.grip + r.grip_up, target) : std::max(mo.grip - r.grip_down, target);
}

void clPlayerCar::turn_(float steer, float accel)
{
    stMotion& mo = m_motion;
    const _st_car_status_& r = *mo.status;
    const float h = mo.steerValue * r.handle_angle;
    const float v = mo.speedKmh;
    const float k = Clamp(v / 180.0f, 0.1f, 1.0f);
    // Used below to fade out the extra steering: midway between steer_speed_low and
    // steer_speed_high half of mue_accel applies, at the high end none. The two speeds must
    // differ, since their difference is the divisor.
    const float c = Clamp(v, r.steer_speed_low, r.steer_speed_high);
    const float a = std::fabs(steer);
    float theta = a * r.mue_accel_power * m_engine.getEgData().load + std::fabs(h) +
                  a * (1.0f - (c - r.steer_speed_low) / (r.steer_speed_high - r.steer_speed_low)) * r.mue_accel;
    if (mo.drifting) {
        theta -= a * r.drift_accel_steer * accel;
    }
    const float w = nsVector::Length(mo.velocity) / 60.0f;
    if (!(theta > 0.0f) || !(w > 0.0f)) {
        return;
    }
    float turn = 0.0f;
    if (!mo.airborne) {
        // A step longer than the turning circle's diameter (only with steering far beyond
        // the records' values) turns a right angle rather than making the heading NaN.
        const float chord = Clamp(w / (k / std::sin(theta * DEG_TO_RAD)), -1.0f, 1.0f);
        // At 108 km/h, w is 0.5 and k 0.6; a theta of 3 degrees then gives a chord of 0.0436 and a
        // turn of 2.5 degrees.
        turn = std::asin(chord) * RAD_TO_DEG;
    }
    mo.heading += h < 0.0f ? -turn : turn;
}

// One tyre off the ground is enough to add to the fall speed, which fallSpeedMax bounds.
// execTireAction takes the speed off again once three tyres are in contact.
void clPlayerCar::fall_(int tyresOff)
{
    stMotion& mo = m_motion;
    if (tyresOff == 0) {
        return;
    }
    mo.fallVelocity.y -= 35.0f;
    if (std::fabs(mo.fallVelocity.y) > mo.fallSpeedMax) {
        mo.fallVelocity.y = mo.fallVelocity.y < 0.0f ? -mo.fallSpeedMax : mo.fallSpeedMax;
    }
}

void clPlayerCar::move_()
{
    stMotion& mo = m_motion;
    const float* rubber = clBattleRubber::getRubber(mo.lapRunner);
    mo.rubberMoveScale = mo.rubberInput * rubber[13];
    const float f = (mo.rubberMoveScale + 1.0f) * mo.status->force_scaler;
    mo.prevPosition = mo.position;
    stVector3 u = nsVector::Scale(mo.velocity, f);
    u.y += mo.fallVelocity.y;
    // 30 m/s with f at 1 moves 30 * 1.00833 / 60 * 10, about 5.04 units. The fall speed joins
    // after the scaling by f, so rubberMoveScale does not change it.
    const stVector3 step = nsVector::Scale(nsVector::Add(nsVector::Scale(u, MOVE_EXTRA), u), FRAME_SECONDS);
    mo.position = nsVector::Add(mo.position, nsVector::Scale(step, 10.0f));
    mo.lastVelocity = nsVector::Scale(mo.velocity, mo.status->slide_carry);
}

void clPlayerCar::slideCorrection_(float steer)
{
    stMotion& mo = m_motion;
    const _st_car_status_& r = *mo.status;
    const stVector3 a = nsVector::HorizontalUnit(mo.velocity);
    const stVector3 b = nsVector::HorizontalUnit(mo.aimVelocity);
    float phi = std::asin(Clamp(b.z * a.x - b.x * a.z, -1.0f, 1.0f)) * RAD_TO_DEG;
    phi = Clamp(phi, -r.slide_angle_max, r.slide_angle_max);
    if (std::fabs(phi) <= r.slide_angle) {
        if (mo.steerValue == 0.0f) {
            mo.heading += phi * r.slide_return;
        }
    } else if (r.slide_type == 0) {
        mo.heading -= phi * r.slide_power + 0.5f * phi * -steer * r.slide_steer_power;
    } else {
        mo.heading -= (std::fabs(steer) + r.slide_base) * r.slide_scale * phi;
    }
}

void clPlayerCar::gears_(bool toggleAutomatic, bool shiftUp, bool shiftDown)
{
    stMotion& mo = m_motion;
    if (toggleAutomatic) {
        mo.automaticGear = !mo.automaticGear;
    }
    if (mo.automaticGear) {
        automaticGear_();
    } else {
        manualGear_(shiftUp, shiftDown);
    }
}

void clPlayerCar::manualGear_(bool shiftUp, bool shiftDown)
{
    const float speed = nsVector::Length(m_motion.velocity) * KMH_PER_MS;
    const int gear = m_engine.getEgData().gear;
    if (shiftUp) {
        m_engine.setGear(gear + 1, speed);
    } else if (shiftDown) {
        m_engine.setGear(gear - 1, speed);
    }
}

void clPlayerCar::automaticGear_()
{
    const float speed = Clamp(nsVector::Length(m_motion.velocity) * KMH_PER_MS, 0.0f, 999.9f);
    const egData& e = m_engine.getEgData();
    if (e.dataSet == clEngine1::DATA_SET_TIME_ATTACK) {
        m_engine.setGear(0, speed);
        return;
    }
    // Comparing with the speed of the last call permits upshifts while gaining speed and
    // downshifts while losing it, so the gear does not flicker between two close limits at a
    // steady speed.
    if (speed > e.lastShiftSpeed) {
        // setGear refuses a gear past the table, which ends the loops at either end.
        while (m_engine.getGearStatus().at_up_speed < speed && m_engine.setGear(e.gear + 1, speed)) {
        }
    } else if (speed < e.lastShiftSpeed) {
        while (speed < m_engine.getGearStatus().at_down_speed && m_engine.setGear(e.gear - 1, speed)) {
        }
    }
    m_engine.setLastShiftSpeed(speed);
}

void clPlayerCar::engineStep_(float accel, float brake, bool move, float drag)
{
    stMotion& mo = m_motion;
    const egData& e = m_engine.getEgData();
    const brn::btData& bt = m_burningTurn.getBtData();
    const srps::clSripStream::stState& slip = m_sripStream.getState();
    float boostTarget = 0.0f;
    float driveBonus = 0.0f;
    mo.boostScale = 0.0f;
    if (accel > 0.0f) {
        mo.boostScale = mo.rubberInput * brn::clBurningTurn::CATCH_UP_SHARE + 1.0f;
        boostTarget = mo.boostScale * bt.targetSpeed;
        driveBonus = (mo.rubberSpeed + slip.accel) / 5.6f;
    }
    const float brakeForce = move ? drag * 4.0f : 0.0f;
    const float revRate = move ? mo.rubberSpeed * bt.strength * slip.factor : 3.0f;
    m_engine.setDriveInput(accel > 0.0f ? accel : 0.0f, brakeForce, revRate, driveBonus, boostTarget, e.hitResist);

    const stVector3 v = nsVector::HorizontalUnit(mo.velocity);
    const stVector3 f = nsVector::HorizontalUnit(mo.postureMatrix.getForward());
    // Full up to about 66 degrees between movement and facing, then less: 0.8 sideways and 0.5
    // backwards.
    const float k = Clamp((nsVector::Dot(v, f) + 1.0f) * 0.5f + 0.3f, 0.5f, 1.0f);
    m_engine.exec(k * nsVector::Length(mo.velocity) * KMH_PER_MS, accel, brake, mo.status->idle, mo.drifting,
                  mo.jumping);
}

void clPlayerCar::speedsAndWheels_(bool move)
{
    stMotion& mo = m_motion;
    const _st_car_status_& r = *mo.status;
    const float speed = nsVector::Length(mo.velocity);
    mo.speedKmh = mo.viewSpeed = speed * KMH_PER_MS;
    const float front = speed / r.tire_radius_front / 60.0f;
    mo.frontTireTurn += nsVector::Dot(mo.velocity, mo.postureMatrix.getForward()) > 0.0f ? front : -front;
    const egData& e = m_engine.getEgData();
    const float a = (e.reverse ? -e.driveSpeed : e.driveSpeed) / r.tire_radius_rear * mo.engineSpeedScale;
    const float b = speed / r.tire_radius_rear;
    const float turn = std::fabs(b) > std::fabs(a) ? b : a;
    if (move) {
        mo.rearTireTurn += turn / 60.0f;
    }
}

bool clPlayerCar::lineSearchAndLaps_(float& distance, float& angle)
{
    const stCenterLine* line = line_();
    if (line == nullptr) {
        return false;
    }
    stMotion& mo = m_motion;
    const int count = line->getNum();
    const int before = mo.linePoint;
    line_serch(count, line->point.data(), distance, angle);
    const int now = mo.linePoint;
    if (now == before) {
        return true;
    }
    // Landing on points 1 to 3 is not enough: with 700 points, about 500 steps of progress must
    // lie behind, so crossing back and forth at the start adds no laps.
    if (now >= 1 && now <= 3 && mo.lineProgress >= static_cast<int>(static_cast<float>(count) * LAP_SHARE)) {
        ++mo.lineLaps;
        mo.lineProgress = mo.lineProgressMax = 0;
    }
    if (before < now) {
        mo.runningBackward = false;
        ++mo.lineProgress;
        mo.lineProgressMax = std::max(mo.lineProgressMax, mo.lineProgress);
    } else {
        --mo.lineProgress;
        // Stepping from the last point to 0 also comes here and costs one step of progress; the
        // test on now keeps it from raising the flag.
        if (mo.lineProgress < mo.lineProgressMax - 10 && now != 0 && before != NO_BACKWARD_POINT) {
            mo.runningBackward = true;
        }
    }
    return true;
}

void clPlayerCar::centrePull_(float distance, float angle)
{
    stMotion& mo = m_motion;
    if (!clCenterCurve::cpull(clLap::getPoint(mo.lapRunner), -1)) {
        return;
    }
    const float s = std::min(mo.speedKmh, DEF_CORRECT_CPULL_SPEED);
    const float pull = DEF_CORRECT_CPULL_POWER * distance;
    const float radians = angle * DEG_TO_RAD;
    // The angle points to the line, so this draws the body sideways onto it. With a power of 0.01,
    // a distance of 50, a steerValue of 0.5 and a speed of 100, the pull is 0.25 units; without
    // steering there is none.
    mo.position.x += pull * std::sin(radians) * std::fabs(mo.steerValue) * s * 0.01f;
    mo.position.z += pull * std::cos(radians) * std::fabs(mo.steerValue) * s * 0.01f;
}

// Counts the slipstream hold down and marks its first step with onEdge and the first step after it
// with offEdge; both last one step.
void clPlayerCar::slipstreamHold_()
{
    srps::clSripStream::stState& s = m_sripStream.getState();
    s.level = 0;
    s.accelTarget = 0.0f;
    s.factorTarget = 1.0f;
    s.onEdge = 0;
    s.offEdge = 0;
    if (s.holdCount < 1) {
        if (s.inStream != 0) {
            s.inStream = 0;
            s.offEdge = 1;
        }
        return;
    }
    --s.holdCount;
    if (s.inStream == 0) {
        s.inStream = 1;
        s.onEdge = 1;
    }
}

void clPlayerCar::hitFlags_()
{
    stMotion& mo = m_motion;
    mo.hitThisStep = mo.hitSide != 0;
    mo.hitMotion = mo.hitSide != 0;
    if (mo.hitSide != 0) {
        mo.hitLeft = mo.hitSide == 1;
    }
    mo.hitSide = 0;
}

// Pushes the body out of walls, sets it on the ground and pushes again, since the new posture can
// bring a tyre point into a wall. The probe values are reset here and not at the start of the
// step, because wallAvoidance_ still reads those of the last step.
void clPlayerCar::walls_(float s10)
{
    stMotion& mo = m_motion;
    mo.wallHit = false;
    mo.wallRearSide = mo.wallAhead = mo.wallFrontSide = 0.0f;
    mo.wallHitFront = mo.wallHitRear = false;
    // Outside the 0 to 180 that frontContact_ sets, so it marks a step without a front contact.
    mo.impactAngle = -180.0f;
    if (mo.rpmDropWait != 0) {
        --mo.rpmDropWait;
    }
    chkWallHit();
    execTireAction();
    calcRoll();
    execTireAction2();
    calcPostureTire(s10);
    const bool wallHit = mo.wallHit;
    mo.wallHit = false;
    chkWallHit();
    // The first check decides wallHit; the front and rear flags keep what either check found.
    mo.wallHit = wallHit;
}

void clPlayerCar::speedJitter_()
{
    stMotion& mo = m_motion;
    if (m_engine.getEgData().topGearExtra <= 0.0f) {
        mo.speedJitter = 0.0f;
        return;
    }
    const float kmh = nsVector::Length(mo.velocity) * KMH_PER_MS;
    const float f = kmh - std::floor(kmh);
    // At 100.7 km/h the fraction 0.7 is added step by step; at 100.5 the sum returns to zero.
    mo.speedJitter = f <= 0.6f ? 0.0f : mo.speedJitter + f;
}
