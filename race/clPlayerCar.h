#pragma once

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"
#include "race/BattlePlayer.h"
#include "race/CarData.h"
#include "race/PlayerCarTuning.h"
#include "race/clBurningTurn.h"
#include "race/clEngine1.h"
#include "race/clSripStream.h"
#include "race/hit/clCar_HitCheck.h"

struct stJumpParam;
struct stCenterLine;

// The physics body of a player-driven bike: the whole motion state of one rider
// (position, velocity, heading, grip, the physics and drawn postures, tyre contacts and
// suspension, jump and wipe-out state, where it is on the course's centre line) with the
// engine, the burning turn and the slipstream it owns, advanced by one 1/60 s frame per
// `exec`.
//
// The step is deterministic: no random numbers, no clock, single-precision arithmetic in
// one fixed order. From the same state, the same arguments and the same world (ground and
// walls, centre line, lap tracker, rubber rows, hit check) it gives the same floats, which
// is what lets a time-attack ghost replay a run from its recorded controls and linked
// cabinets agree. A step allocates nothing.
//
// The owner (the player's bike, or the ghost bike that derives from this class) sets the
// hit check and the lap runner after construction, then each frame calls
// checkSripStream, setBurningTurnState and exec. The body reads the race work space, the
// lap tracker, the race set-up's centre line and the course collision when they exist and
// carries on without them: without a centre line of at least two points there is no line
// search, lap count, line direction or line pull, and a respawn leaves the bike where it
// stands.
//
// World units are 0.1 m with y up; the velocity is in m/s (km/h = |v| × 3.6); headings
// are degrees, 0 facing +z and 90 facing +x.
class clPlayerCar {
public:
    // A plan-view point.
    struct stPlanePoint {
        float x;
        float z;
    };

