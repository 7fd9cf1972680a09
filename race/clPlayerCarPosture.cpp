// The posture, tyre, wall, jump and line-search routines of the player's physics body.
#include "race/clPlayerCar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/math/VectorOps.h"
#include "race/PlayerCarGeometry.h"
#include "race/clGap.h"
#include "race/clJump.h"
#include "race/clLap.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCenterCurve.h"

namespace {

constexpr float KMH_PER_MS = 3.6f;
constexpr int WALL_PASSES = 16;
// One pass takes back this part of a tyre's overlap with the wall. A straight overlap of 10 units
// becomes 6.5 after one pass and about 4.2 after two, so the pass limit has to end the loop.
constexpr float WALL_PUSH_SHARE = 0.35f;
constexpr float WALL_TURN = 0.8f;
// A front wall contact above this speed (km/h) is a hit.
constexpr float WALL_HIT_SPEED = 50.0f;
constexpr float GAP_MARK = 3.0f;
constexpr float LINE_REACH = 1000.0f;

const stSuspensionRow& SuspensionOf(int tyre) { return lsus[tyre < 2 ? 0 : 1]; }

// The ground under a point within `allowance` above it, or false (the height is then
// untouched).
bool GroundUnder(const stVector3& point, float allowance, float& height, stVector3* normal = nullptr,
                 unsigned long* attribute = nullptr)
{
    float found = 0.0f;
    if (!clGroundColl::chkPointHeightDifference(&point, allowance, &found, normal, attribute)) {
        return false;
    }
    height = found;
    return true;
}

// Writes the side and forward axes and leaves the up axis in m[4] to m[6] as it was, so callers
// follow it with Reorthonormalise.
void SetAxes(clMatrix& m, const stVector3& side, const stVector3& forward)
{
    m.m[0] = side.x;
    m.m[1] = side.y;
    m.m[2] = side.z;
    m.m[8] = forward.x;
    m.m[9] = forward.y;
    m.m[10] = forward.z;
}

void SetTranslation(clMatrix& m, const stVector3& t)
{
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
}

// One step of `value` towards `target`, with no stop at the target.
float StepTowards(float value, float target, float step)
{
    // Near the target the value swings across it: with a step of 0.01 and a target of 1, 0.995
    // becomes 1.005 and then 0.995 again.
    if (value < target) {
        return value + step;
    }
    if (value > target) {
        return value - step;
    }
    return value;
}

// Meant for an index at most one step outside the range: with a count of 10, -1 gives 9, but so
// does -3.
int Wrap(int i, int count)
{
    if (i < 0) {
        return count - 1;
    }
    return i >= count ? 0 : i;
}

}  // namespace

bool clPlayerCar::goJump()
{
    stMotion& mo = m_motion;
    if (mo.jumping) {
        return false;
    }
    // Cleared before the remaining tests, so a refused request is not tried again. A call made
    // during a jump returns earlier and leaves the request pending.
    mo.jumpRequest = false;
    if (m_jumpParam == nullptr) {
        return false;
    }
    const int n = m_jumpParam->riseFrames;
    const float speed = nsVector::Length(mo.velocity) * KMH_PER_MS;
    // The full rise needs 125 km/h above DEF_JUMP_SPEED. At 60 km/h above it with 20 rise frames,
    // 60 * 0.008 * 20 = 9.6 gives 9 frames; at or below it the result is not positive and the jump
    // is refused.
    const int frames = std::min(static_cast<int>((speed - DEF_JUMP_SPEED) * 0.008f * static_cast<float>(n)), n);
    if (frames <= 0) {
        return false;
    }
    mo.jumpRiseFrames = frames;
    mo.jumping = mo.jumpStart = true;
    mo.jumpHeight = mo.jumpSpeed = mo.jumpDrop = 0.0f;
    mo.jumpBase = mo.position.y;
    return true;
}

