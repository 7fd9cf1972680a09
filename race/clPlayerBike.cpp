/*
 * Joins the controls, physics body, hit check, cameras and boost sounds of one bike. The frame
 * step shapes the steering, steps the body, then hands its new state to the sounds, the matrix
 * copies, the chase camera, the listener and the vibration, in that order. Vehicle hits and
 * impacts found between two steps gather in the hit-check state, which the next step takes. The
 * matrices that callers read are copies kept beside the body's own, so code that moves the body
 * has to refresh them before they are read.
 */
#include "race/clPlayerBike.h"

#include <algorithm>
#include <cmath>

#include "audio/SndInterface.h"
#include "common/draw/DebugDraw.h"
#include "common/lua/clLuaObject.h"
#include "race/BikeReadouts.h"
#include "race/CarData.h"
#include "race/clBikeChaseCamera.h"
#include "race/clPlayerCar.h"
#include "race/clVibrateCamera.h"
#include "race/clWorkSpace.h"
#include "race/hit/clCar_HitCheck.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/clCenterCurve.h"

namespace {

// Turns the radians of std::atan2 into the degrees in which the slipstream range takes its
// directions.
constexpr float RAD_TO_DEG = 57.29577951308232f;
// The sounds the bike may leave looping.
constexpr int LOOPING_SOUNDS[] = {1, 5, 19, 36};

nsAudio::emOneshotType Sound(int id) { return static_cast<nsAudio::emOneshotType>(id); }

// Keeps a bike type inside the car-status tables: -1 reads as type 0, and a type past the end as
// the last one.
int BikeIndex(int bike) { return std::clamp(bike, 0, nsCarData::BIKE_NUM - 1); }

const _st_car_status_* CourseRecord(int bike)
{
    // The table holds all bikes of course 0, then all of course 1 and so on. With five bikes per
    // course, course 2 and bike 3 give entry 2 * 5 + 3 = 13. Both parts are clamped first, so a
    // course outside the range reads the nearest course's row instead of running off the table.
    const int course = std::clamp(clWorkSpace::getCurrentCourse(), 0, nsCarData::COURSE_NUM - 1);
    return nsCarData::CarStatusCarDataList[course * nsCarData::BIKE_NUM + BikeIndex(bike)];
}

// The steering exponent of a bike from the handle script; 1 (linear) when the script
// does not load or gives no positive exponent, which would turn any touch of the
// steering into full lock or beyond.
float ReadCurveExponent(int bike)
{
    clLuaObject lua;
    lua.load(clPlayerBike::HANDLE_SCRIPT);
    if (!lua.call("%s%d", "GetCurveParam", bike)) {
        return 1.0f;
    }
    const float exponent = static_cast<float>(lua.getResultNumber());
    lua.finish();
    // NaN fails the comparison with 0 and infinity fails isfinite, so both end as 1. An infinite
    // exponent would give no steering at all short of full lock.
    return exponent > 0.0f && std::isfinite(exponent) ? exponent : 1.0f;
}

// sign(s) × |s|^e; 0 for 0.
float Shape(float s, float exponent)
{
    // The power is taken of the magnitude and the sign put back afterwards, because std::pow of a
    // negative base with a fractional exponent is NaN. With exponent 2, -0.5 becomes 0.25 and then
    // -0.25, while full lock stays at -1 or 1.
    if (s == 0.0f) {
        return 0.0f;
    }
    const float magnitude = std::pow(std::fabs(s), exponent);
    return s < 0.0f ? -magnitude : magnitude;
}

}  // namespace

// The body object: the physics body and what lives beside it for the bike's life.
struct clPlayerBike::stBody {
    // Only the first record depends on the course. The demo, tutorial and time-attack records are
    // looked up by bike type alone, and all four are handed over at once so that the change...Data
    // methods can switch by a flag.
    stBody(float x, float z, float heading, int bike)
        : car(0, CourseRecord(bike), nsCarData::CarStatusCarDataListDemo[BikeIndex(bike)],
              nsCarData::CarStatusCarDataListTutorial[BikeIndex(bike)],
              nsCarData::CarStatusCarDataListTimeAttack[BikeIndex(bike)], x, z, heading, bike),
          vibrate(BikeIndex(bike))
    {
    }

