/*
 * Builds a rider's body and carries out what its owner asks for around the physics step: switching
 * status records, placing and turning the bike, applying hit corrections, exchanging battle
 * records and saving state. The work centres on m_motion, where the bike's place is held in
 * `position` and again in the translations (elements 12 to 14) of the posture and drawn matrices,
 * so each mover has to be clear about which copies it updates. The engine and the burning turn
 * keep blocks of their own, so a record switch, a save or a restore has to reach them as well as
 * the motion.
 */
#include "race/clPlayerCar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/math/VectorOps.h"
#include "race/PlayerCarGeometry.h"
#include "race/clGap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"

namespace {

constexpr int WIPE_TIMER_CRASH = 9999;
constexpr int NET_SKIP_CALLS = 12;

int BikeIndex(int bikeType) { return bikeType >= 0 && bikeType < nsCarData::BIKE_NUM ? bikeType : 0; }

const stCenterHandle* CourseCentreHandle()
{
    const int course = clWorkSpace::getCurrentCourse();
    return &ch_list[course >= 0 && course < nsCarData::COURSE_NUM ? static_cast<std::size_t>(course) : 0];
}

// The index of the point nearest to (x, z) in the ground plane, the first of equal ones.
int NearestPoint(const stCenterLine& line, float x, float z)
{
    // Squared distances order the points as well as true ones, so no root is taken. The first
    // point primes `best`, and the strict comparison keeps the earlier of two equal points. An
    // empty line also gives 0, which is then not a valid index.
    int nearest = 0;
    float best = 0.0f;
    for (int i = 0; i < line.getNum(); ++i) {
        const float dx = line.point[i].x - x;
        const float dz = line.point[i].z - z;
        const float d = dx * dx + dz * dz;
        if (i == 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

void CopyVector(const stVector3& from, float* to)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

stVector3 ReadVector(const float* from) { return {from[0], from[1], from[2]}; }

}  // namespace

// `course` is dereferenced here and must not be null. The engine is given m_bikeType, already
// limited to a valid type, which works only because m_bikeType is declared before m_engine:
// members are initialised in declaration order.
clPlayerCar::clPlayerCar(int ownerNo, const _st_car_status_* course, const _st_car_status_* demo,
                         const _st_car_status_* tutorial, const _st_car_status_* timeAttack, float x, float z,
                         float heading, int bikeType)
    : m_bikeType(BikeIndex(bikeType)),
      m_ownerNo(ownerNo),
      m_statusCourse(course),
      m_statusDemo(demo),
      m_statusTutorial(tutorial),
      m_statusTimeAttack(timeAttack),
      m_engine(course, demo, tutorial, timeAttack, m_bikeType),
      m_centreHandle(CourseCentreHandle())
{
    burningTurnSettings_(*course);
    stMotion& mo = m_motion;
    mo.status = course;
    mo.position = mo.prevPosition = mo.lineRefPosition = {x, 0.0f, z};
    mo.heading = heading;
    mo.gripLimitBase = course->grip_limit;
    mo.gripKeep = course->grip_keep;
    // The rotation replaces the whole matrix, so the translation is written after it.
    mo.postureMatrix = nsRotation::AboutVertical(heading);
    mo.postureMatrix.m[12] = x;
    mo.postureMatrix.m[14] = z;
    mo.drawMatrix = mo.postureMatrix;
    // The body starts with the first set of crash thresholds; laterCrashThresholds_ replaces them
    // with the second set.
    mo.crashWallSpeed = course->crash_wall_speed1;
    mo.crashWallAngle = course->crash_wall_angle1;
    mo.crashCarSpeed = course->crash_other_car_speed1;
    mo.crashEnemySpeed = course->crash_enemy_speed1;
    mo.driftFactor = course->rool_drift;
    // The tyre points that follow are taken through the posture matrix, so the posture has to be
    // fitted first.
    calcPostureFit();
    setPostureTyrePrevs_();
    // The course's gap segments are read from their file once per run, on first use: the
    // body has them read now, so that its steps read no file and allocate nothing.
    clGap::getSegments(clWorkSpace::getCurrentCourse());
    // Without a set-up the centre line stays null and linePoint stays 0.
    if (const clCPUSetUp* setUp = clCPUSetUp::getInstance()) {
        m_centreLine = &setUp->getLineData(false);
        mo.linePoint = NearestPoint(*m_centreLine, x, z);
    }
    // Saved last, so that a pop before any push returns to the finished starting state. The saved
    // block's `status` has no default value and would otherwise be an indeterminate pointer.
    m_motionSave = m_motion;
    m_engine.push();
    m_burningTurn.push();
}

clPlayerCar::~clPlayerCar() = default;

void clPlayerCar::setPostureTyrePrevs_()
{
    // The jump and gap tests look at the tyres' moves from their last test; the first
    // tests start from where the tyres stand now, not from the world's origin.
    stMotion& mo = m_motion;
    stVector3 front{};
    stVector3 rear{};
    mo.postureMatrix.calcVector(&front, &mo.status->tire_pos[0]);
    mo.postureMatrix.calcVector(&rear, &mo.status->tire_pos[2]);
    mo.jumpPrevX = front.x;
    mo.jumpPrevZ = front.z;
    mo.gapFrontPrev = {front.x, front.z};
    mo.gapRearPrev = {rear.x, rear.z};
}

void clPlayerCar::burningTurnSettings_(const _st_car_status_& r)
{
    m_burningTurn.setLevel(r.bt_level, r.bt_max);
    m_burningTurn.setBurningTurn(r.anglemin_1, r.anglemax_1, r.anglemax_2, r.anglemax_3, r.point_down, true,
                                 r.time_down, r.hit_down);
    m_burningTurn.setSpeed(r.tpoint_1, r.tpoint_2, r.tpoint_3, r.speed_1, r.speed_2, r.speed_3);
}

// Reads through the current record, so it has to follow a change of `status`. The crash thresholds
// are not reloaded here: they stay as they were until clearCrash takes them from the record then
// in use.
void clPlayerCar::initCarStatus()
{
    const _st_car_status_& r = *m_motion.status;
    m_motion.gripLimitBase = r.grip_limit;
    m_motion.gripKeep = r.grip_keep;
    m_motion.driftFactor = r.rool_drift;
    burningTurnSettings_(r);
}

void clPlayerCar::switchRecord_(bool on, const _st_car_status_* named, int dataSet)
{
    // Set before initCarStatus, which reads through it. Switching off goes back to the course
    // record, whichever named one was in use.
    m_motion.status = on ? named : m_statusCourse;
    initCarStatus();
    m_engine.selectDataSet(on ? dataSet : clEngine1::DATA_SET_COURSE);
}

void clPlayerCar::changeTimeAttackData(bool on)
{
    switchRecord_(on, m_statusTimeAttack, clEngine1::DATA_SET_TIME_ATTACK);
    m_motion.wallHitEnable = !on;
}

// Unlike the time-attack and demo switches, this one leaves wallHitEnable as it finds it.
void clPlayerCar::changeTutorialData(bool on) { switchRecord_(on, m_statusTutorial, clEngine1::DATA_SET_TUTORIAL); }

void clPlayerCar::changeDemoData(bool on)
{
    switchRecord_(on, m_statusDemo, clEngine1::DATA_SET_DEMO);
    m_motion.wallHitEnable = !on;
}

void clPlayerCar::setWipe(bool on, int kind)
{
    // Only the change from riding to wiped out clears the boosts; repeated calls with `on` set
    // leave them alone.
    if (on && !m_motion.wipe) {
        clearBurningTurn(0);
        clearSripStreame();
    }
    // The counter does not depend on `on`. With a kind of 0 the wipe flag changes but the counter
    // does not, and checkWipe looks at the counter alone.
    if (kind >= 1 && kind <= 5) {
        m_motion.wipeTimer = WIPE_TIMER_CRASH;
    }
    m_motion.wipe = on;
}

void clPlayerCar::hit(float x, float y, float z)
{
    m_motion.velocity = nsVector::Add(m_motion.velocity, {x, y, z});
}

void clPlayerCar::hitMove()
{
    if (m_hitCheck == nullptr) {
        return;
    }
    cchc::clCar_HitCheck::stState& hit = m_hitCheck->getState();
    stVector3 move{};
    // A correction is zeroed as it is taken, so a second call does not move the bike again. When
    // both flags are set the push wins and the revision stays pending. Only x and z are applied
    // below; the height is left alone.
    if (hit.hitFlag) {
        move = hit.pushOwn;
        hit.pushOwn = {0.0f, 0.0f, 0.0f};
    } else if (hit.impactFlag) {
        move = hit.revise;
        hit.revise = {0.0f, 0.0f, 0.0f};
    } else {
        return;
    }
    m_motion.position.x += move.x;
    m_motion.position.z += move.z;
    followPosition_();
}

void clPlayerCar::followPosition_()
{
    stMotion& mo = m_motion;
    for (clMatrix* m : {&mo.postureMatrix, &mo.drawMatrix}) {
        m->m[12] = mo.position.x;
        m->m[13] = mo.position.y;
        m->m[14] = mo.position.z;
    }
}

// The argument order atan2(x, z) puts 0 at +z: a forward axis of (1, 0, 0) gives 90. The result
// lies within -180..180.
float clPlayerCar::headingOf_(const clMatrix& m)
{
    const stVector3 f = nsVector::HorizontalUnit(m.getForward());
    return std::atan2(f.x, f.z) * RAD_TO_DEG;
}

void clPlayerCar::setMatrix(const clMatrix* m)
{
    m_motion.postureMatrix = *m;
    m_motion.heading = headingOf_(*m);
}

void clPlayerCar::setPostureWithTranslate(const clMatrix* m)
{
    // Taken before the position is overwritten, so that the difference between the two is this
    // move.
    m_motion.prevPosition = m_motion.position;
    m_motion.postureMatrix = *m;
    m_motion.position = m->getTranslation();
    m_motion.heading = headingOf_(*m);
}

void clPlayerCar::setPosture(const clMatrix* m)
{
    clMatrix& posture = m_motion.postureMatrix;
    const stVector3 t = posture.getTranslation();
    posture = *m;
    posture.m[12] = t.x;
    posture.m[13] = t.y;
    posture.m[14] = t.z;
    m_motion.heading = headingOf_(*m);
}

// The drawn matrix keeps its old translation here. With `withPrevious` the move leaves no
// difference between the present and previous positions.
void clPlayerCar::setTranslate(const clVector3d* p, bool withPrevious)
{
    m_motion.position = {p->x, p->y, p->z};
    if (withPrevious) {
        m_motion.prevPosition = m_motion.position;
    }
    m_motion.postureMatrix.m[12] = p->x;
    m_motion.postureMatrix.m[13] = p->y;
    m_motion.postureMatrix.m[14] = p->z;
}

void clPlayerCar::setReverse(bool reverse)
{
    m_engine.setReverse(reverse);
    m_motion.reverse = reverse;
}

void clPlayerCar::execDrawFunc()
{
    m_motion.matrix = m_motion.postureMatrix;
    m_motion.drawMatrix = m_motion.postureMatrix;
}

void clPlayerCar::rotateDirection(float degrees)
{
    stMotion& mo = m_motion;
    // The heading is not wrapped here: 170 turned by 20 becomes 190, where headingOf_ would give
    // -170.
    mo.heading += degrees;
    const clMatrix turn = nsRotation::AboutVertical(degrees);
    const stVector3 t = mo.postureMatrix.getTranslation();
    // The turn goes on the left, so it is about the world's vertical. That also swings the
    // translation around the origin, which is why the saved one is put back.
    mo.postureMatrix = nsRotation::Multiply(turn, mo.postureMatrix);
    mo.postureMatrix.m[12] = t.x;
    mo.postureMatrix.m[13] = t.y;
    mo.postureMatrix.m[14] = t.z;
    mo.velocity = nsRotation::Turn(turn, mo.velocity);
    mo.rollForce = nsRotation::Turn(turn, mo.rollForce);
}

void clPlayerCar::hitRoll(float, float, float)
{
    // The roll goes on the right, so it is about the bike's own axis and leaves the translation
    // unchanged.
    m_motion.postureMatrix = nsRotation::Multiply(m_motion.postureMatrix, nsRotation::AboutXRadians(1.0f));
}

void clPlayerCar::addForce(const stVector3* force) { m_motion.velocity = nsVector::Add(m_motion.velocity, *force); }

float clPlayerCar::getSuspension(int tyre) const { return tyre >= 0 && tyre < 4 ? m_motion.suspension[tyre] : 0.0f; }

void clPlayerCar::laterCrashThresholds_()
{
    const _st_car_status_& r = *m_motion.status;
    m_motion.crashWallSpeed = r.crash_wall_speed2;
    m_motion.crashWallAngle = r.crash_wall_angle2;
    m_motion.crashCarSpeed = r.crash_other_car_speed2;
    m_motion.crashEnemySpeed = r.crash_enemy_speed2;
}

void clPlayerCar::clearCrash() { laterCrashThresholds_(); }

void clPlayerCar::clearBurningTurn(int part)
{
    // `part` goes to the burning turn only; the engine's drive bonus is dropped whatever its
    // value.
    m_burningTurn.clear(part);
    m_engine.setDriveBonus(0.0f);
}

void clPlayerCar::clearSripStreame()
{
    srps::clSripStream::stState& s = m_sripStream.getState();
    s.level = 0;
    s.accelTarget = 0.0f;
    // The engine holds its own boost target, so clearing the slipstream's state alone would leave
    // that target set.
    m_engine.setBoostTarget(0.0f);
}

void clPlayerCar::sripStreameHitBurning()
{
    brn::btData& d = m_burningTurn.getBtData();
    // A boost of exactly 2.0 is started afresh; only a stronger one is left untouched.
    if (d.strength > 2.0f) {
        return;
    }
    d.strength = 2.0f;
    d.levelState = brn::BURNING_LEVEL_1;
    d.fireWait = 0;
    d.dashWait = 0;
    d.fired = 1;
    d.judge = brn::BURNING_JUDGE_IDLE;
    d.dash = 0.0f;
    d.targetSpeed = 50.0f;
}

void clPlayerCar::set_SripstreamRange(float sideY, float eyeDirection, float heading, stVector3 leader)
{
    const stMotion& mo = m_motion;
    const float dx = leader.x - mo.position.x;
    const float dz = leader.z - mo.position.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // Returning here keeps the last sripAngle and the detector's last range.
    if (distance >= 1000.0f || mo.viewSpeed < 150.0f) {
        return;
    }
    // `r` is the plain difference of the two angles and `t` the way round the other side. For 170
    // and -170 they are 340 and 20, so the shorter way is 20.
    const float r = std::fabs(eyeDirection + 180.0f - (heading + 180.0f));
    const float t = 360.0f - r;
    // The direction of the turn comes from the sign of sideY, not from the angles. Half the
    // shorter way is added: an eye direction of 10 and a heading of 50 give 30 when sideY is 0 or
    // less, and -10 when it is positive.
    const float s = sideY <= 0.0f ? 1.0f : -1.0f;
    float angle = t > r ? eyeDirection + s * r * 0.5f : eyeDirection + s * t * 0.5f;
    // The half step is at most 90, so for inputs within -180..180 one correction is enough: 185
    // becomes -175.
    if (angle > 180.0f) {
        angle -= 360.0f;
    } else if (angle < -180.0f) {
        angle += 360.0f;
    }
    m_motion.sripAngle = angle;
    m_sripStream.set_Range(mo.linePoint, distance, angle, mo.position.x, mo.position.z, leader.x, leader.z);
}

void clPlayerCar::getNetworkData(_battleplayer* p) const
{
    const stMotion& mo = m_motion;
    // Cleared first, so that whatever is not filled below goes out as zero.
    std::memset(p, 0, sizeof(*p));
    CopyVector(mo.aimDir, p->aim);
    p->crash = mo.crashFlag ? 1 : 0;
    CopyVector(mo.crashVector, p->crashVector);
    CopyVector(mo.position, p->position);
    CopyVector(mo.velocity, p->velocity);
    nsBattlePlayer::EncodeBurningTurn(m_burningTurn.getBtData(), p->burningTurn);
    nsBattlePlayer::EncodeEngine(m_engine.getEgData(), p->engine);
}

void clPlayerCar::updateNetwork(const _battleplayer* p)
{
    // The counter starts at 12: calls 1 to 12 only count it down and keep this body's own blocks,
    // and the next finds 0 and decodes.
    if (m_netSkip > 0) {
        --m_netSkip;
    } else {
        m_burningTurn.setBtData(nsBattlePlayer::DecodeBurningTurn(p->burningTurn));
        m_engine.setEgData(nsBattlePlayer::DecodeEngine(p->engine));
    }
    stMotion& mo = m_motion;
    mo.aimDir = ReadVector(p->aim);
    mo.crashFlag = p->crash != 0;
    mo.crashVector = ReadVector(p->crashVector);
    // Only `position` takes the received place; the matrices' translations are not touched here.
    mo.position = ReadVector(p->position);
    mo.velocity = ReadVector(p->velocity);
}

void clPlayerCar::push()
{
    // There is one saved motion block, so a second push replaces the first.
    m_motionSave = m_motion;
    m_engine.push();
    m_burningTurn.push();
}

void clPlayerCar::pop()
{
    m_burningTurn.pop();
    m_engine.pop();
    // Held aside because the assignment below overwrites the whole block, the `status` pointer
    // included.
    const int wipeTimer = m_motion.wipeTimer;
    const bool wipe = m_motion.wipe;
    m_motion = m_motionSave;
    m_motion.wipeTimer = wipeTimer;
    m_motion.wipe = wipe;
}

// The length takes in the vertical part of the velocity. For example, 10 m/s gives 36 km/h.
float clPlayerCar::getSpeedKM(bool) const { return nsVector::Length(m_motion.velocity) * 3.6f; }

float clPlayerCar::getRubberSpeedKM() const { return getSpeedKM(false) + m_motion.rubberMoveScale; }

float clPlayerCar::getDrawSpeedKM() const
{
    const float jitter = m_motion.speedJitter;
    // Only the fraction of the jitter counts, and above 0.6 it becomes a full 1 km/h: 2.25 adds
    // 0.25, while 2.7 adds 1.
    const float f = jitter - std::floor(jitter);
    const float d = f > 0.6f ? 1.0f : std::max(f, 0.0f);
    float s = getSpeedKM(false) + d;
    const float t = m_motion.boostScale * m_engine.getEgData().boostForce;
    const float share = m_bikeType == 3 ? 1.6f * t : 2.0f * t;
    // The share is taken off only when the speed exceeds it. With a boostScale of 1 and a
    // boostForce of 10 the share is 20, or 16 for type 3: 200 shows as 180 or 184, while 15 stays
    // 15.
    if (s > share) {
        s -= share;
    }
    return std::max(s, 0.0f);
}