// Gathers this step's last heading changes, then turns the posture matrix a small way towards the
// heading instead of setting it. The matrix thus trails the heading and catches up over several
// steps.
void clPlayerCar::calcPosture(float steer)
{
    stMotion& mo = m_motion;
    const stVector3 f = nsVector::HorizontalUnit(mo.postureMatrix.getForward());
    if (mo.jumping) {
        mo.heading += steer * DEF_JUMP_HANDLE;
    }
    mo.heading += mo.wallSteer;
    if (line_() != nullptr) {
        // The heading never stays more than 50 degrees off the centre line's direction.
        const float lineHeading = std::atan2(mo.lineDir.x, mo.lineDir.z) * RAD_TO_DEG;
        float d = lineHeading - mo.heading;
        if (d < -180.0f) {
            d += 360.0f;
        }
        if (d > 180.0f) {
            d -= 360.0f;
        }
        // Past 90 degrees the correction is a fixed 40 a step, so 120 off becomes 80, and the next
        // step brings it to 50.
        if (d > 90.0f) {
            mo.heading += 40.0f;
        } else if (d < -90.0f) {
            mo.heading -= 40.0f;
        } else if (d > 50.0f) {
            mo.heading += d - 50.0f;
        } else if (d < -50.0f) {
            mo.heading -= std::fabs(d) - 50.0f;
        }
    }
    const float h = mo.heading * DEG_TO_RAD;
    const stVector3 t = {std::sin(h), 0.0f, std::cos(h)};
    // The sine of the angle from the matrix's forward axis to the heading; its sign picks the
    // direction of the turn. It is also zero when the two point exactly opposite ways.
    const float e = f.z * t.x - f.x * t.z;
    if (e != 0.0f) {
        // The unit quaternion (0, sin(0.1 e), 0, cos(0.1 e)) as a matrix, from the left.
        const float s = std::sin(0.1f * e);
        const float c = std::cos(0.1f * e);
        clMatrix turn = clMatrix::identity();
        // A half angle of 0.1 e makes a turn of 0.2 e radians. At 30 degrees off, e is 0.5 and the
        // matrix turns 0.1 radians, about 5.7 degrees.
        turn.m[0] = turn.m[10] = 1.0f - 2.0f * s * s;
        turn.m[8] = 2.0f * s * c;
        turn.m[2] = -(2.0f * s * c);
        mo.postureMatrix = nsRotation::Multiply(turn, mo.postureMatrix);
        Reorthonormalise(mo.postureMatrix);
    }
    if (mo.jumping) {
        jumpFlight_();
    }
    followPosition_();
}

// Advances the jump by one step. Speed and drop count downwards, so the body's height is jumpBase
// - jumpDrop and a negative speed lifts it.
void clPlayerCar::jumpFlight_()
{
    stMotion& mo = m_motion;
    if (m_jumpParam == nullptr) {
        mo.jumping = false;
        return;
    }
    const stJumpParam& jump = *m_jumpParam;
    if (mo.jumpRiseFrames == 0) {
        mo.jumpSpeed += jump.fallAdd;
    } else {
        --mo.jumpRiseFrames;
        mo.jumpSpeed += jump.riseAdd;
    }
    mo.jumpSpeed = std::min(mo.jumpSpeed, jump.limit);
    mo.jumpDrop += mo.jumpSpeed;
    float ground = mo.position.y;
    GroundUnder(mo.position, 10.0f, ground);
    if (mo.jumpStart) {
        mo.jumpStart = false;
        mo.jumpBase = ground;
    } else if (mo.jumpBase - mo.jumpDrop <= ground) {
        // Meeting the ground ends the jump once the rise frames are used up. Before that, as on a
        // slope climbing faster than the jump, the jump restarts from the ground with no speed.
        if (mo.jumpRiseFrames == 0) {
            mo.jumping = false;
        } else {
            mo.jumpBase = ground;
            mo.jumpSpeed = 0.0f;
        }
        mo.jumpDrop = 0.0f;
    }
    mo.jumpHeight = mo.jumping ? (mo.jumpBase - ground) - mo.jumpDrop : 0.0f;
    mo.jumpLift = std::fabs(mo.jumpBase - ground);
}

// Sets the body on the ground if there is any in reach. The previous position gets the same
// height, so the fit does not count as vertical movement between the two.
void clPlayerCar::calcPostureFit()
{
    float ground = 0.0f;
    if (GroundUnder(m_motion.position, 10.0f, ground)) {
        m_motion.position.y = ground;
        m_motion.prevPosition.y = ground;
    }
}