    // The body and the hit check are given each other's addresses in init. Both live in this one
    // heap object, so those addresses hold for as long as the bike does.
    clPlayerCar car;
    cchc::clCar_HitCheck hitCheck;
    clVibrateCamera vibrate;
    clBikeChaseCamera camera;
    // Gates the boost sounds as well as the audio listener. Clearing it does not end a boost loop
    // already playing, since update then no longer reaches boostSounds_; stopSound does that.
    bool listenerFlag = true;
    // Frames counted since the boost fired: 0 in the firing frame, -1 at the start and again when
    // the loop has been started.
    int boostSoundCount = -1;
};

// The body has to exist before init runs, as init writes through m_car.
clPlayerBike::clPlayerBike(float x, float z, float heading, int bike)
    : m_car(std::make_unique<stBody>(x, z, heading, bike))
{
    init(bike);
}

// A looping one-shot would otherwise play on after the bike is gone.
clPlayerBike::~clPlayerBike() { stopSound(); }

void clPlayerBike::init(int bike)
{
    // The physics body is not moved or rebuilt here: it keeps its place and the car-status records
    // of the bike type it was constructed with. The `bike` argument serves only to read the
    // steering exponent.
    stBody& b = *m_car;
    b.camera.reset();
    b.car.setHitCheck(&b.hitCheck);
    // This is the body's own posture matrix, not the posture copy, which getDrawMatrix and
    // setDrawMatrix overwrite with the drawn posture.
    b.hitCheck.setMatrix(&b.car.getMotion().postureMatrix);
    b.hitCheck.setHitData(b.car.getHitData());
    b.hitCheck.getState().playerOwned = true;
    b.listenerFlag = true;
    b.boostSoundCount = -1;
    m_steer = m_accel = m_brake = m_wipe_value = 0.0f;
    m_curve_exponent = ReadCurveExponent(bike);
}

// The order matters: the slipstream and burning-turn rules run on the state left by the previous
// step, then the body steps, and the sounds, matrix copies, cameras and listener follow the
// result. The step receives the steering twice, once shaped by the response curve and once only
// clamped.
void clPlayerBike::update(float steer, float accel, float brake, bool move, bool toggleAutomatic, bool shiftUp,
                          bool shiftDown, float rubberInput, int coursePoint, bool autoDrive, bool keepCrash)
{
    stBody& b = *m_car;
    // Clamping comes before shaping, so that with a positive exponent the shaped value also stays
    // within -1..1.
    const float s = std::clamp(steer, -1.0f, 1.0f);
    const float shaped = Shape(s, m_curve_exponent);
    m_steer = shaped;
    m_accel = std::clamp(accel, -1.0f, 1.0f);
    m_brake = std::clamp(brake, -1.0f, 1.0f);
    b.car.checkSripStream();
    // A reference to the live motion: read before exec it shows the previous step, read after exec
    // the new one.
    const clPlayerCar::stMotion& motion = b.car.getMotion();
    // The steering goes in as a magnitude, so left and right turns count alike.
    b.car.setBurningTurnState(std::fabs(shaped), m_accel, m_brake, b.car.getSpeedKM(false), motion.jumping);
    // Without a work space the race counts as not started and the boost stays silent, but the body
    // still steps.
    const clWorkSpace* work = clWorkSpace::getInstance();
    const bool started = work != nullptr && work->isStart();
    // The step takes (and clears) a vehicle hit found since the last frame; noted here, it
    // costs burning-turn points in this frame as a wall contact of this step does.
    const bool vehicleHit = b.hitCheck.getState().hitFlag;
    b.car.exec(shaped, m_accel, m_brake, move, toggleAutomatic, shiftUp, shiftDown, rubberInput, coursePoint, s,
               autoDrive, keepCrash);
    // Read once, ahead of the wall-hit reset below, so the sounds and the vibration camera work
    // from the same start flag and count. The level passed to the vibration is read after that
    // reset.
    const bool fired = b.car.getBurningTurnStart();
    const int boostCount = b.car.getBurningTurnCountState();
    if (started && b.listenerFlag) {
        boostSounds_(fired, boostCount);
    }
    // The listener below reads the posture copy, so the copies have to be refreshed first or the
    // sound would trail the bike by a frame.
    nsBikeReadout::CopyMatrices(b.car);
    if (isWallHit() || vehicleHit) {
        b.car.setWallHit_StateInit();
    }
    b.camera.updateBase(motion.matrix, motion.grip);
    if (b.listenerFlag) {
        listener_();
    }
    b.vibrate.update(getSpeed(), false, fired, boostCount, b.car.getBurningTurnLevelState());
}

