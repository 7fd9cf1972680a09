#pragma once

#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"
#include "race/hit/clCar_HitCheck.h"
#include "race/setup/stCPULine.h"
#include "race/stOtherCarData.h"

struct _battlemaster;

// One traffic-car slot of a race. The race makes its slots once; the traffic generator
// (clGenerator) renews a free slot in place whenever a car is to appear. A car in play
// follows one of the course's traffic lines at its type's speed, steering toward a point
// 70 units ahead, sits on the ground, slides along walls, takes and gives hit impulses
// through its hit check, plays a pass-by sound when the player crosses its front, drives
// a traffic engine voice, and leaves play when it falls too far behind or ahead of the
// player or runs off the end of its line where there is no ground. Speeds are world
// units per frame.
//
// Each updating frame a race calls, per slot: the generator's creation step or
// `update(true)`; `erase` once the car has left play; `setPlayerPosture`; then the
// vehicle hit tests (`setOtherCarData` and the struck side's `setClashedPower`,
// `setClashedRevise`, `setClashedCarType`); then `hitMove` for every car in play that is
// not behind the player. Drawing calls `checkSight`; the sound manager `setUpEngineSnd`.
// The lines are the race set-up's (clCPUSetUp); without one the slot never moves.
class clOtherCar {
public:
    // An outside push on the car that decays each frame, kept within a length limit.
    struct clExtForce {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float limit = -1.0f;  // none while negative

        // Adds the vector, then scales the sum down to the limit when it is longer.
        void add(float ax, float ay, float az);
    };

    // Traffic-car hits ids start here: 20 + slot.
    static constexpr int ID_BASE = 20;
    static constexpr int NO_GRD_COURSE = 5;
    static constexpr int NO_GRD_LINE = 15;
    // Per course and line: the first point from which the line runs off the ground grid,
    // -1 never; lines 15 and beyond use line 0's.
    static const short NO_GRD_POINT[NO_GRD_COURSE][NO_GRD_LINE];

    // A free slot bound to the set-up's traffic lines and centre line (the slot number is
    // not kept).
    explicit clOtherCar(int slot = 0);

    // Puts the car in play at (x, z) on `line` (at most the last line) at `point` of
    // every line (at most each line's last point), with the type's record.
    void renew(float x, float z, int line, int point, int type, int entry, int color, const stOtherCarData* data,
               bool flag);
    // Resets the motion: placed on the ground at (x, z) heading for the point two ahead,
    // or parked far away when not in play.
    void init(float x, float z, bool flag);
    // One frame of driving; `steer` false keeps steering even behind the player.
    void update(bool steer);
    // Applies the hit check's corrections, the ground and the walls.
    void hitMove();
    // The pass-by sound and the out-of-range rule against the player (speed km/h).
    void setPlayerPosture(const clMatrix* player, clVector3d playerVelocity, float playerSpeed);
    // Latches the in-sight flag once the car is within 600 units and the view; fov in
    // degrees.
    bool checkSight(const clVector3d& eye, const clVector3d& lookAt, float fov);
    // The linked battle's out-of-range rule over the four seats' runners.
    void checkEraseBattle(const int* runners, const bool* present);
    // Takes a traffic entry received from the group master.
    void synchro3(float x, float z, float targetX, float targetZ, int point, float speed);
    // Frees the slot once the car has left play.
    void erase();

    // Hit check against another vehicle (index: below 10 a player, 10-19 a rival, 20 and
    // above a traffic car), and the hand-offs of a hit the other vehicle found.
    void setOtherCarData(const clMatrix* other, float otherSpeed, clVector3d otherVelocity, int otherIndex,
                         const cchc::stHitData* otherHit);
    void setClashedPower(stVector3* force, const cchc::stHitData* striker);
    void setClashedRevise(stVector3* correction);
    void setClashedCarType(cchc::enCarTypeID kind) { m_clashed_type = kind; }
    // Who handed the car its last hit.
    cchc::enCarTypeID getClashedCarType() const { return m_clashed_type; }
    // The force and the correction for the other vehicle of the last hit, once.
    void getHitAddForce(stVector3* out);
    void getCrashedRevise(stVector3* out);

