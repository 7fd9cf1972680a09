// The rival's speed control: display lean and steer, the start-up speed, slipstream and
// burning-turn boosts, the rubber band against the player with its per-lap tables, the
// acceleration limits, the push and slow-down of hits, the crash decision, and the move
// along the ground.

#include <algorithm>
#include <cmath>

#include "race/EnemyGeometry.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"

using namespace nsEnemyGeometry;

namespace {

// Carries a rival through one step per call of updatePosition. Steering and lean come first, then
// a target speed is chosen from the line, start-up and rubber band, and m_abs_spd moves toward it
// by a limited amount, while boosts build up separately in m_boost. Hits act after that, so their
// slow-down and push count in the same call, and groundMove_ turns direction, speed, boost and
// m_eforce into the new position. State carries over between calls: m_target_spd is set late in
// one call for use in the next.
constexpr float PI = 3.14159265f;
// Centre-line point, by course index, from which the player's last lap selects the final
// rubber-band table. finalPoint falls back to the first entry for an index out of range.
constexpr int FINAL_POINT[] = {163, 146, 120, 186, 115};
constexpr float STEER_DEAD = 0.01f;
constexpr float STEER_RANGE = 0.1f;
constexpr float STRAIGHT_CURVE = 0.09f;
constexpr float STRAIGHT_LEAN_SHARE = 0.7f;
constexpr float LEAN_SPEED_MIN = 2.0f;
constexpr float STEER_STEP = 0.05f;
constexpr float LEAN_RATE = 0.03f;
constexpr float LEAN_RATE_SHARE = 0.04f;
constexpr float HANDLE_SHARE = -0.2f;
constexpr float HANDLE_STEP = 0.2f;
constexpr float ADD_SPEED = 0.4f;
constexpr int UNSEEN_POINTS = 15;
constexpr float SLOW_BEFORE_START = 0.06f;
constexpr float SLOW_RACING = 0.03f;
constexpr float GAIN_BEFORE_START = 0.15f;
constexpr float GAIN_AT_GOAL = 0.05f;
constexpr float BOOST_STEP = 0.15f;
constexpr float WIPE_SLOW = 0.08f;
constexpr float LOOK_SPEED = 12.1381f;
constexpr float LOOK_AT_SPEED = 135.0f;
constexpr float LOOK_MIN = 80.0f;
constexpr float LOOK_CHANGING = 1.2f;
constexpr float HIT_SPEED_FACTOR_MIN = 0.85f;
constexpr int LAST_RIVAL_ID = 19;

struct stRace {
    bool started;
    bool goal;
    bool battle;
    float totalTime;
    bool debugTimer;
    int maxLap;
    int course;
};

stRace Race()
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    if (ws == nullptr) {
        return {false, false, false, 0.0f, false, 3, 0};
    }
    return {ws->isStart(),
            ws->isGoal(),
            ws->isBattle(),
            ws->getTotalTime(),
            ws->isDebugTimer(),
            ws->getMaxLap(),
            ws->getCourse().getIndex()};
}

// Brings an angle into -PI to PI, so 4 rad becomes about -2.28. A non-finite angle becomes 0 and
// cannot spread into the roll.
float WrapAngle(float a)
{
    if (!std::isfinite(a)) {
        return 0.0f;
    }
    return std::remainder(a, 2.0f * PI);
}

}  // namespace

int clEnemy::finalPoint(int course)
{
    return course >= 0 && course < static_cast<int>(std::size(FINAL_POINT)) ? FINAL_POINT[course] : FINAL_POINT[0];
}

