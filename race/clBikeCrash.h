#pragma once

#include <array>

#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// The tumbling box a crashed bike becomes: it flies on from the crash impulse, spins,
// rolls over onto one side, slides along walls and bounces on the course ground, with a
// tumbling sound on hard bounces. Drawing only; the physics body is not touched.
class clBikeCrash {
public:
    static constexpr float SPIN_CAP = 22.0f;
    static constexpr float TIP_STEP_MAX = 3.0f;
    enum { SIDE_NONE, SIDE_LEFT, SIDE_RIGHT };

    // A new crash from `matrix` with velocity `velocity`; the fall side is chosen again.
    void start(const nsSystem::nsMath::clMatrix44f& matrix, const stVector3& velocity);
    // One frame of the tumble.
    void update();

    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    stVector3 m_velocity{};
    int m_side = SIDE_NONE;
    float m_tip_step = 0.0f;
    float m_tip_accel = 0.0f;
    bool m_player = false;

private:
    using tCorners = std::array<stVector3, 8>;
    void spin_();
    void tip_();
    tCorners corners_(const nsSystem::nsMath::clMatrix44f& matrix) const;
    stVector3 collideWalls_(const tCorners& before, tCorners& corners);
    bool collideGround_(tCorners& corners, stVector3& shift) const;
    void bounce_();
};
