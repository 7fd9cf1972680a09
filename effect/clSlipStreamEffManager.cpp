/*
 * Draws the queued slipstreams with one shared model and shader, giving the shader the blurred
 * picture and a copy of the scene's depth. push stores up to eight entries; draw binds the
 * textures once, runs drawEntry_ for each entry and empties the queue. Entries stay queued until
 * draw or clear, so pushes without either soon fill it and later ones are dropped.
 */
#include "effect/clSlipStreamEffManager.h"

#include <algorithm>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawObject.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The uniform slots of the slipstream program.
enum { SLOT_BASE_TEX, SLOT_FRAME_TEX, SLOT_MOVE_RATE, SLOT_CENTER_POS, SLOT_DEPTH_TEX };
constexpr float SIZE_PER_RATE = 0.4f;
constexpr float BASE_SIZE = 0.8f;
constexpr float MOVE_PER_STRENGTH = 0.5f;

// Gives 0 when there is no screen effect or blur buffer, which leaves the unit without a texture.
GLuint BlurTexture()
{
    const clScreenEffect* screen = clScreenEffect::getInstance();
    return screen != nullptr && screen->getBlurBuffer() != nullptr ? screen->getBlurBuffer()->getTexture() : 0;
}

// The scene's depth copied before the vehicles: never the target the slipstream draws
// into, which GL could not read and write at once.
GLuint SceneDepth()
{
    const clEffectManager* effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->getMapDepthTexture() : 0;
}

}  // namespace

const float clSlipStreamEffManager::LevelRate[LEVELS] = {0.0f, 0.2f, 0.35f, 0.5f};

clSlipStreamEffManager::clSlipStreamEffManager()
    : m_shader(std::make_unique<clShader>(SHADER_SLIP_STREAM_3D)),
      m_model(std::make_unique<clDrawObject>(MODEL_FILE, false, true, false))
{
    for (const std::unique_ptr<clDrawMaterial>& material : m_model->m_materials) {
        // Keeps one stream from hiding what is drawn later behind it.
        material->m_depth_write = false;
    }
}

clSlipStreamEffManager::~clSlipStreamEffManager() = default;

void clSlipStreamEffManager::push(int level, float strength, float scroll, const clMatrix44f& matrix)
{
    if (m_count < ENTRY_MAX) {
        // The clamp matters because the level later indexes LevelRate: a level of 7 is stored as
        // 3.
        m_entries[static_cast<std::size_t>(m_count++)] = {std::clamp(level, 0, LEVELS - 1), strength, scroll, matrix};
    }
}

void clSlipStreamEffManager::draw()
{
    if (m_count == 0) {
        return;
    }
    glpackActiveTexture(GL_TEXTURE1);
    glpackBindTexture(GL_TEXTURE_2D, BlurTexture());
    glpackActiveTexture(GL_TEXTURE2);
    glpackBindTexture(GL_TEXTURE_2D, SceneDepth());
    glpackActiveTexture(GL_TEXTURE0);
    m_shader->bind();
    m_shader->setUniform1i(SLOT_BASE_TEX, 0);
    m_shader->setUniform1i(SLOT_FRAME_TEX, 1);
    m_shader->setUniform1i(SLOT_DEPTH_TEX, 2);
    for (int i = 0; i < m_count; ++i) {
        drawEntry_(m_entries[static_cast<std::size_t>(i)]);
    }
    // Frees units 2 and 1 again; unit 0 is made active afterwards so that later code finds the
    // usual unit.
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1}) {
        glpackActiveTexture(unit);
        glpackBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    glpackActiveTexture(GL_TEXTURE0);
    m_shader->unbind();
    m_count = 0;
}

void clSlipStreamEffManager::drawEntry_(const stEntry& entry)
{
    // Level 0 gives 0.8 and level 3 gives 0.5 * 0.4 + 0.8 = 1.0, the model's full size.
    const float size = LevelRate[entry.level] * SIZE_PER_RATE + BASE_SIZE;
    clMatrix44f placed = entry.matrix;
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k) {
            // Only the three axis columns are scaled. The translation in elements 12 to 14 is
            // untouched, so the model grows about its own origin.
            placed.m[row * 4 + k] *= size;
        }
    }
    *m_model->getMatrix() = placed;
    m_shader->setUniform1f(SLOT_MOVE_RATE, entry.strength * MOVE_PER_STRENGTH);
    // A zero w is replaced by 1 to avoid dividing by it.
    const float w = entry.matrix.m[15] != 0.0f ? entry.matrix.m[15] : 1.0f;
    m_shader->setUniform2f(SLOT_CENTER_POS, entry.matrix.m[12] / w, entry.matrix.m[13] / w);
    glpackMatrixMode(GL_TEXTURE);
    glpackPushMatrix();
    // Scrolls the texture along its second coordinate. draw has left unit 0 active, so it is that
    // unit's texture matrix that moves, and the pop below keeps scrolls from adding up between
    // entries.
    glpackTranslatef(0.0f, entry.scroll, 0.0f);
    glpackMatrixMode(GL_MODELVIEW);
    m_model->draw(true, true, 0.0f, 0.0f);
    glpackMatrixMode(GL_TEXTURE);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
}
