/*
 * Plays a short burst in front of a bike: an animated flame that scrolls its texture and fades
 * out, and billboarded sparks that hold still, drift and die. fire() resets the frame counter and
 * strength and respawns the sparks; update() then moves both on by one step, and draw() places
 * them by the bike's current matrix. Flame and sparks end independently: the flame after a fixed
 * number of updates, a spark when its own alpha runs out. Time is counted in calls to update(),
 * not in seconds.
 */
#include "effect/clDriftShield.h"

#include <algorithm>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/DriftParts.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;
using nsDriftParts::Rand;

namespace {

enum { EDGE_TEXTURE, EDGE_DEPTH_TEX, EDGE_COLOR, EDGE_DEPTH_RATE };
enum { MODULATE_TEXTURE, MODULATE_COLOR };
constexpr float DEPTH_RATE = 0.006f;
// The flame stands 17 units ahead of the bike and 5 above, at 0.7 of its size.
constexpr float FLAME_SCALE = 0.7f;
constexpr float FLAME_UP = 5.0f;
constexpr float FLAME_AHEAD = 17.0f;
constexpr int SCROLL_FROM = 7;
constexpr int FADE_FROM = 15;
constexpr int FADE_FRAMES = 15;
constexpr int SPARK_FADE_AGE = 10;
constexpr float SPARK_DRAG = 0.99f;

GLuint SceneDepth()
{
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr && frame->getBuffer() != nullptr ? frame->getBuffer()->getDepthTexture() : 0;
}

}  // namespace

// Keeps the param pointer and reads its model again at each spawn and draw, so the param and the
// bike model must outlive the shield.
clDrift::clShield::clShield(const stCarEffectorParam* param) : m_param(param), m_sparks(SPARKS)
{
    for (stSlot& slot : m_slots) {
        slot.model = std::make_unique<clDrawObject>(FIRE_FILE, true, false, false);
        slot.motion = slot.model->createMotion(FIRE_FILE, 0.0f, 1.0f);
        // The flame fades against the scene's depth, which it must only read.
        for (const std::unique_ptr<clDrawMaterial>& material : slot.model->m_materials) {
            material->m_depth_write = false;
        }
    }
    for (int k = 0; k < 2; ++k) {
        m_spark_parts[static_cast<std::size_t>(k)] = std::make_unique<clDrawPrimitiveVBO>(SPARK_FILES[k], SPARKS, true);
    }
    // Both shaders are made together or not at all, which is why draw() tests one of them and
    // drawSparks_() can use the other unchecked.
    if (clShaderManager::getInstance() != nullptr) {
        m_modulate = std::make_unique<clShader>(SHADER_MODULATE_COLOR);
        m_depth_edge = std::make_unique<clShader>(SHADER_DEPTH_EDGE);
    }
}

clDrift::clShield::~clShield()
{
    // The model that made a motion has to destroy it, and the destructor's body runs while the
    // models are still alive.
    for (stSlot& slot : m_slots) {
        if (slot.motion != nullptr) {
            slot.model->destroyMotion(slot.motion);
        }
    }
}

void clDrift::clShield::fire(int level)
{
    m_active = level > 0 ? 1 : 0;
    m_frame = 0;
    m_alpha = 1.0f;
    // Kept apart from m_active, which drops to -1 while sparks may still be flying.
    m_spark_kind = level > 0 ? 1 : 0;
    spawnSparks_();
}

// Half the sparks to each side, thrown forward and out from beside the flame.
void clDrift::clShield::spawnSparks_()
{
    const float* b = m_param->model->m_matrix.m;
    const clVector3f right = {b[0], b[1], b[2]};
    const clVector3f ahead = {b[8], b[9], b[10]};
    for (int i = 0; i < SPARKS; ++i) {
        clDrift::stParticle& p = m_sparks[static_cast<std::size_t>(i)];
        p = clDrift::stParticle{};
        p.state = 0;
        const float a = Rand(1.0f, 2.0f) * (i < SPARKS / 2 ? -1.0f : 1.0f);
        const float back = Rand(1.2f, 1.8f);
        clVector3f start = {a * right.x - back * ahead.x, Rand(0.2f, 1.5f), a * right.z - back * ahead.z};
        p.velocity = {start.x * Rand(0.1f, 0.25f), start.y * Rand(0.1f, 0.25f), start.z * Rand(0.1f, 0.25f)};
        p.size = Rand(1.2f, 2.0f) * 0.5f;
        p.alpha = 0.1f;
        p.alphaSpeed = Rand(0.06f, 0.1f);
        // Sideways this leaves 0.3 * a * 5, so 1.5 to 3 units from the middle; lengthwise 17 - 5 *
        // back, so 8 to 11 ahead, for an unscaled bike matrix. Height is 1 to 7.5 in world y.
        p.position = {(start.x - 0.7f * a * right.x) * 5.0f + FLAME_AHEAD * ahead.x, 5.0f * start.y,
                      (start.z - 0.7f * a * right.z) * 5.0f + FLAME_AHEAD * ahead.z};
        p.rotation = Rand(0.0f, 360.0f);
    }
}

