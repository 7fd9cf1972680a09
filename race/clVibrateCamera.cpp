/*
 * Reads a bike type's shake amplitudes and phase lengths from a Lua script once, then steps a
 * small state machine each frame. The state and phase pick one entry of m_rate, and the amplitude
 * eases toward it. Boost states are numbered level + 1, so one index serves the state, the rates
 * and the times.
 */
#include "race/clVibrateCamera.h"

#include "common/lua/clLuaObject.h"

namespace {

// The result of a script function, 0 when it is missing or fails (as every value of a
// script that did not load).
template <class... tArgs>
double CallNumber(clLuaObject& lua, const char* format, tArgs... args)
{
    if (!lua.call(format, args...)) {
        return 0.0;
    }
    const double value = lua.getResultNumber();
    lua.finish();
    return value;
}

int CallInt(clLuaObject& lua, const char* function, int bike, int level)
{
    return static_cast<int>(LuaNumberToInteger(CallNumber(lua, "%s%d%d", function, bike, level)));
}

float CallFloat(clLuaObject& lua, const char* function, int bike, int level)
{
    return static_cast<float>(CallNumber(lua, "%s%d%d", function, bike, level));
}

bool IsBoost(int state) { return state >= clVibrateCamera::STATE_BOOST_1 && state <= clVibrateCamera::STATE_BOOST_3; }

}  // namespace

clVibrateCamera::clVibrateCamera(const clEffBikeType& bike)
{
    const int b = bike.getIndex();
    clLuaObject lua;
    lua.load(SCRIPT);
    m_base_speed = static_cast<float>(CallNumber(lua, "%s%d", "GetVibrationBaseSpeed", b));
    m_length = static_cast<float>(CallNumber(lua, "%s", "GetVibrationLength"));
    // Cruising has no phases of its own, so both slots hold one rate. Row STATE_NONE is never
    // filled and stays 0, which is what lets the shake die away.
    const float cruise = static_cast<float>(CallNumber(lua, "%s%d", "GetVibrationSpeedRate", b));
    m_rate[STATE_CRUISE][PHASE_WAKE] = cruise;
    m_rate[STATE_CRUISE][PHASE_LOOP] = cruise;
    for (int level = 1; level <= 3; ++level) {
        float* rate = m_rate[level + 1];
        int* time = m_time[level + 1];
        rate[PHASE_WAKE] = CallFloat(lua, "GetVibrationWakeDashRate", b, level);
        rate[PHASE_LOOP] = CallFloat(lua, "GetVibrationLoopDashRate", b, level);
        time[PHASE_WAKE] = CallInt(lua, "GetVibrationWakeDashTime", b, level);
        time[PHASE_LOOP] = CallInt(lua, "GetVibrationLoopDashTime", b, level);
    }
}

void clVibrateCamera::enterPhase_(int phase)
{
    m_phase = phase;
    m_count = m_time[m_state][phase];
    // The amplitude jumps to the new rate instead of easing to it.
    m_value = m_rate[m_state][phase];
}

void clVibrateCamera::update(float speedKmh, bool, bool fired, int boostCount, int boostLevel)
{
    // Compares with the previous frame's count: a drop from 35 straight to 0 cuts the shake, while
    // a count that runs down 2, 1, 0 lets the phases finish.
    if (boostCount == 0 && m_last_count > CUT_COUNT && IsBoost(m_state)) {
        m_state = STATE_NONE;
        m_phase = PHASE_WAKE;
    }
    // A boost of a level outside 1..3 has no shake of its own.
    if (fired && boostLevel >= 1 && boostLevel <= 3) {
        m_state = boostLevel + 1;
        enterPhase_(PHASE_WAKE);
    }
    if (IsBoost(m_state)) {
        // The firing frame counts too: with a wake time of 30, the loop phase starts on the 30th
        // frame.
        m_count -= 1;
        if (m_count <= 0) {
            if (m_phase == PHASE_WAKE) {
                enterPhase_(PHASE_LOOP);
            } else {
                m_state = STATE_NONE;
                m_phase = PHASE_WAKE;
            }
        }
    }
    // Runs after the boost step, so a boost that ends at speed turns into cruise in the same
    // frame.
    if (speedKmh >= m_base_speed) {
        if (m_state == STATE_NONE) {
            m_state = STATE_CRUISE;
        }
    } else if (m_state == STATE_CRUISE) {
        m_state = STATE_NONE;
    }
    m_last_count = boostCount;
    // Closes 0.7 of the gap each frame: from 0 toward 1 it reads 0.7, 0.91, 0.973.
    m_value += (m_rate[m_state][m_phase] - m_value) * Rate[m_phase];
}