void clPlayerBike::boostSounds_(bool fired, int boostCount)
{
    // Three cases: the firing frame plays the start sound and starts the count, a boost count
    // below 1 ends the loop, and the frames between advance the count until the loop is due.
    stBody& b = *m_car;
    if (fired) {
        nsAudio::SNDOneshotPlay(Sound(BOOST_START_SOUND));
        b.boostSoundCount = 0;
    } else if (boostCount < 1) {
        if (nsAudio::SNDOneshotIsPlaying(Sound(BOOST_LOOP_SOUND))) {
            // Looping is switched off before the stop, here and in stopSound. The playing test
            // leaves a silent sound untouched.
            nsAudio::SNDOneshotSetLooping(Sound(BOOST_LOOP_SOUND), false);
            nsAudio::SNDOneshotStop(Sound(BOOST_LOOP_SOUND));
        }
    } else {
        // The firing frame leaves 0, so the next five frames count 1 to 5 and the sixth reaches 6,
        // the first value above BOOST_LOOP_DELAY, and starts the loop. While the loop plays the
        // count climbs again from -1 without effect; if something else stops the loop during the
        // boost, it restarts once the count is above 5.
        b.boostSoundCount += 1;
        if (b.boostSoundCount > BOOST_LOOP_DELAY && !nsAudio::SNDOneshotIsPlaying(Sound(BOOST_LOOP_SOUND))) {
            b.boostSoundCount = -1;
            nsAudio::SNDOneshotPlay(Sound(BOOST_LOOP_SOUND));
            nsAudio::SNDOneshotSetLooping(Sound(BOOST_LOOP_SOUND), true);
        }
    }
}

void clPlayerBike::listener_() const
{
    const clPlayerCar& car = m_car->car;
    const stVector3& v = car.getMotion().velocity;
    // The velocity is reversed and scaled by 3.6, the factor from metres per second to km/h: 10
    // along x is passed as -36.
    nsAudio::SNDListenerSetVel(v.x * -3.6f, v.y * -3.6f, v.z * -3.6f);
    const clMatrix& p = car.getPostureCopy();
    nsAudio::SNDListenerSetPos(p.m[12], p.m[13], p.m[14]);
    // The facing is the posture's third axis, while the up vector is fixed to the world's, so
    // leaning the bike does not roll the listener.
    nsAudio::SNDListenerSetOri(p.m[8], p.m[9], p.m[10], 0.0f, 1.0f, 0.0f);
}

// --- cameras ---

void clPlayerBike::setViewMatrix(int camera, bool apply, float frontSus, float rearSus)
{
    stBody& b = *m_car;
    const clPlayerCar::stMotion& m = b.car.getMotion();
    // The matrices go in as pointers to the copies, so a translation written by setTrans shows in
    // the view. The remaining values come straight from the body. The last flag tells whether a
    // boost is running, the one before it whether it fired in this step.
    const stChaseBody body = {&b.car.getMatrixCopy(),
                              &b.car.getPostureCopy(),
                              m.driftTilt,
                              m.viewSpeed,
                              m.tiltRad,
                              m.jumpLift,
                              b.car.getBurningtrunCameraZoom(),
                              m.jumping,
                              b.car.getBurningTurnStart(),
                              b.car.getBurningTurnCountState() >= 1};
    b.camera.setViewMatrix(camera, apply, frontSus, rearSus, body, b.vibrate);
}

