/*
 * Turns the raw words of the I/O board's node into three axes and the game's held bits. Class-wide
 * calibration variables supply the ends of travel, and normalizeHandle() must run after any
 * steering value changes so that the conversion sees matching ends. Each update converts the
 * steering first, then the pedals, then maps switches to bits, and last derives direction bits
 * from the results. An inactive board does none of this.
 */
#include "common/io/clInputDeviceJamma.h"

#include <algorithm>
#include <cmath>

#include "common/io/clInputBits.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/lua/clConfig.h"
#include "common/lua/clLuaObject.h"

int clInputDeviceJamma::sm_handle_center = START_HANDLE_CENTER;
int clInputDeviceJamma::sm_handle_left_max = START_HANDLE_LEFT_MAX;
int clInputDeviceJamma::sm_handle_right_max = START_HANDLE_RIGHT_MAX;
// Derived by normalizeHandle(); until its first run they equal the raw start locks.
int clInputDeviceJamma::sm_handle_left_normalize_max = START_HANDLE_LEFT_MAX;
int clInputDeviceJamma::sm_handle_right_normalize_max = START_HANDLE_RIGHT_MAX;
int clInputDeviceJamma::sm_accel_center = START_ACCEL_CENTER;
int clInputDeviceJamma::sm_accel_max = START_ACCEL_MAX;
int clInputDeviceJamma::sm_brake_center = START_BRAKE_CENTER;
int clInputDeviceJamma::sm_brake_max = START_BRAKE_MAX;

namespace {

constexpr int BOARD_NODE = 1;
constexpr uint8_t TEST_SWITCH = 0x80;

// Board switch bit of player 1's first switch word, and the game bit it sets.
struct stSwitchBit {
    uint16_t board;
    uint32_t game;
};
const stSwitchBit l_as_list[] = {
    {0x4000, nsInputBit::SERVICE},   {0x0200, nsInputBit::ENTER},    {0x0100, nsInputBit::VIEW_CHANGE},
    {0x0080, nsInputBit::SHIFT_UP},  {0x0040, nsInputBit::SHIFT_DOWN}, {0x2000, nsInputBit::SELECT_UP},
    {0x1000, nsInputBit::SELECT_DOWN},
};

}  // namespace

clInputDeviceJamma::clInputDeviceJamma()
{
    // The axes get their three slots only on an active board. update() indexes them without a
    // check, relying on its own early return when inactive.
    if (clSystemJ8::sm_jamma_flag) {
        m_active = true;
        m_axis.assign(3, 0.0f);
    }
    m_handle_scale = clConfig::getHandleValue();
    readDeadZones_();
}

void clInputDeviceJamma::readDeadZones_()
{
    clLuaObject lua;
    lua.load(HANDLE_SCRIPT);
    if (lua.isError()) {
        // Without a readable script the four dead-zone values stay as they were.
        return;
    }
    m_brake_min_round = lua.get<float>("BRAKE_MIN_ROUND");
    m_brake_max_round = lua.get<float>("BRAKE_MAX_ROUND");
    m_accel_min_round = lua.get<float>("ACCEL_MIN_ROUND");
    m_accel_max_round = lua.get<float>("ACCEL_MAX_ROUND");
}

// Gives both sides the travel of the shorter one, so equal turns left and right read equally. With
// centre 100, left 20 and right 160 the travels are 80 and 60, and the ends become 40 and 160. The
// first branch handles a board whose readings grow towards the left.
void clInputDeviceJamma::normalizeHandle()
{
    const int centre = sm_handle_center;
    if (sm_handle_left_max > sm_handle_right_max) {
        const int half = std::min(sm_handle_left_max - centre, centre - sm_handle_right_max);
        sm_handle_left_normalize_max = centre + half;
        sm_handle_right_normalize_max = centre - half;
    } else {
        const int half = std::min(centre - sm_handle_left_max, sm_handle_right_max - centre);
        sm_handle_left_normalize_max = centre - half;
        sm_handle_right_normalize_max = centre + half;
    }
}

