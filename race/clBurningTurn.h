#pragma once

#include <cstdint>

// Tuning of the burning turn, process-wide with built-in values; the developer tools'
// sheet converter may overwrite them before a race.
extern int DEF_BT_FIRE_WAIT;      // frames the lean must stay released before a boost fires
extern int DEF_BT_DASH_WAIT;      // a further wait after that
extern float DEF_BT_START_SPEED;  // km/h: charging scores from it, firing needs more
extern float DEF_BT_STOP_SPEED;   // km/h: a running boost is cut below it
extern int DEF_BT_POINT_MAX;

namespace brn {

enum enBurningLevelState : int8_t {
    BURNING_LEVEL_NONE = 0,
    BURNING_LEVEL_1 = 1,
    BURNING_LEVEL_2 = 2,
    BURNING_LEVEL_3 = 3,
    BURNING_LEVEL_OVER = 4,  // over-lean penalty
};

enum enBurningJudge : int32_t {
    BURNING_JUDGE_IDLE = 0,
    BURNING_JUDGE_CHARGE = 1,
    BURNING_JUDGE_PENALTY = 2,
};

// The burning turn's state: what a linked cabinet receives of a remote bike, byte for
// byte, and what the owner saves and restores. Lean values are in the owner's unit.
struct btData {
    uint8_t useFlag;
    uint8_t enabled;   // 0: the step only lets a running boost run out
    uint8_t fired;     // 1 in the frame a boost fired
    uint8_t leanBand;  // 0 below angleMin, 1..3 the bands, 4 beyond the last
    enBurningLevelState levelState;
    int32_t pointDown;  // charge lost per frame when not charging
    int32_t levelMax;   // 1..3
    int32_t fireWait;
    int32_t dashWait;
    enBurningJudge judge;
    int32_t point;
    int32_t penaltyCount;
    int32_t tpoint[3];  // charge needed for levels 1..3
    float pointMax;
    float dash;         // remaining boost; the boost runs while it is above 0
    float targetSpeed;  // km/h
    float strength;     // 1, or 2..4 while level 1..3 runs
    float cameraZoom;
    float speedFactor;  // 0.7 during the over-lean penalty
    float angleMin;
    float angleMax[3];
    float speed[3];  // boost speed targets of levels 1..3, km/h
    float timeDown;  // dash lost per frame while a boost runs
    float hitDown;   // charge lost on a wall hit
};
static_assert(sizeof(btData) == 108);

// The burning turn, a cornering boost: leaning past a threshold at racing speed builds
// charge points, faster the deeper the lean; once the lean has been released for a while
// the highest level the points pay for fires, and the boost then drives the bike toward
// that level's speed until its amount has run down. A plain value object, stepped once a
// frame by its owner.
class clBurningTurn {
public:
    // The over-lean penalty counts its frames up to this and then ends.
    static constexpr int PENALTY_FRAMES = 99;
    // The owner's engine drives toward the boost's target speed raised by this share of
    // its catch-up (clPlayerCar: the boost scale, 1 + share × catch-up).
    static constexpr float CATCH_UP_SHARE = 0.5f;

    clBurningTurn();
    ~clBurningTurn();

    void setLevel(int levelMax, int pointMax);
    void setBurningTurn(float angleMin, float angleMax1, float angleMax2, float angleMax3, int pointDown, bool useFlag,
                        float timeDown, float hitDown);
    void setSpeed(int tpoint1, int tpoint2, int tpoint3, float speed1, float speed2, float speed3);

    // One frame: the running boost decays, then (unless disabled or airborne) the lean
    // charges, waits or fires. `accel` and `brake` are not used.
    void setBurningTurnState(float lean, float accel, float brake, float speedKmh, bool airborne);

    bool getUseBurningturn(float speedKmh) const;
    static int getBurningturnWaitCount();
    bool check_AddStartflg(float lean) const;
    bool check_FireFlg(float lean, float speedKmh) const;
    bool check_AngleLevelMaxOver() const;

    // Empties the points, then resets `part` as set_JudgeStateInit does.
    void clear(int part);
    // A wall hit costs hitDown points and resets the charging part.
    void setWallHit_StateInit();
    // Part 0 or 1 resets the charging part (the idle judge only once the points fall
    // short of level 1); part 0 or 2 ends the boost. Other parts do nothing.
    void set_JudgeStateInit(int part);

    // Scores a lean at racing speed: 1 point, plus 1..3 by its band, up to pointMax.
    void set_AngleLevel(float lean);
    void set_TurnLevel(int band);
    // Fires the highest level up to levelMax that the points pay for; false when none.
    bool set_Accelerate();

    btData& getBtData() { return m_data; }
    const btData& getBtData() const { return m_data; }
    void setBtData(const btData& block) { m_data = block; }
    void push() { m_save = m_data; }
    void pop() { m_data = m_save; }

private:
    void idle_(float lean);
    void charge_(float lean, float speedKmh);
    void penalty_();
    void decay_();
    void capPoint_();

    btData m_data;
    btData m_save;
};

}  // namespace brn
