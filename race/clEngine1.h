#pragma once

#include <array>
#include <cstdint>

#include "race/CarData.h"

// The rev that caps the displayed rev-up extra, by engine kind (the bike type).
constexpr std::array<float, 5> engine_rev = {12000.0f, 13000.0f, 10000.0f, 6000.0f, 9000.0f};

// The engine's state: what a linked cabinet receives of a remote bike's engine, byte for
// byte, and what the owner saves and restores. Rpm in revolutions per minute, speeds in
// m/s unless marked km/h.
struct egData {
    bool engineDrive;  // the engine drove the bike this frame
    bool reverse;
    bool revLimit;
    bool shiftedUp;
    bool shiftedDown;
    float maxSpeed;        // km/h, the record's top speed
    float lastShiftSpeed;  // km/h at the last automatic gear change
    float rpm;
    float drawRpm;
    float driveSpeed;
    float hitResist;  // one-frame speed factor after a vehicle hit, 1 otherwise
    float throttle;
    float brakeForce;
    float revRate;       // rpm change per unit of curve force while the engine drives
    float driveBonus;    // added to the drive speed while the engine drives
    float boostTarget;   // km/h, the burning turn's speed target for this step
    float topGearExtra;  // 0..10, shows as 160 rpm per unit
    float drawRpmUp;
    float drawRpmDown;
    float minDrawRpm;
    float revUp;  // extra displayed rpm while airborne or drifting
    float load;   // 1 at standstill, near 0 at full throttle and high rpm
    float boostForce;
    int32_t gear;    // 0-based, below gearCount
    int32_t jitter;  // 0..9
    int32_t gearCount;
    int32_t kind;     // the bike type, 0..4
    int32_t dataSet;  // 1 course, 2 demo, 3 tutorial, 4 time attack
};
static_assert(sizeof(egData) == 100);

// The engine of a player-type bike: gears over the torque curves of its car-status
// records, a rev limiter, and the displayed rpm. It turns the throttle the physics step
// gives it into the speed the engine drives the bike at; the physics step decides the gear
// changes. The same inputs always give the same outputs (ghosts replay on that).
//
// The engine holds the tables of the four records it was built with (course, demo,
// tutorial, time attack) and drives with one of them; whatever selects a table, the gear
// count follows it and the gear stays within it, so no state, set or received, reads past
// a table.
class clEngine1 {
public:
    enum emDataSet {
        DATA_SET_COURSE = 1,
        DATA_SET_DEMO = 2,
        DATA_SET_TUTORIAL = 3,
        DATA_SET_TIME_ATTACK = 4,
    };
    // The displayed rpm's jitter steps through 0..JITTER_NUM - 1.
    static constexpr int JITTER_NUM = 10;
    // What the engine adds to its tables' values, so that the bounds of what it sends
    // follow from them (nsBattleLimits). A curve lookup reaches up to an eighth of the
    // curve's span past its highest value (and as far below its lowest) when the curve's
    // first point lies at 0, and without end below a first point above 0. The top gear's
    // extra speed (m/s) grows to at most this, by a step a frame. A closed throttle pushes a
    // coasting bike on by this share of the curve force (m/s). Toward a boost target, the
    // boost push (m/s) grows by a step in each frame in which the bike's speed is at or
    // below the target.
    static constexpr float CURVE_OVERSHOOT = 1.125f;
    static constexpr float TOP_GEAR_EXTRA_MAX = 10.0f;
    static constexpr float TOP_GEAR_EXTRA_STEP = 0.002f;
    static constexpr float COAST_PUSH = 0.004f;
    static constexpr float BOOST_STEP = 0.3f;

    // The course record's table selected, gear 0 and the record's top speed and displayed
    // rpm rates; `kind` outside 0..4 is taken as 0. Each record needs an engine table of at
    // least one gear.
    clEngine1(const _st_car_status_* course, const _st_car_status_* demo, const _st_car_status_* tutorial,
              const _st_car_status_* timeAttack, int kind);

    // The physics step's inputs for the next `exec`.
    void setDriveInput(float throttle, float brakeForce, float revRate, float driveBonus, float boostTarget,
                       float hitResist);
    // A vehicle hit for the next `exec`: its speed factor (hitResist) and the speed (km/h) of
    // the vehicle that struck, past which the factor never raises a coasting bike's drive
    // speed (cchc::clCar_HitCheck::speedAfterHit). A factor without a striker's speed (set
    // through setDriveInput or taken in a block) raises nothing. With the throttle open the
    // factor scales the rpm, whose drive speed the curves bound.
    void setHit(float hitResist, float strikerKmh);
    // One frame of the engine at the road speed `speedKmh` with the rider's throttle
    // `accel`; `brake` is not used.
    void exec(float speedKmh, float accel, float brake, float idleRpm, bool drift, bool airborne);
    // False, changing nothing, for the current gear, a negative gear or one past the
    // table. With the time-attack table the gear becomes 0. An up-shift drops the rpm by
    // the current gear's shift_up_rpm; a down-shift while moving (above 1 km/h) raises it
    // by a share of the new gear's.
    bool setGear(int gear, float speedKmh);
    // The current gear's curve force at the displayed rpm.
    float getMovePower() const;
    float calcRPMFromSpeed(float speed) const;
    float calcSpeedFromRPM(float rpm) const;
    // Crash recovery: drive at `speed` (m/s) with the matching rpm.
    void setWipeTorque(float speed);
    // Drive with the table of data set 1..4 (see emDataSet); with the time-attack table
    // the gear becomes 0. False, changing nothing, for any other value.
    bool selectDataSet(int dataSet);

    const egData& getEgData() const { return m_data; }
    // Takes over a copied or received state block. Its data set selects the table (an
    // unknown one keeps the current table); a gear outside that table, a kind outside
    // 0..4 or a jitter outside 0..9 keeps the current value, and the gear count is the
    // table's.
    void setEgData(const egData& block);
    // Saves the state block and restores it.
    void push() { m_save = m_data; }
    void pop() { setEgData(m_save); }

    void setReverse(bool reverse) { m_data.reverse = reverse; }
    void setLastShiftSpeed(float speedKmh) { m_data.lastShiftSpeed = speedKmh; }
    void setDriveBonus(float bonus) { m_data.driveBonus = bonus; }
    void setBoostTarget(float target) { m_data.boostTarget = target; }
    // The rpm, at most the current gear's max_rpm.
    void setRPM(float rpm);
    // The current gear's row of the selected table.
    const stEngine1& getGearStatus() const { return m_table[m_data.gear]; }
    const stEngine1* getTable() const { return m_table; }

private:
    struct stTable {
        const stEngine1* table;
        int count;
    };

    void limits_(float* maxRpm, float* revRpm) const;
    void drive_(float speedKmh, float maxRpm, float revRpm);
    void follow_(float speedKmh, float accel, float idleRpm, float maxRpm, float revRpm);
    void display_(float speedKmh, float accel, bool drift, bool airborne, float maxRpm);
    void select_(int dataSet);

    egData m_data;
    egData m_save;
    float m_strikerKmh;  // of the hit that hitResist holds, 0 none
    const stEngine1* m_table;
    std::array<stTable, 4> m_tables;
};