    // The motion state, saved and restored as one block (push, pop).
    struct stMotion {
        const _st_car_status_* status;  // the current car-status record
        bool reverse = false;           // riding backward: the steering is mirrored
        bool respawnPending = false;    // a wipe-out ended; the next step respawns
        bool wallHit = false;           // a wall contact in this step
        bool hitThisStep = false;       // a vehicle or wall hit in this step
        bool hitMotion = false;         // ... that starts the rider's hit motion
        bool hitLeft = false;           // ... from the left
        bool crashFlag = false;         // a crash-grade hit in this step
        bool wallHitEnable = true;      // wall contacts are reported only while set
        bool wallHitFront = false;      // the wall contact was at a front tyre point
        bool wallHitRear = false;       // ... at a rear one
        bool wipeHold = false;          // keeps the protection from running out this step
        bool wipe = false;              // wiped out
        bool jumping = false;
        bool jumpRequest = false;  // a jump line was crossed: try to start a jump
        bool jumpStart = false;    // the first step of the jump
        bool tyreOnGround[4] = {true, true, true, true};
        bool airborne = false;  // all four tyres off the ground
        bool automaticGear = false;
        bool leanRelease = true;  // lean-limit state
        bool drifting = false;
        bool runningBackward = false;  // the line search finds the bike going the wrong way
        bool wallKickLeft = false;     // a strong wall correction armed a counter-steer
        bool wallKickRight = false;
        bool wallCorrectHold = false;  // the wall-avoidance steering holds a correction
        int hitSide = 0;               // side of a soft vehicle hit this step: 0 none, 1, 2
        int hitMotionWait = 0;         // frames in which a wall hit starts no hit motion
        int wipeTimer = 0;             // protection and blink counter
        int jumpRiseFrames = 0;
        int lapRunner = 0;  // the bike's runner in the lap tracker
        int linePoint = 0;  // the centre-line point the line search found
        int lineProgress = 0;
        int lineProgressMax = 0;
        int lineLaps = 0;
        int rpmDropWait = 0;  // frames in which a wall contact does not cut the rpm
        int wallCorrectWait = 0;
        float gripLimitBase = 0.0f;
        float gripKeep = 0.0f;
        float systemBrake = 0.0f;  // brake imposed by the owner, 0..1
        float gapFront = 0.0f;     // 3 while the front tyre crosses a road gap
        float gapRear = 0.0f;
        stPlanePoint gapFrontPrev = {0.0f, 0.0f};
        stPlanePoint gapRearPrev = {0.0f, 0.0f};
        float cameraPitch = 0.0f;  // ground under the front tyre minus under the rear
        float crashWallSpeed = 0.0f;
        float crashWallAngle = 0.0f;
        float accelInput = 0.0f;
        float brakeInput = 0.0f;
        float rubberInput = 0.0f;
        float boostScale = 0.0f;
        float steerValue = 0.0f;  // the steering as the body uses it
        float speedJitter = 0.0f;
        float heading = 0.0f;
        float grip = 0.0f;
        float speedKmh = 0.0f;
        float frontTireTurn = 0.0f;  // radians
        float rearTireTurn = 0.0f;
        float steerResist = 0.0f;
        float wallSide = 0.0f;   // signed distance measure of a wall beside the bike
        float wallSteer = 0.0f;  // wall-avoidance steering, degrees this step
        float wallAhead = 0.0f;
        float wallFrontSide = 0.0f;
        float wallRearSide = 0.0f;
        float crashCarSpeed = 0.0f;
        float crashEnemySpeed = 0.0f;
        float impactAngle = -180.0f;
        float wipeAlpha = 1.0f;
        float suspension[4] = {1.5f, 1.5f, 2.0f, 2.0f};
        float jumpSpeed = 0.0f;
        float jumpDrop = 0.0f;
        float jumpLift = 0.0f;
        float jumpPrevX = 0.0f;
        float jumpBase = 0.0f;
        float jumpPrevZ = 0.0f;
        float jumpHeight = 0.0f;
        float sinkPitch = 0.0f;
        float sink = 0.0f;
        float fallSpeedMax = 35.0f;
        float engineSpeedScale = 1.0f;
        float rubberSpeedAdd = 0.0f;
        float rubberPushScale = 0.0f;
        float rubberGripAdd = 0.0f;
        float gripMinScale = 1.0f;
        float gripLimitScale = 1.4f;
        float viewSpeed = 0.0f;
        float lean = 0.0f;
        float leanAbs = 0.0f;
        float driftTiltSmooth = 0.0f;
        float steerSmooth = 0.0f;
        float driftFactor = 0.0f;
        float lineSide = 0.0f;
        float lineAlong = 0.0f;
        float lineAcross = 0.0f;
        stPlanePoint lineDir = {0.0f, 0.0f};
        float hitScale = 1.0f;
        float sripAngle = 0.0f;
        float tiltRad = 0.0f;  // smoothed steering used as the lean, -1..1
        float driftTilt = 0.0f;
        float rubberSpeed = 0.0f;
        float rubberMoveScale = 0.0f;
        clMatrix postureMatrix = clMatrix::identity();  // physics posture
        clMatrix drawMatrix = clMatrix::identity();     // drawn posture
        clMatrix matrix = clMatrix::identity();         // world matrix at the end of the step
        stVector3 position = {0.0f, 0.0f, 0.0f};
        stVector3 prevPosition = {0.0f, 0.0f, 0.0f};
        stVector3 lineRefPosition = {0.0f, 0.0f, 0.0f};
        stVector3 aimDir = {0.0f, 0.0f, 0.0f};
        stVector3 moveDelta = {0.0f, 0.0f, 0.0f};
        stVector3 aimVelocity = {0.0f, 0.0f, 0.0f};
        stVector3 velocity = {0.0f, 0.0f, 0.0f};
        stVector3 lastVelocity = {0.0f, 0.0f, 0.0f};
        stVector3 fallVelocity = {0.0f, 0.0f, 0.0f};
        stVector3 groundNormal = {0.0f, 0.0f, 0.0f};
        stVector3 rollForce = {0.0f, 0.0f, 0.0f};
        stVector3 crashVector = {0.0f, 0.0f, 0.0f};
        stVector3 tirePoint[4] = {};
        stVector3 wallVector = {0.0f, 0.0f, 0.0f};
        unsigned long groundAttrPlusX = 1;
        unsigned long groundAttrMinusX = 1;
    };