// Returns before changing anything when either runner has no lap data; the rival then does not
// move and its hit flags stay set.
void clEnemy::updatePosition(int myRunner, int playerRunner)
{
    if (myRunner < 0 || playerRunner < 0) {
        return;
    }
    const clLap::_stlap* mine = clLap::getStLap(myRunner);
    const clLap::_stlap* player = clLap::getStLap(playerRunner);
    if (mine == nullptr || player == nullptr) {
        return;
    }
    const stRace race = Race();
    const bool racing = race.started && !race.goal;
    const float steerTarget = leanTargets_();
    m_steer = Approach(m_steer, steerTarget, STEER_STEP);
    // The clamp matters for negative steer: -0.5 would give 1.5 and is held at 1.
    m_steer_rest = std::clamp(1.0f - m_steer, 0.0f, 1.0f);
    leanStep_();
    if (racing) {
        m_handle = Approach(m_handle, m_steer * PI * HANDLE_SHARE, HANDLE_STEP);
    }
    const bool startup = race.totalTime < m_startup_time && !race.debugTimer;
    m_boost_target = 0.0f;

    float target = m_target_spd;
    if (race.started) {
        boosts_(startup, race.goal);
        const float add = m_add_spd ? ADD_SPEED : 0.0f;
        if (race.goal) {
            target = startup ? target : (target + add) * m_rubber_factor;
        } else if (startup) {
            target = m_startup_spd;
        } else {
            rubberBand_({clLap::getRoadLap(myRunner), mine->point}, {clLap::getRoadLap(playerRunner), player->point},
                        myRunner, playerRunner, race.battle, race.maxLap, race.course);
            target = (target + add) * m_rubber_factor;
        }
    }
    target = std::max(target, 0.0f);

    // Comes before the hits, so the slow-down of a hit is not partly regained by acceleration in
    // the same call.
    speedStep_(target, race.started, race.goal);
    m_boost = Approach(m_boost, m_boost_target, BOOST_STEP);
    if (m_wipe) {
        m_abs_spd = std::max(m_abs_spd - WIPE_SLOW, 0.0f);
    }
    if (m_slow_cnt >= 0) {
        m_slow_cnt -= 1;
    }
    // The extra speed is a request for one call and has to be made again to last.
    m_add_spd = false;

    // A speed of 12.1381 looks 135 units ahead, and slow speeds still look 80. m_draw_look is
    // taken before the line-change factor, so a change lengthens m_look to 162 here but leaves the
    // other at 270.
    m_look = std::max(m_abs_spd / LOOK_SPEED * LOOK_AT_SPEED, LOOK_MIN);
    m_draw_look = 2.0f * m_look;
    if (m_line != m_start_line) {
        m_look *= LOOK_CHANGING;
    }
    m_target_spd = startup ? m_startup_spd : m_line_spd;
    if (!m_wipe) {
        m_spd_vec = PlanUnit(m_pos, m_direct3d);
    }
    m_abs_spd = std::max(m_abs_spd, 0.0f);
    // Cleared before crashReaction_, so m_crash reports only a crash decided in this call.
    m_crash = false;

    crashReaction_(hitPushes_());
    groundMove_(race.started);
}

// Sets m_roll_target and returns the steer target. h is the signed sine of the angle to the
// drawing target: nothing happens within 0.01, and the full amount is reached at 0.11. For
// example, h of -0.06 gives s = 0.5, a steer of 0.5 and a lean of -g / 2.
float clEnemy::leanTargets_()
{
    const stEnemyBikeData& bike = *m_bike_data;
    const stVector3 f = nsVector::HorizontalUnit(AxisZ(m_noroll_posture));
    const stVector3 d = PlanUnit(m_pos, m_draw_direct3d);
    const float h = f.x * d.z - f.z * d.x;
    float g = bike.rollMax * (std::fabs(m_curve) < STRAIGHT_CURVE ? STRAIGHT_LEAN_SHARE : 1.0f);
    // The full roll limit is allowed only when the target lies to the side that matches the sign
    // of the curve.
    if ((m_curve > 0.0f && h > 0.0f) || (m_curve < 0.0f && h < 0.0f)) {
        g = bike.rollLimit;
    }
    float steer = 0.0f;
    float lean = 0.0f;
    if (h <= -STEER_DEAD) {
        const float s = std::min((-STEER_DEAD - h) / STEER_RANGE, 1.0f);
        steer = s;
        lean = m_abs_spd > LEAN_SPEED_MIN ? -g * s : 0.0f;
    } else if (h >= STEER_DEAD) {
        const float s = std::min((h - STEER_DEAD) / STEER_RANGE, 1.0f);
        steer = -s;
        lean = m_abs_spd > LEAN_SPEED_MIN ? g * s : 0.0f;
    }
    // A wall on the positive side limits negative roll directly, not through the target:
    // m_wall_side of -5 holds m_roll at -0.5 or above, and a closer wall at -8 holds it at -0.2.
    if (m_wall_side < 0.0f) {
        m_roll = std::max(m_roll, -0.1f * (m_wall_side + 10.0f));
    }
    m_roll_target = std::fmax(-bike.rollLimit, std::fmin(WrapAngle(lean), bike.rollLimit));
    return steer;
}

