#include "race/clEngine1.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "race/clWorkSpace.h"
#include "race/hit/clCar_HitCheck.h"

namespace {

constexpr float KMH_PER_MS = 3.6f;
// A zero difference of the input column in a denominator is taken as this.
constexpr float ZERO_STEP = 0.01f;
constexpr float LIMITER_FALL = 40.0f;
constexpr float LIMITER_WINDOW = 200.0f;
constexpr float TOP_GEAR_EXTRA_RPM = 160.0f;

float Step(float from, float to)
{
    const float d = to - from;
    return d == 0.0f ? ZERO_STEP : d;
}

// The curve's value in column `out` at `x` of column `in`: quadratic end pieces through
// the first or last three points, the Catmull-Rom cubic through the four points around
// the segment in between, the last value past the end, 0 at or below 0 and for curves of
// fewer than four points.
float Interpolate(const stCurve* p, int n, float x, float stCurve::*in, float stCurve::*out)
{
    if (n < 4 || x <= 0.0f) {
        return 0.0f;
    }
    if (x < p[1].*in) {
        const float u = (x - p[0].*in) / Step(p[0].*in, p[1].*in);
        return (u * u / 2.0f - 1.5f * u + 1.0f) * p[0].*out + (2.0f * u - u * u) * p[1].*out +
               (u * u / 2.0f - u / 2.0f) * p[2].*out;
    }
    if (x > p[n - 1].*in) {
        return p[n - 1].*out;
    }
    if (x > p[n - 2].*in) {
        const float u = (x - p[n - 2].*in) / Step(p[n - 2].*in, p[n - 1].*in);
        return (u * u / 2.0f - u / 2.0f) * p[n - 3].*out + (1.0f - u * u) * p[n - 2].*out +
               (u * u / 2.0f + u / 2.0f) * p[n - 1].*out;
    }
    // The segment ends at the first point above x; x equal to the second-last point ends
    // the last inner segment, so the cubic never reaches past the curve.
    int i = 2;
    while (i < n - 2 && !(x < p[i].*in)) {
        ++i;
    }
    const float u = (x - p[i - 1].*in) / Step(p[i - 1].*in, p[i].*in);
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (-u3 / 2.0f + u2 - u / 2.0f) * p[i - 2].*out + (1.5f * u3 - 2.5f * u2 + 1.0f) * p[i - 1].*out +
           (-1.5f * u3 + 2.0f * u2 + u / 2.0f) * p[i].*out + (u3 / 2.0f - u2 / 2.0f) * p[i + 1].*out;
}

// Moves `value` toward `target` by at most `up` upward and `down` downward.
float Approach(float value, float target, float up, float down)
{
    return value < target ? std::min(value + up, target) : std::max(value - down, target);
}

bool IsKind(int kind) { return kind >= 0 && kind < static_cast<int>(engine_rev.size()); }

// `value` after a vehicle hit: scaled by `share` of the hit's departure from 1, held
// within 0 and the largest float. A hard hit against the travel (a rear-end or a head-on
// meeting at a high closing speed) makes the factor negative; the engine then stops
// rather than turns backwards, as it keeps its rpm and drive speed at 0 or above
// everywhere else. A received rpm may be as large as a float holds; a rise keeps it a
// number there rather than make it infinite (which a wall hit's rpm share of 0 would turn
// into no number). A factor that is no number changes nothing, as no hit makes one
// (cchc::clCar_HitCheck::speedFactor).
float AfterHit(float value, float hitResist, float share)
{
    if (std::isnan(hitResist)) {
        return value;
    }
    return std::fmin(std::fmax(value * ((hitResist - 1.0f) * share + 1.0f), 0.0f), std::numeric_limits<float>::max());
}

}  // namespace