    // A body of bike type `bikeType` (0..4; another type counts as 0) driven by the four
    // car-status records, at (x, z) on the ground facing `heading` degrees.
    clPlayerCar(int ownerNo, const _st_car_status_* course, const _st_car_status_* demo,
                const _st_car_status_* tutorial, const _st_car_status_* timeAttack, float x, float z, float heading,
                int bikeType);
    ~clPlayerCar();
    clPlayerCar(const clPlayerCar&) = delete;
    clPlayerCar& operator=(const clPlayerCar&) = delete;

    // One frame. `steer` is the shaped steering -1..1, `accel` and `brake` 0..1; `move` 0
    // stops the body; `toggleAutomatic` flips the automatic gearbox; `shiftUp` and
    // `shiftDown` are newly pressed shift buttons; `rubberInput` scales the linked
    // battle's rubber band (0 outside it); `coursePoint` is not used; `rawSteer` is the
    // unshaped steering, above 99.9 meaning none (then `steer` is used); `autoDrive`: the
    // bike drives itself (no respawn, no protection count, no hit flags); `keepCrash`
    // without `autoDrive` keeps the last step's crash flag.
    void exec(float steer, float accel, float brake, bool move, bool toggleAutomatic, bool shiftUp, bool shiftDown,
              float rubberInput, int coursePoint, float rawSteer, bool autoDrive, bool keepCrash);

    // Car-status switching: the named record when `on`, the course record when not; the
    // engine drives with the matching table (with the time-attack one in gear 0). The
    // time-attack and demo records report no wall contacts.
    void changeTimeAttackData(bool on);
    void changeTutorialData(bool on);
    void changeDemoData(bool on);
    // Grip, lean and burning-turn settings from the current record.
    void initCarStatus();

    // Wipe-out: `on` when the owner decides on a crash (the first one clears the burning
    // turn and the boosts), off when the crash tumble is over (the next step respawns on
    // the centre line). A `kind` of 1..5 starts the protection counter at 9999.
    void setWipe(bool on, int kind);
    // Wiped out or protected.
    bool checkWipe() const { return m_motion.wipeTimer > 0; }
    // Keeps the protection from running out in the next step.
    void setWipeHit() { m_motion.wipeHold = true; }

    // Vehicle hits: adds to the velocity; applies the hit check's pending position
    // correction (the push of a hit, else the correction of an impact).
    void hit(float x, float y, float z);
    void hit(float) {}
    void hitMove();
    const cchc::stHitData* getHitData() const { return &m_motion.status->hitData; }
    int getCarDataVersion() const { return m_motion.status->data_version; }

    // Postures. setMatrix and setPosture take the heading from the forward axis; setMatrix
    // takes the translation as well, setPosture keeps the current one, neither moves
    // `position`. setPostureWithTranslate moves the body there.
    void setMatrix(const clMatrix* m);
    void setPostureWithTranslate(const clMatrix* m);
    void setDrawMatrix(const clMatrix* m) { m_motion.drawMatrix = *m; }
    void setPosture(const clMatrix* m);
    void setTranslate(const clVector3d* p, bool withPrevious);
    void setReverse(bool reverse);
    // The physics posture becomes the world and the drawn matrix.
    void execDrawFunc();
    // Turns the heading, the posture, the velocity and the side force about the vertical.
    void rotateDirection(float degrees);
    // Turns the posture one radian about its own side axis.
    void hitRoll(float, float, float);
    void addForce(const stVector3* force);
    // The engine rpm, at most the current gear's max_rpm.
    void setRPM(float rpm) { m_engine.setRPM(rpm); }
    // The tyre's suspension value; 0 for a tyre outside 0..3.
    float getSuspension(int tyre) const;
    // The crash thresholds of a later crash from now on.
    void clearCrash();
    void dispInfo() const {}