void clPlayerBike::cameraAjust(float height, float back, float forward)
{
    m_car->camera.cameraAjust(height, back, forward);
}
void clPlayerBike::cameraYOffs(float gaze, float height) { m_car->camera.cameraYOffs(gaze, height); }
void clPlayerBike::cameraXOffs(float side) { m_car->camera.cameraXOffs(side); }
void clPlayerBike::cameraZLength(float zoomScale) { m_car->camera.cameraZLength(zoomScale); }
void clPlayerBike::camera_yang(float speed, float min, float down, float up)
{
    m_car->camera.camera_yang(speed, min, down, up);
}
void clPlayerBike::camera_zang(float upTilt, float second) { m_car->camera.camera_zang(upTilt, second); }
void clPlayerBike::db_camerax(int i, float v) { m_car->camera.db_camerax(i, v); }
void clPlayerBike::db_cameray(int i, float v) { m_car->camera.db_cameray(i, v); }
void clPlayerBike::db_cameraz(int i, float v) { m_car->camera.db_cameraz(i, v); }
void clPlayerBike::db_cameray_d(float a, float b) { m_car->camera.db_cameray_d(a, b); }

void clPlayerBike::setTrans(float x, float y, float z)
{
    // Elements 12 to 14 hold the translation. Only the copy changes: the body stays where it is,
    // and the next refresh of the copies replaces what is written here.
    clMatrix& m = m_car->car.getMatrixCopy();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
}

void clPlayerBike::getLookAt(clVector3d* eye, clVector3d* gaze, clVector3d* up) const
{
    m_car->camera.getLookAt(eye, gaze, up);
}

// --- vehicle hits ---

bool clPlayerBike::setHitCheckMat(const clMatrix* otherMatrix, const cchc::stHitData* otherData, int otherId,
                                  float otherSpeed, clVector3d otherVelocity)
{
    stBody& b = *m_car;
    const stVector3& v = b.car.getMotion().velocity;
    const bool boosting = b.car.getBurningTurnCountState() > 0;
    // Taken before the test and used again after it, so the test and the protection handling go by
    // the same answer.
    const bool invulnerable = checkWipe();
    const bool hit = b.hitCheck.set_CheckEnemyMat(otherMatrix, getSpeed(), clVector3d{v.x, v.y, v.z}, otherSpeed,
                                                  otherVelocity, otherData, otherId, boosting, invulnerable);
    if (hit && invulnerable) {
        b.car.setWipeHit();
    }
    // A hit during protection is still reported as true, so a caller that must tell the two apart
    // has to ask checkWipe as well.
    return hit;
}

void clPlayerBike::setImpactPower(stVector3 force, const cchc::stHitData* other)
{
    cchc::clCar_HitCheck::stState& s = m_car->hitCheck.getState();
    // Impacts add up, so several vehicles striking before the next step all count.
    s.impact.x += force.x;
    s.impact.z += force.z;
    if (other != nullptr) {
        const stVector3& v = m_car->car.getMotion().velocity;
        clVector3d n{v.x, v.y, v.z};
        n.normalize();
        // Projects the impact gathered so far, not just this force, on the direction of travel.
        // Travelling along +z, an impact of x 3 and z -5 gives -5: negative works against the
        // bike, positive pushes it on. The direction is normalised with its y part, so on a slope
        // the horizontal share is a little smaller.
        const float e = n.x * s.impact.x + n.z * s.impact.z;
        s.alongTrack = e;
        s.engineResist = cchc::clCar_HitCheck::speedFactor(e, other->engineResist);
    }
    // Set with or without `other`; when that is null, alongTrack and engineResist keep their
    // earlier values.
    s.impactFlag = true;
}

