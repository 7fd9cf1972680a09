#pragma once

#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "race/scene/FrameKeys.h"

class clBikeModel;
class clDrawMotion;

namespace nsFrameBike {

constexpr int TYPE_NUM = 5;
// How far a leaning bike of each type sinks, and how far every one sits lower than its
// keys, when its orientation comes from direction keys.
inline constexpr float ROLL_REV[TYPE_NUM] = {-0.2f, 2.0f, 0.3f, 1.0f, 0.0f};
inline constexpr float Y_REV[TYPE_NUM] = {0.2f, 0.2f, 0.2f, 0.4f, 0.2f};
// The greatest lean, 44 degrees, in radians.
constexpr float MAX_LEAN = 0.7679449f;
// The speed reported while the bike moves, km/h.
constexpr float MOVING_SPEED = 214.21487f;

}  // namespace nsFrameBike

// A bike, or a traffic car, of the attract and ending scenes whose position and
// orientation follow keyframes read from a frame bike file, one step per frame. It
// offers what the bike model and the bike effects otherwise read from a physics bike
// (speed, throttle, posture, lean, burning-turn charge, boost time and level), and plays
// scripted actions: rider motions, the burning-turn charge and boost, and a turn-around
// in place followed by riding away.
//
// The file: an int32 count of position records, the records (int32 frame, f32 x, y, z),
// then the same for direction records (angles in degrees: pitch, yaw, roll). Records
// outside the scene's frame range are dropped; "nofile" stands the bike at the origin of
// its placement, 2.6 up. A file that cannot be read, or records past its end, leave the
// bike with what was read whole. A bike without position keys stands at the origin of
// its placement.
class clFrameBike {
public:
    using stFrameValue = ::stFrameValue;

    // Rider motions the owner binds, and the scripted actions, by motion id.
    enum emMotionId {
        MOTION_NONE = -1,
        MOTION_TURN_AROUND = 4,
        MOTION_CHARGE = 5,
        MOTION_BOOST = 6,
        MOTION_BURNING_TURN_POSE = 7,
    };

    // A type outside 0..4 counts as 0. With `roll` the bike leans by itself along its
    // path; without it, it keeps its up axis on the ground normal.
    clFrameBike(int type, const char* file, bool roll, int first, int last);

    // Back to the first key, every action and signal cleared; the keys stay.
    void reset();
    // One step; called once per frame with consecutive frame numbers from the first.
    void update(int frame);
    // Moves the posture into a placement: turned by `degrees` about the vertical axis,
    // then moved to `point`.
    void setDatum(const stVector3* point, float degrees);
    void setMotionID(int id);
    // Applies the bound rider motion to the model's rider; 1 when applied, else 0.
    int updateMotion(clBikeModel* model);

    float getSpeed() const { return m_stopped ? 0.0f : nsFrameBike::MOVING_SPEED; }
    float getAccel() const { return m_stopped ? 0.0f : 1.0f; }
    const clMatrix& getPostureMatrix() const { return m_posture; }
    // The lean as a fraction of the greatest lean.
    float getTiltRad() const { return m_lean / nsFrameBike::MAX_LEAN; }
    int getCount() const { return m_boost_count < 0 ? 0 : m_boost_count; }
    int getPoint() const { return m_charge < 0 ? 0 : m_charge; }
    int getLevel() const { return m_boost_count < 0 && m_charge < 0 ? 0 : 3; }
    int getBoostLevel() const { return m_boost_level; }

    int getType() const { return m_type; }
    float getLean() const { return m_lean; }
    float getSteer() const { return m_steer; }
    float getSpin() const { return m_spin; }
    float getActionTimer() const { return m_action_timer; }
    float getRideAwayDistance() const { return m_ride_away; }
    // The position change of the last update, world units per frame.
    const stVector3& getDisplacement() const { return m_displacement; }
    bool isStopped() const { return m_stopped; }
    // The one-frame signals of motion ids 6 and 7: the owner shows the bike model's
    // burning-turn pose while either is set.
    bool isBoostFired() const { return m_boost_fired; }
    bool isBurningTurnPose() const { return m_bt_pose; }
    // The last id given to setMotionID until updateMotion consumes it; the owner binds
    // its rider motion 0..3 while it names one.
    int getMotionID() const { return m_motion_id; }
    void setRiderMotion(clDrawMotion* motion) { m_rider_motion = motion; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    int getPositionCount() const { return m_positions.count(); }
    int getDirectionCount() const { return m_directions.count(); }
    const std::vector<stFrameValue>& getPositionKeys() const { return m_positions.keys(); }
    const std::vector<stFrameValue>& getDirectionKeys() const { return m_directions.keys(); }

private:
    void readKeys_(const char* file, int first, int last);
    stVector3 lookUpPosition_(int frame);
    stVector3 groundNormal_(const stVector3& position) const;
    void followPath_(const stVector3& position, const stVector3& normal, const clMatrix& before);
    void followDirections_(int frame, const stVector3& position, const stVector3& normal, const clMatrix& before);
    void turnAround_(int frame);
    void leanIntoTurn_(const stVector3& before, const stVector3& forward);
    int boostLevel_() const;
    float riderWeight_() const;

    float m_action_timer = -1.0f;
    int m_type = 0;
    int m_boost_count = 0;
    int m_charge = 0;
    clMatrix m_posture = clMatrix::identity();
    stVector3 m_displacement = {0.0f, 0.0f, 0.0f};
    float m_lean = 0.0f;
    float m_steer = 0.0f;
    float m_spin = 0.0f;
    float m_ride_away = 0.0f;
    bool m_no_roll = false;
    bool m_active = false;
    bool m_boost_fired = false;
    bool m_bt_pose = false;
    bool m_stopped = true;
    int m_motion_id = MOTION_NONE;
    int m_boost_level = 0;
    teFrameKeys<stFrameValue> m_positions;
    teFrameKeys<stFrameValue> m_directions;
    clDrawMotion* m_rider_motion = nullptr;
};
