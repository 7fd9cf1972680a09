/*
 * Turns a held lean into points and the points into a timed speed boost. Each step of
 * setBurningTurnState first runs down a boost in progress, then lets the judge state decide
 * whether the lean starts a charge, scores, waits or fires. Firing spends the points and fills
 * dash, target speed and strength, which last until dash is used up or the bike gets too slow.
 * Charge and boost are reset separately through set_JudgeStateInit, so a new charge can build
 * while a boost still runs. All state sits in one btData block, which is copied whole for saving
 * and restoring.
 */
#include "race/clBurningTurn.h"

#include <algorithm>

#include "common/math/TruncToInt.h"

int DEF_BT_FIRE_WAIT = 25;
int DEF_BT_DASH_WAIT = 0;
float DEF_BT_START_SPEED = 120.0f;
float DEF_BT_STOP_SPEED = 119.0f;
int DEF_BT_POINT_MAX = 700;

namespace brn {

namespace {

constexpr int FIRE_POINT = 100;

struct stLevel {
    float cameraZoom;
    float strength;
};
constexpr stLevel LEVELS[3] = {{6.0f, 2.0f}, {7.0f, 3.0f}, {9.0f, 4.0f}};

}  // namespace

// The initialisers go by position and must follow the field order of btData. The point cap is read
// from DEF_BT_POINT_MAX here, so a later change of that global does not reach an existing object.
clBurningTurn::clBurningTurn()
    : m_data{1,
             1,
             0,
             0,
             BURNING_LEVEL_NONE,
             1,
             3,
             0,
             0,
             BURNING_JUDGE_IDLE,
             0,
             0,
             {100, 180, 250},
             static_cast<float>(DEF_BT_POINT_MAX),
             0.0f,
             0.0f,
             1.0f,
             1.0f,
             1.0f,
             15.0f,
             {20.0f, 25.0f, 32.0f},
             {50.0f, 60.0f, 70.0f},
             5.5f,
             20.0f},
      m_save{}
{
    set_JudgeStateInit(0);
    // Gives pop a valid block to restore even before the first push.
    m_save = m_data;
}

clBurningTurn::~clBurningTurn() { set_JudgeStateInit(0); }

// Points already held are not trimmed here; the new cap applies at the next scoring. A levelMax
// outside 1..3 is stored, but set_Accelerate then refuses to fire.
void clBurningTurn::setLevel(int levelMax, int pointMax)
{
    m_data.levelMax = levelMax;
    m_data.pointMax = static_cast<float>(pointMax);
}

void clBurningTurn::setBurningTurn(float angleMin, float angleMax1, float angleMax2, float angleMax3, int pointDown,
                                   bool useFlag, float timeDown, float hitDown)
{
    m_data.angleMin = angleMin;
    m_data.angleMax[0] = angleMax1;
    m_data.angleMax[1] = angleMax2;
    m_data.angleMax[2] = angleMax3;
    m_data.pointDown = pointDown;
    m_data.useFlag = useFlag ? 1 : 0;
    m_data.timeDown = timeDown;
    m_data.hitDown = hitDown;
}

// The point thresholds must ascend, because set_Accelerate searches them from the top down. They
// also set the boost's length, since the chosen one becomes dash.
void clBurningTurn::setSpeed(int tpoint1, int tpoint2, int tpoint3, float speed1, float speed2, float speed3)
{
    m_data.tpoint[0] = tpoint1;
    m_data.tpoint[1] = tpoint2;
    m_data.tpoint[2] = tpoint3;
    m_data.speed[0] = speed1;
    m_data.speed[1] = speed2;
    m_data.speed[2] = speed3;
}

void clBurningTurn::setBurningTurnState(float lean, float /*accel*/, float /*brake*/, float speedKmh, bool airborne)
{
    btData& d = m_data;
    d.fired = 0;
    if (d.dash > 0.0f) {
        if (speedKmh < DEF_BT_STOP_SPEED) {
            d.dash = 0.0f;
        }
        // With the default 5.5 per frame, a level 1 boost of 100 ends on its 19th step. A boost
        // cut by low speed goes below zero here and takes the same reset.
        d.dash -= d.timeDown;
        if (d.dash <= 0.0f) {
            d.dash = 0.0f;
            set_JudgeStateInit(2);
        }
    }
    // Points, waits and judge stay frozen in the air, while the boost above has already run down.
    if (d.enabled == 0 || airborne) {
        return;
    }
    switch (d.judge) {
    case BURNING_JUDGE_IDLE:
        idle_(lean);
        break;
    case BURNING_JUDGE_CHARGE:
        charge_(lean, speedKmh);
        break;
    case BURNING_JUDGE_PENALTY:
        penalty_();
        break;
    default:
        break;
    }
}

void clBurningTurn::idle_(float lean)
{
    btData& d = m_data;
    // Starting needs a lean strictly above the minimum, while charge_ also keeps a lean equal to
    // it. The frame that starts a charge scores nothing.
    if (lean > d.angleMin) {
        d.judge = BURNING_JUDGE_CHARGE;
        d.fireWait = 0;
        d.dashWait = 0;
        return;
    }
    if (d.point > 0) {
        decay_();
    }
    d.leanBand = 0;
    d.levelState = BURNING_LEVEL_NONE;
    // Part 1 leaves dash, target speed and strength alone, so a boost that has just fired survives
    // the idle steps that follow.
    set_JudgeStateInit(1);
}

// While the lean holds, points build (at racing speed) and the waits restart; once it is
// released the two waits run, and then the boost fires when the points and the speed
// allow it.
void clBurningTurn::charge_(float lean, float speedKmh)
{
    btData& d = m_data;
    // Scoring comes before the lean test, so at racing speed a released lean still earns the base
    // point during the waits.
    if (speedKmh >= DEF_BT_START_SPEED) {
        set_AngleLevel(lean);
    }
    if (lean >= d.angleMin) {
        if (speedKmh < DEF_BT_START_SPEED) {
            decay_();
        }
        d.fireWait = 0;
        d.dashWait = 0;
        return;
    }
    if (d.fireWait < DEF_BT_FIRE_WAIT) {
        d.fireWait += 1;
        // The 25th released frame falls through and may fire at once, as the second wait is 0 by
        // default.
        if (d.fireWait < DEF_BT_FIRE_WAIT) {
            return;
        }
    }
    if (d.dashWait < DEF_BT_DASH_WAIT) {
        d.dashWait += 1;
        if (d.dashWait < DEF_BT_DASH_WAIT) {
            decay_();
            return;
        }
    }
    // set_Accelerate must come last, because it starts the boost as soon as it succeeds. If the
    // test fails, the waits stay complete and it is tried again on the next released frame.
    if (d.point > FIRE_POINT && speedKmh > DEF_BT_START_SPEED && set_Accelerate()) {
        d.judge = BURNING_JUDGE_IDLE;
        d.fired = 1;
        d.point = 0;
        d.leanBand = 0;
        return;
    }
    decay_();
}

void clBurningTurn::penalty_()
{
    btData& d = m_data;
    d.penaltyCount += 1;
    d.levelState = BURNING_LEVEL_OVER;
    d.speedFactor = 0.7f;
    if (d.penaltyCount > PENALTY_FRAMES) {
        set_JudgeStateInit(0);
    }
}

void clBurningTurn::decay_() { m_data.point = std::max(0, m_data.point - m_data.pointDown); }

void clBurningTurn::capPoint_() { m_data.point = std::min(m_data.point, TruncToInt(m_data.pointMax)); }

// The upper bounds are exclusive and must ascend. With the defaults a lean of 22 is band 2 and
// earns 3 points a frame, so 34 frames give 102, enough to fire. A lean of 32 or more is band 4
// and earns only the base point.
void clBurningTurn::set_AngleLevel(float lean)
{
    const btData& d = m_data;
    m_data.point += 1;
    int band = 4;
    if (lean < d.angleMin) {
        band = 0;
    } else if (lean < d.angleMax[0]) {
        band = 1;
    } else if (lean < d.angleMax[1]) {
        band = 2;
    } else if (lean < d.angleMax[2]) {
        band = 3;
    }
    set_TurnLevel(band);
}

void clBurningTurn::set_TurnLevel(int band)
{
    m_data.leanBand = static_cast<uint8_t>(band);
    if (band >= 1 && band <= 3) {
        m_data.point += band;
    }
    // Capping last covers both the base point and the band's bonus.
    capPoint_();
}

bool clBurningTurn::set_Accelerate()
{
    btData& d = m_data;
    // levelMax indexes the three-entry tables below, so a value out of range is refused before any
    // access.
    if (d.levelMax < 1 || d.levelMax > 3 || d.point < d.tpoint[0]) {
        return false;
    }
    int level = d.levelMax;
    // With 200 points and all levels allowed, 200 < 250 steps down to level 2, whose 180 is met.
    // Dash becomes 180, not 200, and the target speed 60.
    while (level > 1 && d.point < d.tpoint[level - 1]) {
        --level;
    }
    const int i = level - 1;
    d.cameraZoom = LEVELS[i].cameraZoom;
    d.targetSpeed = d.speed[i];
    d.dash = static_cast<float>(d.tpoint[i]);
    d.strength = LEVELS[i].strength;
    d.levelState = static_cast<enBurningLevelState>(level);
    return true;
}

bool clBurningTurn::getUseBurningturn(float speedKmh) const
{
    return m_data.judge == BURNING_JUDGE_CHARGE && m_data.point > m_data.tpoint[0] && speedKmh > DEF_BT_START_SPEED;
}

int clBurningTurn::getBurningturnWaitCount() { return DEF_BT_DASH_WAIT + DEF_BT_FIRE_WAIT; }

bool clBurningTurn::check_AddStartflg(float lean) const { return lean > m_data.angleMin; }

bool clBurningTurn::check_FireFlg(float /*lean*/, float speedKmh) const
{
    // For whole points this equals the point and speed test in charge_, but it looks at neither
    // the waits nor the level thresholds.
    return m_data.point >= FIRE_POINT + 1 && speedKmh > DEF_BT_START_SPEED;
}

bool clBurningTurn::check_AngleLevelMaxOver() const { return m_data.levelState == BURNING_LEVEL_OVER; }

void clBurningTurn::clear(int part)
{
    // The points must go first, because the reset returns the judge to idle only when they are
    // below the level 1 threshold.
    m_data.point = 0;
    set_JudgeStateInit(part);
}

void clBurningTurn::setWallHit_StateInit()
{
    // With the defaults, 110 points drop to 90 and the charge ends, while 150 drop to 130 and it
    // goes on. A running boost is not touched.
    m_data.point = std::max(0, TruncToInt(static_cast<float>(m_data.point) - m_data.hitDown));
    set_JudgeStateInit(1);
}

void clBurningTurn::set_JudgeStateInit(int part)
{
    btData& d = m_data;
    if (part == 0 || part == 1) {
        d.penaltyCount = 0;
        d.speedFactor = 1.0f;
        d.cameraZoom = 1.0f;
        d.leanBand = 0;
        d.fireWait = 0;
        d.dashWait = 0;
        if (d.point < d.tpoint[0]) {
            d.judge = BURNING_JUDGE_IDLE;
        }
    }
    if (part == 0 || part == 2) {
        d.levelState = BURNING_LEVEL_NONE;
        d.strength = 1.0f;
        d.targetSpeed = 0.0f;
        d.dash = 0.0f;
    }
}

}  // namespace brn