void clPlayerBike::setImpactRevise(stVector3 revise) { nsBikeReadout::AddImpactRevise(m_car->hitCheck, revise); }

void clPlayerBike::hitAddForce(float x, float y, float z) { m_car->car.hit(x, y, z); }

void clPlayerBike::hitMove()
{
    stBody& b = *m_car;
    // Each line feeds the next: the body moves, the copies are taken from the moved body, and the
    // hit check gets its matrix from the posture copy. In another order the hit check would hold
    // the posture from before the move.
    b.car.hitMove();
    nsBikeReadout::CopyMatrices(b.car);
    b.hitCheck.getState().matrixCopy = b.car.getPostureCopy();
}

void clPlayerBike::gethitAddForce(stVector3* force) { nsBikeReadout::TakeForce(m_car->hitCheck, force); }
void clPlayerBike::gethitAddRevise(stVector3* revise) { nsBikeReadout::TakeRevise(m_car->hitCheck, revise); }

void clPlayerBike::getHitEffectVector(float* x, float* z) { m_car->hitCheck.get_EffectVector(x, z); }

float clPlayerBike::getCarCrashAngle()
{
    // A reference into the hit state, so the reset below consumes the angle: a second reader
    // before the next hit gets -180.
    float& angle = m_car->hitCheck.getState().crashAngle;
    const float last = angle;
    angle = NO_CRASH_ANGLE;
    return last;
}

// The physics step clears this flag, so it has to be read between the hit test and the next
// update.
bool clPlayerBike::getHitCheck() const { return m_car->hitCheck.getState().hitFlag; }
bool clPlayerBike::getImpactCheck() const { return m_car->hitCheck.getState().impactFlag; }
int clPlayerBike::getCrashCarType() const { return m_car->hitCheck.getState().otherKind; }
const cchc::stHitData* clPlayerBike::getHitData() const { return m_car->car.getHitData(); }
void clPlayerBike::drawHitArea() const { m_car->hitCheck.drawHitArea(); }

// --- the burning turn and the slipstream ---

void clPlayerBike::setBurningtrunLevel(int lean)
{
    // Stands in for the controls of a frame: full throttle, no brake, 300 km/h and on the ground.
    // The lean takes the place where update passes the steering magnitude.
    m_car->car.setBurningTurnState(static_cast<float>(lean), 1.0f, 0.0f, 300.0f, false);
}

void clPlayerBike::setWallHit_StateInit() { m_car->car.setWallHit_StateInit(); }

void clPlayerBike::clearEffect()
{
    m_car->car.clearBurningTurn(1);
    m_car->car.clearSripStreame();
}

void clPlayerBike::sripStreameHitBurning() { m_car->car.sripStreameHitBurning(); }

void clPlayerBike::setSripStreamTrans(float leaderX, float leaderZ)
{
    clPlayerCar& car = m_car->car;
    const clPlayerCar::stMotion& m = car.getMotion();
    const clVector3d eye = m_car->camera.getEyeBase();
    // The direction from the camera's eye to the bike, measured from +z toward +x: a bike 10
    // further along both x and z than the eye gives 45 degrees, one straight ahead along +z gives
    // 0. The leader's height is passed as 0, so only its place on the ground plane is given.
    const float eyeDirection = std::atan2(m.position.x - eye.x, m.position.z - eye.z) * RAD_TO_DEG;
    car.set_SripstreamRange(car.getPostureCopy().m[1], eyeDirection, m.heading, stVector3{leaderX, 0.0f, leaderZ});
}

// --- car-status data ---

void clPlayerBike::changeTimeAttackData(bool on) { m_car->car.changeTimeAttackData(on); }
void clPlayerBike::changeTutorialData(bool on) { m_car->car.changeTutorialData(on); }
void clPlayerBike::changeDemoData(bool on) { m_car->car.changeDemoData(on); }

// --- state transfer ---

