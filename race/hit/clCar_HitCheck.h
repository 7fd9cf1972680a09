#pragma once

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"
#include "race/hit/stHitData.h"

namespace cchc {

// The kind of a vehicle, by its id: 0..9 the player bikes, 10 + n rival n, 20 + n
// traffic car n.
enum enCarTypeID {
    CAR_TYPE_PLAYER = 0,
    CAR_TYPE_ENEMY = 1,
    CAR_TYPE_OTHER = 2,
};

// The side of a box that was hit.
enum {
    HIT_PART_FRONT = 0,
    HIT_PART_SIDE = 1,
    HIT_PART_REAR = 2,
};

// The hit area of a vehicle that has none of its own.
extern const stHitData assumedData;

// The hit check of one vehicle against the others, in the ground plane: a swept test of
// both movements over the last frame and a corner-in-box test of the two hit boxes.
// A hit leaves here position corrections for the owner and the other vehicle, shared by
// weight, impulses for both, the kind and id of the vehicle struck, the side of the owner
// that was hit, a yaw kick, the crash angle, an effect direction and a speed factor from
// the other vehicle's hit table. Results add up over a frame's tests until the owner's
// step uses and clears them; the caller hands the other vehicle its share. A vehicle with
// no weight (a failed data script reads 0) takes and hands out nothing.
class clCar_HitCheck {
public:
    // What a test leaves, and the owner's box and matrix. Vectors have y 0.
    struct stState {
        const stHitData* ownData;
        const stHitData* lastOtherData;  // the other vehicle's box at the last hit
        const clMatrix* ownMatrix;       // set by the owner
        clMatrix matrixCopy;
        stVector3 pushOwn;    // summed over the frame's hits
        stVector3 pushOther;  // for the other vehicle of the last hit
        stVector3 revise;
        stVector3 forceOwn;
        stVector3 forceOther;
        stVector3 impact;
        float ownSpeed;  // km/h
        float otherSpeed;
        float crashAngle;  // degrees, -180 none
        float effectX;     // unit direction toward the vehicle last hit
        float effectZ;
        bool hitFlag;
        bool impactFlag;
        int otherId;
        int otherKind;  // enCarTypeID, -1 none
        bool playerOwned;
        int hitPart;         // HIT_PART_*, -1 none
        float weightRatio;   // other weight over both
        float engineResist;  // speed factor after a hit, 1 none
        float alongTrack;    // forceOwn along the owner's travel
        float spinKick;      // yaw kick, ±1.5
    };

    clCar_HitCheck();
    virtual ~clCar_HitCheck();

    // Everything back to no hit: the assumed box, no other vehicle, an identity matrix
    // copy; the owner's matrix stays.
    void init();
    void setMatrix(const clMatrix* matrix) { m_state.ownMatrix = matrix; }
    void setHitData(const stHitData* data) { m_state.ownData = data; }

    // Tests the owner against another vehicle and returns true on a hit. Speeds are
    // km/h, the velocities give directions only; `boosting`: the owner's burning-turn
    // boost runs (its speed factor then comes from the other's boost entries). Vehicles
    // more than 50 units apart are not tested. The last argument is not used.
    bool set_CheckEnemyMat(const clMatrix* otherMatrix, float ownSpeed, clVector3d ownVelocity, float otherSpeed,
                           clVector3d otherVelocity, const stHitData* otherData, int otherId, bool boosting,
                           bool invulnerable);

    // Corner-in-box test of box A against box B: returns the edge of B (0..3) that a
    // corner of A entered through, with the push out of B along its normal, or -1. With
    // `revise` it also gives the correction that takes A's deepest corner out of B.
    static int checkHit(const stHitData* dataA, const clMatrix* matA, const clMatrix* prevA, const stHitData* dataB,
                        const clMatrix* matB, const clMatrix* prevB, bool, stVector3* push, stVector3* revise);
    // Swept test of a mover's centre line and corners over its last move against the
    // other's box: the first probe that passed through the box moves `moverCur` back by
    // the other's share of the weight and adds the whole move to `correction`.
    static void checkMoveCross(const stHitData* moverData, clMatrix* moverCur, clMatrix* moverPrev,
                               const stHitData* otherData, const clMatrix* otherCur, stVector3* correction);
    // The four world corners of a box (y 0): turned by the matrix's heading only, the
    // side it leans toward shifted by half the box height. Nothing when a pointer is null.
    static void reviseArea(const clMatrix* m, const stHitData* data, stVector3* corners);

    // A hit's speed factor for a vehicle that the hit pushes by `alongTravel` along its
    // travel (against it when negative), from the striker's resistances `resist`
    // (HIT_PART_*): 1 plus that push times the front resistance, the rear one against the
    // travel. A factor that would be no number is 1, a hit that changes no speed: a push of
    // 0 along the travel (one across it, or a vehicle standing) times an infinite
    // resistance, or a push or a resistance that is no number. So a hit never makes a
    // vehicle's speed no number, which every peer would refuse in its records.
    static float speedFactor(float alongTravel, const float (&resist)[3]);

    // The speed a hit leaves a vehicle at that was going at `before`, which the hit's speed
    // factor made `scaled` (both in a unit of `kmhPerUnit` km/h): a hit that slows it leaves
    // it at `scaled`; one that speeds it up, a push from behind, carries it at most up to the
    // speed of the vehicle that struck it (`strikerKmh`), as the two then move on together,
    // and never lower than `before`. The factor grows without bound with the closing speed
    // and the striker's resistance; this holds a hit within the faster of the two vehicles'
    // speeds whatever it is. The striker is taken at nsBattleLimits::SPEED_MAX at most, the
    // fastest a vehicle goes (one placed from a peer's record may be given more), and one
    // whose speed is no number carries nothing. A `scaled` that is no number (a standing
    // vehicle scaled by an infinite factor) leaves the vehicle at `before`.
    static float speedAfterHit(float before, float scaled, float strikerKmh, float kmhPerUnit);

    // After a hit or impact, hands out the effect direction and zeroes it; otherwise
    // leaves the outputs alone.
    void get_EffectVector(float* x, float* z);
    // The speed factor of the last hit, once: it is 1 again afterwards.
    float getEngineResist();
    bool isHeavyClash() const;
    // Developers only: the owner's box as a red loop 5 units above it.
    void drawHitArea() const;

    stState& getState() { return m_state; }
    const stState& getState() const { return m_state; }

private:
    void share_(const stVector3& correction, float length, const stHitData* other);
    void impulse_(const stVector3& push, const clVector3d& ownDir, const clVector3d& otherDir, int edge,
                  const stHitData* other, bool boosting);
    void spin_(const stVector3& push);

    stState m_state;
};

}  // namespace cchc
