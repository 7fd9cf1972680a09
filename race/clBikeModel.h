#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/math/clMatrix44f.h"
#include "common/math/clVector3d.h"

class clBikeCrash;
class clDrawMaterialEx;
class clDrawMotion;
class clDrawNode;
class clDrawObject;
class clEnemy;
class clFrameBike;
class clPlayerBike;
struct _st_car_status_;

enum enBikeModelType {
    BIKE_MODEL_NAKED,
    BIKE_MODEL_MOTARD,
    BIKE_MODEL_SCOOTER,
    BIKE_MODEL_SPORTS,
    BIKE_MODEL_AMERICAN
};
enum enBikeColorType { BIKE_COLOR_SELECT, BIKE_COLOR_PLAYER, BIKE_COLOR_BOSS, BIKE_COLOR_ZAKO };

// Requests of the rider's motion layers; bit n of the action flags.
enum enRiderAction {
    RIDER_RELEASE = -1,
    RIDER_LOOKBACK_L = 0,
    RIDER_LOOKBACK_R,
    RIDER_ACTION_L,
    RIDER_ACTION_R,
    RIDER_ACTION2_L,
    RIDER_ACTION2_R,
    RIDER_WHEELIE,
    RIDER_JUMP_START,
    RIDER_JUMP_END,
    RIDER_HIT_L,
    RIDER_HIT_R,
    RIDER_CRASH,
    RIDER_LOSE,
    RIDER_WIN,
    RIDER_TIME_UP,
    RIDER_CONTINUE_LOSE,
    RIDER_CONTINUE_WIN,
    RIDER_CONTINUE_END,
    RIDER_RESULT_END = 20,
};

// One row of the model table: files by colour, the rider's motions and pose numbers.
struct stBikeModelRow {
    std::array<const char*, 4> bike;
    std::array<const char*, 4> rider;
    const char* select;
    std::array<const char*, 22> motions;
    float handle_center, handle_range, handle_full;
    float throttle_max, throttle_unit, throttle_loop;
    float lean_center, lean_range, lean_push;
    float lean_handle4, lean_handle3;
    int unused;
};
extern const std::array<stBikeModelRow, 9> BikeModel;
extern const std::array<float, 5> tire_front;
extern const std::array<float, 5> tire_rear;

// The lift of the wheelie pose, by bike type (the same for every type); writable for the
// design-sheet converter.
struct stWheelieData {
    float up_speed, up_speed_min, up_speed_delete, angle, max;
    float down_speed, down_speed_min, down_speed_delete, unused;
};
extern std::array<stWheelieData, 5> wheelie_data;
extern float DEF_JUMP_UP_SPEED;
extern float DEF_JUMP_UP_SPEED_MIN;
extern float DEF_JUMP_UP_SPEED_DELETE;
extern int DEF_WIPE_WIPE_TIME;

// The drawable bike with its rider: one bike model, a rider with his motions, the named
// parts that move, and the posing that makes a physics state look ridden (suspension,
// tyres, handlebar, the rider's motion layers, the wheelie and the crash tumble). The
// model keeps no reference to the bike it shows; each posing call is handed its source.
class clBikeModel {
public:
    static constexpr int MOTION_NUM = 22;
    static constexpr int LAYER_NUM = 8;
    static constexpr std::uint8_t LAYER_EMPTY = 255;

    // An empty model: no type, nothing loaded; the owner may fill the drawings.
    clBikeModel();
    // `bike` (in bike-number order) picks the car status of the current course; colour 0
    // forces the simple (selection) rider; `light` loads only the motions of a distant bike.
    clBikeModel(int type, int color, bool lighting_a, bool frame_environment, int bike, bool simple, bool light);
    ~clBikeModel();
    clBikeModel(const clBikeModel&) = delete;
    clBikeModel& operator=(const clBikeModel&) = delete;