    // The burning turn and the slipstream.
    void checkSripStream() { m_sripStream.checkSripStream(); }
    void setBurningTurnState(float lean, float accel, float brake, float speedKmh, bool airborne)
    {
        m_burningTurn.setBurningTurnState(lean, accel, brake, speedKmh, airborne);
    }
    bool getUseBurningturn(float speedKmh) const { return m_burningTurn.getUseBurningturn(speedKmh); }
    int getBurningturnWaitCount() const { return brn::clBurningTurn::getBurningturnWaitCount(); }
    void setWallHit_StateInit() { m_burningTurn.setWallHit_StateInit(); }
    void clearBurningTurn(int part);
    void clearSripStreame();
    // The slipstream's reward: a level-1 boost unless a stronger one runs.
    void sripStreameHitBurning();
    // Slipstream detection behind the leader, looking between the eye direction and the
    // heading; nothing while the leader is 1000 units away or more, or below 150 km/h.
    void set_SripstreamRange(float sideY, float eyeDirection, float heading, stVector3 leader);

    // The linked battle's rider record: filled from this body; applied to it (the motion
    // values always, the engine and burning-turn blocks from the 13th call on, the engine
    // block through the engine's checked table selection).
    void getNetworkData(_battleplayer* p) const;
    void updateNetwork(const _battleplayer* p);

    // Save and restore of the motion block and the engine and burning-turn blocks;
    // restoring keeps the present protection counter and wipe flag.
    void push();
    void pop();
    const egData& getEgData() const { return m_engine.getEgData(); }
    // A copied engine block, through the engine's checked table selection.
    void setEgData(const egData& block) { m_engine.setEgData(block); }
    const brn::btData& getBtData() const { return m_burningTurn.getBtData(); }
    void setBtData(const brn::btData& block) { m_burningTurn.setBtData(block); }

    // Read-outs.
    float getSpeedKM(bool) const;
    float getRubberSpeedKM() const;
    // The speedometer: the speed with the limiter's jitter, less the boost's share.
    float getDrawSpeedKM() const;
    int getBurningTurnLevelState() const { return m_burningTurn.getBtData().levelState; }
    int getBurningTurnChargeLevel() const { return m_burningTurn.getBtData().leanBand; }
    bool getBurningTurnStart() const { return m_burningTurn.getBtData().fired != 0; }
    int getBurningTurnCountState() const { return static_cast<int>(m_burningTurn.getBtData().dash); }
    int getBurningTurnDash() const { return static_cast<int>(m_burningTurn.getBtData().dash); }
    int getBurningTurnPoint() const { return m_burningTurn.getBtData().point; }
    int getBurningturnFireWait() const { return m_burningTurn.getBtData().fireWait; }
    float getBurningtrunCameraZoom() const { return m_burningTurn.getBtData().cameraZoom; }
    float getBurningturnStartAngle() const { return m_burningTurn.getBtData().angleMin; }

    // What the owner reads and sets of the body.
    const stMotion& getMotion() const { return m_motion; }
    // The motion block for the owner's save and restore and for tests that place the body
    // in a state.
    stMotion& getMotion() { return m_motion; }
    const clEngine1& getEngine() const { return m_engine; }
    const brn::clBurningTurn& getBurningTurn() const { return m_burningTurn; }
    const srps::clSripStream& getSripStream() const { return m_sripStream; }
    srps::clSripStream& getSripStream() { return m_sripStream; }
    cchc::clCar_HitCheck* getHitCheck() const { return m_hitCheck; }
    void setHitCheck(cchc::clCar_HitCheck* hitCheck) { m_hitCheck = hitCheck; }
    void setLapRunner(int runner) { m_motion.lapRunner = runner; }
    void setSystemBrake(float brake) { m_motion.systemBrake = brake; }
    int getBikeType() const { return m_bikeType; }
    int getOwnerNo() const { return m_ownerNo; }
    // The owner's copies of the world matrix and of the drawn posture.
    clMatrix& getMatrixCopy() { return m_matrixCopy; }
    const clMatrix& getMatrixCopy() const { return m_matrixCopy; }
    clMatrix& getPostureCopy() { return m_postureCopy; }
    const clMatrix& getPostureCopy() const { return m_postureCopy; }