clEngine1::clEngine1(const _st_car_status_* course, const _st_car_status_* demo, const _st_car_status_* tutorial,
                     const _st_car_status_* timeAttack, int kind)
    : m_data{}, m_save{}, m_strikerKmh(0.0f), m_table(course->engine_status)
{
    const _st_car_status_* records[] = {course, demo, tutorial, timeAttack};
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        m_tables[i] = {records[i]->engine_status, records[i]->engine_num};
    }
    m_data.engineDrive = true;
    m_data.hitResist = 1.0f;
    m_data.revRate = 1.0f;
    m_data.maxSpeed = course->max_speed3;
    m_data.drawRpmUp = course->draw_rpm_up;
    m_data.drawRpmDown = course->draw_rpm_down;
    m_data.minDrawRpm = 500.0f;
    m_data.kind = IsKind(kind) ? kind : 0;
    select_(DATA_SET_COURSE);
}

void clEngine1::setDriveInput(float throttle, float brakeForce, float revRate, float driveBonus, float boostTarget,
                              float hitResist)
{
    m_data.throttle = throttle;
    m_data.brakeForce = brakeForce;
    m_data.revRate = revRate;
    m_data.driveBonus = driveBonus;
    m_data.boostTarget = boostTarget;
    m_data.hitResist = hitResist;
}

void clEngine1::setHit(float hitResist, float strikerKmh)
{
    m_data.hitResist = hitResist;
    m_strikerKmh = strikerKmh;
}

void clEngine1::exec(float speedKmh, float accel, float /*brake*/, float idleRpm, bool drift, bool airborne)
{
    float maxRpm = 0.0f;
    float revRpm = 0.0f;
    limits_(&maxRpm, &revRpm);
    m_data.minDrawRpm = idleRpm;
    if (m_data.throttle > getGearStatus().open_accel || m_data.brakeForce > 0.0f) {
        drive_(speedKmh, maxRpm, revRpm);
    } else {
        follow_(speedKmh, accel, idleRpm, maxRpm, revRpm);
    }
    m_data.hitResist = 1.0f;
    m_strikerKmh = 0.0f;
    display_(speedKmh, accel, drift, airborne, maxRpm);
    m_data.boostTarget = 0.0f;
    m_data.shiftedUp = false;
    m_data.shiftedDown = false;
}

void clEngine1::limits_(float* maxRpm, float* revRpm) const
{
    const stEngine1& t = getGearStatus();
    const clWorkSpace* ws = clWorkSpace::getInstance();
    const bool rubberBattle = ws != nullptr && ws->getGameMode() == GAME_MODE_BATTLE && ws->isUseRubber();
    *maxRpm = rubberBattle ? t.max_rpm_battle : t.max_rpm;
    *revRpm = rubberBattle ? t.rev_rpm_battle : t.rev_rpm;
    // A limiter at the top of the throttle's range would never let go: give it a window.
    if (*revRpm == *maxRpm) {
        *revRpm = *maxRpm + LIMITER_WINDOW;
    }
}

// Throttle open or brake applied: the rpm climbs toward the throttle's share of maxRpm at
// a rate of the curve force, and the drive speed follows the rpm.
void clEngine1::drive_(float speedKmh, float maxRpm, float revRpm)
{
    egData& d = m_data;
    const stEngine1& t = getGearStatus();
    const float force = getMovePower();
    const float target = d.driveBonus > 1.0f ? revRpm - 1.0f : maxRpm * d.throttle;
    d.engineDrive = true;
    if (d.revLimit) {
        d.rpm -= LIMITER_FALL;
    } else {
        d.rpm -= d.brakeForce * d.revRate * force;
        const float step = d.revRate * force;
        if (d.rpm > target) {
            d.rpm = std::max(d.rpm - step, target);
        } else if (d.rpm < target) {
            d.rpm = std::min(d.rpm + step, target);
        }
    }
    if (d.rpm >= revRpm) {
        if (!d.revLimit) {
            d.revLimit = true;
            d.topGearExtra = 0.0f;
        }
    } else if (d.rpm < maxRpm) {
        d.revLimit = false;
        d.topGearExtra = 0.0f;
    } else if (d.gear == d.gearCount - 1) {
        d.topGearExtra += TOP_GEAR_EXTRA_STEP;
    }
    d.rpm = std::max(d.rpm, 0.0f);
    d.topGearExtra = std::min(d.topGearExtra, TOP_GEAR_EXTRA_MAX);
    if (d.revLimit) {
        const float limit = calcSpeedFromRPM(maxRpm);
        d.driveSpeed = d.driveSpeed > limit ? d.driveSpeed - t.rev_down_speed : limit;
    } else {
        d.driveSpeed = calcSpeedFromRPM(d.rpm) + d.driveBonus;
        if (d.boostTarget <= 0.0f) {
            d.boostForce -= 0.3f;
        } else if (d.boostTarget < speedKmh) {
            d.boostForce -= 2.0f;
        } else {
            d.boostForce += BOOST_STEP;
        }
        d.boostForce = std::max(d.boostForce, 0.0f);
        d.driveSpeed += d.boostForce;
    }
    if (d.hitResist != 1.0f) {
        d.rpm = AfterHit(d.rpm, d.hitResist, 0.6f);
    }
}

