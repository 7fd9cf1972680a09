#pragma once

#include <array>
#include <memory>

#include "effect/clDriftBackFire.h"

class clDrawMotion;

// A rival's and a ghost's back fire: an animated fire model at each muffler, grown by
// the flare's rate along the shift-up or after-fire curve, or held full through a burst
// and then fading a tenth a frame.
class clDrift::clBackFireEnemy {
public:
    static constexpr const char* FireModelName = "ef_nn_fire02.bin";
    static constexpr const char* GlowModelName = "ef__bturn_glow01.bin";

    explicit clBackFireEnemy(const stCarEffectorParam* param);
    ~clBackFireEnemy();
    clBackFireEnemy(const clBackFireEnemy&) = delete;
    clBackFireEnemy& operator=(const clBackFireEnemy&) = delete;

    // Both restart their curve at once.
    void setShiftUp() { start_(true); }
    void setAfterFire() { start_(false); }
    void burst();
    void fade() { m_fading = true; }
    void update();
    void draw();

    float getRate() const { return m_rate; }

private:
    void start_(bool shiftUp);
    void followCurve_();
    void advanceFire_();

    const stCarEffectorParam* m_param;
    std::unique_ptr<clShader> m_shader;
    std::unique_ptr<clDrawObject> m_fire;
    clDrawMotion* m_motion = nullptr;
    // Loaded with the fire, never drawn.
    std::unique_ptr<clDrawObject> m_glow;
    std::array<const clDrawNode*, nsBackFire::MUFFLERS> m_mufflers{};
    bool m_fading = false;
    float m_rate = 0.0f;
    int m_index = 0;
    bool m_shift_up = false;
    bool m_after_fire = false;
};
