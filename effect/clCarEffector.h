#pragma once

#include <cstdint>
#include <memory>

#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "effect/stCarEffectorParam.h"

class clBikeModel;
class clCarSmoke;
class clCarSpark;
class clFrameBike;
class clPlayerBike;

// The one object through which a race or scene gives a vehicle its effects. It makes
// the effects its owner kind needs, takes the vehicle's state once a frame as a plain
// record plus the controls and the collisions, turns them into effect triggers and draws
// the effects the owner picks with a bit mask. Every effect it owns may be missing (a
// hub of owner kind 5, of an unknown kind, or without a model makes none): every call
// then does nothing. Constructor, `draw` and destructor on the main thread; setters and
// `update` in the owner's step, which never overlaps the drawing.
class clCarEffector {
public:
    // What `draw` draws; bits 0x008, 0x020 and 0x040 select nothing.
    enum emID : uint32_t {
        ID_DRIFT = 0x001,
        ID_LAMP = 0x002,
        ID_SPARK = 0x004,
        ID_SMOKE = 0x010,
        ID_DRIFT2 = 0x080,
        ID_NEON = 0x100,
        // The races' first and second effect passes.
        ID_FIRST_PASS = 0x16f,
        ID_SECOND_PASS = 0x090,
    };
    enum emJump { JUMP_NONE = 0, JUMP_LIFT = 1, JUMP_LANDED = 2 };

    // One frame of the vehicle's state.
    struct stUpdateParam {
        stUpdateParam() = default;
        stUpdateParam(const clPlayerBike& bike, const clBikeModel& model) { setup(bike, model); }
        stUpdateParam(const clFrameBike& bike, const clBikeModel& model) { setup(bike, model); }
        void setup(const clPlayerBike& bike, const clBikeModel& model);
        // A keyframed scene bike: always in first gear under high load, on the ground
        // and on no special ground; its roll effect comes from its lean against the
        // roll-effect mark of its bike on the current course.
        void setup(const clFrameBike& bike, const clBikeModel& model);

        int32_t gear = 0;
        float speed = 0.0f;  // km/h
        float drawAngle = 0.0f;
        bool rollEffect = false;
        bool wipe = false;
        int32_t point = 0;
        int32_t level = 0;
        int32_t chargeLevel = 0;
        int32_t count = 0;
        int32_t slipStreamLevel = 0;
        int32_t jumpStatus = JUMP_NONE;
        uint32_t groundAttribute = 0;
        float leanFactor = 0.0f;
        clVector3f force;
        bool highLoad = false;
        bool jump = false;
        bool lifted = false;
    };

    explicit clCarEffector(const stCarEffectorParam& param);
    ~clCarEffector();
    clCarEffector(const clCarEffector&) = delete;
    clCarEffector& operator=(const clCarEffector&) = delete;

    // Once a frame before `update`.
    void setup(const stUpdateParam& param);
    // This frame's controls, 0..1 each.
    void setInput(float throttle, float brake);
    // Advances the owned effects one frame.
    void update();
    void draw(uint32_t mask);

    // A burst at a point relative to the vehicle: a wall scrape.
    void setSpark(const nsSystem::nsMath::clMatrix44f& matrix, const clVector3f& position, const clVector3f& velocity,
                  bool force, bool side);
    // A touch of another vehicle at a point relative to this one.
    void setHitMark(const nsSystem::nsMath::clMatrix44f& matrix, const clVector3f& position,
                    const clVector3f& direction);
    // Footrest sparks when the leaning bike's step touches the ground; tried every frame.
    void setGroundSpark(const nsSystem::nsMath::clMatrix44f& matrix, const clVector3f& force, clBikeModel* model);
    // A new record without new effects: a traffic hub follows the car it draws next.
    void resetParam(const stCarEffectorParam& param) { m_param = param; }

    void setSpeed(float speed) { m_speed = speed; }
    void setGear(int gear, bool highLoad);
    void setGroundAttribute(unsigned long attribute) { m_ground_attribute = static_cast<uint32_t>(attribute); }
    void setJumpStatus(int status);

    const stCarEffectorParam& getParam() const { return m_param; }
    clCarSpark* getSpark() const { return m_spark.get(); }
    clCarSmoke* getSmoke() const { return m_smoke.get(); }
    int getGear() const { return m_gear; }
    float getSpeed() const { return m_speed; }
    bool isWipe() const { return m_wipe; }
    bool isBrake() const { return m_brake; }
    int getLandingSpark() const { return m_landing_spark; }
    const clVector3f& getHitPosition() const { return m_hit_position; }

    // Handed to the tyre mark each frame; the races write the display scale of a
    // distant bike into it.
    float m_tire_line_rate = 1.0f;
    // Written by the owner each frame: the camera is the rider's own view.
    bool m_first_view = false;
    // Written by the owner: false hides the vehicle's effects.
    bool m_draw = true;

private:
    // The matrix the vehicle is drawn with: the tumble while it crashes.
    const nsSystem::nsMath::clMatrix44f& drawMatrix_() const;
    // `wipe_smoke`: the crash has gone on long enough for its own smoke.
    void updateSmoke_(bool wipe_smoke);
    void updateSpark_();

    std::unique_ptr<clCarSpark> m_spark;
    std::unique_ptr<clCarSmoke> m_smoke;
    stCarEffectorParam m_param;
    clVector3f m_force = {0.0f, 0.0f, 1.0f};
    clVector3f m_hit_position;
    float m_speed = 0.0f;
    uint32_t m_ground_attribute = 0;
    int32_t m_burning_turn_count = 0;
    bool m_roll_effect = false;
    int32_t m_wipe_count = 0;
    bool m_wipe = false;
    bool m_brake = false;
    bool m_jump = false;
    bool m_lifted = false;
    int32_t m_gear = -1;
    int32_t m_downshift_smoke = 0;
    int32_t m_lift_smoke = 0;
    int32_t m_landing_smoke = 0;
    int32_t m_landing_spark = 0;
};