// Moves m_roll toward its target without passing it. A change of direction restarts the roll speed
// instead of braking it first. Normally it is at the full 0.03 after one step; with m_change_line
// negative it grows by 0.0012 a call, so about 25 calls are needed.
void clEnemy::leanStep_()
{
    const float k = m_change_line < 0 ? LEAN_RATE_SHARE : 1.0f;
    if (m_roll < m_roll_target) {
        if (m_roll_speed < 0.0f) {
            m_roll_speed = k * LEAN_RATE;
        } else if (m_roll_speed < LEAN_RATE) {
            m_roll_speed += k * LEAN_RATE;
        }
        m_roll = std::min(m_roll + m_roll_speed, m_roll_target);
    } else if (m_roll > m_roll_target) {
        if (m_roll_speed > 0.0f) {
            m_roll_speed = -k * LEAN_RATE;
        } else if (m_roll_speed > -LEAN_RATE) {
            m_roll_speed -= k * LEAN_RATE;
        }
        m_roll = std::max(m_roll + m_roll_speed, m_roll_target);
    }
}

float clEnemy::leanRatio_() const
{
    const float limit = m_bike_data->rollLimit;
    return limit != 0.0f ? std::fabs(m_roll) / limit : 0.0f;
}

// The boost target of a started race: the slipstream's, outside the start-up and before
// the goal, and the burning turn's while its boost speed lies above the target. The
// burning turn's speed is in km/h: it is compared once converted, so that a boost never
// slows the rival.
void clEnemy::boosts_(bool startup, bool goal)
{
    // The slipstream is checked before its accel is read, and the burning turn is updated before
    // its target speed is used below.
    if (!startup && !goal) {
        m_sripstream.checkSripStream();
        m_burning_turn.setBurningTurnState(leanRatio_(), 1.0f, 0.0f, m_abs_spd * UNIT_TO_KMH, m_jump);
        m_boost_target = m_sripstream.getState().accel * KMH_TO_UNIT;
    }
    const float boost = m_burning_turn.getBtData().targetSpeed * KMH_TO_UNIT * m_base_spd;
    if (boost > m_target_spd) {
        // Adds to the slipstream boost: a target of 5, a burning-turn speed of 6 and a slipstream
        // of 0.3 give 1.3.
        m_boost_target += boost - m_target_spd;
    }
}