// Carries the tyre points into the world with the posture matrix, sets them against the ground and
// records travel and contact. calcRoll, execTireAction2 and calcPostureTire build on these results
// and must run after it.
void clPlayerCar::execTireAction()
{
    stMotion& mo = m_motion;
    mo.groundNormal = {0.0f, 0.0f, 0.0f};
    const float upY = mo.postureMatrix.m[5];
    float under = 0.0f;
    if (GroundUnder(mo.position, 10.0f, under) && !mo.airborne) {
        mo.gripMinScale = 1.0f;
    }
    mo.groundAttrPlusX = mo.groundAttrMinusX = 0;
    float lift = 0.0f;
    int contacts = 0;
    float frontGround = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const stSuspensionRow& row = SuspensionOf(i);
        stVector3& tyre = mo.tirePoint[i];
        mo.tyreOnGround[i] = true;
        mo.postureMatrix.calcVector(&tyre, &mo.status->tire_pos[i]);
        float ground = 0.0f;
        stVector3 normal = {0.0f, 0.0f, 0.0f};
        unsigned long attribute = 0;
        float travel = mo.suspension[i];
        if (!GroundUnder(tyre, 20.0f, ground, &normal, &attribute)) {
            // Over no ground the tyre keeps its height and its travel.
            mo.tyreOnGround[i] = false;
            ground = tyre.y;
        } else {
            if (i == 0) {
                frontGround = ground;
                frontTyreTests_(tyre);
            } else if (i == 2) {
                mo.gapRear = clGap::check(tyre.x, tyre.z, mo.gapRearPrev.x, mo.gapRearPrev.z) ? GAP_MARK : 0.0f;
                mo.gapRearPrev = {tyre.x, tyre.z};
                mo.cameraPitch = frontGround - ground;
            }
            const float above = tyre.y - ground;
            // An overturned body keeps its tyre points clear of the ground by up to 10 units: an
            // upY of -1 asks for 10, -1/3 for 5. The largest shortfall becomes the lift for all
            // four.
            if (upY < 0.0f) {
                const float reach = 10.0f * std::sin(-upY * std::numbers::pi_v<float> / 2.0f);
                if (reach <= above) {
                    mo.tyreOnGround[i] = false;
                } else {
                    lift = std::max(lift, reach - above);
                }
                ground = tyre.y;
                travel = row.maxTravel;
            } else if (above < 0.0f) {
                travel = 0.0f;
                ++contacts;
            } else if (above > row.maxTravel) {
                mo.tyreOnGround[i] = false;
                travel = row.maxTravel;
                ground = tyre.y;
            } else {
                travel = above;
                ++contacts;
                if (normal.y > 0.0f) {
                    mo.groundNormal = nsVector::Add(mo.groundNormal, normal);
                }
            }
            (i % 2 == 0 ? mo.groundAttrPlusX : mo.groundAttrMinusX) = attribute;
        }
        tyre.y = ground;
        mo.suspension[i] = travel;
    }
    for (stVector3& tyre : mo.tirePoint) {
        tyre.y += lift;
    }
    // Falling speed is negative. Three or more contacts take 1 off it a step and stop it at zero,
    // while fall_ adds 35 in a step with a tyre off the ground.
    if (contacts > 2) {
        mo.fallVelocity.y = std::min(mo.fallVelocity.y + 1.0f, 0.0f);
    }
    const stVector3& sum = mo.groundNormal;
    if (sum.x != 0.0f || sum.y != 0.0f || sum.z != 0.0f) {
        mo.groundNormal = nsVector::Unit(sum);
    } else {
        mo.groundNormal = {mo.postureMatrix.m[4], mo.postureMatrix.m[5], mo.postureMatrix.m[6]};
    }
}

// Tests the path of tyre 0 for jumps and gaps. exec has passed its jump test by then, so a jump
// found here is left as a request for the start of the next step.
void clPlayerCar::frontTyreTests_(const stVector3& tyre)
{
    stMotion& mo = m_motion;
    if (nsVector::Length(mo.velocity) * KMH_PER_MS > DEF_JUMP_SPEED) {
        if (const stJumpParam* jump = clJump::check2(tyre.x, tyre.z, mo.jumpPrevX, mo.jumpPrevZ)) {
            m_jumpParam = jump;
            mo.jumpRequest = true;
        }
        mo.jumpPrevX = tyre.x;
        mo.jumpPrevZ = tyre.z;
    }
    mo.gapFront = clGap::check(tyre.x, tyre.z, mo.gapFrontPrev.x, mo.gapFrontPrev.z) ? GAP_MARK : 0.0f;
    mo.gapFrontPrev = {tyre.x, tyre.z};
}

