#pragma once

#include <memory>

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"
#include "race/BattlePlayer.h"
#include "race/clBurningTurn.h"
#include "race/clEngine1.h"
#include "race/hit/stHitData.h"

class clPlayerCar;
class clPlayerBikeProbe;

// The player's bike as the rest of the program sees it: every race-like sequence makes
// one per race (one per rider in a linked battle or a demo) and steps it once a frame.
// It owns the physics body with its engine, rules and hit check, the chase camera and
// the vibration camera. Its own work per frame is fixed in order: it shapes the controls
// (steering through the response curve of "data/lua/handle.lua"), runs the slipstream
// and burning-turn rules and the physics step, starts and stops the boost sounds,
// refreshes the matrices that the model, the effects and the HUD read, follows the bike
// with the camera and keeps the audio listener on it. The rest are read-outs and
// forwarders.
//
// The step is deterministic for the same inputs and world, as the body's is; only the
// camera's jitter draws from the shared random generator, and only when a view is built.
class clPlayerBike {
public:
    static constexpr const char* HANDLE_SCRIPT = "data/lua/handle.lua";
    // Kinds of vehicle a hit can be with (cchc::enCarTypeID), and none.
    enum emCrashCarType {
        CRASH_CAR_NONE = -1,
        CRASH_CAR_PLAYER = 0,
        CRASH_CAR_RIVAL = 1,
        CRASH_CAR_TRAFFIC = 2,
    };
    // The vehicle-hit angle once it has been read.
    static constexpr float NO_CRASH_ANGLE = -180.0f;
    // One-shot sounds of the boost: its start and its loop.
    static constexpr int BOOST_START_SOUND = 3;
    static constexpr int BOOST_LOOP_SOUND = 1;
    // The frame after the boost fired from which its loop sounds.
    static constexpr int BOOST_LOOP_DELAY = 5;

    // At (x, z) on the ground facing `heading` degrees, on bike type `bike` (0..4) with
    // the car-status records of the work space's course, then `init`.
    clPlayerBike(float x, float z, float heading, int bike);
    ~clPlayerBike();
    clPlayerBike(const clPlayerBike&) = delete;
    clPlayerBike& operator=(const clPlayerBike&) = delete;

    // The camera, the controls and the sound state back to their start; rereads the
    // steering exponent of `bike`. A script that does not load, or gives no positive
    // exponent, leaves the steering linear.
    void init(int bike);

    // One frame. `steer`, `accel` and `brake` are the controls as the input device gives
    // them (each clamped to -1..1); the rest pass to the physics step unchanged.
    void update(float steer, float accel, float brake, bool move, bool toggleAutomatic, bool shiftUp, bool shiftDown,
                float rubberInput, int coursePoint, bool autoDrive, bool keepCrash);

    // --- cameras ---
    // The frame's camera smoothing, then the near view (camera 1) or the far view (any
    // other), loaded into the model-view matrix with `apply`. Front and rear are the
    // bike model's suspension values; the rear one is not used.
    void setViewMatrix(int camera, bool apply, float frontSus, float rearSus);
    void cameraAjust(float height, float back, float forward);
    void cameraYOffs(float gaze, float height);
    void cameraXOffs(float side);
    void cameraZLength(float zoomScale);
    void camera_yang(float speed, float min, float down, float up);
    void camera_zang(float upTilt, float second);
    void db_camerax(int i, float v);
    void db_cameray(int i, float v);
    void db_cameraz(int i, float v);
    void db_cameray_d(float a, float b);
    // Overwrites the translation of the world-matrix copy.
    void setTrans(float x, float y, float z);
    void getLookAt(clVector3d* eye, clVector3d* gaze, clVector3d* up) const;

    // --- vehicle hits ---
    // Tests the bike against another vehicle (`otherId` 0..9 another player bike, 10 + n
    // rival n, 20 + n traffic car n; `otherSpeed` in km/h); true on a hit. While the bike
    // is protected after a crash a hit only holds the protection.
    bool setHitCheckMat(const clMatrix* otherMatrix, const cchc::stHitData* otherData, int otherId, float otherSpeed,
                        clVector3d otherVelocity);
    // An impact handed over by another vehicle (y ignored); with `other`, the engine's
    // slow-down from the part of the bike's travel it acts along.
    void setImpactPower(stVector3 force, const cchc::stHitData* other);
    // A position correction handed over by another vehicle (y ignored).
    void setImpactRevise(stVector3 revise);
    void hitAddForce(float x, float y, float z);
    // Applies the pending hit movement and refreshes the matrix copies.
    void hitMove();
    // The share of the last hit for the other vehicle: its impulse and its correction,
    // each zeroed once read.
    void gethitAddForce(stVector3* force);
    void gethitAddRevise(stVector3* revise);
    // The direction toward the vehicle last hit, zeroed once read; the outputs stay as
    // they are while no hit or impact is pending.
    void getHitEffectVector(float* x, float* z);
    // The angle of the last vehicle hit, NO_CRASH_ANGLE once read.
    float getCarCrashAngle();
    bool getHitCheck() const;
    bool checkCarCrash() const { return getHitCheck(); }
    bool getImpactCheck() const;
    int getCrashCarType() const;
    const cchc::stHitData* getHitData() const;
    void drawHitArea() const;
    bool gethitBurning() const { return false; }