// Throttle closed: the engine follows the road speed, braking it gently toward idle.
void clEngine1::follow_(float speedKmh, float accel, float idleRpm, float maxRpm, float revRpm)
{
    egData& d = m_data;
    const stEngine1& t = getGearStatus();
    d.engineDrive = false;
    d.topGearExtra = 0.0f;
    if (speedKmh <= 0.0f) {
        d.rpm = 0.0f;
        d.driveSpeed = speedKmh / KMH_PER_MS + COAST_PUSH * getMovePower();
    } else {
        if (accel < 0.1f) {
            const float force = getMovePower();
            float v = speedKmh / KMH_PER_MS;
            if (d.rpm > idleRpm) {
                v = std::max(0.0f, v - force * t.engine_brake);
                if (calcRPMFromSpeed(v) < idleRpm) {
                    v = d.driveSpeed - (d.driveSpeed - v) / 12.0f;
                }
            } else if (d.rpm < idleRpm) {
                v += COAST_PUSH * force;
                if (calcRPMFromSpeed(v) > idleRpm) {
                    v = d.driveSpeed + (v - d.driveSpeed) / 12.0f;
                }
            }
            if (d.revLimit) {
                v -= 0.7f;
            }
            d.driveSpeed = v;
        } else {
            d.driveSpeed = speedKmh / KMH_PER_MS;
        }
        if (d.shiftedUp) {
            d.driveSpeed -= t.shift_up_rpm * 0.002f;
        }
        d.driveSpeed = std::max(d.driveSpeed, 0.0f);
        d.rpm = calcRPMFromSpeed(d.driveSpeed);
    }
    if (d.rpm > revRpm) {
        d.revLimit = true;
    } else if (d.rpm < maxRpm) {
        d.revLimit = false;
    }
    d.boostForce = std::max(d.boostForce - 0.3f, 0.0f);
    if (d.hitResist != 1.0f) {
        d.driveSpeed = cchc::clCar_HitCheck::speedAfterHit(d.driveSpeed, AfterHit(d.driveSpeed, d.hitResist, 0.8f),
                                                           m_strikerKmh, KMH_PER_MS);
    }
}

// The displayed rpm eases toward the road speed's; in the air or drifting it revs up
// toward the throttle's share of the engine's rev.
void clEngine1::display_(float speedKmh, float accel, bool drift, bool airborne, float maxRpm)
{
    egData& d = m_data;
    const float road = calcRPMFromSpeed(std::max(0.0f, speedKmh / KMH_PER_MS - getGearStatus().resist_force));
    d.drawRpm = Approach(d.drawRpm, road, d.drawRpmUp, d.drawRpmDown);
    d.jitter = (d.jitter + 1) % JITTER_NUM;
    const float shown = std::max(0.0f, d.drawRpm + TOP_GEAR_EXTRA_RPM * d.topGearExtra);
    if (airborne || drift) {
        const float cap = std::max(0.0f, accel * engine_rev[d.kind] - shown);
        d.revUp = std::min(d.revUp + (airborne ? 120.0f : 10.0f), cap);
    } else {
        d.revUp = std::max(0.0f, d.revUp - 100.0f);
    }
    // A table without a positive maxRpm reads as the heaviest load.
    float h = shown / maxRpm * 0.5f;
    if (!(h < 0.5f)) {
        h = 0.5f;
    }
    d.load = 1.0f - (accel * h + h);
}

