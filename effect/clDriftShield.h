#pragma once

#include <array>
#include <memory>
#include <vector>

#include "effect/clDrift.h"

class clDrawMotion;
class clDrawObject;
class clDrawPrimitiveVBO;
class clShader;

// The burst's flames in front of the bike: a flame model animated for 30 frames, fading
// over the last 15, and 30 sparks flying off its sides. A positive level shows the
// second flame and the second spark file, a negative one the first.
class clDrift::clShield {
public:
    static constexpr int SPARKS = 30;
    static constexpr int BURST_FRAMES = 30;
    static constexpr const char* FIRE_FILE = "ef_nn_bturnfire_red01_1.bin";
    static constexpr const char* SPARK_FILES[2] = {"ef_nn_spark02.bin", "ef_nn_spark03.bin"};

    explicit clShield(const stCarEffectorParam* param);
    ~clShield();
    clShield(const clShield&) = delete;
    clShield& operator=(const clShield&) = delete;

    // Restarts the burst at frame 0.
    void fire(int level);
    void update();
    void draw();

    // -1 when no flame shows.
    int getActiveSlot() const { return m_active; }
    int getFrame() const { return m_frame; }
    float getAlpha() const { return m_alpha; }
    int getSparkKind() const { return m_spark_kind; }
    const std::vector<clDrift::stParticle>& getSparks() const { return m_sparks; }

private:
    struct stSlot {
        std::unique_ptr<clDrawObject> model;
        clDrawMotion* motion = nullptr;
        float scroll = 0.0f;
        float rate = 0.0f;
    };

    void spawnSparks_();
    void updateSparks_();
    void drawFlame_(stSlot& slot);
    void drawSparks_();

    const stCarEffectorParam* m_param;
    std::unique_ptr<clShader> m_modulate;
    std::unique_ptr<clShader> m_depth_edge;
    std::array<stSlot, 2> m_slots;
    std::array<std::unique_ptr<clDrawPrimitiveVBO>, 2> m_spark_parts;
    std::vector<clDrift::stParticle> m_sparks;
    int m_spark_kind = 0;
    int m_active = -1;
    int m_frame = 0;
    float m_alpha = 0.0f;
};