    // --- the burning turn and the slipstream ---
    // One burning-turn step at full throttle and 300 km/h with the lean `lean`.
    void setBurningtrunLevel(int lean);
    void setWallHit_StateInit();
    void clearEffect();
    void sripStreameHitBurning();
    // Slipstream detection behind a vehicle at (leaderX, leaderZ).
    void setSripStreamTrans(float leaderX, float leaderZ);

    // --- car-status data ---
    void changeTimeAttackData(bool on);
    void changeTutorialData(bool on);
    void changeDemoData(bool on);

    // --- state transfer ---
    // Saves the motion, engine and burning-turn state; pop restores them but keeps the
    // present protection counter and wipe flag.
    void push();
    void pop();
    const brn::btData* getBtData() const;
    void setBtData(const brn::btData* block);
    const egData* getEgData() const;
    // A copied engine block; the data set it names selects the engine table.
    void setEgData(const egData* block);
    void getNetworkData(_battleplayer* record) const;
    void updateNetwork(const _battleplayer* record);

    // --- matrices ---
    const clMatrix& getMatrix() const;
    const clMatrix& getPostureMatrix() const;
    // Refreshes the posture copy from the drawn posture first.
    const clMatrix& getDrawMatrix();
    void setMatrix(const clMatrix* m);
    void setDrawMatrix(const clMatrix* m);
    // Moves the body to the average of its posture and `m`.
    void setPostureMatrix(const clMatrix* m);

    // --- sound and the rest ---
    void setListenerFlg(bool on);
    // Stops the bike's looping one-shots that play (boost loop 1, 5, 19, 36).
    void stopSound();
    // The brake the sequence imposes, clamped to 0..1.
    void setSystemBrake(float brake);
    void setback(bool reverse);
    // The bike's runner in the lap tracker.
    void setLapNumber(int runner);
    void setWipe(bool on, float value, int kind);
    void setRubberInfo(int, int) {}
    // Developers only: the centre line around the bike and its search directions.
    void linedraw() const;

    // --- read-outs ---
    float getSpeed() const;
    float getDrawSpeed() const;
    float getRubberSpeed() const;
    float getMaxSpeed() const;
    const stVector3& getForce() const;
    float getSteer() const;
    // The controls of the last update, as clamped.
    float getThrottle() const { return m_accel; }
    float getBrake() const { return m_brake; }
    float getShapedSteer() const { return m_steer; }
    float getWipeValue() const { return m_wipe_value; }
    float getCurveExponent() const { return m_curve_exponent; }
    float getRPM() const;
    float getDrawRPM() const;
    float getDrawRPM2() const;
    bool checkHighLoad() const;
    int getGear() const;
    float getDrawAngle() const;
    float get_tiltRad() const;
    float getDriftTiltAngle() const;
    float getTiltAngle() const;
    float getCameraPitch() const;
    float getFrontTireRotation() const;
    float getRearTireRotation() const;
    float getGapFront() const;
    float getGapRear() const;
    void getGroundAttribute(unsigned long* plusX, unsigned long* minusX) const;
    bool isWallHit() const;
    const stVector3& getWallHit() const;
    bool checkHit() const;
    bool checkHitMotion() const;
    bool checkHitLeft() const;
    bool checkCrash() const;
    const stVector3& getCrashVector() const;
    float getCrashAngle() const;
    bool checkJump() const;
    bool getWipe() const;
    float getWipeAlpha() const;
    bool checkWipe() const;
    bool getRoolEffect() const;
    int getMaxLineNum() const;
    int getRapNum() const;
    bool checkCurve() const;
    int getSripStreamLevel() const;
    bool getSripStreamOn() const;
    bool getSripStreamOff() const;
    int getBurningtrunLevel() const;
    int getBurningtrunChargeLevel() const;
    bool getBurningturnStart() const;
    int getBurningturnCount() const;
    int getBurningturnDash() const;
    int getBurningturnPoint() const;
    int getBurningturnFireWait() const;
    float getBurningturnStartAngle() const;
    int getBurningturnWaitCount() const;
    bool getUseBurningturn(float speedKmh) const;
    int getBikeDataVersion() const;

    // The physics body.
    clPlayerCar& getCar();
    const clPlayerCar& getCar() const;

private:
    friend class clPlayerBikeProbe;  // tests place the bike in a state
    struct stBody;

    void boostSounds_(bool fired, int boostCount);
    void listener_() const;

    float m_steer = 0.0f;
    float m_accel = 0.0f;
    float m_brake = 0.0f;
    float m_wipe_value = 0.0f;
    float m_curve_exponent = 1.0f;
    std::unique_ptr<stBody> m_car;
};
