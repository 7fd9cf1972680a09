#pragma once

#include <cstdint>
#include <memory>

#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "effect/stCarEffectorParam.h"

class clBikeModel;
class clCarLamp;
class clCarNeon;
class clCarSmoke;
class clCarSpark;
class clDrift;
class clEnemy;
class clFrameBike;
class clGhostBike;
class clOtherCarLamp;
class clPlayerBike;
class clTireLine;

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
        stUpdateParam(const clEnemy& bike, const clBikeModel& model) { setup(bike, model); }
        stUpdateParam(const clGhostBike& bike, const clBikeModel& model) { setup(bike, model); }
        stUpdateParam(const clFrameBike& bike, const clBikeModel& model) { setup(bike, model); }
        void setup(const clPlayerBike& bike, const clBikeModel& model);
        // A rival: always under high load; its speed in km/h, its move per frame as the
        // velocity and its roll effect from its tilt against its bike's mark on the
        // current course.
        void setup(const clEnemy& bike, const clBikeModel& model);
        // A time-attack ghost: always under high load, on no special ground.
        void setup(const clGhostBike& bike, const clBikeModel& model);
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

    // The effects a hub holds besides its sparks and smoke, each made by its owner kind.
    struct stOwnedEffects {
        std::unique_ptr<clDrift> drift;
        std::unique_ptr<clCarLamp> lamp;
        std::unique_ptr<clOtherCarLamp> otherCarLamp;
        std::unique_ptr<clTireLine> tireLine;
        std::unique_ptr<clCarNeon> neon;
    };

    explicit clCarEffector(const stCarEffectorParam& param);
    // A hub given effects of its own choosing: a given drift effect or tyre mark takes
    // the place of the one the owner kind makes; the lamps and the neon
    // are made as the owner kind makes them unless given.
    // The drift effect keeps a pointer to the hub's copy of `param`.
    clCarEffector(const stCarEffectorParam& param, stOwnedEffects effects);
    // Deletes the effects in the order neon, tyre mark, smoke, sparks, traffic-car lamps,
    // bike lamps, drift.
    ~clCarEffector();
    clCarEffector(const clCarEffector&) = delete;
    clCarEffector& operator=(const clCarEffector&) = delete;

    // Once a frame before `update`.
    void setup(const stUpdateParam& param);
    // This frame's controls, 0..1 each.
    void setInput(float throttle, float brake);
    // Advances the owned effects one frame.
    void update();
    // The effects `mask` picks, in the order lamps, sparks, neon, drift's first pass,
    // drift's second pass, smoke; in the rider's own view only the drift's passes.
    void draw(uint32_t mask);
    // Fades the head-light factor a tenth toward 1 while the vehicle stands in a head
    // light's beam, else toward 0, and writes it to `rate` when given. A hub without a
    // model, or a scene without head lights, counts as outside every beam.
    void checkHeadLightArea(float* rate);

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

    // Whether the lamp trails scale with the distance to the camera.
    void setUseScalingBrake(bool use);

    // The single steps of `setup`.
    void setSpeed(float speed) { m_speed = speed; }
    // A shift down under high load smokes; a shift up fires the exhaust.
    void setGear(int gear, bool highLoad);
    void setPlayerRoll(float roll, bool rollEffect);
    void setBurningTurnParam(int point, int chargeLevel, int count, int level);
    void setGroundAttribute(unsigned long attribute) { m_ground_attribute = static_cast<uint32_t>(attribute); }
    // Hands the vector to the drift effect only.
    void setForceVector(const clVector3f& force);
    void setJumpStatus(int status);
    // The lean factor for the tyre mark.
    void setTireLine(float leanFactor);

    const stCarEffectorParam& getParam() const { return m_param; }
    clCarSpark* getSpark() const { return m_spark.get(); }
    clCarSmoke* getSmoke() const { return m_smoke.get(); }
    clDrift* getDrift() const { return m_drift.get(); }
    clTireLine* getTireLine() const { return m_tire_line.get(); }
    float getHeadLightRate() const { return static_cast<float>(m_head_light_steps) / HEAD_LIGHT_STEPS; }
    // Frames to the next after-fire pop (0 none) and the pops after it.
    int getAfterFireCount() const { return m_after_fire_count; }
    int getAfterFireRest() const { return m_after_fire_rest; }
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
    static constexpr int HEAD_LIGHT_STEPS = 10;
    static constexpr int BIG_SCOOTER = 2;

    // The matrix the vehicle is drawn with: the tumble while it crashes.
    const nsSystem::nsMath::clMatrix44f& drawMatrix_() const;
    void makeLamps_();
    void makeNeon_();
    // `wipe_smoke`: the crash has gone on long enough for its own smoke.
    void updateDrift_();
    void updateSmoke_(bool wipe_smoke);
    void updateSpark_();
    void updateThrottle_(float throttle);

    // Declared in the reverse of their deletion order.
    std::unique_ptr<clDrift> m_drift;
    std::unique_ptr<clCarLamp> m_lamp;
    std::unique_ptr<clOtherCarLamp> m_other_car_lamp;
    std::unique_ptr<clCarSpark> m_spark;
    std::unique_ptr<clCarSmoke> m_smoke;
    std::unique_ptr<clTireLine> m_tire_line;
    std::unique_ptr<clCarNeon> m_neon;
    stCarEffectorParam m_param;
    clVector3f m_force = {0.0f, 0.0f, 1.0f};
    clVector3f m_hit_position;
    // The head-light factor in tenths.
    int32_t m_head_light_steps = 0;
    float m_speed = 0.0f;
    float m_last_throttle = 0.0f;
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
    int32_t m_after_fire_count = 0;
    int32_t m_after_fire_rest = 0;
    int32_t m_release_window = 0;
    int32_t m_full_throttle = 0;
};
