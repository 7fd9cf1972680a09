#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"
#include "race/BattlePlayer.h"
#include "race/clBurningTurn.h"
#include "race/clEffBikeType.h"
#include "race/clSripStream.h"
#include "race/hit/clCar_HitCheck.h"

class clCPUSetUp;
struct stCenterLine;
struct stCPULine;
struct stEnemyBikeData;
struct stJumpParam;

// One CPU rival bike. It is not a physics body: it aims at points on the race set-up's
// precomputed racing lines, changes line to pass vehicles it is closing on and returns
// to its own line afterwards, takes its pace from the line's speed values scaled by its
// character's base speed and a rubber band against the player, leans and steers for
// display, follows the ground, takes jumps, is pushed by hits and walls, and runs its own
// burning turn, slipstream and vehicle hit check.
//
// The race-like sequences make one per rival index after the race set-up exists and
// step it once a frame on their fiber, in this order: `update` (line progress and
// targets, speed, heading and lean), then, after all vehicles have stepped and been hit
// tested, the hit hand-offs, `hitMove` (hits, walls, ground, jumps, engine speed), the
// registration of the other vehicles for the next frame (`setOtherCarPosture`) and the
// slipstream tests (`setSripStreamTrans`). In a linked battle the other cabinets replay
// the master's rivals from its records instead of stepping them.
//
// The step is deterministic: no random numbers, no clock, single-precision arithmetic in
// a fixed order. Everything a rival reads from outside is checked: an empty line set or
// centre line makes both updates do nothing, a script value used as an index is held to
// the line set, received line bytes outside it are ignored, and a character whose
// script failed (every value 0) stands still without producing a number that is not
// finite.
//
// Units: world units of 0.1 m, speeds in units per frame (km/h × KMH_TO_UNIT), lean and
// heading in radians unless a name says degrees.
class clEnemy {
public:
    // Two floats in the ground plane; used for the linked battle's return to the start
    // line.
    class clVector2d {
    public:
        float x = 0.0f;
        float z = 0.0f;

        float length() const;
        // Unit length, returning the former length; a zero vector stays zero.
        float normalize();
    };

    static constexpr const char* CHARA_SCRIPT = "data/lua/cpu/enemy_chara.lua";
    static constexpr float KMH_TO_UNIT = 0.046685f;
    static constexpr float UNIT_TO_KMH = 21.421488f;
    // Hit ids the sequences hand over: 0 the player's bike, 10 + n rival n, 20 + n traffic
    // car n, and obstacles.
    static constexpr int HIT_ID_RIVAL = 10;
    static constexpr int HIT_ID_TRAFFIC = 20;
    static constexpr int HIT_ID_OBSTACLE = 500;
    // Kinds of registered vehicle: the player's bike, rivals, traffic cars, obstacles.
    static constexpr int NEAR_CAR_KIND_NUM = 4;
    static constexpr int AVOID_MAX = 12;
    static constexpr int MOVE_NUM = 5;
    static constexpr int RUBBER_BAND_NUM = 3;
    static constexpr int RUBBER_DIST_NUM = 4;
    // The wall angle of a frame without a wall hit, degrees.
    static constexpr float NO_WALL_ANGLE = -180.0f;
    // The last hitter after a wall hit.
    static constexpr int WALL_HITTER = 255;

    // One vehicle in the way, as registered this frame.
    struct stAvoid {
        float x;
        float z;
        float vx;  // km/h
        float vz;
        float radius;
    };

    // The races' and scenes' rival `no`, at its character's offset in the `start` frame.
    // A null set-up means the set-up of the race; without one the rival has no lines and
    // its updates do nothing.
    clEnemy(int no, const clMatrix& start, clCPUSetUp* setup);
    // The linked battle's rival `no` at (x, 0, z) facing `angle` radians, on the course's
    // rival bike.
    clEnemy(int no, float x, float z, float angle, clCPUSetUp* setup);
    ~clEnemy();
    clEnemy(const clEnemy&) = delete;
    clEnemy& operator=(const clEnemy&) = delete;

    // Back to the start: with `start`, at the character's offset in its frame, else at
    // (x, 0, z) facing `angle`; `lastLine` puts rival 0 on the last line of the set.
    void init(const clMatrix* start, float x, float z, float angle, bool lastLine);
    // Reads the character through "data/lua/cpu/enemy_chara.lua" from the character file
    // `path`; nothing for a null path. A script that does not run leaves every value 0.
    void charaInit(const char* path);
    // Another bike, for the goal and attract scenes.
    void setBikeType(clEffBikeType type);
    void changeBikeDataToDemo(bool demo);
    // With a set, takes it and starts on `line` (its last line when `line` is past it);
    // without one, only moves the character's line within the held set. A negative line
    // is ignored.
    void setLine(const std::vector<stCPULine>* lines, int line);
    void setMaxSpeed(float kmh);
    void setSpeed(float kmh);
    // For the developers' line replay: the share of its line's speeds the rival rides at
    // (its base speed), and how long after the start it holds its start-up speed.
    void setBaseSpeedRatio(float ratio) { m_base_spd = ratio; }
    void setStartUpTime(float seconds) { m_startup_time = seconds; }
    // The speed the rival is steering for, world units a frame.
    float getTargetSpeed() const { return m_target_spd; }

