// The wheelie pose of clBikeModel: the body pitches up when a burning turn fires (or the
// bike leaves the ground), holds, and drops back with a small landing bounce.
#include <algorithm>

#include "race/CarData.h"
#include "race/clBikeModel.h"

// Each call of setBurningTurn advances the pose by one step. The start and end flags first choose
// a state, the switch then moves the angle for that state, and the landing hold is updated before
// the root pose and rear suspension are written. Jumps and ground wheelies share the states but
// differ in speeds, waiting and the top phase, so the jump flag has to be right on every call, not
// just together with start. Angle, speed, dip and hold carry over between calls.
float DEF_JUMP_UP_SPEED = 0.4f;
float DEF_JUMP_UP_SPEED_MIN = 0.18f;
float DEF_JUMP_UP_SPEED_DELETE = 0.1f;
int DEF_WIPE_WIPE_TIME = 100;

namespace {

constexpr stWheelieData WHEELIE{3.0f, 0.1f, 0.1f, 40.0f, 0.03f, 2.0f, 1.5f, 2.0f, 0.0f};
constexpr int WAIT_FRAMES = 10;
constexpr float HOLD_FLOOR = -6.0f;
constexpr float HOLD_DROP = 3.0f;
constexpr float HOLD_RISE = 1.2f;
constexpr float HOLD_TOP = 6.0f;
constexpr int EVENT_TOP = 1;
constexpr int EVENT_LANDED = 2;

}  // namespace

// m_type indexes the rows and the array's size is the range check, so a further model lifts only
// once it has a row here.
std::array<stWheelieData, 5> wheelie_data{WHEELIE, WHEELIE, WHEELIE, WHEELIE, WHEELIE};

// Traffic-car models (no row of their own) never lift.
void clBikeModel::setBurningTurn(bool start, bool end, bool jump, bool dash)
{
    if (m_type < 0 || m_type >= static_cast<int>(wheelie_data.size())) {
        return;
    }
    const stWheelieData& data = wheelie_data[static_cast<std::size_t>(m_type)];
    const float up_min = jump ? DEF_JUMP_UP_SPEED_MIN : data.up_speed_min;
    const float up_delete = jump ? DEF_JUMP_UP_SPEED_DELETE : data.up_speed_delete;
    const float g = sink1G_();
    // Cleared on each step, so an event stands only until the next one.
    m_wheelie_event = 0;
    if (start) {
        m_wheelie_speed = jump ? DEF_JUMP_UP_SPEED : data.up_speed;
        if (m_wheelie_state == WHEELIE_IDLE) {
            setRiderAction(jump && !dash ? RIDER_JUMP_START : RIDER_WHEELIE);
        }
        if (jump) {
            if (m_wheelie_state == WHEELIE_IDLE) {
                m_wheelie_state = WHEELIE_RISE;
            } else if (m_wheelie_state == WHEELIE_TOP) {
                // In the air the top phase keeps adding the speed to the angle, so a start that
                // arrives there zeroes it to hold the pitch.
                m_wheelie_speed = 0.0f;
            }
        } else {
            m_wheelie_q = 0.0f;
            m_wheelie_state = m_type == BIKE_MODEL_AMERICAN ? WHEELIE_RISE : WHEELIE_WAIT;
        }
    } else if (end && m_wheelie_state >= WHEELIE_WAIT && m_wheelie_state <= WHEELIE_TOP) {
        m_wheelie_state = WHEELIE_DROP;
    } else if (m_wheelie_state == WHEELIE_DONE) {
        // Landing leaves the done state in place for the rest of its call, so the level pose is
        // still written before idle stops the writing.
        m_wheelie_state = WHEELIE_IDLE;
    }
    if (m_landing_hold && end) {
        setRiderAction(RIDER_JUMP_END);
    }
    switch (m_wheelie_state) {
    case WHEELIE_WAIT:
        m_wheelie_q -= 1.0f;
        // The dip reaches -11 on the eleventh waiting step, and the angle first moves on the step
        // after that.
        if (m_wheelie_q < -WAIT_FRAMES) {
            m_wheelie_state = WHEELIE_RISE;
        }
        break;
    case WHEELIE_RISE:
        m_wheelie_angle += m_wheelie_speed;
        if (m_wheelie_angle < data.angle) {
            if (m_wheelie_speed > up_min) {
                // Short of the target angle, a jump adds 0.4, 0.3, 0.2 and then 0.18 per step.
                m_wheelie_speed = std::max(m_wheelie_speed - up_delete, up_min);
            }
        } else {
            m_wheelie_angle = data.angle;
            m_wheelie_state = WHEELIE_TOP;
            if (jump) {
                m_wheelie_event = EVENT_TOP;
            }
        }
        break;
    case WHEELIE_TOP:
        if (jump) {
            m_wheelie_angle += m_wheelie_speed;
            break;
        }
        // On the ground the top is a slow sink to 1 below the target angle, paused while the
        // landing hold lasts; then the drop begins.
        m_wheelie_angle -= m_landing_hold ? 0.0f : data.max;
        if (m_wheelie_angle < data.angle - 1.0f) {
            m_wheelie_angle = data.angle - 1.0f;
            m_wheelie_speed = data.down_speed;
            m_wheelie_state = WHEELIE_DROP;
        }
        m_wheelie_q = std::min(m_wheelie_q + 1.0f, 0.0f);
        break;
    case WHEELIE_DROP:
        m_wheelie_angle -= m_wheelie_speed;
        if (m_wheelie_angle > 0.0f) {
            if (m_wheelie_speed > data.down_speed_min) {
                m_wheelie_speed = std::max(m_wheelie_speed - data.down_speed_delete, data.down_speed_min);
            }
        } else {
            landWheelie_();
        }
        if (!jump) {
            m_wheelie_q = std::min(m_wheelie_q + 1.0f, 0.0f);
        }
        break;
    default:
        break;
    }
    const float f = -0.1f * m_wheelie_angle - 13.0f * g;
    if (jump) {
        wheelieHold_(f);
    } else {
        wheelieFinish_(f);
    }
    if (m_wheelie_state != WHEELIE_IDLE) {
        // At the end of the wait the angle is 0 and the dip -11, so the first argument is 8.8.
        poseRoot_(m_wheelie_angle - 0.8f * m_wheelie_q, m_wheelie_angle * 0.06f);
        setRearSus(m_landing_hold ? m_landing_value : f + m_wheelie_q);
    }
}