void clEnemy::rubberBand_(stLapView mine, stLapView player, int myRunner, int playerRunner, bool battle, int maxLap,
                          int course)
{
    const int count = clLap::getCenterMax();
    // Lead in centre points, corrected by one lap when the laps differ. With 200 points, point 5
    // of lap 2 against point 190 of lap 1 is a lead of 15, which is still not enough to set
    // m_unseen.
    int lead = mine.point - player.point;
    if (player.lap < mine.lap) {
        lead = count + mine.point - player.point;
    } else if (player.lap > mine.lap) {
        lead = mine.point - count - player.point;
    }
    if (!m_unseen && std::abs(lead) > UNSEEN_POINTS && !battle) {
        m_unseen = true;
    }
    if (m_rev_spd.empty()) {
        return;
    }
    // maxLap + 1 tables were read: one per lap, then the final one.
    const int last = static_cast<int>(m_rev_spd.size()) - 1;
    // With three laps there are four tables: laps 1 to 3 use 0 to 2 by the rival's own lap, while
    // the switch to table 3 depends on the player.
    const int table = player.lap == maxLap && player.point >= finalPoint(course)
                          ? last
                          : std::clamp(mine.lap - 1, 0, std::max(last - 1, 0));
    const std::array<float, RUBBER_BAND_NUM>& factors = m_rev_spd[static_cast<size_t>(table)];
    const float distance = clLap::calcDistance(myRunner, playerRunner);
    const float near = m_setup != nullptr ? m_setup->getRubberDistance(0) : 0.0f;
    const float far = m_setup != nullptr ? m_setup->getRubberDistance(1) : 0.0f;
    int band = 0;
    if (distance >= near) {
        band = 0;
    } else if (distance > far) {
        band = 1;
    } else if (distance <= far) {
        band = 2;
    }
    const float s = factors[static_cast<size_t>(band)];
    if (band != m_rubber_band) {
        if (m_rubber_band < 0) {
            m_rubber_factor = s;
        } else {
            // Picks the ramp length by the band entered: 3 for band 0 and 1 for band 2, while band
            // 1 uses 0 when coming from band 0 and 2 when coming from band 2.
            const int k = band == 0 ? 3 : band == 2 ? 1 : m_rubber_band == 0 ? 0 : 2;
            const float ramp = m_rubber_dist[static_cast<size_t>(k)];
            clVector3d point;
            const float ahead = calcDirect(ramp, m_start_line, &point, nullptr, false);
            const float old = factors[static_cast<size_t>(m_rubber_band)];
            // Holds the sum of the speeds at both ends of the ramp, so 2 * ramp / mean is the
            // number of calls to cover it. Speeds 5 and 7 over 60 units take 10 calls, and a
            // factor change of 0.1 then gives a step of 0.01.
            const float mean = m_target_spd * m_base_spd * m_rubber_factor + ahead * m_base_spd * s;
            m_rubber_step = std::fabs((s - old) / (2.0f * ramp / mean));
            // A ramp of no length (a character whose script failed) has no step: the
            // factor takes the new value at once.
            if (!std::isfinite(m_rubber_step)) {
                m_rubber_step = 0.0f;
                m_rubber_factor = s;
            }
        }
        m_rubber_band = band;
    }
    m_rubber_factor = Approach(m_rubber_factor, s, m_rubber_step);
}

void clEnemy::speedStep_(float target, bool started, bool goal)
{
    if (m_abs_spd > target) {
        m_abs_spd = std::max(m_abs_spd - (started ? SLOW_RACING : SLOW_BEFORE_START), target);
    } else if (m_abs_spd < target) {
        const float gain = !started ? GAIN_BEFORE_START : goal ? GAIN_AT_GOAL : m_bike_data->accel;
        m_abs_spd = std::min(m_abs_spd + gain, target);
    }
}

