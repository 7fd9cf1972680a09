#pragma once

#include "effect/clScreenEffect.h"

// The white level by slipstream level (0..3).
namespace nsWhite {
constexpr int STREAM_LEVELS = 4;
extern const float StreamRate[STREAM_LEVELS];
}  // namespace nsWhite

// A white level that eases toward the slipstream's target; nothing draws it.
class clScreenEffect::clWhite {
public:
    static constexpr float EASE = 0.05f;

    void update() { m_level += (m_target - m_level) * EASE; }
    void draw() {}
    void setRateForce(float value) { m_level = m_target = value; }
    // The level is clamped to 0..3.
    void setStream(int level);

    float getLevel() const { return m_level; }
    float getTarget() const { return m_target; }

private:
    float m_level = 0.0f;
    float m_target = 0.0f;
};
