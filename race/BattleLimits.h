#pragma once

#include <limits>
#include <numbers>

#include "race/BattlePlayer.h"
#include "race/CarData.h"
#include "race/setup/stEnemyBikeData.h"

struct stGroundCollHeader;

// What the game itself puts into the floats of the linked battle's records: a received
// record with a value beyond these (a corrupt one, or a peer gone wrong) is not taken,
// whatever else it holds. A value the game can produce always passes; one it cannot
// would carry on from the vehicle it is applied to into every vehicle that vehicle
// touches, and an out-of-range float turned into an int is undefined. NaN is beyond every
// limit.
namespace nsBattleLimits {

// Where positions may lie: a course's plan-view bounds, or the world's for want of a
// course. The origin always passes: it is where a cleared record, and the entries of a
// record that its sender leaves unused (a traffic slot without a car, a rival that does
// not race), hold their positions.
struct stWorldBox {
    float minX;
    float minY;
    float minZ;
    float maxX;
    float maxY;
    float maxZ;

    bool contains(const float (&position)[3]) const;
    bool containsPlan(float x, float z) const;
};

// ±2^20 world units (105 km) on every axis: beyond any course, and within it the squares
// and sums of the differences of positions that the steps take stay finite and every
// collision grid cell index stays an int.
constexpr float WORLD_LIMIT = 1048576.0f;
constexpr stWorldBox WORLD_BOX{-WORLD_LIMIT, -WORLD_LIMIT, -WORLD_LIMIT, WORLD_LIMIT, WORLD_LIMIT, WORLD_LIMIT};
// How far outside its ground the vehicles of a course may be seen: a bike thrown off the
// road by a crash, a jump's flight.
constexpr float COURSE_MARGIN = 2000.0f;
// The course's box: the plan-view bounds of its ground grid widened by the margin, heights
// within the world's; the world's box without a grid.
stWorldBox CourseBox(const stGroundCollHeader* grid);

// Any speed, in km/h, m/s or world units a frame, and any push a hit gives (a change of
// velocity): twice the fastest the car tables let a bike go (the super sports' second
// burning-turn target, 335 km/h), which in m/s or units a frame is far less. The engine
// tuning of any design sheet keeps a bike within it (TUNING_CURVE_SPEED below).
constexpr float SPEED_MAX = 700.0f;
// A component of a unit axis or direction, with room for rounding.
constexpr float UNIT_MAX = 1.01f;
// Burning-turn charge and boost amounts: what the 11 bits that carry them in a rival's
// record hold; the tables' largest is 900.
constexpr float POINT_MAX = 2047.0f;
// Lean thresholds of the burning turn: a lean share (up to 1.1) or degrees (up to 32).
constexpr float ANGLE_MAX = 90.0f;
// The engine step's factors (catch-up and slipstream speed shares, the burning turn's
// strength, a hit's resistance), each a few units at most.
constexpr float FACTOR_MAX = 100.0f;
// What a float may hold whose every finite value the receiver's use leaves harmless: any
// finite value. Such is the engine's brake force, which the bike's sheet makes as large
// as its brake (288 for a sheet's brake of 1, braking in the top gear with the throttle
// open): a receiving bike's step sets it afresh from the brake it is given before its
// engine reads it. Such are the engine's rpm, its displayed rpm, that rpm's steps up and
// down, its least and its rev-up: a vehicle hit raises the rpm by a share of the hit's
// force, far past the engine tables' (a car at 280 km/h closing behind a first-gear
// bike more than triples it), and the tables themselves are a design sheet's. A
// receiving bike's step compares and steps them, keeps the rpm at 0 or above, looks them
// up on curves that give their last point beyond it and sets the least displayed rpm
// afresh from its own idle; its sound takes the displayed rpm as a pitch within its
// range; none of them becomes an int.
constexpr float FINITE_MAX = std::numeric_limits<float>::max();
// The burning turn's strength (1, and 2 to 4 by level) and camera zoom (1, and 6 to 9 by
// level); a cleared record holds 0.
constexpr float STRENGTH_MAX = 4.0f;
constexpr float ZOOM_MAX = 9.0f;
// The engine's extra top-gear rpm units.
constexpr float TOP_GEAR_EXTRA_MAX = clEngine1::TOP_GEAR_EXTRA_MAX;
// How far a hit moves two vehicles apart (world units): ten times the longest hit box.
constexpr float REVISE_MAX = 1000.0f;
// A rival's lean and lean rate (radians) and steering.
constexpr float LEAN_MAX = 4.0f;
constexpr float RIVAL_STEER_MAX = 180.0f;
// Race clock and finish times (seconds): an hour, far beyond any race the courses' start
// and lap times allow; the clock of a race runs from its start at −2.5 s and goes back by
// the time each new lap adds.
constexpr float RACE_TIME_MAX = 3600.0f;
// The run distance along the course line over all laps (world units).
constexpr float DISTANCE_MAX = 16.0f * WORLD_LIMIT;
// The catch-up boost: it runs toward the rubber rows' targets (0.25 and 0.31) and never
// past them.
constexpr float RUBBER_MAX = 1.0f;

// What the game itself puts into the integers of the records, where a field's type holds
// more. The counters that wrap by design (frame counters, ticks) and fields whose every
// value the game can produce (bit fields filled to their width, the rival's packed
// burning-turn word) need no limit. An index into the receiving cabinet's own course
// data (a rival's line, a traffic car's line point or slot) is checked there against
// that data; here only against what no index is.
//
// Burning-turn charge amounts as integers (points, level thresholds, points lost a
// frame), as the floats: what 11 bits hold.
constexpr int POINT_INT_MAX = 2047;
// The burning turn's waits (frames): what the 8 bits that carry the fire wait in a
// rival's record hold; the built-in tuning's wait is 25 frames.
constexpr int WAIT_MAX = 255;
// The highest burning-turn level a bike has.
constexpr int LEVEL_MAX = 3;

// The burning-turn tuning every linked cabinet runs with lies within these, whatever design
// sheets it loaded: the design-sheet converter refuses a sheet with a value beyond them (the
// built-in tuning lies well within). So no cabinet's own records carry a charge, a wait, a
// level, a lean threshold or a boost speed that its peers refuse. The bounds are the
// records' own, not a cabinet's tuning: one taken from its own tuning would refuse a peer
// that loaded other sheets.
struct stTuningRange {
    double low;
    double high;

