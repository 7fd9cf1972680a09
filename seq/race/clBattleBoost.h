#pragma once

#include <cstdint>

// The catch-up boost (rubber band) of one player in a linked battle. A player near the
// leader loses what boost is left, one in the middle band rises towards the band's
// target, one in the far band towards the larger far target. Each band entered sets a
// new step from the speed difference to the leader, so that a player losing ground
// fast gets there sooner; the step then stays while the player stays in the band.
class clBattleBoost {
public:
    enum emBand : uint8_t { BAND_NEAR = 0, BAND_MIDDLE = 1, BAND_FAR = 2 };
    // The smallest step of a band.
    static constexpr float STEP_MIN = 0.0002f;

    // One frame. `row` is the rubber row of the player's lap (at least 8 values:
    // distances 0..5 and the middle and far targets), `distance` how far the leader is
    // ahead, `speed` and `leaderSpeed` in km/h; the leader itself only decays.
    void update(bool leader, float distance, float speed, float leaderSpeed, const float* row);

    float getBoost() const { return m_boost; }
    float getStep() const { return m_step; }
    emBand getBand() const { return m_band; }

private:
    static float newStep_(float amount, float bandDistance, float difference);
    void decay_();
    void rise_(float target);
    void fall_(float target);

    float m_boost = 0.0f;
    float m_step = 0.0f;
    emBand m_band = BAND_NEAR;
};
