/*
 * Tests the floats of a battle record for NaN and infinity and answers false as soon as one is
 * found. Arrays and loose fields each have their own AllFinite overload, and the nested player and
 * rival records a helper built on them.
 */
#include "seq/race/BattleRecordCheck.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace {

// Taking the array by reference keeps its length, so N is deduced and no element is missed when an
// array grows.
template <std::size_t N>
bool AllFinite(const float (&values)[N])
{
    return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

bool AllFinite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool PlayerFinite(const _battleplayer& player)
{
    return AllFinite(player.aim) && AllFinite(player.crashVector) && AllFinite(player.position) &&
           AllFinite(player.velocity);
}

bool RivalFinite(const _battleenemy& rival)
{
    return AllFinite(rival.posture) && AllFinite(rival.speedVector) && AllFinite(rival.force) &&
           AllFinite(rival.farTarget) && AllFinite(rival.axes) &&
           AllFinite({rival.speed, rival.addSpeed, rival.steer, rival.forceDecay, rival.wallSide, rival.leanRate,
                      rival.lean});
}

}  // namespace

namespace nsBattleRecordCheck {

// The fields are listed by hand: a float added to the record passes unchecked until it is named
// here.
bool IsFinite(const _battledata& record)
{
    return AllFinite(record.posture) && AllFinite(record.bikeHitForce) && AllFinite(record.bikeHitCorrection) &&
           AllFinite(record.carHitCorrection) && AllFinite(record.carHitForce) && PlayerFinite(record.player) &&
           AllFinite({record.speed, record.steer, record.steerInput, record.throttleInput, record.brakeInput,
                      record.topSpeed, record.rubber, record.raceClock, record.goalTime, record.distance});
}

bool IsFinite(const _battlemaster& record)
{
    // Each traffic entry is tested, whether in use or not, so a single bad number refuses the
    // whole record.
    for (int n = 0; n < _battlemaster::TRAFFIC_NUM; ++n) {
        if (!AllFinite(record.trafficPos[n]) || !AllFinite(record.trafficTarget[n]) ||
            !std::isfinite(record.trafficSpeed[n])) {
            return false;
        }
    }
    return std::all_of(std::begin(record.enemy), std::end(record.enemy),
                       [](const _battleenemy& rival) { return RivalFinite(rival); });
}

}  // namespace nsBattleRecordCheck
