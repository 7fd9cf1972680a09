/*
 * Covers the screen with a black or white image whose opacity is one minus the fade value. setFade
 * fixes the target and the step, update moves the fade until it equals the target, and draw hands
 * one sprite to the manager while the fade is below 1.
 */
#include "common/sprite/clFader.h"

#include <algorithm>
#include <cmath>

#include "common/gl/ScreenSize.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"

namespace {

const int l_id[2] = {clFader::BLACK_IMAGE, clFader::WHITE_IMAGE};

float Direction(float target, float fade) { return target - fade > 0.0f ? 1.0f : -1.0f; }

}  // namespace

clFader::clFader(clSpriteManager* manager) : m_manager(manager)
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(l_id[0], false);
        images->load(l_id[1], false);
    }
}

void clFader::setSpriteManager(clSpriteManager* manager) { m_manager = manager; }

void clFader::setFade(float from, float to, float seconds, bool black)
{
    m_fade = std::clamp(from, 0.0f, 1.0f);
    m_target = std::clamp(to, 0.0f, 1.0f);
    m_black = black;
    // Zero is handled before the step is worked out, because the step divides by the duration.
    if (seconds == 0.0f) {
        m_fade = m_target;
        return;
    }
    // The distance is spread over 60 updates a second: 0 to 1 over 2 seconds gives 1/120 per
    // update.
    m_step = std::fabs(m_target - m_fade) / (seconds * 60.0f);
}

void clFader::update()
{
    if (m_fade == m_target) {
        return;
    }
    const float before = Direction(m_target, m_fade);
    m_fade += before * m_step;
    // A changed direction means the step passed the target: from 0.9 with a step of 0.2 towards
    // 1.0 the fade reaches 1.1 and is set back to 1.0. Storing the exact target lets the equality
    // test above end the fade.
    if (Direction(m_target, m_fade) != before || m_fade == m_target) {
        m_fade = m_target;
    }
}

void clFader::draw()
{
    clSpriteManager* manager = SpriteManagerOrDefault(m_manager);
    if (m_fade >= 1.0f || manager == nullptr) {
        return;
    }
    clSpriteEntry sprite;
    sprite.m_image_id = l_id[m_black ? 0 : 1];
    sprite.m_scale_x = static_cast<float>(DRAW_SCREEN_W);
    sprite.m_scale_y = static_cast<float>(DRAW_SCREEN_H);
    sprite.m_modulate[3] = 1.0f - m_fade;
    sprite.m_blend_mode = 0;
    manager->entry(sprite);
}