    // One frame of the rival's own driving; `myRunner` and `playerRunner` are the lap
    // runners of this rival and of the player's bike.
    void update(int myRunner, int playerRunner);
    // One frame replayed from a received record, `m` being the posture the battle race
    // rebuilt from it. The two runners are not used.
    void update(const clMatrix* m, const _battleenemy* rec, int, int);
    // After the frame's hit tests: hit corrections, walls, ground, jumps, engine speed and
    // the posture's height.
    void hitMove();

    // --- registration and hits, between two steps ---
    // Another vehicle of `kind` (0 the player's bike, 1 a rival, 2 a traffic car, 3 an
    // obstacle; others ignored) moving along `dir` at `speedKmh`, `radius` wide.
    void setOtherCarPosture(const clMatrix* m, int kind, clVector3d dir, float speedKmh, float radius);
    // Slipstream test behind a vehicle at (x, z).
    void setSripStreamTrans(float x, float z);
    // Hit test against another vehicle; nothing while the rival is not entered.
    void setOtherCarData(const clMatrix* m, float speedKmh, clVector3d vel, const cchc::stHitData* hit, int hitId);
    const cchc::stHitData* getHitData() const;
    // The other vehicle's share of this rival's last hit: its correction and its push,
    // each zeroed once read.
    void getCrashedRevise(stVector3* out);
    void getHitAddForce(stVector3* out);
    // The hitter of this frame: its id, speed (km/h) and kind. A hit's speed factor raises
    // the rival's speed at most up to the hitter's (cchc::clCar_HitCheck::speedAfterHit).
    void setCrashedID(int id) { m_crashed_id = id; }
    void setCrashedSpeed(float kmh) { m_crashed_speed = kmh; }
    void setClashedCarType(cchc::enCarTypeID type) { m_clashed_car_type = type; }
    // A correction and a push handed over by another vehicle's hit; with the hitter's hit
    // data the push also sets the speed factor of the hit.
    void setClashedRevise(stVector3* v);
    void setClashedPower(stVector3* f, const cchc::stHitData* hit);
    // The contact flag (this rival's own test hit) and the hit-by flag (another
    // vehicle's test hit it); both are used and cleared by the next step.
    bool checkHit() const { return m_hit_check.getState().hitFlag; }
    bool checkClashed() const { return m_hit_check.getState().impactFlag; }
    void setWipe(bool on);

    // --- read-outs ---
    const clMatrix& getPostureMatrix() const { return m_posture; }
    const clMatrix& getNoRollPosture() const { return m_noroll_posture; }
    float getMaxSpeed() const;
    float getTiltRad() const;
    int getGear() const;
    float getRPM() const { return m_rpm; }
    int getBurningTurnLevel() const { return m_burning_turn.getBtData().levelState; }
    int getBurningTurnChargeLevel() const { return m_burning_turn.getBtData().leanBand; }
    int getBurningTurnCount() const { return static_cast<int>(m_burning_turn.getBtData().dash); }
    int getBurningTurnDash() const { return getBurningTurnCount(); }
    int getBurningTurnPoint() const { return m_burning_turn.getBtData().point; }
    int getSripStreamLevel() const { return m_sripstream.getState().level; }
    // Airborne: off the ground over a jump.
    bool checkJump() const { return m_jump; }
    bool isEntry() const;
    bool canDraw() const;
    // Whether `m` lies behind the rival, against the way it aims.
    bool runsAhead(const clMatrix& m) const;
    bool doesTakeDistance(const clMatrix& m, float dist) const;
    // This frame's move, units.
    const stVector3& getVelocity() const { return m_velocity; }
    // Its speed in km/h (a rival keeps world units a frame) and its velocity, as the
    // collision checks take them.
    float getKmh() const { return m_abs_spd * UNIT_TO_KMH; }
    clVector3d getVelocity3d() const { return {m_velocity.x, m_velocity.y, m_velocity.z}; }
    // The lean the rival is drawn with.
    float getRoll() const { return m_roll; }
    // The rubber band's share of the rival's speed now (1 when built).
    float getRubberRatio() const { return m_rubber_factor; }
    bool isWipe() const { return m_wipe; }
    // The attribute words of the ground under the front and the rear tyre.
    unsigned long getGroundAttribute() const { return m_attr_front | m_attr_rear; }
    // Frames the rival stays held back (-1 none); the race sounds close its throttle.
    int getHoldBack() const { return m_slow_cnt; }
    int getNo() const { return m_no; }
    int getBikeType() const { return m_bike_type; }
    const stEnemyBikeData* getBikeData() const { return m_bike_data; }
    const stVector3& getPos() const { return m_pos; }