// Landed: the suspension starts a landing bounce from a settled pitch.
void clBikeModel::landWheelie_()
{
    m_wheelie_state = WHEELIE_DONE;
    // The last drop step can pass zero, as 0.05 - 0.1 does, so the angle is set level.
    m_wheelie_angle = 0.0f;
    m_wheelie_event = EVENT_LANDED;
    m_pitch_speed = 0.0f;
    m_pitch = 0.0f;
    m_lean_term = 0.0f;
    m_vibration = 0;
    m_pitch_hold = true;
    m_pitch_hold_count = 0;
    m_pitch_rise = true;
    m_bounce_state = 1;
}

// After a jump the swing arm eases back from its landing hold.
void clBikeModel::wheelieFinish_(float rearValue)
{
    if (!m_landing_hold) {
        return;
    }
    // An event set earlier in the same call, such as the landing, is kept.
    if (m_wheelie_event == 0) {
        m_wheelie_event = EVENT_TOP;
    }
    if (m_landing_value > HOLD_FLOOR) {
        m_landing_value -= HOLD_DROP;
    }
    // From 6.2 with a rear value of -1 the steps give 3.2, 0.2 and -2.8, which is past the target,
    // so it snaps to -1 and the hold ends. The floor ends it for rear values that lie lower still.
    if (m_landing_value <= HOLD_FLOOR || m_landing_value < rearValue) {
        m_landing_value = rearValue;
        m_landing_hold = false;
    }
}

// In the air the swing arm hangs out.
void clBikeModel::wheelieHold_(float rearValue)
{
    // Only the first airborne step takes the rear value. From -1 the hold then climbs 0.2, 1.4 and
    // so on to 6.2, since the top is tested before adding.
    if (!m_landing_hold) {
        m_landing_value = rearValue;
        m_landing_hold = true;
    }
    if (m_landing_value < HOLD_TOP) {
        m_landing_value += HOLD_RISE;
    }
}
