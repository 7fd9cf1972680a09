#pragma once

#include <array>

#include "race/clEffBikeType.h"

// The shake of the chase view: a small amplitude while the bike runs at cruising speed
// and a stronger one, in a wake phase and a loop phase, while a burning-turn boost of
// level 1..3 runs. The chase camera jitters its eye by the current amplitude and pushes
// its gaze point `length` further along the view. The amplitudes, phase lengths and
// the cruising speed of each bike type come from "data/lua/race/race_camera.lua".
class clVibrateCamera {
public:
    static constexpr const char* SCRIPT = "data/lua/race/race_camera.lua";
    static constexpr int STATE_NUM = 5;
    enum emState {
        STATE_NONE = 0,
        STATE_CRUISE = 1,
        STATE_BOOST_1 = 2,
        STATE_BOOST_3 = 4,
    };
    enum emPhase {
        PHASE_WAKE = 0,
        PHASE_LOOP = 1,
    };
    // How fast the amplitude follows its target, by phase.
    static constexpr std::array<float, 2> Rate = {0.7f, 0.7f};
    // A boost that ends after this many frames of boost count cuts its shake at once.
    static constexpr int CUT_COUNT = 20;

    // Reads the bike type's values; a script that does not load reports itself and
    // leaves them 0.
    explicit clVibrateCamera(const clEffBikeType& bike);

    // One frame. `fired` is true in the frame a boost of `boostLevel` (1..3) fired;
    // `boostCount` is the boost left, 0 once it has run out.
    void update(float speedKmh, bool, bool fired, int boostCount, int boostLevel);

    int getState() const { return m_state; }
    int getPhase() const { return m_phase; }
    int getCount() const { return m_count; }
    float getValue() const { return m_value; }
    float getLength() const { return m_length; }
    float getBaseSpeed() const { return m_base_speed; }
    float getRate(int state, int phase) const { return m_rate[state][phase]; }
    int getTime(int state, int phase) const { return m_time[state][phase]; }

private:
    void enterPhase_(int phase);

    int m_state = STATE_NONE;
    int m_count = 0;
    float m_value = 0.0f;
    float m_rate[STATE_NUM][2] = {};
    int m_time[STATE_NUM][2] = {};
    float m_base_speed = 0.0f;
    float m_length = 1.0f;
    int m_phase = PHASE_WAKE;
    int m_last_count = 0;
};