    // Fills the record from its speed on (the posture is the battle race's).
    void getNetworkData(_battleenemy* rec) const;

    // Developers only, main thread: target points, avoid list and heading as GL lines and
    // the state on page 11 of the text console.
    void drawDebug() const;
    void drawDist() const;
    void drawArea() const;
    void dumpChara() const {}
    void dumpBikeData() const {}

    // --- members no sequence calls ---
    float getTiltAngle() const { return 90.0f - 90.0f * m_posture.m[5]; }
    void setPostureMatrix(const clMatrix* m) { m_posture = *m; }
    float getPowerOfDistance(const clMatrix& m) const;
    float getPowerOfDistance(const clVector3d& v) const;
    bool getBurningTurnStart() const { return m_burning_turn.getBtData().fired != 0; }
    bool moveObstruct(bool);
    bool moveSripstream();
    void moveCrash();
    void setChangeLine(int n);
    void setChangeLine();
    bool runsLeftSide() const;

    // --- the routines of the step, in its order; public so that each can be driven ---
    void initDist();
    bool updateDist();
    // The look-ahead point `dist` along `line` from the point reached on it, and the line
    // speed there (units per frame); 0 for no point or no such line.
    float calcDirect(float dist, int line, clVector3d* point, clVector3d* dir, bool);
    void moveNormal();
    bool chkAvoid();
    void moveAvoid();
    void updatePosition(int myRunner, int playerRunner);
    void setDirection();
    void wallHitCheck();
    void calcDemoPosture();
    void resetPosture();

    // The centre-line point from which the final speed table applies on the player's
    // last lap, by course.
    static int finalPoint(int course);

private:
    friend class clEnemyProbe;  // tests place the rival in a state

    // A runner's lap along the line (a reported runner's road lap, where its copy rides)
    // and centre-line point, from its lap record.
    struct stLapView {
        int lap;
        int point;
    };

    void construct_(int no, clCPUSetUp* setup);
    void burningTurnSettings_(bool useFlag, float timeDown, float hitDown);
    // The line set and the centre line, every index checked.
    int lineNum_() const;
    bool isLine_(int line) const;
    const stCPULine* line_(int line) const;
    bool isLastLine_(int line) const;
    bool isOrdinaryLine_(int line) const;
    int centerNum_() const;
    const stVector3& center_(int i) const;
    int wrapCenter_(int i) const;
    // The speed value of the character's line at its own point, without the base speed.
    float startLineRawSpeed_() const;
    // The look-ahead point of the centre line from point `from` and the direction to it.
    void centerLook_(int from);
    void returnToStartLine_();
    bool returnRefused_(const stVector3& a, const stVector3& b) const;
    void changeLineTo_(int n);
    bool searchLineAt_(const stVector3& target, int segments, bool ahead);
    void slipstreamUpkeep_();
    // updatePosition, in its order.
    float leanTargets_();
    void leanStep_();
    float leanRatio_() const;
    void boosts_(bool startup, bool goal);
    void rubberBand_(stLapView mine, stLapView player, int myRunner, int playerRunner, bool battle, int maxLap,
                     int course);
    void speedStep_(float target, bool started, bool goal);
    bool hitPushes_();
    void crashReaction_(bool counted);
    void groundMove_(bool started);
    // hitMove, in its order.
    void jump_(float ground);
    void engineSpeed_();
    void wallPush_(const stVector3& contact, const stVector3& cross, const stVector3& w, float heading,
                   float wallAngle);

    // Links and identity.
    clCPUSetUp* m_setup = nullptr;
    const std::vector<stCPULine>* m_line_set = nullptr;
    const stCenterLine* m_center_line = nullptr;
    const stEnemyBikeData* m_bike_data = nullptr;
    std::array<const clMatrix*, NEAR_CAR_KIND_NUM> m_near_car{};
    int m_no = 0;
    int m_bike_type = 0;