    constexpr bool contains(double value) const { return value >= low && value <= high; }
};
// Charge amounts: the charge maximum, the level thresholds, the points lost a frame and on
// a wall hit, the boost lost a frame.
constexpr stTuningRange TUNING_POINTS{0.0, POINT_INT_MAX};
// The waits after the lean's release before a boost fires.
constexpr stTuningRange TUNING_WAIT{0.0, WAIT_MAX};
// The levels a bike may fire.
constexpr stTuningRange TUNING_LEVELS{1.0, LEVEL_MAX};
// The lean thresholds of the bands.
constexpr stTuningRange TUNING_ANGLE{0.0, ANGLE_MAX};
// The boost speed targets (km/h): the engine drives toward a target that the catch-up
// raises by up to half of it. In each frame in which the bike's speed is at or below the
// target it raises its boost push by a step, and the bike rides at the drive speed the
// next frame (on the ground the step sets a bike's velocity to its aim, along its
// heading, so the speed compared is the bike's own). So a bike passes its target by at
// most what its drive speed gains in one frame: the push's step, a step of the top gear's
// extra and a rise of the catch-up's and slipstream's bonus ((1 + 2.6 + 5) / 5.6 m/s at
// most with the built-in rubber rows and slipstream levels). That stays within SPEED_MAX.
constexpr double MS_TO_KMH = 3.6;
constexpr double DRIVE_BONUS_MAX = 2.0;
constexpr double BOOST_SCALE_MAX = 1.0 + brn::clBurningTurn::CATCH_UP_SHARE * RUBBER_MAX;
constexpr double BOOST_PASS_MAX =
    MS_TO_KMH * (clEngine1::BOOST_STEP + clEngine1::TOP_GEAR_EXTRA_STEP + DRIVE_BONUS_MAX);
constexpr stTuningRange TUNING_SPEED{0.0, (SPEED_MAX - BOOST_PASS_MAX) / BOOST_SCALE_MAX};

// The player bikes' engine tuning lies within these too, so that no cabinet's engine sends
// a drive speed or a top speed beyond the records' bounds, nor drives its bike past
// SPEED_MAX km/h (a race record's speed, the speed of the last automatic shift). Its rpm
// values (each gear's top and limiter rpm, its curve's rpm points past the first, the
// up-shift drops' size, the idle, the displayed rpm's steps and the share of its rpm a
// wall hit leaves) need no bound: a receiver takes an engine's rpm at any finite value
// (FINITE_MAX). Where the engine adds to its tables' values (clEngine1):
//
// The curves' forces, about ten times the tables' strongest. A closed throttle pushes a
// coasting bike on by a share of one, and its engine brake slows it by one: a negative
// one would speed it up there without end.
constexpr stTuningRange TUNING_CURVE_FORCE{0.0, 1000.0};
// The curves' speed points (km/h). The engine drives the bike at the speed its curve gives
// the rpm, up to an eighth past the highest, plus the top gear's extra, the catch-up's and
// slipstream's bonus (DRIVE_BONUS_MAX) and a closed throttle's push (m/s). So a bike
// stays within SPEED_MAX.
constexpr double DRIVE_EXTRA_MAX =
    TOP_GEAR_EXTRA_MAX + DRIVE_BONUS_MAX + clEngine1::COAST_PUSH * TUNING_CURVE_FORCE.high;
constexpr stTuningRange TUNING_CURVE_SPEED{0.0, (SPEED_MAX - MS_TO_KMH * DRIVE_EXTRA_MAX) / clEngine1::CURVE_OVERSHOOT};
// A curve starts at 0 rpm and 0 km/h: below a first point above 0 the lookups reach
// without end.
constexpr stTuningRange TUNING_CURVE_START{0.0, 0.0};
// And a curve ends at or above the bike's idle: a closed throttle pushes a coasting bike
// on while the rpm its curve gives the bike's speed lies below the idle, so without end
// past a last point below it.
constexpr bool EndsAtOrAboveIdle(double lastRpm, double idle) { return lastRpm >= idle; }
// Drive speeds in m/s, the curves' highest: the speed a bike restarts at after a crash and
// the speed the limiter takes off a frame (a negative one would raise the drive speed in
// the limiter without end).
constexpr stTuningRange TUNING_DRIVE_SPEED{0.0, TUNING_CURVE_SPEED.high / MS_TO_KMH};
// The top speed (km/h) a bike's records show.
constexpr stTuningRange TUNING_TOP_SPEED{0.0, SPEED_MAX};
// The engine brake, the up-shift drops (an up-shift takes a share of the new gear's off a
// coasting bike's drive speed) and a traffic car's acceleration toward its cruising speed
// (never past it): a negative one would speed a coasting bike up, by its engine brake or at
// each up-shift, or slow a car down, without end.
constexpr stTuningRange TUNING_NOT_NEGATIVE{0.0, std::numeric_limits<double>::infinity()};
// The hit weights of the bikes, the rivals and the traffic cars: two vehicles share a
// hit's push and impulse by their weights, each taking the other's share of their sum. A
// negative weight makes a share beyond the whole, without bound as the sum nears 0, and
// with it the force of a hit (a bike's hit on another, which a race record carries), how
// far the hit moves a vehicle and the speed factor it gives the engine.
constexpr stTuningRange TUNING_WEIGHT{0.0, std::numeric_limits<double>::infinity()};
// The engine resistances of the bikes, the rivals and the traffic cars (front, side and
// rear, and the same for a struck bike that boosts): a hit's speed factor is 1 plus the
// push along the struck vehicle's travel times the striker's resistance, so that a push
// from behind speeds it up and one against its travel slows it. A negative resistance
// turns that round, a head-on meeting speeding a vehicle up; one past the largest float
// is infinite, and a push of 0 along the travel then makes the factor no number (which a
// hit takes as 1, cchc::clCar_HitCheck::speedFactor). No upper
// bound on it keeps a vehicle within SPEED_MAX (the factor grows with the closing speed,
// and a bike coasting just below 700 km/h struck from behind would pass 700 km/h at any
// resistance above 0): a hit's rise carries a vehicle at most up to the speed of the one
// that struck it (cchc::clCar_HitCheck::speedAfterHit), whatever the factor.
constexpr stTuningRange TUNING_HIT_RESIST{0.0, std::numeric_limits<float>::max()};
// A traffic car's cruising speeds (km/h): speeds within SPEED_MAX, which in the units a
// frame its record carries is far less.
constexpr stTuningRange TUNING_TRAFFIC_SPEED{0.0, SPEED_MAX};
// A traffic car's hit box sizes: a hit moves a bike's box out of the car's, or the car's
// out of the bike's, at most across that box's diagonal, which is at most √2 times its
// longer side, and REVISE_MAX bounds that move.
constexpr double SQRT_2 = 1.4142135623730951;
constexpr stTuningRange TUNING_HIT_SIZE{0.0, REVISE_MAX / SQRT_2};

// A rival's largest lean (degrees, the rival sheets' rollMax). The rival leans toward a
// target: the lean it steers to, turned into half a turn or less either way, then held
// within ±ROLL_LIMIT_SHARE of the largest lean. So any largest lean that is not negative
// keeps the rival's lean within half a turn, less than LEAN_MAX. A negative one turns the
// hold inside out: the target is then that share of its size, whatever the rival steers
// to, which LEAN_MAX bounds.
constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;
constexpr stTuningRange TUNING_ROLL_MAX{-LEAN_MAX / stEnemyBikeData::ROLL_LIMIT_SHARE * DEGREES_PER_RADIAN,
                                        std::numeric_limits<double>::infinity()};

// Lap counts: ten laps at most (lap code 7), the lap after the goal line, and one more
// the bike runs on through the result.
constexpr int LAP_MAX = 12;
// Seats of the link and ranks among them.
constexpr int SEAT_MAX = 3;

// Whether low <= value <= high; false for NaN.
constexpr bool Within(float value, float low, float high) { return value >= low && value <= high; }
// Whether every value lies within -limit..limit.
template <std::size_t tCount>
bool AllWithin(const float (&values)[tCount], float limit)
{
    for (float value : values) {
        if (!Within(value, -limit, limit)) {
            return false;
        }
    }
    return true;
}

// Whether low <= value <= high, for an integer of any width.
constexpr bool WithinInt(long long value, long long low, long long high) { return value >= low && value <= high; }

// A posture in its 12-float link form: three unit axes, then a position in the box.
bool IsPosture(const float (&posture)[12], const stWorldBox& box);
// The rider's snapshot: its motion, its crash flag, its burning turn and its engine.
bool IsPlausible(const _battleplayer& player, const stWorldBox& box);
bool IsPlausible(const _battleenemy& rival, const stWorldBox& box);
// The seats' ranks, the traffic entries and both rivals.
bool IsPlausible(const _battlemaster& master, const stWorldBox& box);

}  // namespace nsBattleLimits
