/*
 * Turns the bike's lean and three buttons into menu moves and presses, one result per frame. exec
 * maps the steering to a lean level from -3 to 3, walks there one level at a time through
 * stepLean_, and then compares the buttons with those of the frame before. stepLean_ decides when
 * the cursor moves, using a repeat counter that exec runs down. Screens read the outcome through
 * getMoveCursor or chkSW after exec.
 */
#include "common/io/clMenuInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/lua/clLuaObject.h"

namespace {

constexpr int FULL_LEAN = 3;
constexpr float FIRST_FAST_FACTOR = 1.1f;
constexpr uint32_t UP_BITS = nsInputBit::UP | nsInputBit::SHIFT_UP;
constexpr uint32_t DOWN_BITS = nsInputBit::DOWN | nsInputBit::SHIFT_DOWN;

}  // namespace

clMenuInput* clMenuInput::create() { return teSingletonStore<clMenuInput>::create(); }

void clMenuInput::destroy() { teSingletonStore<clMenuInput>::destroy(); }

clMenuInput::clMenuInput()
{
    readScript_();
}

clMenuInput::~clMenuInput() = default;

void clMenuInput::readScript_()
{
    clLuaObject lua;
    lua.load(REPEAT_SCRIPT);
    // On a script error the repeat times keep their defaults of 36 and 22 frames.
    if (lua.isError()) {
        return;
    }
    m_slow[REPEAT_MENU] = lua.get<int>("KEY_REPEAT_SLOW_TIME");
    m_fast[REPEAT_MENU] = lua.get<int>("KEY_REPEAT_FAST_TIME");
    m_slow[REPEAT_NAME_ENTRY] = lua.get<int>("KEY_REPEAT_NAMEENTRY_SLOW_TIME");
    m_fast[REPEAT_NAME_ENTRY] = lua.get<int>("KEY_REPEAT_NAMEENTRY_FAST_TIME");
}

int clMenuInput::heldButtons_()
{
    const clInputDevice* input = clInputDevice::getInstance();
    if (input == nullptr) {
        return 0;
    }
    int held = 0;
    if (input->getButton(static_cast<int>(UP_BITS), clInputDevice::BACKEND_ALL)) {
        held |= BUTTON_UP;
    }
    if (input->getButton(static_cast<int>(DOWN_BITS), clInputDevice::BACKEND_ALL)) {
        held |= BUTTON_DOWN;
    }
    if (input->getButton(static_cast<int>(nsInputBit::VIEW_CHANGE), clInputDevice::BACKEND_ALL)) {
        held |= BUTTON_DECIDE;
    }
    return held;
}

void clMenuInput::setEnable(bool on)
{
    m_new_buttons = 0;
    m_held_buttons = 0;
    m_first_step = true;
    m_lean_level = 0;
    m_repeat_counter = 0;
    m_move_cursor = 0;
    m_enable = on;
    m_held_buttons = heldButtons_();
}

// Centre resets the repeat, and the first level out of it does not fire. Below full lean a move
// fires when the counter is 0 and reloads it with the slow time; at full lean the fast time is
// used. Arriving at full lean does not fire, and leaves the slow count running.
bool clMenuInput::stepLean_(int from, int to)
{
    const int before = std::abs(from);
    const int after = std::abs(to);
    if (after == 0) {
        m_first_step = true;
        m_repeat_counter = 0;
        return false;
    }
    if (after < FULL_LEAN) {
        if (before == 0) {
            m_first_step = true;
            m_repeat_counter = 0;
            return false;
        }
        if (before > 2 || m_repeat_counter > 0) {
            return false;
        }
        m_first_step = false;
        m_repeat_counter = m_slow[m_repeat_set];
        return true;
    }
    if (before < FULL_LEAN) {
        m_first_step = true;
        return false;
    }
    if (m_repeat_counter > 0) {
        return false;
    }
    if (m_first_step) {
        m_first_step = false;
        // The first fast repeat waits a little longer: 22 frames become 24.
        m_repeat_counter = static_cast<int>(static_cast<float>(m_fast[m_repeat_set]) * FIRST_FAST_FACTOR);
    } else {
        m_repeat_counter = m_fast[m_repeat_set];
    }
    return true;
}

void clMenuInput::exec()
{
    if (!m_enable) {
        return;
    }
    m_move_cursor = 0;
    const clInputDevice* input = clInputDevice::getInstance();
    const float handle = input != nullptr ? input->getHandle() : 0.0f;
    // Truncation makes 0.3 level 0, 0.5 level 1 and -0.7 level -2; level 3 needs a full 1.0.
    const int target = std::clamp(static_cast<int>(std::trunc(3.0f * handle)), -FULL_LEAN, FULL_LEAN);
    bool fired = false;
    if (m_lean_level == target) {
        // A steady lean still needs a step, since that is what fires the repeats.
        fired = stepLean_(m_lean_level, m_lean_level);
    }
    // No level is skipped: a jump from 0 to 3 in one frame passes 1 to 2, which fires one move and
    // loads the slow time.
    while (m_lean_level != target) {
        const int next = m_lean_level + (target > m_lean_level ? 1 : -1);
        fired = stepLean_(m_lean_level, next) || fired;
        m_lean_level = next;
    }
    // Counting down in the frame that loaded the counter makes a slow time of 36 fire exactly 36
    // frames apart.
    if (m_repeat_counter > 0) {
        m_repeat_counter -= 1;
    }
    if (fired) {
        m_move_cursor = m_lean_level > 0 ? 1 : -1;
    }
    const int held = heldButtons_();
    m_new_buttons = held & ~m_held_buttons;
    m_held_buttons = held;
}

bool clMenuInput::chkSW(unsigned long mask) const
{
    unsigned long word = 0;
    if (m_move_cursor < 0) {
        word |= nsInputBit::STEER_LEFT;
    } else if (m_move_cursor > 0) {
        word |= nsInputBit::STEER_RIGHT;
    }
    if (m_new_buttons & BUTTON_DECIDE) {
        word |= nsInputBit::VIEW_CHANGE;
    }
    if (m_new_buttons & BUTTON_UP) {
        // One press reports both the direction and the shift bit, so a screen can ask for either.
        word |= UP_BITS;
    }
    if (m_new_buttons & BUTTON_DOWN) {
        word |= DOWN_BITS;
    }
    return (word & mask) == mask;
}