float clInputDeviceJamma::convertHandle(int raw, float scale)
{
    const int centre = sm_handle_center;
    const int lo = std::min(sm_handle_left_normalize_max, sm_handle_right_normalize_max);
    int hi = std::max(sm_handle_left_normalize_max, sm_handle_right_normalize_max);
    // Keeps the range at least one raw step wide when both ends coincide.
    if (hi == lo) {
        hi = lo + 1;
    }
    float x = 0.0f;
    if (raw != centre) {
        // The scale shortens the travel needed for full lock. With centre 100, ends 40 and 160 and
        // scale 0.5, the span is 30: raw 115 gives 0.5, and 130 or more gives 1.
        const float span = static_cast<float>(raw < centre ? centre - lo : hi - centre) * scale;
        // A centre on one of the ends, or a scale of 0, leaves no travel: full lock.
        x = span > 0.0f ? static_cast<float>(raw - centre) / span : (raw < centre ? -1.0f : 1.0f);
        x = std::clamp(x, -1.0f, 1.0f);
    }
    // Up to here the sign follows the raw value. Where the left lock has the larger reading it is
    // flipped, so negative means left on either kind of board.
    if (sm_handle_left_max > sm_handle_right_max) {
        x = -x;
    }
    return x;
}

// The rounds cut a share of the travel off each end. With released 100, full 200 and both rounds
// 0.25, low is 125 and high is 175, so raw 150 gives 0.5, anything up to 125 gives 0 and anything
// from 175 gives 1.
float clInputDeviceJamma::convertPedal(int raw, int released, int full, float minRound, float maxRound)
{
    // The ends in double: single precision is coarser than one raw step at the top of
    // the board's range and would move an end by one step.
    const int low = static_cast<int>(full + (released - full) * (1.0 - static_cast<double>(minRound)));
    const int high = static_cast<int>(released + (full - released) * (1.0 - static_cast<double>(maxRound)));
    int span = high - low;
    // Avoids a division by zero and turns the pedal into a switch: 0 up to low, 1 above it.
    if (span <= 0) {
        span = 1;
    }
    const float y = static_cast<float>(raw - low) / static_cast<float>(span);
    return std::clamp(y, 0.0f, 1.0f);
}

void clInputDeviceJamma::update()
{
    if (!m_active) {
        return;
    }
    beginFrame_();
    const j8jvio_node& node = j8jvio[BOARD_NODE];
    const float x = convertHandle(node.analogue_in[HANDLE_INPUT], m_handle_scale);
    m_axis[0] = x;
    m_axis[1] = convertPedal(node.analogue_in[ACCEL_INPUT], sm_accel_center, sm_accel_max, m_accel_min_round,
                             m_accel_max_round);
    m_axis[2] = convertPedal(node.analogue_in[BRAKE_INPUT], sm_brake_center, sm_brake_max, m_brake_min_round,
                             m_brake_max_round);
    const uint16_t switches = node.sw[0][0];
    for (const stSwitchBit& row : l_as_list) {
        if (switches & row.board) {
            m_held |= row.game;
        }
    }
    if (node.testsw & TEST_SWITCH) {
        m_held |= nsInputBit::TEST;
    }
    // Uses the scaled steering, so the handle scale also shifts where a direction begins. Exactly
    // 0.7 either way sets no bit.
    if (x < -nsInputBit::DIRECTION_THRESHOLD) {
        m_held |= nsInputBit::STEER_LEFT;
    } else if (x > nsInputBit::DIRECTION_THRESHOLD) {
        m_held |= nsInputBit::STEER_RIGHT;
    }
    // Has to follow the switch loop, which sets the shift bits read here. With both shifts held,
    // only UP is added.
    if (m_held & nsInputBit::SHIFT_UP) {
        m_held |= nsInputBit::UP;
    } else if (m_held & nsInputBit::SHIFT_DOWN) {
        m_held |= nsInputBit::DOWN;
    }
    endFrame_();
}