bool clEngine1::setGear(int gear, float speedKmh)
{
    egData& d = m_data;
    if (gear == d.gear || gear < 0 || gear >= d.gearCount) {
        return false;
    }
    if (d.dataSet == DATA_SET_TIME_ATTACK) {
        d.gear = 0;
        return true;
    }
    if (gear > d.gear) {
        d.rpm = std::max(0.0f, d.rpm - getGearStatus().shift_up_rpm);
        d.shiftedUp = true;
    } else {
        if (speedKmh > 1.0f) {
            const float share = d.kind == 3 ? 4.5f : d.kind == 4 ? 5.0f : 3.333f;
            d.rpm += m_table[gear].shift_up_rpm / share;
        }
        d.shiftedDown = true;
    }
    d.gear = gear;
    return true;
}

float clEngine1::getMovePower() const
{
    const stEngine1& t = getGearStatus();
    if (t.count < 1) {
        return 0.0f;
    }
    const float shown = std::max(0.0f, m_data.drawRpm + TOP_GEAR_EXTRA_RPM * m_data.topGearExtra);
    int i = 0;
    while (i + 1 < t.count && t.curve[i + 1].rpm <= shown) {
        ++i;
    }
    return t.curve[i].force;
}

float clEngine1::calcRPMFromSpeed(float speed) const
{
    const stEngine1& t = getGearStatus();
    return Interpolate(t.curve, t.count, speed, &stCurve::speed, &stCurve::rpm);
}

float clEngine1::calcSpeedFromRPM(float rpm) const
{
    const stEngine1& t = getGearStatus();
    return Interpolate(t.curve, t.count, rpm, &stCurve::rpm, &stCurve::speed);
}

void clEngine1::setWipeTorque(float speed)
{
    m_data.driveSpeed = speed;
    m_data.rpm = calcRPMFromSpeed(speed);
}

void clEngine1::setRPM(float rpm) { m_data.rpm = std::min(rpm, getGearStatus().max_rpm); }

bool clEngine1::selectDataSet(int dataSet)
{
    if (dataSet < DATA_SET_COURSE || dataSet > DATA_SET_TIME_ATTACK) {
        return false;
    }
    select_(dataSet);
    return true;
}

void clEngine1::select_(int dataSet)
{
    const stTable& selected = m_tables[dataSet - DATA_SET_COURSE];
    m_table = selected.table;
    m_data.dataSet = dataSet;
    m_data.gearCount = selected.count;
    if (dataSet == DATA_SET_TIME_ATTACK || m_data.gear >= selected.count) {
        m_data.gear = dataSet == DATA_SET_TIME_ATTACK ? 0 : selected.count - 1;
    }
}

void clEngine1::setEgData(const egData& block)
{
    const egData current = m_data;
    m_data = block;
    m_data.gear = current.gear;
    m_data.dataSet = current.dataSet;
    if (!selectDataSet(block.dataSet)) {
        select_(current.dataSet);
    }
    if (block.gear >= 0 && block.gear < m_data.gearCount && m_data.dataSet != DATA_SET_TIME_ATTACK) {
        m_data.gear = block.gear;
    }
    if (!IsKind(block.kind)) {
        m_data.kind = current.kind;
    }
    if (block.jitter < 0 || block.jitter >= JITTER_NUM) {
        m_data.jitter = current.jitter;
    }
}