void clPlayerBike::push() { m_car->car.push(); }
void clPlayerBike::pop() { m_car->car.pop(); }
// Points into the live body, so its contents change as the body steps; a caller that needs a
// snapshot has to copy the block. The same holds for getEgData.
const brn::btData* clPlayerBike::getBtData() const { return &m_car->car.getBtData(); }
// The block is dereferenced at once and must not be null, as in setEgData.
void clPlayerBike::setBtData(const brn::btData* block) { m_car->car.setBtData(*block); }
const egData* clPlayerBike::getEgData() const { return &m_car->car.getEgData(); }
void clPlayerBike::setEgData(const egData* block) { m_car->car.setEgData(*block); }
void clPlayerBike::getNetworkData(_battleplayer* record) const { m_car->car.getNetworkData(record); }
void clPlayerBike::updateNetwork(const _battleplayer* record) { m_car->car.updateNetwork(record); }

// --- matrices ---

const clMatrix& clPlayerBike::getMatrix() const { return m_car->car.getMatrixCopy(); }
const clMatrix& clPlayerBike::getPostureMatrix() const { return m_car->car.getPostureCopy(); }

// Not const, because it replaces the posture copy. Until the next refresh getPostureMatrix, the
// listener and the slipstream detection read the drawn posture too.
const clMatrix& clPlayerBike::getDrawMatrix()
{
    clPlayerCar& car = m_car->car;
    car.getPostureCopy() = car.getMotion().drawMatrix;
    return car.getPostureCopy();
}

void clPlayerBike::setMatrix(const clMatrix* m)
{
    clPlayerCar& car = m_car->car;
    car.setMatrix(m);
    // Copied at once, so getMatrix answers with the new matrix before the next update. The posture
    // copy is left as it was.
    car.getMatrixCopy() = car.getMotion().matrix;
}

void clPlayerBike::setDrawMatrix(const clMatrix* m)
{
    clPlayerCar& car = m_car->car;
    car.setDrawMatrix(m);
    car.getPostureCopy() = car.getMotion().drawMatrix;
}

void clPlayerBike::setPostureMatrix(const clMatrix* m)
{
    clPlayerCar& car = m_car->car;
    const clMatrix& own = car.getMotion().postureMatrix;
    clMatrix average;
    for (int i = 0; i < 16; ++i) {
        // Each element is averaged by itself, into a local matrix so that the body's own is not
        // altered while it is read. A translation of 10 against 14 gives 12.
        average.m[i] = own.m[i] * 0.5f + m->m[i] * 0.5f;
    }
    car.setPostureWithTranslate(&average);
}

// --- sound and the rest ---

void clPlayerBike::setListenerFlg(bool on) { m_car->listenerFlag = on; }

void clPlayerBike::stopSound()
{
    // Sounds are addressed by id alone, with nothing that names the bike, so this also ends such a
    // loop when another bike started it.
    for (int id : LOOPING_SOUNDS) {
        if (nsAudio::SNDOneshotIsPlaying(Sound(id))) {
            nsAudio::SNDOneshotSetLooping(Sound(id), false);
            nsAudio::SNDOneshotStop(Sound(id));
        }
    }
}

void clPlayerBike::setSystemBrake(float brake) { m_car->car.setSystemBrake(std::clamp(brake, 0.0f, 1.0f)); }
void clPlayerBike::setback(bool reverse) { m_car->car.setReverse(reverse); }
void clPlayerBike::setLapNumber(int runner) { m_car->car.setLapRunner(runner); }

void clPlayerBike::setWipe(bool on, float value, int kind)
{
    m_car->car.setWipe(on, kind);
    // The value is only kept for getWipeValue and does not reach the body; init sets it back to 0.
    m_wipe_value = value;
}

