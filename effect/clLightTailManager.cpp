/*
 * Keeps the list of trail sources and builds their streaks in a swapped target with one colour
 * texture a layer. A pass swaps the target, draws the enabled sources of each layer into the
 * cleared textures, then adds the previous pass's textures, faded, on top. The result is both what
 * drawScreen adds to the picture and what the next pass feeds back. m_lit and m_skip_feedback
 * carry over between passes and decide whether old light is read at all.
 */
#include "effect/clLightTailManager.h"

#include <algorithm>
#include <cstdio>

#include "common/draw/DebugDraw.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/shader.h"
#include "effect/ScreenPass.h"
#include "effect/clEffectManager.h"
#include "effect/clLightTail.h"
#include "effect/clLightTailPrimitiveVBO.h"
#include "effect/clLightTailPrimitives.h"

namespace {

// Uniform slots of the trail shader.
constexpr int SAMPLE = 0;
constexpr int RATE = 1;
constexpr float DEBUG_SIZE = 0.15f;

}  // namespace

// Null while there is no effect manager, so callers must check; an owner also compares it with the
// pointer it kept before withdrawing a source.
clLightTailManager* clLightTailManager::ofScene()
{
    clEffectManager* effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->m_light_tails.get() : nullptr;
}

clLightTailManager::clLightTailManager()
{
    m_tails.reserve(TAIL_MAX);
    // Read ahead of the early return below, so the rates are there even without a shader table.
    readRates_();
    if (clShaderManager::getInstance() == nullptr) {
        return;
    }
    m_shader = std::make_unique<clShader>(SHADER_LIGHT_TAIL);
    m_target = std::make_unique<clFrameBufferObject>(FBO_LIGHT_TAIL);
    m_target->clearBuffer();
    // Crossed as the sequence buffer flips once a drawn frame and the trails once too:
    // each pass tests against the depth of the scene drawn that frame.
    if (const clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        const clFrameBufferObject& sequence = *frame->getBuffer();
        m_target->attachDepth(sequence.getBackDepthTexture());
        m_target->attachBackDepth(sequence.getDepthTexture());
    }
    m_shader->bind();
    // A uniform keeps its value in the program, so texture unit 0 is set once here, while the
    // shader is bound.
    m_shader->setUniform1i(SAMPLE, 0);
    m_shader->unbind();
}

// Defined here because the unique_ptr members need the complete types of the sources, target and
// shader to delete them.
clLightTailManager::~clLightTailManager() = default;

void clLightTailManager::readRates_()
{
    clLuaObject lua;
    lua.load(SCRIPT);
    if (lua.isFailed()) {
        return;
    }
    for (int layer = 0; layer < LAYERS; ++layer) {
        // Each layer's function is called on its own: one that fails leaves that layer's rate at 0
        // and the other is still read.
        if (lua.call("%s", LuaTailRateName[layer])) {
            m_rate[layer] = static_cast<float>(lua.getResultNumber());
            lua.finish();
        }
    }
}

// The limit counts all kinds of source together. The list owns the source and the caller gets a
// plain pointer, which stays good when other sources are removed, since the list moves its
// unique_ptrs and not the sources.
template <class T, class M>
T* clLightTailManager::append_(M& model)
{
    if (m_tails.size() >= static_cast<std::size_t>(TAIL_MAX)) {
        std::printf("clLightTailManager space Error!!\n");
        std::fflush(stdout);
        return nullptr;
    }
    auto tail = std::make_unique<T>(model);
    T* made = tail.get();
    m_tails.push_back(std::move(tail));
    return made;
}

clLightTail* clLightTailManager::createTail(clDrawObject& model) { return append_<clLightTail>(model); }

clLightTailPrimitives* clLightTailManager::createPrimitives(clDrawPrimitives& model)
{
    return append_<clLightTailPrimitives>(model);
}

clLightTailPrimitiveVBO* clLightTailManager::createPrimitiveVBO(clDrawPrimitiveVBO& model)
{
    return append_<clLightTailPrimitiveVBO>(model);
}

void clLightTailManager::removeTail(const clLightTailBase* tail)
{
    // Listed pointers are never null, so passing the null of a failed creation removes nothing.
    std::erase_if(m_tails, [tail](const std::unique_ptr<clLightTailBase>& listed) { return listed.get() == tail; });
}

