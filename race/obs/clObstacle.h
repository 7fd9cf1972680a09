#pragma once

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"
#include "race/hit/stHitData.h"
#include "race/obs/ObstacleData.h"

// One road obstacle. It stands on the ground until something hits it; then it flies
// under gravity, tumbles about an axis, bounces, slides along walls, may roll on its side
// and comes to rest on one of its faces. The step is a fixed 60 Hz step in world units
// (0.1 m) with no clock and no random numbers, so the same hits give the same motion on
// every cabinet. Matrices are row-vector postures: rows x, up, forward, translation.
//
// A race steps every obstacle with `update`, then tests each enabled one against every
// vehicle with `chkCollisionWithCar`, and draws the enabled ones with
// `getPostureMatrixRef`. An obstacle that finds no ground under any of its box points
// (knocked off the course) becomes disabled until `reset`.
class clObstacle {
public:
    clObstacle(float x, float z, float heading, float stack, int type, int scatter);

    // Stands the obstacle at (x, z) turned by `heading` degrees, `stack` above the ground
    // there (no stack without ground), tilted onto the slope, at rest. A type outside
    // 0..26 becomes a cone.
    void init(float x, float z, float heading, float stack, int type, int scatter);
    void reset(float x, float z, float heading, int type);

    // One frame; false when resting or disabled (nothing changes).
    bool update();

    clMatrix& getPostureMatrix() { return m_posture; }
    const clMatrix& getPostureMatrixRef() const { return m_posture; }

    // An outside impulse in units per frame; one shorter than 0.2 is ignored.
    void setHitAddForce(const stVector3* force);
    // An obstacle hands no force back to what hit it: both become zero.
    static void getHitAddForce(stVector3* a, stVector3* b);
    // For keeping cushion drums alike on linked cabinets: the work matrix's forward and
    // up rows and its translation; false (nothing written) for every other kind.
    bool getSynchroValue(clVector3d& forward, clVector3d& up, clVector3d& pos) const;
    // Takes a pose received from a linked cabinet and sets the obstacle moving.
    void synchro(const clVector3d& forward, const clVector3d& up, const clVector3d& pos);

    // The vehicle test of one frame: true when the vehicle hit the obstacle, which is then
    // knocked along the vehicle's path, pushed out of its footprint, set tumbling and, when
    // pressed into a wall, slid along it. `car` is the vehicle's posture, `area` its hit
    // area (null: a default bike-sized one), `speed` km/h, `velocity` as the vehicle keeps
    // it, `linePoint` its point on the centre line; `impulseScale` is the share of the
    // velocity passed on (0.2 the player's bike, 1 rivals and traffic). Only the player
    // (`isPlayer`) makes sounds: the pass-by sound and the hit sound. Callers pass depth 0.
    bool chkCollisionWithCar(const clMatrix* car, const cchc::stHitData* area, float speed, clVector3d velocity,
                             int linePoint, float impulseScale, bool isPlayer, int depth);
    // Pushes this obstacle away from another one it touches; true when they touched.
    bool chkCollisionWithObs(const clMatrix* other, const stObstacleData* otherRecord, clVector3d otherVelocity);

    // Developers' drawing of the footprint, axes and rest faces (main thread).
    void drawDebug() const;

    const stObstacleData* getData() const { return m_data; }
    bool isEnabled() const { return m_enabled; }
    bool isMoving() const { return m_moving; }
    bool isTouched() const { return m_touched; }
    bool isNearCar() const { return m_near_car; }
    bool isWallTouch() const { return m_wall_touch; }
    int getType() const { return m_type; }
    int getScatter() const { return m_scatter; }
    const stVector3& getPosition() const { return m_pos; }
    const clVector3d& getVelocity() const { return m_velocity; }
    void setVelocity(const clVector3d& velocity) { m_velocity = velocity; }
    const clMatrix& getWorkMatrix() const { return m_work; }
    const stVector3& getTumbleAxis() const { return m_axis; }
    float getSpinRate() const { return m_spin; }
    float getRollSpeed() const { return m_roll_speed; }
    bool isStanding() const { return m_standing; }

private:
    void fly_();
    void rolling_(bool below, const clVector3d& normalSum);
    void chkWallHit_(stVector3* push);
    // Pushes the obstacle out of the vehicle's footprint (x-z plane); with `move` false
    // nothing moves.
    void shiftRevise_(const clMatrix* car, const stVector3* carCorners, const stVector3* obstaclePoints,
                      const clVector3d* velocity, bool move);
    // Moves the base point by `delta`; with `wallTest` the walls are then tested.
    void moveBy_(const stVector3& delta, bool wallTest);
    void knock_(const clMatrix* car, const stVector3* carCorners, const stVector3* boxPoints, const clVector3d& dir,
                float ground, clVector3d velocity, float impulseScale, bool isPlayer);
    void passBy_(const stVector3& centre, float dx, float dz, float speed, const clVector3d& velocity);
    void slide_(const clMatrix* car, const cchc::stHitData* area, float speed, const clVector3d& scaled, int linePoint,
                float impulseScale, bool isPlayer, int depth);
    stVector3 toWorld_(const stVector3& local) const;
    stVector3 turn_(const stVector3& local) const;

    const stObstacleData* m_data = nullptr;

    friend class clObstacleProbe;  // tests give an obstacle other data
    stVector3 m_pos{};
    stVector3 m_prev{};
    stVector3 m_axis{};
    float m_spin = 0.0f;
    clVector3d m_velocity;
    clMatrix m_posture = clMatrix::identity();
    clMatrix m_work = clMatrix::identity();
    bool m_moving = false;
    bool m_wall_touch = false;
    bool m_enabled = true;
    bool m_near_car = false;
    bool m_touched = false;
    int m_type = 0;
    int m_scatter = 0;
    bool m_hit_frame = false;
    bool m_standing = true;
    float m_roll_speed = 0.0f;
    float m_roll_angle = 0.0f;
    stVector3 m_wall_point{};
    stVector3 m_wall_normal{};
};