// The pushes of this frame's hits; true when one counts toward a crash.
bool clEnemy::hitPushes_()
{
    cchc::clCar_HitCheck::stState& s = m_hit_check.getState();
    const float revise = m_setup != nullptr ? m_setup->getCrashRevise(true) : 0.0f;
    // The force is copied and zeroed first so that it is applied once. With both a hit and an
    // impact this runs twice: forces add up and speed drops twice, but m_hit_push keeps only the
    // impact.
    const auto push = [&](stVector3& force) {
        const stVector3 f = force;
        force = {0.0f, 0.0f, 0.0f};
        m_eforce = nsVector::Add(m_eforce, {revise * f.x, 0.0f, revise * f.z});
        const float length = nsVector::Length(m_eforce);
        if (m_eforce_limit >= 0.0f && length > m_eforce_limit) {
            m_eforce = nsVector::Scale(m_eforce, m_eforce_limit / length);
        }
        const float scaled = m_abs_spd * std::max(m_hit_check.getEngineResist(), HIT_SPEED_FACTOR_MIN);
        m_abs_spd = cchc::clCar_HitCheck::speedAfterHit(m_abs_spd, scaled, m_crashed_speed, UNIT_TO_KMH);
        m_hit_push = nsVector::Scale(f, revise);
    };
    bool counted = false;
    if (s.hitFlag) {
        s.hitFlag = false;
        push(s.forceOwn);
        counted = true;
    }
    if (s.impactFlag) {
        s.impactFlag = false;
        push(s.impact);
        // An obstacle still pushes and slows the rival, but does not count toward a crash by
        // itself.
        counted = counted || m_crashed_id != HIT_ID_OBSTACLE;
    }
    return counted;
}

// A crash comes either from one hit with a large speed difference or from a chain of hits by
// different runners. Unseen or already wiped-out rivals take no part, though an open window still
// runs down.
void clEnemy::crashReaction_(bool counted)
{
    const stEnemyBikeData& bike = *m_bike_data;
    const auto crash = [&] {
        m_crash = true;
        m_crash_vec = m_hit_push;
        m_hit_sum = 0;
        m_hit_window = 0;
        m_last_hitter = -1;
    };
    if (counted && !m_unseen && !m_wipe) {
        const float own = m_abs_spd * UNIT_TO_KMH;
        const float limit = m_crashed_id <= LAST_RIVAL_ID ? bike.wipeSpdCar : bike.wipeSpdBike;
        if (std::fabs(own - m_crashed_speed) > limit) {
            crash();
        }
        if (own > bike.wipeCatenaSpd && m_crashed_id != m_last_hitter) {
            if (m_hit_window > 0) {
                // Adds the age of the window, not 1: hits that find it at 20 and then at 15 make
                // 35, which is compared with wipeCatenaMax. A repeat by the same hitter is left
                // out by the test above.
                m_hit_sum += m_hit_window;
                if (m_hit_sum >= bike.wipeCatenaMax) {
                    crash();
                } else {
                    m_last_hitter = m_crashed_id;
                    m_hit_window = 1;
                }
            } else {
                m_hit_sum = 0;
                m_hit_window = 1;
                m_last_hitter = m_crashed_id;
            }
        }
    }
    if (m_hit_window > 0) {
        // Runs in the call of the hit as well, so a window opened at 1 is already 2 for the next
        // call. Reaching wipeCatenaLimit forgets the chain and its last hitter.
        m_hit_window += 1;
        if (m_hit_window >= bike.wipeCatenaLimit) {
            m_hit_sum = 0;
            m_hit_window = 0;
            m_last_hitter = -1;
        }
    }
}

void clEnemy::groundMove_(bool started)
{
    float height = m_pos.y;
    stVector3 normal = {0.0f, 0.0f, 0.0f};
    // Without ground below, the previous height and normal stay in use.
    if (clGroundColl::chkPoint(&m_pos, &height, &normal, nullptr)) {
        m_pos.y = height;
        m_ground_normal = nsVector::Unit(normal);
    }
    m_velocity = started ? nsVector::Add(nsVector::Scale(m_spd_vec, m_abs_spd + m_boost), m_eforce)
                         : nsVector::Scale(m_spd_vec, m_abs_spd);
    // Stored after the height is set and before the move, so the wall sweep in hitMove covers
    // exactly this step.
    m_old_pos = m_pos;
    // Removes the part along the normal so the move follows the slope: velocity (0, 0, 5) on
    // normal (0, 0.8, 0.6) becomes (0, -2.4, 3.2), with length 4.
    m_velocity =
        nsVector::Sub(m_velocity, nsVector::Scale(m_ground_normal, nsVector::Dot(m_velocity, m_ground_normal)));
    m_pos = nsVector::Add(m_pos, m_velocity);
}