void clPlayerBike::linedraw() const
{
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    if (setUp == nullptr) {
        return;
    }
    const std::vector<stVector3>& line = setUp->getLineData(false).point;
    const clPlayerCar::stMotion& m = m_car->car.getMotion();
    const int count = static_cast<int>(line.size());
    // A line needs two points, and an empty list would make the remainders below divide by zero.
    if (count < 2) {
        return;
    }
    constexpr int AROUND = 8;
    const clVector4f lineColour{0.0f, 1.0f, 0.0f, 1.0f};
    // Sixteen segments, from eight points behind the bike's line point to eight points ahead.
    for (int i = -AROUND; i < AROUND; ++i) {
        // The remainder of a negative number is negative in C++, hence the added count and second
        // remainder. With 100 points, line point 3 and i = -8, -5 becomes 95, so the drawing wraps
        // across the start of the course.
        const stVector3& a = line[((m.linePoint + i) % count + count) % count];
        const stVector3& b = line[((m.linePoint + i + 1) % count + count) % count];
        DrawLine(clVector3f{a.x, a.y + 1.0f, a.z}, clVector3f{b.x, b.y + 1.0f, b.z}, lineColour);
    }
    const stVector3& p = m.position;
    // Both direction lines are level, one unit above the bike's position. This one has the length
    // of lineDir itself; the red one below stretches aimDir twentyfold.
    DrawLine(clVector3f{p.x, p.y + 1.0f, p.z}, clVector3f{p.x + m.lineDir.x, p.y + 1.0f, p.z + m.lineDir.z},
             clVector4f{1.0f, 1.0f, 0.0f, 1.0f});
    DrawLine(clVector3f{p.x, p.y + 1.0f, p.z},
             clVector3f{p.x + m.aimDir.x * 20.0f, p.y + 1.0f, p.z + m.aimDir.z * 20.0f},
             clVector4f{1.0f, 0.0f, 0.0f, 1.0f});
}

// --- read-outs ---

float clPlayerBike::getSpeed() const { return m_car->car.getSpeedKM(false); }
float clPlayerBike::getDrawSpeed() const { return m_car->car.getDrawSpeedKM(); }
float clPlayerBike::getRubberSpeed() const { return m_car->car.getRubberSpeedKM(); }
float clPlayerBike::getMaxSpeed() const { return m_car->car.getEgData().maxSpeed; }
// Despite the name this is the body's velocity, as a reference that follows the body from step to
// step.
const stVector3& clPlayerBike::getForce() const { return m_car->car.getMotion().velocity; }
// The steering value held by the physics body, distinct from getShapedSteer, which is what update
// passed in.
float clPlayerBike::getSteer() const { return m_car->car.getMotion().steerValue; }
float clPlayerBike::getRPM() const { return m_car->car.getEgData().rpm; }

float clPlayerBike::getDrawRPM() const { return nsBikeReadout::DrawRPM(m_car->car); }
float clPlayerBike::getDrawRPM2() const { return nsBikeReadout::DrawRPMWithJitter(m_car->car); }

// Compares the value getDrawRPM2 gives, not that of getDrawRPM, so the two should not be mixed
// when showing the high-load state. Reaching the limit exactly counts.
bool clPlayerBike::checkHighLoad() const { return getDrawRPM2() >= m_car->car.getEngine().getGearStatus().hl_rpm; }
int clPlayerBike::getGear() const { return m_car->car.getEgData().gear; }
float clPlayerBike::getDrawAngle() const { return m_car->car.getMotion().lean; }
float clPlayerBike::get_tiltRad() const { return m_car->car.getMotion().tiltRad; }
float clPlayerBike::getDriftTiltAngle() const { return m_car->car.getMotion().driftTilt; }
float clPlayerBike::getTiltAngle() const { return nsBikeReadout::TiltAngle(m_car->car.getPostureCopy()); }
float clPlayerBike::getCameraPitch() const { return m_car->car.getMotion().cameraPitch; }
float clPlayerBike::getFrontTireRotation() const { return m_car->car.getMotion().frontTireTurn; }
float clPlayerBike::getRearTireRotation() const { return m_car->car.getMotion().rearTireTurn; }
float clPlayerBike::getGapFront() const { return m_car->car.getMotion().gapFront; }
float clPlayerBike::getGapRear() const { return m_car->car.getMotion().gapRear; }

