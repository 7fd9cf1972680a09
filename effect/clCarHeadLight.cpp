#include "effect/clCarHeadLight.h"

#include <algorithm>
#include <cmath>

#include "effect/clCarHeadLightManager.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float WIDE_FOVY = 110.0f;
constexpr float FOVY_PER_ROLL = 25.0f;
constexpr float MAX_SIDE = 2.0f;
constexpr float TARGET_AHEAD = 3.0f;
constexpr float TARGET_RISE_PER_ROLL = 0.6f;
constexpr float PI = 3.14159265358979f;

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

void Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f) {
        for (int i = 0; i < 3; ++i) {
            v[i] /= length;
        }
    }
}

clMatrix44f Perspective(float fovy)
{
    const float f = 1.0f / std::tan(fovy * PI / 360.0f);
    const float n = clCarHeadLight::CLIP_N;
    const float far = clCarHeadLight::CLIP_F;
    clMatrix44f p{};
    p.m[0] = p.m[5] = f;
    p.m[10] = (far + n) / (n - far);
    p.m[14] = 2.0f * far * n / (n - far);
    p.m[11] = -1.0f;
    return p;
}

// The classic look-at view from `eye` to `target` with up (0, 1, 0).
clMatrix44f LookAt(const float eye[3], const float target[3])
{
    float f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(f);
    float s[3] = {-f[2], 0.0f, f[0]};  // f × (0, 1, 0)
    Normalise(s);
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    clMatrix44f v = clMatrix44f::identity();
    for (int i = 0; i < 3; ++i) {
        v.m[i * 4 + 0] = s[i];
        v.m[i * 4 + 1] = u[i];
        v.m[i * 4 + 2] = -f[i];
    }
    for (int row = 0; row < 3; ++row) {
        v.m[12 + row] = -(v.m[row] * eye[0] + v.m[4 + row] * eye[1] + v.m[8 + row] * eye[2]);
    }
    return v;
}

// Maps −1..1 onto 0..1 on every axis.
clMatrix44f Bias()
{
    clMatrix44f b = clMatrix44f::identity();
    b.m[0] = b.m[5] = b.m[10] = 0.5f;
    b.m[12] = b.m[13] = b.m[14] = 0.5f;
    return b;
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
    m_fovy = WIDE_FOVY - FOVY_PER_ROLL * lean;
    float x[3] = {pose.m[0], pose.m[1], pose.m[2]};
    Normalise(x);
    const float side = std::clamp(SideOffset(m_bike.getIndex()) - m_roll, -MAX_SIDE, MAX_SIDE);
    float target[3];
    for (int i = 0; i < 3; ++i) {
        m_eye[i] = pose.m[12 + i] + x[i] * side;
        target[i] = m_eye[i] + pose.m[8 + i] * TARGET_AHEAD - x[i] * m_roll;
    }
    target[1] += TARGET_RISE_PER_ROLL * lean;
    m_projection = Bias() * Perspective(m_fovy) * LookAt(m_eye, target);
}