// Adds a velocity change to the roll force, with 1 percent extra along the body's side axis. With
// the side along x, a delta of (200, 0, 50) adds 202 to x and 50 to z.
void clPlayerCar::addRoll(const clVector3d* delta)
{
    if (delta->x == 0.0f && delta->z == 0.0f) {
        return;
    }
    stMotion& mo = m_motion;
    const stVector3 r = nsVector::HorizontalUnit(mo.postureMatrix.getSide());
    const float s = r.x * delta->x + r.z * delta->z;
    mo.rollForce.x += r.x * s * 0.01f + delta->x;
    mo.rollForce.z += r.z * s * 0.01f + delta->z;
    const float length = nsVector::Length(mo.rollForce);
    if (length > 1000.0f) {
        mo.rollForce = nsVector::Scale(mo.rollForce, 1000.0f / length);
    }
}

// Lets the roll force act on the tyres. A force pointing away from a tyre extends its travel by
// 0.24 of the force's part along the tyre's direction, so a part of -5 adds 1.2. The tyres'
// reactions then replace the force.
void clPlayerCar::calcRoll()
{
    stMotion& mo = m_motion;
    stVector3 reaction = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        const stSuspensionRow& row = SuspensionOf(i);
        const stVector3 n = nsVector::Unit(nsVector::Sub(mo.tirePoint[i], mo.position));
        const float q = nsVector::Dot(mo.rollForce, n);
        if (q < 0.0f) {
            mo.suspension[i] += -0.24f * q;
            reaction = nsVector::Add(reaction, nsVector::Scale(n, row.roll * mo.suspension[i]));
        }
        mo.suspension[i] = std::clamp(mo.suspension[i], 0.0f, row.maxTravel);
    }
    mo.rollForce = reaction;
}

// Moves a grounded tyre's travel towards rest, then stores the distance from rest and not the
// travel. With rest 4, travel 8 and a rate of 0.25, the travel becomes 7, and 3 is stored and
// added to the tyre point's height.
void clPlayerCar::execTireAction2()
{
    stMotion& mo = m_motion;
    if (mo.postureMatrix.m[5] < 0.0f) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!mo.tyreOnGround[i]) {
            continue;
        }
        const stSuspensionRow& row = SuspensionOf(i);
        const float rest = row.restTravel;
        const float before = mo.suspension[i];
        const float rate = before > rest ? row.rateAbove : row.rateBelow;
        const float t = before + (rest - before) * rate;
        const bool passed = (before < rest && t > rest) || (before > rest && t < rest);
        const float offset = passed || std::fabs(t - rest) <= 0.1f ? 0.0f : t - rest;
        mo.suspension[i] = offset;
        mo.tirePoint[i].y += offset;
    }
}

