#pragma once

#include <array>
#include <cstdint>

#include "common/math/stVector3.h"
#include "race/hit/stHitData.h"

// The course records stay writable: the developers' design-sheet converter patches them
// in memory so that the next race rides with a sheet's new values.
#define ADJUSTMENT_CONST

// One point of a gear's torque curve. Points rise in rpm and in speed.
struct stCurve {
    float rpm;
    float speed;  // m/s
    float force;
};

// The engine status of one gear (rpm, speeds in km/h unless marked m/s).
struct stEngine1 {
    const stCurve* curve;
    int32_t count;  // points of the curve
    float max_rpm;
    float change_value;    // rpm rise speed, for the physics step
    float open_accel;      // throttle opening above which the engine drives the bike
    float resist_force;    // m/s taken off the speed before the displayed rpm is looked up
    float shift_up_rpm;    // rpm drop on an up-shift
    float at_down_speed;   // automatic transmission: shift down below this speed
    float at_up_speed;     // automatic transmission: shift up above this speed
    float rev_rpm;         // the rev limiter engages at or above this rpm
    float rev_down_speed;  // drive speed (m/s) taken off per frame in the limiter
    float hbrake;          // curve steering resistance: share of the speed retained
    float hl_rpm;          // rpm from which the engine counts as under high load
    float engine_brake;
    float max_rpm_battle;  // max_rpm and rev_rpm in rubber-banded linked battles
    float rev_rpm_battle;
};

// The car-status record of a player-type bike: what the physics body, its engine, the
// burning turn and the hit check read of one bike on one course, ending with the version
// of the record set. Ghost files carry that version, so a recorded run is replayed only
// with the records it was driven with. From `handle_angle` on, the names are the keys of
// the designers' bike status sheet, which the developer tools' converter writes into the
// records; the words before it carry the physics step's handling constants.
struct _st_car_status_ {
    float unused0[6];  // not read
    float grip_carry_scale;
    float unused7[3];  // not read
    float grip_limit;
    float grip_min;
    float grip_up;
    float grip_down;
    float unused14[2];  // not read
    float grip_keep;
    float unused17[3];  // not read
    float speed_keep_front;
    float speed_keep_back;
    float unused22;  // not read
    int32_t slide_type;
    float slide_carry;
    float slide_angle;
    float slide_return;
    float slide_angle_max;
    float slide_power;
    float slide_steer_power;
    float slide_base;
    float slide_scale;
    float grip_align;
    float word33;  // read by the physics step; 0 in every record
    float steer_speed_low;
    float steer_speed_high;
    float drift_accel_steer;

    float handle_angle;
    float draw_x_ang;
    float draw_y_offs;
    float draw_rool;
    float draw_rool_offset;
    float draw_rool_curve;
    float draw_rool_offset_curve;
    float hitMoveFront;
    float hitMoveSide;
    int32_t bt_level;  // highest burning-turn level, 1..3
    int32_t bt_max;    // burning-turn charge maximum
    float anglemin_1;
    float anglemax_1;
    float anglemax_2;
    float anglemax_3;
    int32_t point_down;
    int32_t tpoint_1;  // charge needed for levels 1..3; a level beyond bt_level holds 0
    int32_t tpoint_2;
    int32_t tpoint_3;
    float speed_1;
    float speed_2;
    float speed_3;
    float time_down;
    float hit_down;
    float wipe_speed;
    float rpm_resist;
    float wallSpeedRate;
    float steerPlay;
    float steer_brake;
    float mue_accel_power;
    float roll_delay;
    float draw_roll;
    float sink_1G;  // sheet key "1G": how far the bike sinks with the rider on
    float draw_curve;
    float drawHandleAngle;
    float crash_wall_speed1;
    float crash_wall_angle1;
    float crash_wall_speed2;
    float crash_wall_angle2;
    float crash_other_car_speed1;
    float crash_other_car_speed2;
    float crash_enemy_speed1;
    float crash_enemy_speed2;
    int32_t crash_catena_limit;
    float crash_catena_speed1;
    int32_t crash_catena_max1;
    float crash_catena_speed2;
    int32_t crash_catena_max2;
    float rollLimitWait;
    float rool_drift;
    float rool_drift_max;
    float rool_effect;
    float rool_draw_max;
    float draw_rpm_max;
    float wipe_min_speed;
    float wipe_brake;
    float brake;
    float draw_rpm_up;
    float draw_rpm_down;
    float sc_handle;
    float sc_speed;
    float sc_power;
    float sc_speed_power;
    float sc_up;
    float sc_down;
    float sc_handle_battle;
    float sc_speed_battle;
    float sc_power_battle;
    float sc_up_battle;
    float sc_down_battle;
    float accel_hlevel;
    float accel_hlevel_speed;
    float idle;
    int32_t easter_gear;
    float max_speed3;
    float centerLineAssist;
    float cameraZOffset;
    float draw_bank;
    float mue_grip;
    float mue_accel;
    float force_scaler;
    int32_t easter_gear_battle;
    float wipe_speed_battle;
    float tire_radius_front;
    float tire_radius_rear;
    cchc::stHitData hitData;

    // Tyre contact points in body space: front +x, front -x, rear +x, rear -x.
    stVector3 tire_pos[4];
    stVector3 tire_pos2[4];  // not read; equal to tire_pos
    stVector3 side_probe[2];
    const stEngine1* engine_status;  // one entry per gear
    int32_t engine_num;              // gears of engine_status
    // The last word of the record: the version of the whole record set.
    int32_t data_version;
};

// The compiled-in car-status records: one per course and bike for the races, one per
// bike for the demo race, the tutorial and time attack. Courses in the course order
// (HIGHWAY .. FACTORY), bikes in the bike order (naked .. motard).
namespace nsCarData {

constexpr int COURSE_NUM = 5;
constexpr int BIKE_NUM = 5;
// The most gears an engine table of the set has.
constexpr int GEAR_MAX = 6;
// The version every record of this set carries.
constexpr int32_t DATA_VERSION = 0;

using tCourseTable = std::array<ADJUSTMENT_CONST _st_car_status_*, COURSE_NUM * BIKE_NUM>;
using tBikeTable = std::array<const _st_car_status_*, BIKE_NUM>;

// Indexed by course × 5 + bike.
extern const tCourseTable CarStatusCarDataList;
// Indexed by bike.
extern const tBikeTable CarStatusCarDataListDemo;
extern const tBikeTable CarStatusCarDataListTutorial;
extern const tBikeTable CarStatusCarDataListTimeAttack;

// The naked bike's engine on HIGHWAY, six gears. Each course bike's engine and curves are
// its own and writable, as its record is: the design-sheet converter patches them.
extern ADJUSTMENT_CONST std::array<stEngine1, 6>& nk_highway_engine_status;

}  // namespace nsCarData
