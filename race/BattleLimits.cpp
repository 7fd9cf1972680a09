#include "race/BattleLimits.h"

#include <cstdint>
#include <initializer_list>

#include "race/CarData.h"
#include "race/coll/GroundGrid.h"

namespace nsBattleLimits {

namespace {

struct stRange {
    float value;
    float low;
    float high;
};

bool AllInRange(std::initializer_list<stRange> ranges)
{
    for (const stRange& range : ranges) {
        if (!Within(range.value, range.low, range.high)) {
            return false;
        }
    }
    return true;
}

struct stIntRange {
    long long value;
    long long low;
    long long high;
};

bool AllIntsInRange(std::initializer_list<stIntRange> ranges)
{
    for (const stIntRange& range : ranges) {
        if (!WithinInt(range.value, range.low, range.high)) {
            return false;
        }
    }
    return true;
}

template <std::size_t tCount>
bool AllPositive(const float (&values)[tCount], float high)
{
    for (float value : values) {
        if (!Within(value, 0.0f, high)) {
            return false;
        }
    }
    return true;
}

// The integers of the burning turn: flags 0 or 1, the enumerations within their values,
// the penalty's frame count within the penalty.
bool IsBurningTurnCount(const brn::btData& b)
{
    return AllIntsInRange({{b.useFlag, 0, 1},
                           {b.enabled, 0, 1},
                           {b.fired, 0, 1},
                           {b.leanBand, 0, 4},
                           {b.levelState, brn::BURNING_LEVEL_NONE, brn::BURNING_LEVEL_OVER},
                           {b.pointDown, 0, POINT_INT_MAX},
                           {b.levelMax, 1, LEVEL_MAX},
                           {b.fireWait, 0, WAIT_MAX},
                           {b.dashWait, 0, WAIT_MAX},
                           {b.judge, brn::BURNING_JUDGE_IDLE, brn::BURNING_JUDGE_PENALTY},
                           {b.point, 0, POINT_INT_MAX},
                           {b.penaltyCount, 0, brn::clBurningTurn::PENALTY_FRAMES},
                           {b.tpoint[0], 0, POINT_INT_MAX},
                           {b.tpoint[1], 0, POINT_INT_MAX},
                           {b.tpoint[2], 0, POINT_INT_MAX}});
}

bool IsBurningTurn(const brn::btData& b)
{
    return IsBurningTurnCount(b) &&
           AllInRange({{b.pointMax, 0.0f, POINT_MAX},
                       {b.dash, 0.0f, POINT_MAX},
                       {b.targetSpeed, 0.0f, SPEED_MAX},
                       {b.strength, 0.0f, STRENGTH_MAX},
                       {b.cameraZoom, 0.0f, ZOOM_MAX},
                       {b.speedFactor, 0.0f, 1.0f},
                       {b.angleMin, 0.0f, ANGLE_MAX},
                       {b.timeDown, 0.0f, POINT_MAX},
                       {b.hitDown, 0.0f, POINT_MAX}}) &&
           AllPositive(b.angleMax, ANGLE_MAX) && AllPositive(b.speed, SPEED_MAX);
}

// The gear within the gearbox, the gearbox within the car tables', the kind a bike type,
// the data set one of the four tables. (The gear's bound is taken in the wide type: the
// gear count is a peer's value too, and may be the lowest an int holds.)
bool IsEngineCount(const egData& e)
{
    return AllIntsInRange({{e.gearCount, 1, nsCarData::GEAR_MAX},
                           {e.gear, 0, static_cast<long long>(e.gearCount) - 1},
                           {e.jitter, 0, clEngine1::JITTER_NUM - 1},
                           {e.kind, 0, nsCarData::BIKE_NUM - 1},
                           {e.dataSet, clEngine1::DATA_SET_COURSE, clEngine1::DATA_SET_TIME_ATTACK}});
}

bool IsEngine(const egData& e)
{
    return IsEngineCount(e) && AllInRange({{e.maxSpeed, 0.0f, SPEED_MAX},
                                           {e.lastShiftSpeed, -SPEED_MAX, SPEED_MAX},
                                           {e.rpm, -FINITE_MAX, FINITE_MAX},
                                           {e.drawRpm, -FINITE_MAX, FINITE_MAX},
                                           {e.driveSpeed, -SPEED_MAX, SPEED_MAX},
                                           {e.hitResist, -FACTOR_MAX, FACTOR_MAX},
                                           {e.throttle, 0.0f, 1.0f},
                                           {e.brakeForce, -FINITE_MAX, FINITE_MAX},
                                           {e.revRate, -FACTOR_MAX, FACTOR_MAX},
                                           {e.driveBonus, -FACTOR_MAX, FACTOR_MAX},
                                           {e.boostTarget, 0.0f, SPEED_MAX},
                                           {e.topGearExtra, 0.0f, TOP_GEAR_EXTRA_MAX},
                                           {e.drawRpmUp, -FINITE_MAX, FINITE_MAX},
                                           {e.drawRpmDown, -FINITE_MAX, FINITE_MAX},
                                           {e.minDrawRpm, -FINITE_MAX, FINITE_MAX},
                                           {e.revUp, -FINITE_MAX, FINITE_MAX},
                                           {e.load, 0.0f, 1.0f},
                                           {e.boostForce, 0.0f, SPEED_MAX}});
}

// The rival's state (1 avoiding), its lines (-1: no line to change to), its burning
// turn's judge and level. The packed burning-turn word holds nothing the rival cannot.
// The line-change count takes any value its 16 bits hold: the rival slides its aim that
// many units from its line toward the new one, one more in each frame it leans toward it,
// until it has crossed the distance between the two lines, which on some course is as
// wide as the world; and a receiving rival only scales that slide by it (a count past the
// distance ends the change at once, as it does on the sender).
bool IsRivalCount(const _battleenemy& rival)
{
    return AllIntsInRange({{rival.state, 0, 1},
                           {rival.line, 0, INT8_MAX},
                           {rival.changeLine, -1, INT8_MAX},
                           {rival.burningJudge, brn::BURNING_JUDGE_IDLE, brn::BURNING_JUDGE_PENALTY},
                           {rival.burningLevelBits & 0x7, brn::BURNING_LEVEL_NONE, brn::BURNING_LEVEL_OVER}});
}

// A traffic entry's slot, -1 for no car. Its point needs no check here: every value its
// 16 bits hold is an index of a course line, which the receiver checks against its own.
bool IsTrafficSlot(const _battlemaster& master, int n) { return master.trafficSlot[n] >= -1; }

}  // namespace

bool stWorldBox::contains(const float (&position)[3]) const
{
    return containsPlan(position[0], position[2]) && Within(position[1], minY, maxY);
}

bool stWorldBox::containsPlan(float x, float z) const
{
    return (x == 0.0f && z == 0.0f) || (Within(x, minX, maxX) && Within(z, minZ, maxZ));
}

stWorldBox CourseBox(const stGroundCollHeader* grid)
{
    if (grid == nullptr) {
        return WORLD_BOX;
    }
    const stWorldBox course{grid->minX - COURSE_MARGIN, -WORLD_LIMIT, grid->minZ - COURSE_MARGIN,
                            grid->maxX + COURSE_MARGIN, WORLD_LIMIT,  grid->maxZ + COURSE_MARGIN};
    // A grid whose bounds are no numbers, or reach beyond the world, bounds nothing.
    const bool inWorld =
        Within(course.minX, -WORLD_LIMIT, course.maxX) && Within(course.maxX, course.minX, WORLD_LIMIT) &&
        Within(course.minZ, -WORLD_LIMIT, course.maxZ) && Within(course.maxZ, course.minZ, WORLD_LIMIT);
    return inWorld ? course : WORLD_BOX;
}

bool IsPosture(const float (&posture)[12], const stWorldBox& box)
{
    const float axes[9] = {posture[0], posture[1], posture[2], posture[3], posture[4],
                           posture[5], posture[6], posture[7], posture[8]};
    const float position[3] = {posture[9], posture[10], posture[11]};
    return AllWithin(axes, UNIT_MAX) && box.contains(position);
}

bool IsPlausible(const _battleplayer& player, const stWorldBox& box)
{
    return AllWithin(player.aim, UNIT_MAX) && WithinInt(player.crash, 0, 1) &&
           AllWithin(player.crashVector, SPEED_MAX) && box.contains(player.position) &&
           AllWithin(player.velocity, SPEED_MAX) &&
           IsBurningTurn(nsBattlePlayer::DecodeBurningTurn(player.burningTurn)) &&
           IsEngine(nsBattlePlayer::DecodeEngine(player.engine));
}

bool IsPlausible(const _battleenemy& rival, const stWorldBox& box)
{
    const float speeds[] = {rival.speed, rival.addSpeed, rival.forceDecay};
    return IsPosture(rival.posture, box) && AllWithin(speeds, SPEED_MAX) && AllWithin(rival.speedVector, SPEED_MAX) &&
           AllWithin(rival.force, SPEED_MAX) && box.contains(rival.farTarget) && AllWithin(rival.axes, UNIT_MAX) &&
           AllInRange({{rival.steer, -RIVAL_STEER_MAX, RIVAL_STEER_MAX},
                       {rival.wallSide, -WORLD_LIMIT, WORLD_LIMIT},
                       {rival.leanRate, -LEAN_MAX, LEAN_MAX},
                       {rival.lean, -LEAN_MAX, LEAN_MAX}}) &&
           IsRivalCount(rival);
}

bool IsPlausible(const _battlemaster& master, const stWorldBox& box)
{
    for (int n = 0; n < _battlemaster::TRAFFIC_NUM; ++n) {
        if (!box.containsPlan(master.trafficPos[n][0], master.trafficPos[n][1]) ||
            !box.containsPlan(master.trafficTarget[n][0], master.trafficTarget[n][1]) ||
            !Within(master.trafficSpeed[n], -SPEED_MAX, SPEED_MAX) || !IsTrafficSlot(master, n)) {
            return false;
        }
    }
    for (const int8_t rank : master.rank) {
        if (!WithinInt(rank, -1, SEAT_MAX)) {
            return false;
        }
    }
    return IsPlausible(master.enemy[0], box) && IsPlausible(master.enemy[1], box);
}

}  // namespace nsBattleLimits