void clPlayerCar::calcPostureTire(float steer)
{
    stMotion& mo = m_motion;
    const _st_car_status_& r = *mo.status;
    const stVector3* tp = mo.tirePoint;

    stVector3 axes[3] = {};
    float height = 0.0f;
    CalcPosture(&tp[1], &tp[0], &tp[3], &tp[2], axes, &height);
    SetAxes(mo.postureMatrix, axes[0], axes[2]);
    // Taken before the second CalcPosture call, which overwrites height.
    mo.position.y = height;
    mo.postureMatrix.m[13] = height;
    Reorthonormalise(mo.postureMatrix);

    const float* sus = mo.suspension;
    const stVector3 drawn[4] = {{tp[1].x, sus[0], tp[1].z},
                                {tp[0].x, sus[1], tp[0].z},
                                {tp[3].x, sus[2], tp[3].z},
                                {tp[2].x, sus[3], tp[2].z}};
    mo.drawMatrix = clMatrix::identity();
    CalcPosture(drawn, axes, &height);
    SetAxes(mo.drawMatrix, axes[0], axes[2]);
    Reorthonormalise(mo.drawMatrix);

    const float target = nsVector::Length(mo.velocity) * KMH_PER_MS >= 1.0f ? steer : 0.0f;
    mo.steerSmooth = std::clamp(mo.steerSmooth + (target - mo.steerSmooth) * r.roll_delay, -1.0f, 1.0f);
    mo.tiltRad = mo.steerSmooth;

    mo.drawMatrix = nsRotation::Multiply(mo.drawMatrix, nsRotation::AboutXRadians(r.draw_x_ang * DEG_TO_RAD));

    float lean = std::clamp(mo.tiltRad * r.draw_roll, -1.0f, 1.0f);
    // The deeper the side probe reaches into a wall, the less lean to that side is left: a
    // wallSide of -4 limits the lean to -0.6, -10 to zero, and beyond -10 the limit forces a lean
    // the other way.
    if (mo.wallSide < 0.0f) {
        lean = std::max(lean, (mo.wallSide + 10.0f) * -0.1f);
    } else if (mo.wallSide > 0.0f) {
        lean = std::min(lean, (10.0f - mo.wallSide) * 0.1f);
    }
    leanLimit_(lean);
    if (lean * RAD_TO_DEG > r.rool_draw_max) {
        lean = r.rool_draw_max * DEG_TO_RAD;
    } else if (lean * RAD_TO_DEG < -r.rool_draw_max) {
        lean = -r.rool_draw_max * DEG_TO_RAD;
    }
    const bool driftSection = clCenterCurve::drift(clLap::getPoint(mo.lapRunner), -1);
    if (driftSection) {
        mo.driftFactor += (std::fabs(mo.tiltRad) * r.rool_drift_max - mo.driftFactor) * 0.01f;
    }
    // turn_ and engineStep_ come before this in a step, so they read the value left by the step
    // before.
    mo.drifting = std::fabs(steer) > 0.8f && mo.driftFactor > r.rool_drift;
    mo.lean = lean;
    mo.leanAbs = std::fabs(lean);
    const float tilt = lean * mo.driftFactor;
    if (m_bikeType == 3 || m_bikeType == 4) {
        mo.driftTiltSmooth += (tilt - mo.driftTiltSmooth) * 0.1f;
        mo.driftTilt = mo.driftTiltSmooth;
    } else {
        mo.driftTilt = 0.0f;
    }
    mo.sinkPitch = StepTowards(mo.sinkPitch, driftSection ? r.draw_rool_curve : r.draw_rool, 0.01f);
    mo.sink = StepTowards(mo.sink, driftSection ? r.draw_rool_offset_curve : r.draw_rool_offset, 0.01f);

    mo.drawMatrix = nsRotation::Multiply(mo.drawMatrix, nsRotation::AboutXRadians(mo.leanAbs * mo.sinkPitch));
    mo.drawMatrix = nsRotation::Multiply(mo.drawMatrix, nsRotation::AboutYRadians(-(r.draw_curve * tilt)));
    mo.drawMatrix = nsRotation::Multiply(mo.drawMatrix, nsRotation::AboutZRadians(r.draw_bank * lean));
    const clMatrix& p = mo.postureMatrix;
    // The jump is drawn at a tenth of its height: a jumpHeight of 50 raises the model by 5, while
    // the posture matrix keeps the height from the tyres.
    SetTranslation(mo.drawMatrix,
                   {p.m[12], mo.jumpHeight / 10.0f + p.m[13] + r.draw_y_offs - mo.leanAbs * mo.sink, p.m[14]});
}

// Runs driftFactor down as the lean comes back towards upright. leanRelease selects the side being
// watched: false for negative lean, true for positive. Within rool_drift of upright a call takes
// off 0.2 but stops at rool_drift: with 0.3, a factor of 0.8 goes to 0.6, 0.4 and 0.3, and the
// last one flips the side.
void clPlayerCar::leanLimit_(float lean)
{
    stMotion& mo = m_motion;
    const float r = mo.status->rool_drift;
    float& d = mo.driftFactor;
    if (!mo.leanRelease) {
        if (lean > 0.0f) {
            mo.leanRelease = true;
        } else if (-r <= lean) {
            d -= 0.2f;
            if (d <= r) {
                mo.leanRelease = true;
                d = r;
            }
        }
    } else if (lean < 0.0f) {
        mo.leanRelease = false;
    } else if (lean <= r) {
        d -= 0.2f;
        if (d <= r) {
            mo.leanRelease = false;
            d = r;
        }
    }
}