GLuint clLightTailManager::getTexture(int layer) const
{
    if (!m_target) {
        return 0;
    }
    return layer == 0 ? m_target->getTexture() : m_target->getExtraTexture(0);
}

void clLightTailManager::drawTail()
{
    if (!m_target) {
        return;
    }
    m_last_pass = {};
    // The swap must come first: it turns the last pass's textures into the back ones that
    // feedLayer_ reads.
    m_target->swap();
    m_target->bind();
    m_target->setupDrawBuffers();
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Colour only: the attached depth belongs to the scene and the sources are tested against it.
    // The attribute push and pop around it give the caller's clear colour back.
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    for (int layer = 0; layer < LAYERS; ++layer) {
        drawLayer_(layer);
    }
    if (!m_skip_feedback) {
        drawFeedback_();
    }
    for (int layer = 0; layer < LAYERS; ++layer) {
        // Updated after the feedback, which must still see the state of the previous textures. A
        // layer with 2 sources in one pass and 0 in the next stays lit through its feedback; with
        // 0 sources and the feedback skipped it goes unlit.
        m_lit[layer] = m_last_pass.drawn[layer] > 0 || (m_lit[layer] && !m_skip_feedback);
    }
    m_target->setDrawBuffer(0);
    m_target->unbind();
    // One clearBuffer call holds for a single pass.
    m_skip_feedback = false;
}

void clLightTailManager::drawLayer_(int layer)
{
    m_target->setDrawBuffer(layer);
    for (const std::unique_ptr<clLightTailBase>& tail : m_tails) {
        if (tail->isEnable() && tail->getLayer() == layer) {
            tail->draw(false);
            ++m_last_pass.drawn[layer];
        }
    }
}

void clLightTailManager::drawFeedback_()
{
    GLint depthFunc = GL_LEQUAL;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    nsScreenPass::BeginFlatPass();
    glBlendFunc(GL_ONE, GL_ONE);
    // Old light is added to the fresh sources at full weight, but a pixel whose alpha is 0.04 is
    // dropped while one at 0.06 stays.
    glAlphaFunc(GL_GEQUAL, ALPHA_CUT);
    // The quad must reach every pixel whatever the scene's depth there, and must leave that depth
    // unwritten. The depth function found on entry is put back at the end.
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_FALSE);
    m_shader->bind();
    // The long layer first: its attachment is still the draw buffer.
    feedLayer_(1);
    feedLayer_(0);
    m_shader->unbind();
    nsScreenPass::EndFlatPass();
    glpackDepthFunc(static_cast<GLenum>(depthFunc));
}

void clLightTailManager::feedLayer_(int layer)
{
    const GLuint previous = layer == 0 ? m_target->getBackTexture() : m_target->getBackExtraTexture(0);
    m_target->setDrawBuffer(layer);
    m_shader->setUniform1f(RATE, m_rate[layer]);
    glpackBindTexture(GL_TEXTURE_2D, previous);
    // An unlit layer fed back adds nothing: the state is set all the same, the fill is saved.
    if (m_lit[layer]) {
        DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    m_last_pass.read[layer] = previous;
}

void clLightTailManager::drawScreen()
{
    if (!m_target) {
        return;
    }
    nsScreenPass::BeginFlatPass();
    // Light is added in proportion to its alpha: a colour of 0.8 at alpha 0.5 adds 0.4. Pixels
    // with alpha 0 fail the alpha test and cost no blending.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glAlphaFunc(GL_GREATER, 0.0f);
    for (int layer = 0; layer < LAYERS; ++layer) {
        glpackBindTexture(GL_TEXTURE_2D, getTexture(layer));
        DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    nsScreenPass::EndFlatPass();
}

void clLightTailManager::draw()
{
    drawTail();
    drawScreen();
}

void clLightTailManager::drawDebug()
{
    if (!m_target) {
        return;
    }
    nsScreenPass::BeginFlatPass();
    // With blending off and the alpha test passing everything, the textures show as they are,
    // layer 0 from 0.0 and layer 1 from 0.15.
    glDisable(GL_BLEND);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    for (int layer = 0; layer < LAYERS; ++layer) {
        const float left = DEBUG_SIZE * static_cast<float>(layer);
        glpackBindTexture(GL_TEXTURE_2D, getTexture(layer));
        DrawQuad(left, 0.0f, DEBUG_SIZE, DEBUG_SIZE, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    nsScreenPass::EndFlatPass();
}
