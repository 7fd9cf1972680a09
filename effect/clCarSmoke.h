#pragma once

#include <array>
#include <memory>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "common/shader.h"
#include "effect/clObjectBase.h"
#include "effect/stCarEffectorParam.h"

class clDrawNode;
class clDrawPrimitives;

namespace nsSmoke {
// How far behind a tyre its smoke starts.
enum emOffsetZ { OFFSET_Z_FRONT, OFFSET_Z_REAR };
inline constexpr float OffsetZ[2] = {5.0f, 7.0f};
}  // namespace nsSmoke

// The smoke puffs that rise from one bike's tyres, the ring of smoke when a wiped-out
// bike lands, and the snow its tyres throw up on snow ground. The bike's effect hub
// decides each frame which smoke to make and calls the emitters, then `update`; the
// puffs drift with the bike, grow and fade, always facing the camera. Particles live in
// fixed pools made once: when every record is live, record 0 is reused. Built, drawn
// and destroyed on the main thread; emitted and updated in the race's step.
class clCarSmoke {
public:
    // The smoke kinds of `createSmoke`.
    enum emID { GROUND_DUST = 0, BRAKE = 1, LEAN = 2, WIPE_OUT = 3, LIFT = 4 };

    static constexpr int SMOKE_NUM = 320;
    static constexpr int SNOW_NUM = 30;
    static constexpr int SMOKE_PRIMITIVE_NUM = 4;
    static constexpr int SNOW_PRIMITIVE_NUM = 3;
    // The ground bit of snow, where the tyres throw snow besides their smoke.
    static constexpr unsigned int GROUND_SNOW = 0x2;

    // Needs the shader table and a current GL context; `param.model` must outlive it.
    explicit clCarSmoke(const stCarEffectorParam& param);
    ~clCarSmoke();
    clCarSmoke(const clCarSmoke&) = delete;
    clCarSmoke& operator=(const clCarSmoke&) = delete;

    // Puffs at the front and/or the rear tyre of a bike going at `speed` km/h, unless
    // the last emission was too recent (the player may emit every frame, rivals and
    // ghosts every other frame). On snow ground every fourth emitting tyre throws snow.
    void createSmoke(float speed, emID kind, bool front, bool rear);
    // The twelve puffs of a landing behind the bike, spreading sideways with `speed`.
    void createLandingSmoke(float speed);
    // Once a frame after the emitters: the bike's motion since the last call, and one
    // frame of every live particle.
    void update();
    // Every live puff, faded where it meets the scene's depth, then every live snow lump.
    void draw();

    // The ground's surface bits under the bike, written by the hub before it emits.
    void setGroundAttribute(unsigned int attribute) { m_ground_attribute = attribute; }

    // Read-outs for the hub's tests and tools.
    const std::vector<clCarSmokeObject>& getSmoke() const { return m_smoke; }
    const std::vector<clCarSnowObject>& getSnow() const { return m_snow; }
    int getCooldown() const { return m_cooldown; }
    const float* getBikeVelocity() const { return m_bike_velocity; }

private:
    struct stEmitter;

    int searchSpace_() const;
    int searchSpaceSnow_() const;
    // 0, 1 or 2 by the ground's bits; -1 for ground that makes no dust.
    int groundClass_() const;
    const nsSystem::nsMath::clMatrix44f& bikeMatrix_() const;
    // The world position of the tyre node (the bike's origin without the node).
    void tyrePoint_(const clDrawNode* node, float out[3]) const;
    static float groundHeight_(const float point[3]);
    // `ground`: one above the ground under the tyre `point`.
    void emitPuffs_(const stEmitter& emitter, const float point[3], float ground, float distance);
    void emitSnow_(const stEmitter& emitter, const float point[3], float ground);

    int m_cooldown = 0;
    int m_snow_cooldown = 0;
    stCarEffectorParam m_param;
    std::vector<clCarSmokeObject> m_smoke;
    std::array<std::unique_ptr<clDrawPrimitives>, SMOKE_PRIMITIVE_NUM> m_smoke_primitives;
    unsigned int m_ground_attribute = 1;
    float m_previous[3] = {};
    float m_bike_velocity[3] = {};
    // Until the first update there is no previous position to measure the motion from.
    bool m_has_previous = false;
    clShader m_shader;
    std::vector<clCarSnowObject> m_snow;
    std::array<std::unique_ptr<clDrawPrimitives>, SNOW_PRIMITIVE_NUM> m_snow_primitives;
    clDrawNode* m_rear_tire = nullptr;
    clDrawNode* m_front_tire = nullptr;
};
