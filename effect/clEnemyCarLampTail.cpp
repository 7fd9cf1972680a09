/*
 * Turns a bike's lamps into trails held by the scene's light-tail manager. `init` makes a trail
 * for each lamp slot that has a model, and `update` then moves the trails to the lamp matrices,
 * sized by slot and distance. A slot without a trail holds null, which `update` and `setDrawFlag`
 * skip.
 */
#include "effect/clEnemyCarLampTail.h"

#include <cmath>

#include "common/gl/glpack.h"
#include "effect/clLightTail.h"
#include "effect/clLightTailManager.h"
#include "effect/stCarEffectorParam.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int BIG_SCOOTER = 2;
constexpr int LONG_LAYER = 1;

clMatrix44f Scaled(const clMatrix44f& matrix, float scale)
{
    clMatrix44f s = clMatrix44f::identity();
    s.m[0] = s.m[5] = s.m[10] = scale;
    return matrix * s;
}

}  // namespace

clEnemyCarLampTail::~clEnemyCarLampTail()
{
    // The kept pointer is compared before it is followed: if its manager is gone or replaced, the
    // trails are left alone.
    if (m_manager != nullptr && m_manager == clLightTailManager::ofScene()) {
        for (const clLightTail* trail : m_trails) {
            m_manager->removeTail(trail);
        }
    }
}

void clEnemyCarLampTail::init(std::vector<clDrawObject*>& models)
{
    m_manager = clLightTailManager::ofScene();
    if (m_manager == nullptr) {
        return;
    }
    const bool scene = m_param->owner == stCarEffectorParam::OWNER_SCENE;
    for (std::size_t i = 0; i < m_trails.size(); ++i) {
        if (models[i] == nullptr) {
            continue;
        }
        clLightTail* trail = m_manager->createTail(*models[i]);
        m_trails[i] = trail;
        // Scene bikes leave here, so neither setting below reaches them, even on a big scooter.
        if (trail == nullptr || scene) {
            continue;
        }
        if (i != HEAD) {
            trail->setLayer(LONG_LAYER);
        }
        if (m_param->bikeType == BIG_SCOOTER) {
            trail->setInBetween(false);
        }
    }
}

void clEnemyCarLampTail::update()
{
    clMatrix44f view;
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // The inverted view has the eye's world position in elements 12 to 14, so the model-view must
    // hold only the camera here.
    clMatrix44f camera = clMatrix44f::identity();
    view.inverse(&camera);
    for (std::size_t i = 0; i < m_trails.size(); ++i) {
        clLightTail* trail = m_trails[i];
        if (trail == nullptr) {
            continue;
        }
        const clMatrix44f& lamp = *m_matrices[i];
        if (i == HEAD) {
            trail->update(Scaled(lamp, HEAD_SCALE));
        } else if (!m_scaling) {
            trail->update(lamp);
        } else {
            float d2 = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float d = lamp.m[12 + k] - camera.m[12 + k];
                d2 += d * d;
            }
            // At 100 units from the eye the scale is 1 + 100 / 200 = 1.5, at 200 it is 2.
            trail->update(Scaled(lamp, 1.0f + std::sqrt(d2) / Length));
        }
    }
}

void clEnemyCarLampTail::setDrawFlag(bool draw)
{
    for (clLightTail* trail : m_trails) {
        if (trail != nullptr) {
            trail->setEnable(draw);
        }
    }
}
