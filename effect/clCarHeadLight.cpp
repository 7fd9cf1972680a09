/*
 * Turns one bike's pose and lean into the matrix that throws the light picture onto the world.
 * `update` works from the pose, lean and bike class as last written, so it must run after those
 * writes and before the manager combines the projection with a model's matrix. The destructor
 * leaves the manager's list, unless the manager went first.
 */
#include "effect/clCarHeadLight.h"

#include <algorithm>
#include <cmath>

#include "effect/clCarHeadLightManager.h"
#include "common/math/VectorOps.h"
#include "effect/ProjectorMath.h"

using nsSystem::nsMath::clMatrix44f;
using namespace nsVector;

namespace {

constexpr float WIDE_FOVY = 110.0f;
constexpr float FOVY_PER_ROLL = 25.0f;
constexpr float MAX_SIDE = 2.0f;
constexpr float TARGET_AHEAD = 3.0f;
constexpr float TARGET_RISE_PER_ROLL = 0.6f;

// The lamp's offset along the bike's first axis, by bike class.
float SideOffset(int bike)
{
    switch (bike) {
    case 0:
        return -1.0f;
    case 3:
        return -1.1f;
    case 4:
        return -1.5f;
    default:
        return 0.0f;
    }
}

}  // namespace

clCarHeadLight::clCarHeadLight(bool player, const clEffBikeType& bike) : m_player(player), m_bike(bike) {}

clCarHeadLight::~clCarHeadLight()
{
    if (m_manager_ != nullptr) {
        m_manager_->removeLight(this);
    }
}

void clCarHeadLight::update()
{
    const clMatrix44f& pose = getPose();
    const float lean = std::fabs(m_roll);
    // A lean of 0.4 to either side gives 100 degrees.
    m_fovy = WIDE_FOVY - FOVY_PER_ROLL * lean;
    const stVector3 x = Unit(nsProjector::Column(pose, 0));
    const stVector3 ahead = nsProjector::Column(pose, 2);
    // Class 4 at a roll of 1 would give -2.5 and is held at -2.
    const float side = std::clamp(SideOffset(m_bike.getIndex()) - m_roll, -MAX_SIDE, MAX_SIDE);
    const stVector3 eye = Add(nsProjector::Column(pose, 3), Scale(x, side));
    stVector3 target = Sub(Add(eye, Scale(ahead, TARGET_AHEAD)), Scale(x, m_roll));
    target.y += TARGET_RISE_PER_ROLL * lean;
    m_eye[0] = eye.x;
    m_eye[1] = eye.y;
    m_eye[2] = eye.z;
    m_projection = nsProjector::Bias() * nsProjector::Perspective(m_fovy, 1.0f, CLIP_N, CLIP_F) *
                   nsProjector::LookAt(eye, target, {0.0f, 1.0f, 0.0f});
}
