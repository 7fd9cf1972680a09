/*
 * Builds the tail lamps' streaks by feedback between the two textures of one target. A pass flips
 * the target, draws the lamps into the cleared side, then fills in the other side's picture, faded
 * and shifted, behind them; the result is what the next pass reads back. The speed, lean, steering
 * and boost set beforehand decide how strongly and in which direction it returns. Laying the
 * streaks over the screen is a separate step that must follow the pass.
 */
#include "effect/clCarBrakeTailManager.h"

#include <algorithm>

#include "common/draw/DebugDraw.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/ScreenPass.h"
#include "effect/clCarBrakeTail.h"
#include "effect/clEffectManager.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Uniform slots of the streak shader.
constexpr int SAMPLE = 0;
constexpr int RATE = 1;
// Last frame's streaks come back a little wider than the target, more in a boost.
constexpr float WIDEN = 0.015f;
constexpr float BOOST_WIDEN = 0.03f;
// A touch above white, so that the streaks' colour holds while their alpha fades.
constexpr float FEEDBACK_GAIN = 1.01f;

// The row of TailParam to use: type 0 without a work space, and clamped to 0..4 so that the index
// stays inside the table.
int BikeType()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const int bike = work != nullptr ? work->getBikeType().getIndex() : 0;
    return std::clamp(bike, 0, clCarBrakeTailManager::BIKE_TYPES - 1);
}

}  // namespace

const clCarBrakeTailManager::stTailParam clCarBrakeTailManager::TailParam[BIKE_TYPES] = {
    {0.95f, 0.73f, 0.73f, 2.0f, 0.5f, 0.008f, 0.013f, 30.0f, 0.009f},
    {0.95f, 0.73f, 0.73f, 2.0f, 0.5f, 0.008f, 0.013f, 30.0f, 0.009f},
    {0.93f, 0.73f, 0.73f, 2.0f, 0.5f, 0.008f, 0.013f, 30.0f, 0.005f},
    {0.96f, 0.73f, 0.73f, 2.0f, 0.5f, 0.008f, 0.01f, 30.0f, 0.007f},
    {0.97f, 0.73f, 0.73f, 1.0f, 0.5f, 0.008f, 0.012f, 30.0f, 0.002f},
};

clCarBrakeTailManager::stFeedback clCarBrakeTailManager::Feedback(const stTailParam& p, float speed, float roll,
                                                                  float steer, bool boost)
{
    stFeedback f{};
    // The floor holds for a good part of the range: with a minRate of 0.73 it applies up to 109.5
    // km/h. At 150 km/h the first row gives 0.95, times 0.73 upright = 0.6935; at a roll of 1,
    // half its leanSpan, the factor is 0.73 + 0.27 * 0.5 = 0.865 and the rate about 0.822.
    f.rate = std::max(p.minRate, std::min(p.maxRate, speed / SPEED_SPAN)) *
             (p.upright + (1.0f - p.upright) * std::min(roll / p.leanSpan, 1.0f));
    if (boost) {
        f.v = p.boostScroll;
    } else {
        f.v = roll >= p.leanLimit ? LEAN_SCROLL : speed * p.speedScroll * f.rate / SPEED_SPAN;
    }
    // Opposite in sign to the steering: a steer of 1 with a steerShift of 0.009 gives -0.009.
    f.u = boost || speed < p.steerSpeed ? 0.0f : p.steerShift * -steer;
    const float widen = boost ? BOOST_WIDEN : WIDEN;
    f.left = -widen;
    f.right = 1.0f + widen;
    return f;
}

clCarBrakeTailManager* clCarBrakeTailManager::ofScene()
{
    clEffectManager* effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->m_brake_tails.get() : nullptr;
}

