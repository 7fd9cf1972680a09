/*
 * Turns the lap-corrected point difference between a car and a reference runner into extra speed,
 * push and grip written straight into the car's motion. set_data comes first, because
 * set_enemyLineNumber scales laps by the point count stored there before passing the difference to
 * lSetting. The hold counter carries over between calls, while the measured distances feed only
 * the console.
 */
#include "race/clRubberBand.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clConsole.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"

namespace clrb {

namespace {

// Speed add, push scale, grip add and `out` at the least and the greatest difference.
struct stSet {
    float speed;
    float push;
    float grip;
    float out;
};
constexpr stSet LEAST = {0.5555556f, 0.1f, 0.0325f, 0.625f};
constexpr stSet GREATEST = {2.777778f, 1.0f, 0.325f, 10.0f};
constexpr int PAGE = 9;
constexpr int COLUMN = 1;

float Mix(float a, float b, float t) { return a + (b - a) * t; }

void Write(clPlayerCar& car, const stSet& set, float* out)
{
    clPlayerCar::stMotion& motion = car.getMotion();
    motion.rubberSpeedAdd = set.speed;
    motion.rubberPushScale = set.push;
    motion.rubberGripAdd = set.grip;
    *out = set.out;
    clConsole::Print(PAGE, COLUMN, 3, "SO:%.5f DO:%.5f SC:%.5f MU:%.5f", set.speed, set.push, set.grip, set.out);
}

}  // namespace

void clRubberBand::set_data(const stVector3* points, int count, int* lap, int* refPoint)
{
    m_points = points;
    // Null points or a negative count become 0, so neither the loop below nor getDistance reads an
    // element.
    m_count = points != nullptr ? std::max(count, 0) : 0;
    m_lap = lap;
    // Kept as a pointer and read afresh on later calls, so the counter must stay alive as long as
    // those calls go on.
    m_ref_point = refPoint;
    m_distance.assign(static_cast<size_t>(m_count), 0.0f);
    for (int i = 1; i < m_count; ++i) {
        const float x = m_points[i].x - m_points[i - 1].x;
        const float z = m_points[i].z - m_points[i - 1].z;
        m_distance[static_cast<size_t>(i)] = m_distance[static_cast<size_t>(i - 1)] + std::sqrt(x * x + z * z);
    }
}

float clRubberBand::getDistance(int i) const
{
    return i >= 0 && i < m_count ? m_distance[static_cast<size_t>(i)] : 0.0f;
}

void clRubberBand::set_enemyLineNumber(clPlayerCar& car, float* out, int lapPoint, int point)
{
    const int lap = m_lap != nullptr ? *m_lap : 0;
    const int ref = m_ref_point != nullptr ? *m_ref_point : 0;
    // With 100 points, point 1 one lap up on reference point 98 gives 1 + 100 - 98 = 3, not -97.
    const int diff = point + m_count * (lapPoint - lap) - ref;
    clConsole::Print(PAGE, COLUMN, 0, "MN:%.5f EN:%.5f DIS:%.5f DN:%.5f", static_cast<double>(ref),
                     static_cast<double>(point), getDistance(point) - getDistance(ref), static_cast<double>(diff));
    const clWorkSpace* ws = clWorkSpace::getInstance();
    clConsole::Print(PAGE, COLUMN, 1, "LAPTIME1:%.5f", ws != nullptr ? ws->getLapTime(1) : 0.0f);
    clConsole::Print(PAGE, COLUMN, 2, "LAPTIME2:%.5f", ws != nullptr ? ws->getLapTime(2) : 0.0f);
    lSetting(car, diff, out, m_hold);
}

void clRubberBand::lSetting(clPlayerCar& car, int diff, float* out, int& hold)
{
    if (diff >= 1) {
        hold = HOLD_FRAMES;
        // A difference of 2 gives t = 0.5, hence push 0.55 and out 5.3125; the clamp holds 3 and
        // above at GREATEST.
        const float t = static_cast<float>(std::clamp(diff - 1, 0, 2)) / 2.0f;
        Write(car,
              {Mix(LEAST.speed, GREATEST.speed, t), Mix(LEAST.push, GREATEST.push, t),
               Mix(LEAST.grip, GREATEST.grip, t), Mix(LEAST.out, GREATEST.out, t)},
              out);
        return;
    }
    *out = 1.0f;
    // Each call spends one hold step, and Write replaces the 1 just stored in out with 0.625.
    if (hold > 0) {
        hold -= 1;
        Write(car, LEAST, out);
    }
}

}  // namespace clrb
