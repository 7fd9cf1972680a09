#include "effect/clBarningTurnEffManager.h"

#include <algorithm>

#include "common/draw/DebugDraw.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/ScreenPass.h"
#include "race/clBikeModel.h"

namespace {

// The uniform slots of the blur and tint programs.
enum { BLUR_FRAME_TEX, BLUR_SAMPLE_SIZE };
enum { TINT_DEPTH_TEX, TINT_COLOR };
// One texel of the 64 × 64 targets.
constexpr float SAMPLE_SIZE = 1.0f / 64.0f;

void DrawFullQuad() { DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f); }

}  // namespace

clBarningTurnEffManager::clBarningTurnEffManager()
    : m_silhouette(std::make_unique<clFrameBufferObject>(FBO_BURNING_TURN_DEPTH)),
      m_glow(std::make_unique<clFrameBufferObject>(FBO_BURNING_TURN)),
      m_blur_v(std::make_unique<clShader>(SHADER_MULTI_SAMPLE_16_V)),
      m_blur_h(std::make_unique<clShader>(SHADER_MULTI_SAMPLE_16_H)),
      m_tint(std::make_unique<clShader>(SHADER_DRIFT_COLOR))
{
}

clBarningTurnEffManager::~clBarningTurnEffManager() = default;

void clBarningTurnEffManager::push(clBikeModel* model, const clVector3f& colour)
{
    if (m_count < ENTRY_MAX) {
        m_entries[static_cast<std::size_t>(m_count++)] = {model, colour};
    }
}

void clBarningTurnEffManager::remove(const clBikeModel* model)
{
    const auto end = m_entries.begin() + m_count;
    const auto kept = std::remove_if(m_entries.begin(), end, [model](const stEntry& e) { return e.model == model; });
    m_count = static_cast<int>(kept - m_entries.begin());
}

void clBarningTurnEffManager::draw()
{
    if (m_count == 0) {
        return;
    }
    drawSilhouettes_();
    drawTint_();
    blur_();
    composite_();
    nsScreenPass::PopScreenMatrices();
    nsScreenPass::RestoreSceneState();
    glEnable(GL_BLEND);
    m_silhouette->swap();
}

// The pushed bikes into the silhouette target's depth alone.
void clBarningTurnEffManager::drawSilhouettes_()
{
    m_silhouette->bind();
    glEnable(GL_DEPTH_TEST);
    glpackDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDrawBuffer(GL_NONE);
    for (int i = 0; i < m_count; ++i) {
        m_entries[static_cast<std::size_t>(i)].model->draw(false);
    }
    m_silhouette->setDrawBuffer(0);
}

// Each entry's colour where the silhouettes' depth was drawn; the entries are consumed.
void clBarningTurnEffManager::drawTint_()
{
    nsScreenPass::SetScreenState();
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    nsScreenPass::PushScreenMatrices();
    m_tint->bind();
    m_tint->setUniform1i(TINT_DEPTH_TEX, 0);
    glpackBindTexture(GL_TEXTURE_2D, m_silhouette->getDepthTexture());
    for (int i = 0; i < m_count; ++i) {
        const clVector3f& c = m_entries[static_cast<std::size_t>(i)].colour;
        m_tint->setUniform4f(TINT_COLOR, c.x, c.y, c.z, TINT_ALPHA);
        DrawFullQuad();
    }
    m_tint->unbind();
    m_count = 0;
}

// Vertically into the silhouette target's other set, then horizontally into the glow.
void clBarningTurnEffManager::blur_()
{
    m_silhouette->unbind();
    m_silhouette->swap();
    m_silhouette->bind();
    glClear(GL_COLOR_BUFFER_BIT);
    for (clShader* shader : {m_blur_v.get(), m_blur_h.get()}) {
        shader->bind();
        shader->setUniform1i(BLUR_FRAME_TEX, 0);
        shader->setUniform1f(BLUR_SAMPLE_SIZE, SAMPLE_SIZE);
    }
    m_blur_v->bind();
    glpackBindTexture(GL_TEXTURE_2D, m_silhouette->getBackTexture());
    DrawFullQuad();
    m_silhouette->change(m_glow.get());
    m_blur_h->bind();
    glpackBindTexture(GL_TEXTURE_2D, m_silhouette->getTexture());
    DrawFullQuad();
    m_blur_h->unbind();
    m_glow->unbind();
    m_glow->swap();
}

// The glow added over the picture of the target bound before the draw.
void clBarningTurnEffManager::composite_()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The glow target was flipped after the blur: what it drew is its other set now.
    glpackBindTexture(GL_TEXTURE_2D, m_glow->getBackTexture());
    DrawFullQuad();
    glpackBindTexture(GL_TEXTURE_2D, 0);
}