    // km/h from the horizontal velocity.
    float getSpeed() const;
    // The cruising speed (units per frame) and the type's top speed.
    float getCruiseSpeed() const { return m_speed; }
    float getMaxSpeed() const { return m_max_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    void setMaxSpeed(float speed) { m_max_speed = speed; }
    // The squared plan distance from the matrix's position; -1 for a car with no entry.
    float getPowerOfDistance(const clMatrix& m) const;
    // The car's point on its own line; -1 for a free slot.
    int getLineIndex() const;
    // Whether `point` lies on the car's own line (false without one).
    bool isOnLine(int point) const;
    // Translation in elements 12, 13, 14.
    const clMatrix& getPostureMatrix() const { return m_posture; }
    void setPostureMatrix(const clMatrix& posture) { m_posture = posture; }
    void setPostureMatrix(const clMatrix* posture) { m_posture = *posture; }
    float getPosX() const { return m_posture.m[12]; }
    float getPosZ() const { return m_posture.m[14]; }
    // The velocity of the last frame in units per frame.
    const stVector3& getVelocity() const { return m_velocity; }
    void setVelocity(const stVector3& velocity) { m_velocity = velocity; }
    const stVector3& getPosition() const { return m_pos; }
    const stVector3& getTarget() const { return m_target; }
    const clExtForce& getExtForce() const { return m_force; }
    const cchc::stHitData* getHitData() const { return m_data != nullptr ? m_data->hitData : nullptr; }
    cchc::clCar_HitCheck& getHitCheck() { return m_hit; }
    int getType() const { return m_type; }
    int getColor() const { return m_color; }
    int getEntry() const { return m_entry; }
    int getLine() const { return m_line; }
    int getCenterPoint() const { return m_center_point; }
    bool isInPlay() const { return m_in_play; }
    bool isBehind() const { return m_behind; }
    bool isInSight() const { return m_in_sight; }
    bool isNoGround() const { return m_no_ground; }
    bool isWallCheck() const { return m_wall_check; }

    // Writes the car's speed into traffic entry 0..19 of the master record.
    void getNetworkData(_battlemaster* record, int index) const;

    // Feeds traffic engine channel 0..4 for this frame: its pitch from the car's speed
    // (800 revolutions standing, 12000 at top speed, 800 with no top speed), the band
    // kept in `band` between frames, its place and velocity, and once the race has
    // started its volume, 1 within hearing range of the listener and 0 beyond.
    void setUpEngineSnd(int channel, int& band, const clMatrix& listener) const;
    // Developers' drawing of the hit box and the axes (main thread).
    void drawDebug() const;

private:
    const stCPULine& line_() const { return (*m_lines)[static_cast<size_t>(m_line)]; }
    void initPosture_();
    void resetPosture_(const stVector3& normal);
    void updatePosition_();
    void takeHit_(const stVector3& force, float& limit, bool impact);
    void setDirection_(bool steer);
    void updateDist_();
    void updateOwnLine_();
    void calcDirect_(float distance);
    void calcPosture_();
    void wallHitCheck_();
    void decayForce_();
    bool inRunWindow_() const;
    int course_() const;

    const std::vector<stCPULine>* m_lines;
    const stCenterLine* m_center;
    const stOtherCarData* m_data = nullptr;
    stVector3 m_target{};
    stVector3 m_pos{};
    stVector3 m_prev{};
    stVector3 m_heading{};
    stVector3 m_normal{0.0f, 1.0f, 0.0f};
    stVector3 m_velocity{};
    clExtForce m_force;
    float m_decay = 0.0f;
    float m_speed = 0.0f;
    float m_max_speed = 0.0f;
    float m_ground_step = 0.0f;
    clMatrix m_posture = clMatrix::identity();
    int m_center_point = 0;
    int m_run_start = -1;
    int m_run_end = -1;
    int m_line = -1;
    int m_type = -1;
    int m_color = 0;
    int m_entry = -1;
    std::vector<int> m_point;
    cchc::clCar_HitCheck m_hit;
    cchc::enCarTypeID m_clashed_type = cchc::CAR_TYPE_OTHER;
    bool m_no_ground = false;
    bool m_in_play = false;
    bool m_behind = true;
    bool m_not_course4 = true;
    bool m_on_ground = false;
    bool m_wall_check = true;
    bool m_in_sight = false;
};
