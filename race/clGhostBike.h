#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "race/GhostFile.h"
#include "race/clPlayerCar.h"
#include "race/hit/clCar_HitCheck.h"

// A time-attack ghost: a physics body that drives itself from the keys of the ghost
// store, one step of the player's physics a frame with the inputs of the key valid at
// that frame. As the step is deterministic, replaying the keys from the recorded start
// reproduces the recorded run; it must be created at that start and stepped once every
// race frame from the recording's first, none skipped or doubled. It answers the player
// bike's read-outs, so the HUD, the engine sounds and the effects read it like a rider.
//
// Modes: 1 replays the recording in progress, one lap behind (ghost number g shows
// during lap g + 1 the run of lap g); 4 never steps; every other mode replays ghost slot
// 0, mode 2 even while the work space has ghosts switched off. Without a ghost store, or
// while slot 0 is empty, a ghost stands still.
class clGhostBike : public clPlayerCar {
public:
    static constexpr int MODE_RECORDING = 1;
    static constexpr int MODE_ALWAYS = 2;
    static constexpr int MODE_STILL = 4;

    // At (x, z) facing `heading` degrees. Mode 1 drives with the records of the work
    // space's bike; the other modes with the records of the bike of ghost slot 0 (or, with
    // no ghost store, also with the work space's). A mode above 4 is 4.
    clGhostBike(float x, float z, float heading, int mode, int number);
    ~clGhostBike();

    // One frame; `runner` is the ghost's runner in the lap tracker (-1 none).
    void update(int runner);

    // Shaped steering: twice the key's below 0.25, then from 0.5 rising to full lock.
    static float shapeSteer(float steer);

    int getFrame() const { return m_frame; }
    int getKeyIndex() const { return m_key_index; }
    int getMode() const { return m_mode; }
    int getNumber() const { return m_number; }
    bool isShown() const { return m_shown; }
    float getShapedSteer() const { return m_steer; }
    float getThrottle() const { return m_accel; }
    float getBrake() const { return m_brake; }

    // The player bike's read-outs, of this body.
    float getMaxSpeed() const;
    float getSteer() const { return getMotion().steerValue; }
    float get_tiltRad() const { return getMotion().tiltRad; }
    float getDrawAngle() const { return getMotion().lean; }
    int getGear() const { return getEgData().gear; }
    const stVector3& getForce() const { return getMotion().velocity; }
    const clMatrix& getPostureMatrix() const { return getPostureCopy(); }
    float getTiltAngle() const;
    float getBike_TiltAngle() const { return getTiltAngle(); }
    float getDrawRPM() const;
    float getGapFront() const { return getMotion().gapFront; }
    float getGapRear() const { return getMotion().gapRear; }
    void getGroundAttribute(unsigned long* plusX, unsigned long* minusX) const;
    int getSripStreamLevel() const { return getSripStream().getState().level; }
    bool getRoolEffect() const;
    bool checkJump() const { return getMotion().jumping; }
    bool checkCurve() const;
    bool checkCrash() const { return getMotion().crashFlag; }
    bool checkHit() const { return getMotion().hitThisStep; }
    bool checkHitLeft() const { return getMotion().hitLeft; }
    bool isWallHit() const;
    const stVector3& getWallHit() const { return getMotion().wallVector; }
    const stVector3& getCrashVector() const { return getMotion().crashVector; }
    float getSpeed() const { return getSpeedKM(false); }
    int getBurningTurnLevel() const { return getBurningTurnLevelState(); }
    int getBurningTurnCount() const { return getBurningTurnCountState(); }
    // Wipes the bike out or back without the protection counter.
    void setWipe(bool on);
    // The hit flag of the ghost's own hit check.
    bool getHitCheck() const { return m_hit_check.getState().hitFlag; }
    bool getImpactCheck() const { return m_hit_check.getState().impactFlag; }
    void gethitAddForce(stVector3* force);
    void gethitAddRevise(stVector3* revise);
    void getHitEffectVector(float* x, float* z) { m_hit_check.get_EffectVector(x, z); }
    void setImpactRevise(stVector3 revise);
    // The pending hit movement, then the matrix copies.
    void hitMove();
    // The ghost's runner in the lap tracker.
    void setLapNumber(int runner) { setLapRunner(runner); }

private:
    struct stRecords {
        const _st_car_status_* course;
        const _st_car_status_* demo;
        const _st_car_status_* tutorial;
        const _st_car_status_* timeAttack;
    };
    static stRecords records_(int mode);
    clGhostBike(float x, float z, float heading, int mode, int number, const stRecords& records);

    // Mode 1: whether the ghost shows and steps in this lap.
    bool lapRule_(int runner);
    void report_(int runner) const;
    void step_(const stKeyData& key);

    int m_frame = 0;
    int m_key_index = 0;
    int m_mode;
    int m_number;
    bool m_shown;
    float m_steer = 0.0f;
    float m_accel = 0.0f;
    float m_brake = 0.0f;
    cchc::clCar_HitCheck m_hit_check;
};