// Places a body point in the world with its distance from the body scaled by hitScale. It scales
// the axes of a copy and not the translation, so the posture matrix is unaffected.
stVector3 clPlayerCar::scaledPoint_(const stVector3& local) const
{
    clMatrix m = m_motion.postureMatrix;
    for (int k = 0; k < 3; ++k) {
        for (int row = 0; row < 3; ++row) {
            m.m[k * 4 + row] *= m_motion.hitScale;
        }
    }
    stVector3 out{};
    m.calcVector(&out, &local);
    return out;
}

// Pushes the body out of walls in x and z. The sweep from the previous position comes first, so
// that a long step cannot carry the centre through a wall unnoticed. A push moves all tyre points,
// so the next pass starts again from tyre 0.
void clPlayerCar::chkWallHit()
{
    stMotion& mo = m_motion;
    stVector3 point{};
    stVector3 normal{};
    if (clGroundColl::chk2Point(&mo.prevPosition, &mo.position, &point, &normal)) {
        mo.position.x = point.x;
        mo.position.z = point.z;
    }
    for (int pass = 0; pass < WALL_PASSES; ++pass) {
        int tyre = 0;
        stVector3 p{};
        for (; tyre < 4; ++tyre) {
            p = scaledPoint_(mo.status->tire_pos[tyre]);
            if (clGroundColl::chk2Point(&mo.position, &p, &point, &normal)) {
                break;
            }
        }
        if (tyre == 4) {
            break;
        }
        wallContact_(tyre, p, point, normal);
    }
    probes_();
}

// Here p is the tyre point past the wall and point the place where its line meets the wall, so
// point - p leads back out. A front contact also turns the body and costs speed.
void clPlayerCar::wallContact_(int tyre, const stVector3& p, const stVector3& point, const stVector3& normal)
{
    stMotion& mo = m_motion;
    mo.wallVector = nsVector::Sub(point, mo.position);
    mo.position.x += (point.x - p.x) * WALL_PUSH_SHARE;
    mo.position.z += (point.z - p.z) * WALL_PUSH_SHARE;
    followPosition_();
    if (tyre >= 2) {
        mo.wallHitRear = true;
    } else {
        frontContact_(normal);
    }
    mo.wallHit = true;
}

void clPlayerCar::frontContact_(const stVector3& n)
{
    stMotion& mo = m_motion;
    const float wall = std::atan2(-n.x, -n.z) * RAD_TO_DEG + 180.0f;
    const float heading = mo.heading + 180.0f;
    const float e = std::fabs(heading - wall);
    float sigma = 0.0f;
    // Picks the shorter way from the heading to the direction opposite to the normal. With wall 20
    // and heading 350, e is 330, so the way is 30 degrees upwards across 360. impactAngle becomes
    // the angle between heading and normal, here 150.
    if (360.0f - e > e) {
        sigma = wall > heading ? 1.0f : -1.0f;
        mo.impactAngle = 180.0f - e;
    } else {
        sigma = wall > heading ? -1.0f : 1.0f;
        mo.impactAngle = e - 180.0f;
    }
    const float speed = nsVector::Length(mo.velocity) * KMH_PER_MS;
    if (speed > mo.crashWallSpeed && mo.impactAngle < mo.crashWallAngle) {
        mo.crashFlag = true;
        mo.crashVector = n;
        laterCrashThresholds_();
    } else if (speed > WALL_HIT_SPEED) {
        mo.hitThisStep = true;
        if (mo.hitMotionWait == 0) {
            mo.hitMotion = true;
        }
        mo.hitLeft = sigma < 0.0f;
    }
    const float degrees = WALL_TURN * sigma;
    // Heading and matrix turn together, or calcPosture would work against the turn.
    mo.heading += degrees;
    const clMatrix turn = nsRotation::AboutVertical(degrees);
    mo.postureMatrix = nsRotation::Multiply(turn, mo.postureMatrix);
    SetTranslation(mo.postureMatrix, mo.position);
    mo.velocity = nsRotation::Turn(turn, mo.velocity);
    // Removes the velocity's part along the normal, so the body slides on along the wall: with the
    // normal along x, (3, 0, 4) becomes (0, 0, 4).
    mo.velocity = nsVector::Sub(mo.velocity, nsVector::Scale(n, nsVector::Dot(n, mo.velocity)));

    const egData& e1 = m_engine.getEgData();
    if (mo.rpmDropWait == 0 && e1.rpm > 2000.0f) {
        m_engine.setRPM(e1.rpm * mo.status->rpm_resist);
        mo.rpmDropWait = 10;
    }
    mo.hitMotionWait = 15;
    mo.wallHitFront = true;
}