    // The routines of the step, called by exec in its order; public so that each can be
    // driven on its own.
    bool goJump();
    void calcPosture(float steer);
    void calcPostureFit();
    void execTireAction();
    void calcRoll();
    void addRoll(const clVector3d* delta);
    void execTireAction2();
    void calcPostureTire(float steer);
    void chkWallHit();
    void line_serch(int count, const stVector3* points, float& distance, float& angle);

private:
    friend class clPlayerCarProbe;  // tests drive the step's own parts one at a time

    // The step's working controls, which the wipe-out and the respawn may change.
    struct stWork {
        float steer;
        float accel;
        float brake;
        float s10;
    };

    // exec, in its order.
    void wipe_(stWork& w, bool autoDrive);
    void respawn_(stWork& w);
    void protection_();
    void vehicleImpacts_();
    void takeImpact_(const stVector3& vector, bool own);
    void lineDirection_();
    void wallAvoidance_(float steer);
    void speedKeep_();
    void steerResistance_();
    float brakeDrag_(float accel, float brake) const;
    void aimedVelocity_(bool move, float drag);
    void grip_();
    void turn_(float steer, float accel);
    void fall_(int tyresOff);
    void move_();
    void slideCorrection_(float steer);
    void gears_(bool toggleAutomatic, bool shiftUp, bool shiftDown);
    void automaticGear_();
    void manualGear_(bool shiftUp, bool shiftDown);
    void engineStep_(float accel, float brake, bool move, float drag);
    void speedsAndWheels_(bool move);
    // False without a centre line; else the distance to it and the direction towards it.
    bool lineSearchAndLaps_(float& distance, float& angle);
    void centrePull_(float distance, float angle);
    void slipstreamHold_();
    void hitFlags_();
    void walls_(float s10);
    void speedJitter_();

    // The thresholds of a later crash from now on.
    void laterCrashThresholds_();
    // The burning-turn settings of a record.
    void burningTurnSettings_(const _st_car_status_& record);
    void switchRecord_(bool on, const _st_car_status_* named, int dataSet);
    // The centre line when it has at least two points, else null.
    const stCenterLine* line_() const;
    int linePointCount_() const;
    // The lap tracker's point for the bike, within the centre line.
    int lapPoint_(int count) const;
    // A body-space point through the posture with its 3 × 3 part scaled by hitScale.
    stVector3 scaledPoint_(const stVector3& local) const;
    // The posture's and drawn posture's translations become the position.
    void followPosition_();
    // heading from a forward axis.
    static float headingOf_(const clMatrix& m);
    void setPostureTyrePrevs_();
    // The routines' parts.
    void jumpFlight_();
    void frontTyreTests_(const stVector3& tyre);
    void wallContact_(int tyre, const stVector3& p, const stVector3& point, const stVector3& normal);
    void frontContact_(const stVector3& normal);
    void probes_();
    void leanLimit_(float lean);

    cchc::clCar_HitCheck* m_hitCheck = nullptr;
    int m_bikeType;
    int m_ownerNo;
    const _st_car_status_* m_statusCourse;
    const _st_car_status_* m_statusDemo;
    const _st_car_status_* m_statusTutorial;
    const _st_car_status_* m_statusTimeAttack;
    clEngine1 m_engine;
    brn::clBurningTurn m_burningTurn;
    srps::clSripStream m_sripStream;
    const stCenterHandle* m_centreHandle;
    const stJumpParam* m_jumpParam = nullptr;
    const stCenterLine* m_centreLine = nullptr;
    int m_netSkip = 12;
    stMotion m_motion;
    stMotion m_motionSave;
    clMatrix m_matrixCopy = clMatrix::identity();
    clMatrix m_postureCopy = clMatrix::identity();
};