void clPlayerBike::getGroundAttribute(unsigned long* plusX, unsigned long* minusX) const
{
    // Both outputs are written without a test, so neither pointer may be null.
    const clPlayerCar::stMotion& m = m_car->car.getMotion();
    *plusX = m.groundAttrPlusX;
    *minusX = m.groundAttrMinusX;
}

bool clPlayerBike::isWallHit() const { return nsBikeReadout::IsWallHit(m_car->car); }

const stVector3& clPlayerBike::getWallHit() const { return m_car->car.getMotion().wallVector; }
bool clPlayerBike::checkHit() const { return m_car->car.getMotion().hitThisStep; }
bool clPlayerBike::checkHitMotion() const { return m_car->car.getMotion().hitMotion; }
bool clPlayerBike::checkHitLeft() const { return m_car->car.getMotion().hitLeft; }
bool clPlayerBike::checkCrash() const { return m_car->car.getMotion().crashFlag; }
const stVector3& clPlayerBike::getCrashVector() const { return m_car->car.getMotion().crashVector; }
float clPlayerBike::getCrashAngle() const { return m_car->car.getMotion().impactAngle; }
bool clPlayerBike::checkJump() const { return m_car->car.getMotion().jumping; }
bool clPlayerBike::getWipe() const { return m_car->car.getMotion().wipe; }
float clPlayerBike::getWipeAlpha() const { return m_car->car.getMotion().wipeAlpha; }
// The body's own answer on protection, which setHitCheckMat goes by; getWipe only returns the flag
// in the motion.
bool clPlayerBike::checkWipe() const { return m_car->car.checkWipe(); }

bool clPlayerBike::getRoolEffect() const { return nsBikeReadout::RoolEffect(m_car->car); }

int clPlayerBike::getMaxLineNum() const { return m_car->car.getMotion().lineProgressMax; }
int clPlayerBike::getRapNum() const { return m_car->car.getMotion().lineLaps; }
bool clPlayerBike::checkCurve() const { return clCenterCurve::check(m_car->car.getMotion().linePoint, -1); }
int clPlayerBike::getSripStreamLevel() const { return m_car->car.getSripStream().getState().level; }
bool clPlayerBike::getSripStreamOn() const { return m_car->car.getSripStream().getState().onEdge != 0; }
bool clPlayerBike::getSripStreamOff() const { return m_car->car.getSripStream().getState().offEdge != 0; }
int clPlayerBike::getBurningtrunLevel() const { return m_car->car.getBurningTurnLevelState(); }
int clPlayerBike::getBurningtrunChargeLevel() const { return m_car->car.getBurningTurnChargeLevel(); }
bool clPlayerBike::getBurningturnStart() const { return m_car->car.getBurningTurnStart(); }
int clPlayerBike::getBurningturnCount() const { return m_car->car.getBurningTurnCountState(); }
int clPlayerBike::getBurningturnDash() const { return m_car->car.getBurningTurnDash(); }
int clPlayerBike::getBurningturnPoint() const { return m_car->car.getBurningTurnPoint(); }
int clPlayerBike::getBurningturnFireWait() const { return m_car->car.getBurningturnFireWait(); }
float clPlayerBike::getBurningturnStartAngle() const { return m_car->car.getBurningturnStartAngle(); }
int clPlayerBike::getBurningturnWaitCount() const { return m_car->car.getBurningturnWaitCount(); }
bool clPlayerBike::getUseBurningturn(float speedKmh) const { return m_car->car.getUseBurningturn(speedKmh); }
int clPlayerBike::getBikeDataVersion() const { return m_car->car.getCarDataVersion(); }

// Valid as long as this bike. Motion changed through it shows in getMatrix and getPostureMatrix
// only after the copies are refreshed, as update and hitMove do.
clPlayerCar& clPlayerBike::getCar() { return m_car->car; }
const clPlayerCar& clPlayerBike::getCar() const { return m_car->car; }