// Measures how far points around the body reach past walls. calcPostureTire uses wallSide in the
// same step, and wallAvoidance_ uses the front and rear side values in the next.
void clPlayerCar::probes_()
{
    stMotion& mo = m_motion;
    stVector3 point{};
    stVector3 normal{};
    mo.wallSide = 0.0f;
    for (int j = 0; j < 2; ++j) {
        const stVector3 q = scaledPoint_(mo.status->side_probe[j]);
        if (clGroundColl::chk2Point(&mo.position, &q, &point, &normal)) {
            const float d = nsVector::Length(nsVector::Sub(point, q));
            mo.wallSide = j == 0 ? -d : d;
            break;
        }
    }
    if (DEF_CORRECT_WALLHIT_ACTIVE == 0) {
        return;
    }
    // Each probe: the distance from its point back to the wall it runs into; a probe
    // that meets no wall leaves its value.
    const auto probe = [&](const stVector3& local, float sign, float& out) {
        const stVector3 p = scaledPoint_(local);
        if (clGroundColl::chk2Point(&mo.position, &p, &point, &normal)) {
            out = sign * nsVector::Length(nsVector::Sub(point, p));
        }
    };
    probe({0.0f, 0.0f, 50.0f}, 1.0f, mo.wallAhead);
    const float reach = DEF_CORRECT_WALLHIT_LENGTH;
    if (mo.lineSide < 0.0f) {
        probe({reach, 0.0f, 10.0f}, -1.0f, mo.wallFrontSide);
        probe({reach, 0.0f, -10.0f}, -1.0f, mo.wallRearSide);
    } else if (mo.lineSide > 0.0f) {
        probe({-reach, 0.0f, 10.0f}, 1.0f, mo.wallFrontSide);
        probe({-reach, 0.0f, -10.0f}, 1.0f, mo.wallRearSide);
    }
}

void clPlayerCar::line_serch(int count, const stVector3* points, float& distance, float& angle)
{
    stMotion& mo = m_motion;
    if (count < 2) {
        return;
    }
    if (mo.linePoint < 0 || mo.linePoint >= count) {
        mo.linePoint = 0;
    }
    const int i = mo.linePoint;
    const auto inReach = [](float d) { return d >= 0.0f && d <= LINE_REACH; };
    const stVector3* start = &points[i];
    const stVector3* end = &points[Wrap(i + 1, count)];
    distance = PointSegmentDistance(mo.position, *start, *end);
    if (!inReach(distance)) {
        end = &points[Wrap(i - 1, count)];
        distance = PointSegmentDistance(mo.position, *start, *end);
    }
    if (!inReach(distance)) {
        int k = Wrap(i + 1, count);
        int b = Wrap(i - 1, count);
        // Searches outwards in both directions at once. Half the count plus one steps cover the
        // whole closed line: 10 points need 6.
        for (int step = 0; step < count / 2 + 1; ++step) {
            const int kNext = Wrap(k + 1, count);
            distance = PointSegmentDistance(mo.position, points[k], points[kNext]);
            start = &points[k];
            end = &points[kNext];
            if (inReach(distance)) {
                mo.linePoint = k;
                break;
            }
            const int bNext = Wrap(b - 1, count);
            distance = PointSegmentDistance(mo.position, points[b], points[bNext]);
            if (inReach(distance)) {
                start = &points[b];
                end = &points[bNext];
                mo.linePoint = b;
                break;
            }
            // Given up: the last backward start and the last forward end.
            start = &points[b];
            k = kNext;
            b = bNext;
        }
    }
    const float dx = start->x - end->x;
    const float dz = start->z - end->z;
    const float c = (mo.position.z - end->z) * dx - (mo.position.x - end->x) * dz;
    // Turns the segment's direction by a right angle towards the line. With start (0, 0, 10), end
    // (0, 0, 0) and the body at (5, 0, 5), c is -50 and the angle -90, which points along -x to
    // the line. Swapping start and end gives the same direction.
    const float side = c > 0.0f ? 90.0f : (c < 0.0f ? -90.0f : 0.0f);
    angle = std::atan2(dx, dz) * RAD_TO_DEG + side;
}
