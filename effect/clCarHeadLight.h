#pragma once

#include "common/math/clMatrix44f.h"
#include "race/clEffBikeType.h"

class clCarHeadLightManager;

// One bike's head light: a projector on the bike, shifted sideways by the bike class's
// lamp offset and by the lean, looking ahead along the bike and narrowing as it leans,
// that throws the projector texture onto the road. The bike's lamp makes it through the
// scene's head-light manager, owns it and writes its pose, lean and drawn flag every
// frame before `update`. Deleting it takes it off the manager's list.
class clCarHeadLight {
public:
    // The near and far planes of every projector.
    static constexpr float CLIP_N = 1.0f;
    static constexpr float CLIP_F = 80000.0f;

    clCarHeadLight(bool player, const clEffBikeType& bike);
    ~clCarHeadLight();
    clCarHeadLight(const clCarHeadLight&) = delete;
    clCarHeadLight& operator=(const clCarHeadLight&) = delete;

    // The projection from pose, lean and bike class, biased into texture space.
    void update();

    // The pose in use: the override when one is set.
    const nsSystem::nsMath::clMatrix44f& getPose() const { return m_pose_override ? *m_pose_override : m_pose; }
    // The projector's field of view and eye as the last `update` left them.
    float getFovy() const { return m_fovy; }
    const float* getEye() const { return m_eye; }

    bool m_player;
    clEffBikeType m_bike;
    nsSystem::nsMath::clMatrix44f m_pose = nsSystem::nsMath::clMatrix44f::identity();
    const nsSystem::nsMath::clMatrix44f* m_pose_override = nullptr;
    nsSystem::nsMath::clMatrix44f m_projection = nsSystem::nsMath::clMatrix44f::identity();
    float m_roll = 0.0f;
    bool m_draw = true;

private:
    friend class clCarHeadLightManager;
    // The manager whose list holds this light; cleared when the manager goes first.
    clCarHeadLightManager* m_manager_ = nullptr;
    float m_fovy = 0.0f;
    float m_eye[3] = {};
};
