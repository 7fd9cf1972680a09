#pragma once

#include <memory>
#include <vector>

#include "effect/clDrift.h"

class clDrawNode;
class clDrawPrimitiveVBO;
class clShader;

// The fire laid on the road behind the rear tyre while a boost lasts: a few flames a
// frame between the tyre's last two places, each flickering and fading; once the boost
// ends the trail fades out over 15 frames. All 147 flames are drawn in one call.
class clDrift::clFireRoad {
public:
    static constexpr int PARTICLES = 147;
    static constexpr const char* MODEL_FILE = "ef_ch_drift_spark_ADD_BOTH.bin";
    // What the intensity loses a frame once the trail stops emitting.
    static constexpr float FADE = 0.07f;

    // `rearTyre` (borrowed) is the bike model's rear-tyre node.
    clFireRoad(const stCarEffectorParam* param, const clDrawNode* rearTyre);
    ~clFireRoad();
    clFireRoad(const clFireRoad&) = delete;
    clFireRoad& operator=(const clFireRoad&) = delete;

    void start(const clVector3f& colour);
    void stop() { m_emit = -1; }
    void update();
    void draw();

    bool isEmitting() const { return m_emit == 0; }
    float getIntensity() const { return m_intensity; }
    int getLive() const { return m_live; }
    const clVector3f& getColour() const { return m_colour; }
    const std::vector<clDrift::stParticle>& getParticles() const { return m_particles; }

private:
    void followTyre_();
    void emit_();

    const stCarEffectorParam* m_param;
    const clDrawNode* m_rear_tyre;
    std::unique_ptr<clShader> m_shader;
    std::unique_ptr<clDrawPrimitiveVBO> m_parts;
    std::vector<clDrift::stParticle> m_particles;
    clVector3f m_colour;
    nsSystem::nsMath::clMatrix44f m_tyre = nsSystem::nsMath::clMatrix44f::identity();
    nsSystem::nsMath::clMatrix44f m_previous_tyre = nsSystem::nsMath::clMatrix44f::identity();
    int m_emit = -1;
    float m_intensity = 0.0f;
    int m_live = 0;
};