void clDrift::clShield::update()
{
    if (m_active >= 0) {
        const int f = m_frame++;
        stSlot& slot = m_slots[static_cast<std::size_t>(m_active)];
        // Holds 0.5 up to f = 7, then climbs by 1/30 a frame: f = 22 gives 0.5 + 15/30 = 1.0, and
        // the last frame, f = 29, about 1.23.
        slot.scroll = 0.5f + std::clamp(static_cast<float>(f - SCROLL_FROM) / BURST_FRAMES, 0.0f, 1.0f);
        slot.rate = 1.0f;
        if (slot.motion != nullptr) {
            slot.motion->setFrame(static_cast<float>(f + 1));
            slot.model->setMotion(slot.motion);
            slot.model->effectMotion();
        }
        if (m_frame > BURST_FRAMES - 1) {
            m_active = -1;
        }
        if (m_frame > FADE_FROM - 1) {
            // Runs from 1 at frame 15 down to 0 at frame 30; frame 29 still shows 1/15, and at
            // frame 30 the flame has already been switched off above.
            m_alpha = 1.0f - static_cast<float>(m_frame - FADE_FROM) / FADE_FRAMES;
        }
    }
    updateSparks_();
}

void clDrift::clShield::updateSparks_()
{
    for (clDrift::stParticle& p : m_sparks) {
        if (p.state < 0) {
            continue;
        }
        ++p.state;
        if (p.state < SPARK_FADE_AGE) {
            continue;
        }
        // Reached from the tenth update on. With a speed of 0.1 a spark climbs from 0.1 to 1 in
        // about nine steps, turns round, and needs about ten more to reach 0 and be retired with
        // state -1.
        p.alpha += p.alphaSpeed;
        p.position = {p.position.x + p.velocity.x, p.position.y + p.velocity.y, p.position.z + p.velocity.z};
        p.velocity = {p.velocity.x * SPARK_DRAG, p.velocity.y * SPARK_DRAG, p.velocity.z * SPARK_DRAG};
        if (p.alpha >= 1.0f) {
            p.alpha = 1.0f;
            p.alphaSpeed = -p.alphaSpeed;
        }
        if (p.alpha <= 0.0f) {
            p.state = -1;
        }
    }
}

void clDrift::clShield::draw()
{
    if (!m_depth_edge) {
        return;
    }
    if (m_active >= 0) {
        drawFlame_(m_slots[static_cast<std::size_t>(m_active)]);
    }
    drawSparks_();
}

// Faded where it meets the scene's depth, which it only reads: its materials write none.
void clDrift::clShield::drawFlame_(stSlot& slot)
{
    m_depth_edge->bind();
    m_depth_edge->setUniform1i(EDGE_TEXTURE, 0);
    m_depth_edge->setUniform1i(EDGE_DEPTH_TEX, 1);
    m_depth_edge->setUniform1f(EDGE_DEPTH_RATE, DEPTH_RATE);
    const float c = m_alpha * slot.rate;
    m_depth_edge->setUniform4f(EDGE_COLOR, c, c, c, c);
    // Unit 1 carries the scene depth; unit 0 has to be active again before the texture matrix is
    // pushed, since that stack belongs to the active unit.
    glpackActiveTexture(GL_TEXTURE1);
    glpackBindTexture(GL_TEXTURE_2D, SceneDepth());
    glpackActiveTexture(GL_TEXTURE0);
    clMatrix44f placed = clMatrix44f::identity();
    for (int k : {0, 5, 10}) {
        placed.m[k] = FLAME_SCALE;
    }
    placed.m[13] = FLAME_UP;
    placed.m[14] = FLAME_AHEAD;
    *slot.model->getMatrix() = m_param->model->m_matrix * placed;
    glpackMatrixMode(GL_TEXTURE);
    glpackPushMatrix();
    glpackTranslatef(slot.scroll, 0.0f, 0.0f);
    glpackMatrixMode(GL_MODELVIEW);
    slot.model->draw(false, true, 0.0f, 0.0f);
    glpackMatrixMode(GL_TEXTURE);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackActiveTexture(GL_TEXTURE1);
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glpackActiveTexture(GL_TEXTURE0);
    m_depth_edge->unbind();
}

void clDrift::clShield::drawSparks_()
{
    clDrawPrimitiveVBO& parts = *m_spark_parts[static_cast<std::size_t>(m_spark_kind)];
    const float* b = m_param->model->m_matrix.m;
    const clMatrix44f facing = nsDriftParts::FacingCamera();
    bool any = false;
    for (int i = 0; i < SPARKS; ++i) {
        const clDrift::stParticle& p = m_sparks[static_cast<std::size_t>(i)];
        if (p.state < 0) {
            // Parts are addressed by spark index, so a dead spark hides its own part instead of
            // shifting the others.
            nsDriftParts::HidePart(parts, i);
            continue;
        }
        any = true;
        const float c = 2.0f * p.alpha;
        parts.setModulateColor(i, {c, c, c, c});
        // Only the bike's translation is added: the offsets were turned to its heading at spawn,
        // so a later turn of the bike does not swing the sparks round.
        const clVector3f at = {b[12] + p.position.x, b[13] + p.position.y, b[14] + p.position.z};
        parts.setMatrix(i, nsDriftParts::Billboard(facing, at, p.rotation, {p.size, p.size, p.size}));
    }
    if (any) {
        m_modulate->bind();
        m_modulate->setUniform1i(MODULATE_TEXTURE, 0);
        m_modulate->setUniform4f(MODULATE_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
        parts.draw();
        m_modulate->unbind();
    }
}