    // Motion.
    stVector3 m_pos = {0.0f, 0.0f, 0.0f};
    stVector3 m_old_pos = {0.0f, 0.0f, 0.0f};
    stVector3 m_spd_vec = {0.0f, 0.0f, 1.0f};

public:
    float m_abs_spd = 0.0f;

private:
    float m_target_spd = 0.0f;
    float m_line_spd = 0.0f;
    float m_boost = 0.0f;
    float m_boost_target = 0.0f;
    stVector3 m_velocity = {0.0f, 0.0f, 0.0f};
    stVector3 m_eforce = {0.0f, 0.0f, 0.0f};
    float m_eforce_limit = -1.0f;
    float m_eforce_decay = 0.0f;
    stVector3 m_ground_normal = {0.0f, 1.0f, 0.0f};

public:
    stVector3 m_crash_vec = {0.0f, 0.0f, 0.0f};

private:
    // Posture and display.
    clMatrix m_posture = clMatrix::identity();
    clMatrix m_noroll_posture = clMatrix::identity();
    float m_roll = 0.0f;
    float m_roll_speed = 0.0f;
    float m_roll_target = 0.0f;
    float m_steer = 0.0f;
    float m_steer_rest = 1.0f;

public:
    float m_handle = 0.0f;

private:
    float m_drift_rate = 0.15f;
    float m_wall_side = 0.0f;

public:
    float m_gap_front = 0.0f;
    float m_gap_rear = 0.0f;

private:
    float m_curve = 0.0f;
    float m_rpm = 0.0f;

public:
    float m_wall_angle = NO_WALL_ANGLE;
    unsigned long m_attr_front = 0;
    unsigned long m_attr_rear = 0;

private:
    // Lines and behaviour.
    int m_line = 0;
    int m_start_line = 0;
    int m_change_line = -1;
    int m_change_line_cnt = 0;
    bool m_line_arrived = true;
    std::vector<int> m_index_list;
    int m_center_index = 0;
    int m_center_look = 0;
    stVector3 m_center_dir = {0.0f, 0.0f, 0.0f};
    stVector3 m_direct3d = {0.0f, 0.0f, 0.0f};
    stVector3 m_draw_direct3d = {0.0f, 0.0f, 0.0f};
    float m_look = 135.0f;
    float m_draw_look = 270.0f;
    int m_state = 0;
    std::array<int, MOVE_NUM> m_move_list{};
    int m_avoid_cnt = 0;
    int m_hit_wait = 0;
    int m_avoid_num = 0;
    std::array<stAvoid, AVOID_MAX> m_avoid{};
    std::vector<clVector3d> m_avoid_points;

    // Speed control.
    float m_base_spd = 0.0f;
    float m_startup_spd = 0.0f;
    float m_startup_time = 0.0f;
    // One table of three band factors per lap, then the final table.
    std::vector<std::array<float, RUBBER_BAND_NUM>> m_rev_spd;
    float m_rubber_factor = 1.0f;
    float m_rubber_step = 0.0f;
    int m_rubber_band = -1;
    std::array<float, RUBBER_DIST_NUM> m_rubber_dist{};

public:
    int m_slow_cnt = -1;

private:
    int m_hit_sum = 0;
    int m_hit_window = 0;
    int m_last_hitter = -1;
    // The push of the last hit processed, remembered for a crash.
    stVector3 m_hit_push = {0.0f, 0.0f, 0.0f};
    // The hitter of this frame, as the sequences hand it over.
    int m_crashed_id = 0;
    float m_crashed_speed = 0.0f;
    cchc::enCarTypeID m_clashed_car_type = cchc::CAR_TYPE_PLAYER;

    // Flags.
    bool m_jump = false;
    bool m_jump_first = false;
    bool m_add_spd = false;
    bool m_hit_moved = false;

public:
    bool m_crash = false;

private:
    bool m_wipe = false;
    bool m_unseen = false;

public:
    bool m_wall_hit = false;

private:
    // Jump state.
    const stJumpParam* m_jump_data = nullptr;
    int m_jump_cnt = 0;
    float m_jump_vy = 0.0f;
    float m_jump_h = 0.0f;
    float m_jump_base = 0.0f;
    float m_jump_ofs = 0.0f;

    // Character data.
    float m_ofs_x = 0.0f;
    float m_ofs_z = 0.0f;
    int m_srp_target = 0;
    int m_obs_limit = 0;
    int m_aim_limit = 0;
    int m_clash_limit = 0;

    // The contact points' last places, for the road-gap test.
    float m_gap_pos_front[2] = {0.0f, 0.0f};
    float m_gap_pos_rear[2] = {0.0f, 0.0f};

    // Embedded parts, in construction order.
    cchc::clCar_HitCheck m_hit_check;
    brn::clBurningTurn m_burning_turn;
    srps::clSripStream m_sripstream;
};

// |a − b| folded into 0..π.
float calcAngle(float a, float b);

// The engine speed by rival speed: rows of (units per frame, rpm).
struct stEngineGraphRow {
    float speed;
    float rpm;
};
extern const stEngineGraphRow ENGINE_GRAPH[12];