    // The rider drawing in use: the second one when set, else the model's own.
    clDrawObject* getRider() const { return m_rider_object2 != nullptr ? m_rider_object2 : m_rider_object.get(); }
    // Sits the rider on the seat for this frame: while there is a rider, it is attached
    // and the bike has a seat, the rider's matrix becomes the seat node's matrix in the
    // bike's space (the rider is drawn under the bike's world matrix).
    void setRiderPosition();

    int getType() const { return m_type; }
    int getColor() const { return m_color; }

    // Suspension.
    void setSus(const clPlayerBike* bike);
    void setSus(const clEnemy* bike);
    void setSus(const clFrameBike* bike);
    void setSus(float front, float rear, float pitch);
    void setHandleAngle(float steer);
    void rotateFrontTire(float d);
    void rotateRearTire(float d);
    void setRearSus(float degrees);
    void setAlpha(float alpha);
    void setPlayerFlg(bool on);
    void setViewMode(bool on);
    void draw(bool queue_translucent);
    void setSpeed(float) {}
    void setHit(bool, bool, bool) {}

    // Crash.
    void setWipe(bool start, clVector3d crashVector, clVector3d force);
    int getWipe() const { return m_wipe_stage; }
    int getWipeCount() const { return m_wipe_count; }

    // Rider.
    void setRiderAction(int action);
    void setupRider();
    void setupRider(float speed, float maxSpeed, int btLevel, int btCount, int slip, float tilt, float throttle);
    void initRider(bool standing);
    std::uint32_t getRiderFlags() const { return m_action; }

    // Wheelie.
    void setBurningTurn(bool start, bool end, bool jump, bool dash);
    bool getBurningTurn() const { return m_wheelie_state != WHEELIE_IDLE; }

    // Read-outs for tests and owners.
    float getPitch() const { return m_pitch; }
    float getHandleAngle() const { return m_handle_angle; }
    float getForkOffset() const { return m_fork_offset; }
    float getTireScroll() const { return m_tire_scroll; }
    clDrawMotion* getMotion(int index) const;
    const nsSystem::nsMath::clMatrix44f& getCrashMatrix() const { return m_crash_matrix; }
    clBikeCrash* getCrash() const { return m_crash.get(); }
    float getLayerWeight(int layer) const { return m_layers[layer].weight; }
    std::uint8_t getLayerMotion(int layer) const { return m_layers[layer].motion; }
    std::uint8_t getBaseMotion() const { return m_base; }
    float getLeanWeight() const { return m_lean_weight; }

    std::unique_ptr<clDrawObject> m_bike_object;
    std::unique_ptr<clDrawObject> m_rider_object;
    // Lent by the owner, never deleted here.
    clDrawObject* m_rider_object2 = nullptr;
    // The bike's "pg_seat" node; null when the model has none.
    clDrawNode* m_seat = nullptr;
    // Off while a crash shows the rider apart from the bike.
    bool m_rider_attached = true;
    // The model's world matrix, written by the owner every frame.
    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    // Written by the race every frame: the bike is not in a curve.
    bool m_straight = true;
    float m_wheelie_angle = 0.0f;
    int m_wheelie_event = 0;

private:
    enum { WHEELIE_IDLE = -1, WHEELIE_WAIT = 0, WHEELIE_RISE, WHEELIE_TOP, WHEELIE_DROP, WHEELIE_DONE = 10 };
    struct stLayer {
        std::uint8_t motion = LAYER_EMPTY;
        float contribution = 0.0f;
        float weight = 0.0f;
    };
    // One frame's inputs of the suspension rules and the variant's constants.
    struct stSusInput {
        float speed, lean, throttle, brake, gap_front, gap_rear;
    };

    const stBikeModelRow* row_() const { return m_type >= 0 ? &BikeModel[m_type] : nullptr; }
    float sink1G_() const;
    void poseHandle_(float angle);
    // The root pitched by `degrees` and raised by `lift` from its rest, less the sink.
    void poseRoot_(float degrees, float lift);
    void loadBike_(const stBikeModelRow& row, bool lighting_a, bool frame_environment);
    void loadRider_(const stBikeModelRow& row, bool lighting_a, bool frame_environment, bool light);
    void rotateTire_(nsSystem::nsMath::clMatrix44f* part, const std::array<float, 5>& factor, float d, bool scroll);
    void stepBumps_(const stSusInput& in);
    void stepBounce_(float gapRear, float top, float bottom, float rest);
    void stepWobble_(float lean);
    void stepPitch_(const stSusInput& in, bool dip, float brakeThreshold, float riseLimit);