clCarBrakeTailManager::clCarBrakeTailManager(const clFrameBufferObject* depth)
{
    // A null m_target marks a manager that draws nothing; the drawing methods test it alone, since
    // the shader is made whenever the target is.
    if (clShaderManager::getInstance() == nullptr) {
        return;
    }
    m_target = std::make_unique<clFrameBufferObject>(FBO_BRAKE_TAIL);
    m_target->clearBuffer();
    // Crossed as both targets flip once a drawn frame.
    if (depth != nullptr) {
        m_target->attachDepth(depth->getBackDepthTexture());
        m_target->attachBackDepth(depth->getDepthTexture());
    }
    m_shader = std::make_unique<clShader>(SHADER_CAR_BRAKE_TAIL);
    m_shader->bind();
    m_shader->setUniform1i(SAMPLE, 0);
    m_shader->unbind();
}

clCarBrakeTailManager::~clCarBrakeTailManager() = default;

// Takes ownership either way: with no free slot the tail is destroyed on return, and the caller
// gets null.
clCarBrakeTail* clCarBrakeTailManager::place_(std::unique_ptr<clCarBrakeTail> tail)
{
    for (std::unique_ptr<clCarBrakeTail>& slot : m_tails) {
        if (!slot) {
            slot = std::move(tail);
            return slot.get();
        }
    }
    return nullptr;
}

clCarBrakeTail* clCarBrakeTailManager::createTail(clDrawObject& model, const clMatrix44f* matrix)
{
    return place_(std::make_unique<clCarBrakeTail>(model, matrix));
}

clCarBrakeTail* clCarBrakeTailManager::createTail(clDrawObject& model, const clMatrix44f& matrix)
{
    return place_(std::make_unique<clCarBrakeTail>(model, matrix));
}

void clCarBrakeTailManager::removeTail(const clCarBrakeTail* tail)
{
    for (std::unique_ptr<clCarBrakeTail>& slot : m_tails) {
        if (slot.get() == tail) {
            slot.reset();
        }
    }
}

GLuint clCarBrakeTailManager::getTexture() const { return m_target ? m_target->getTexture() : 0; }

void clCarBrakeTailManager::drawTail()
{
    if (!m_target) {
        return;
    }
    // Flipped before drawing, so that the last pass's streaks become the back texture the feedback
    // reads while this pass draws into the other.
    m_target->swap();
    m_target->bind();
    // Keeps the caller's clear colour. The clear must leave alpha at 0, because the feedback fills
    // in by what alpha is missing; depth is not cleared, as it is the scene's.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    for (const std::unique_ptr<clCarBrakeTail>& tail : m_tails) {
        if (tail) {
            tail->draw(m_boost);
        }
    }
    // After the lamps, whose alpha in the target holds the old streaks back.
    drawFeedback_();
    m_target->unbind();
}

void clCarBrakeTailManager::drawFeedback_()
{
    // Saved because this pass sets its own depth function; it is put back after EndFlatPass.
    GLint depthFunc = GL_LEQUAL;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    nsScreenPass::BeginFlatPass();
    glAlphaFunc(GL_GEQUAL, ALPHA_CUT);
    // Old streaks are weighted by one minus the alpha already there: in full on empty pixels, not
    // at all where a lamp left alpha 1.
    glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_FALSE);
    m_last_read = m_target->getBackTexture();
    glpackBindTexture(GL_TEXTURE_2D, m_last_read);
    const stFeedback f = Feedback(TailParam[BikeType()], m_speed, m_roll, m_steer, m_boost);
    m_last_feedback = f;
    m_shader->bind();
    m_shader->setUniform1f(RATE, f.rate);
    glColor4f(FEEDBACK_GAIN, FEEDBACK_GAIN, FEEDBACK_GAIN, f.rate);
    DrawQuad(f.left, 0.0f, f.right - f.left, 1.0f, f.u, f.v, 1.0f, 1.0f);
    m_shader->unbind();
    nsScreenPass::EndFlatPass();
    glpackDepthFunc(static_cast<GLenum>(depthFunc));
}

void clCarBrakeTailManager::drawScreen()
{
    if (!m_target) {
        return;
    }
    nsScreenPass::BeginFlatPass();
    // Added by the streaks' own alpha, so they only brighten the picture.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glAlphaFunc(GL_GREATER, 0.0f);
    glpackBindTexture(GL_TEXTURE_2D, getTexture());
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    nsScreenPass::EndFlatPass();
}

void clCarBrakeTailManager::draw()
{
    drawTail();
    drawScreen();
}
