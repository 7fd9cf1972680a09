/*
 * Lays a full-screen line texture over the picture and fades it in and out. setLevel starts the
 * lines and their countdown, update moves opacity, mirroring and countdown by one frame, and draw
 * uses what update left. Opacity is kept apart from the level, so the lines go on showing while
 * they fade after the level is off.
 */
#include "effect/clScreenEffectLine.h"

#include <algorithm>

#include "common/draw/DebugDraw.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "effect/ScreenPass.h"

namespace nsLine {

const char* const TextureFile[TEXTURES] = {"ef_C_Line01.dds", "ef_C_Line01.dds", "ef_C_Line02.dds", "ef_C_Line02.dds"};

namespace {

constexpr const char* TEXTURE_DIR = "./data/texture/";
// The texture unchanged, mirrored left to right, top to bottom, and both.
const float UV[4][4] = {{0, 0, 1, 1}, {1, 0, -1, 1}, {0, 1, 1, -1}, {1, 1, -1, -1}};

}  // namespace

}  // namespace nsLine

clScreenEffect::clLine::clLine()
{
    if (mm_control_texture == nullptr) {
        return;
    }
    for (int i = 0; i < nsLine::TEXTURES; ++i) {
        m_texture[i] = clMMTEXCTRL::setTexture(nsLine::TEXTURE_DIR, nsLine::TextureFile[i], false);
    }
}

clScreenEffect::clLine::~clLine()
{
    for (const int slot : m_texture) {
        if (slot >= 0) {
            clMMTEXCTRL::releaseTexture(slot);
        }
    }
}

void clScreenEffect::clLine::setLevel(int level)
{
    // Other levels are ignored and leave running lines as they are; a repeated 3 or 4 starts the
    // 40 frames again.
    if (level == nsScreenEffect::LINE_LEVEL_3 || level == nsScreenEffect::LINE_LEVEL_4) {
        m_level = level;
        m_timer = TIME;
    }
}

void clScreenEffect::clLine::update()
{
    // Tested before the fades, so a slow frame cancels a newly set level before it can add any
    // opacity.
    if (m_speed <= MIN_SPEED) {
        m_level = nsScreenEffect::LINE_OFF;
    }
    if (m_alpha < 1.0f && m_level > 0) {
        m_alpha = std::min(m_alpha + FADE, 1.0f);
    }
    if (m_alpha > 0.0f && m_level <= 0) {
        m_alpha = std::max(m_alpha - FADE, 0.0f);
    }
    m_frame = (m_frame + 1) % FRAMES;
    // Runs after the fades: the 40th update turns the level off and the 41st takes the first 0.05
    // away.
    if (m_timer != 0 && --m_timer == 0) {
        m_level = nsScreenEffect::LINE_OFF;
    }
}

// Level 3 picks entry 2 and level 4 entry 3; the clamp keeps the index inside the array at level
// 0.
int clScreenEffect::clLine::getShownSlot() const { return m_texture[std::max(m_level - 1, 0)]; }

const float* clScreenEffect::clLine::getShownWindow() const { return nsLine::UV[m_frame / 2]; }

void clScreenEffect::clLine::draw()
{
    if (m_alpha <= 0.0f || mm_control_texture == nullptr) {
        return;
    }
    const int slot = getShownSlot();
    const float* uv = getShownWindow();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glpackCullFace(GL_BACK);
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_FALSE);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, slot >= 0 ? mm_control_texture[slot].texture : 0);
    nsScreenPass::PushScreenMatrices();
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, uv[0], uv[1], uv[2], uv[3]);
    nsScreenPass::PopScreenMatrices();
    nsScreenPass::RestoreSceneState();
}