    // Crash.
    void startWipe_(const clVector3d& force);
    void stepWipe_();

    // Rider.
    bool actionBlocked_(int n) const;
    void stepBase_(float speed, int btCount, int slip, float throttle);
    void stepHandleLayer_(float speed);
    void stepLean_(float tilt);
    void stepLayers_();
    void stepActions_();
    bool stepFade_(int layer, int motion, float fadeIn, float fadeOut);
    void stepCrashLayer_();
    void stepResults_();
    void cancel_(std::uint32_t bits);
    void endResult_(int motion);
    void releaseCrash_();
    void blend_();

    // Wheelie.
    void wheelieFinish_(float rearValue);
    void wheelieHold_(float rearValue);
    void landWheelie_();

    int m_type = -1;
    int m_color = -1;
    const _st_car_status_* m_status = nullptr;
    std::array<clDrawMotion*, MOTION_NUM> m_motions{};
    int m_motion_count = 0;
    std::unique_ptr<clBikeCrash> m_crash;
    nsSystem::nsMath::clMatrix44f* m_handle = nullptr;
    nsSystem::nsMath::clMatrix44f* m_ftire = nullptr;
    nsSystem::nsMath::clMatrix44f* m_rtire = nullptr;
    nsSystem::nsMath::clMatrix44f* m_root = nullptr;
    nsSystem::nsMath::clMatrix44f* m_ffork = nullptr;
    nsSystem::nsMath::clMatrix44f* m_sarm = nullptr;
    nsSystem::nsMath::clMatrix44f* m_slide = nullptr;
    nsSystem::nsMath::clMatrix44f m_handle_rest = nsSystem::nsMath::clMatrix44f::identity();
    nsSystem::nsMath::clMatrix44f m_root_rest = nsSystem::nsMath::clMatrix44f::identity();
    nsSystem::nsMath::clMatrix44f m_sarm_rest = nsSystem::nsMath::clMatrix44f::identity();
    float m_fork_rest = 0.0f;
    clDrawMaterialEx* m_scroll_material = nullptr;
    float m_tire_scroll = 0.0f;

    bool m_player = false;
    bool m_view = false;
    bool m_view2 = false;
    bool m_simple = false;

    float m_handle_angle = 0.0f;
    float m_fork_offset = 0.0f;
    float m_sarm_angle = 0.0f;
    float m_bump_front = 0.0f;
    float m_bump_rear = 0.0f;
    float m_bounce = 0.0f;
    int m_bounce_state = 0;
    float m_wobble = 0.0f;
    int m_wobble_state = 0;
    float m_pitch = 0.0f;
    bool m_pitch_rise = true;
    bool m_pitch_hold = true;
    int m_pitch_hold_count = 0;
    float m_lean_term = 0.0f;
    int m_vibration = 0;
    float m_pitch_speed = 0.0f;
    float m_dip_speed = 0.0f;

    int m_wipe_stage = 0;
    int m_wipe_count = 0;
    int m_wipe_frame = 0;
    nsSystem::nsMath::clMatrix44f m_crash_matrix = nsSystem::nsMath::clMatrix44f::identity();

    std::uint32_t m_action = 0;
    std::uint8_t m_base = 2;
    std::uint8_t m_lean_motion = 3;
    float m_lean_interval = 1.0f;
    float m_lean_amount = 0.0f;
    float m_lean_weight = 0.0f;
    std::array<stLayer, LAYER_NUM> m_layers{};

    int m_wheelie_state = WHEELIE_IDLE;
    float m_wheelie_q = 0.0f;
    float m_wheelie_speed = 0.0f;
    bool m_landing_hold = false;
    float m_landing_value = 0.0f;
};
