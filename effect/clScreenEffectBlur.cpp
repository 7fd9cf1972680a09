/*
 * Works out once a frame how strong the screen's radial smear is, then draws it as four blended
 * quads. The setters store a mode, a timer, an effect rate and a speed share; `update` turns these
 * into a target and eases the strength toward it, while a burning turn or a forced rate writes the
 * strength directly. `draw` changes none of this and needs only the strength and the source's
 * texture.
 */
#include "effect/clScreenEffectBlur.h"

#include <algorithm>
#include <cmath>

#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/shader.h"
#include "effect/ScreenPass.h"

namespace nsBlur {

// With every rate 0 a slipstream adds nothing of its own to the target. It still counts, because
// its mode makes `setSpeedBlur` cap the blur at `m_max_rate` instead of `m_run_rate`.
const float StreamRate[STREAM_LEVELS] = {0.0f, 0.0f, 0.0f, 0.0f};
const float DriftRate[DRIFT_LEVELS] = {0.0f, 0.95f, 0.98f, 1.0f, 1.0f};

namespace {

constexpr int POINTS = 16;
constexpr int SAMPLES = 8;
// Eight steps of 0.125 put the last sample at 1.0, the full reach of the corner.
constexpr float SAMPLE_STEP = 0.125f;
constexpr float WEIGHT_DECAY = 0.99f;
// A speed blur of 2/3 or more gives the whole burning-turn rate; 0.4 at level 1 gives 0.6 * 0.95 =
// 0.57.
constexpr float DRIFT_SPEED_SHARE = 1.5f;
constexpr int TEXTURE = 0;

// Four quads fanning from the centre (0.5, 0.6) to the screen edges: left, right, top,
// bottom; screen units, y up. The picture is sampled where it is drawn.
constexpr float CX = 0.5f;
constexpr float CY = 0.6f;
// Each quad names the centre twice and so collapses to a triangle standing on one screen edge.
const float Vertex[POINTS][2] = {
    {0, 1},   {CX, CY}, {CX, CY}, {0, 0},    //
    {CX, CY}, {1, 1},   {1, 0},   {CX, CY},  //
    {0, 1},   {1, 1},   {CX, CY}, {CX, CY},  //
    {CX, CY}, {CX, CY}, {1, 0},   {0, 0},
};

// The blur's reach at each corner: none at the centre, longest at the bottom corners.
struct stCorner {
    float alpha;
    float reachX;
    float reachY;
};
stCorner CornerOf(const float (&point)[2])
{
    // The exact compare works because `Vertex` stores these same two constants.
    if (point[0] == CX && point[1] == CY) {
        return {0.01f, 0.0f, 0.0f};
    }
    const float side = point[0] < CX ? -1.0f : 1.0f;
    return point[1] > CY ? stCorner{0.6f, 0.152f * side, 0.06f} : stCorner{1.0f, 0.266f * side, -0.4f};
}

}  // namespace

}  // namespace nsBlur

clScreenEffect::clBlur::clBlur()
{
    if (clShaderManager::getInstance() != nullptr) {
        m_shader = std::make_unique<clShader>(SHADER_SCREEN_BLUR);
        m_shader->bind();
        m_shader->setUniform1i(nsBlur::TEXTURE, 0);
        m_shader->unbind();
    }
    init(0);
}

clScreenEffect::clBlur::~clBlur() = default;

void clScreenEffect::clBlur::init(const clEffCourseType& course)
{
    clLuaObject lua;
    lua.load(clScreenEffect::SCRIPT);
    const int index = course.getIndex();
    m_speed_rate = nsScreenPass::CallNumber(lua, "GetBlurSpeedRate", index);
    m_max_rate = nsScreenPass::CallNumber(lua, "GetBlurMaxRate", index);
    m_run_rate = nsScreenPass::CallNumber(lua, "GetBlurRunRate", index);
}

void clScreenEffect::clBlur::setSpeedBlur(float speed, float topSpeed)
{
    // At 150 with a top speed of 200 this is half of `m_speed_rate`; below 100 it is 0. For 0 / 0,
    // `std::max` hands back its first argument, the NaN, so the check below has to catch that as
    // well as infinity.
    float t = std::max((speed - BLUR_SPEED) / (topSpeed - BLUR_SPEED), 0.0f) * m_speed_rate;
    // A top speed of 100 leaves no range to blur over.
    if (!std::isfinite(t)) {
        t = 0.0f;
    }
    m_speed_blur = std::min(t, m_mode != MODE_SPEED ? m_max_rate : m_run_rate);
}

void clScreenEffect::clBlur::setStreamBlur(int level)
{
    if (m_mode >= MODE_DRIFT) {
        return;
    }
    // Clearing first means that level 0 ends a running slipstream; the strength is left alone and
    // eases away.
    endBlur();
    if (level > 0) {
        m_mode = MODE_STREAM;
        m_timer = STREAM_TIME;
        m_effect_rate = nsBlur::StreamRate[std::min(level, nsBlur::STREAM_LEVELS - 1)];
    }
}

void clScreenEffect::clBlur::setDriftBlur(int level, int time)
{
    if (level < 1 || level >= nsBlur::DRIFT_LEVELS || m_mode > MODE_DRIFT) {
        return;
    }
    m_mode = MODE_DRIFT;
    m_timer = time;
    m_effect_rate = nsBlur::DriftRate[level];
    // Skips the easing, so the turn's blur is at full rate in the same frame.
    m_strength = m_effect_rate;
}

void clScreenEffect::clBlur::setRateForce(float value)
{
    // Setting both keeps the blur in mode 0 at `value` until the next `setSpeedBlur` moves the
    // target.
    m_strength = value;
    m_speed_blur = value;
}

void clScreenEffect::clBlur::endBlur()
{
    m_effect_rate = 0.0f;
    m_mode = MODE_SPEED;
    m_timer = 0;
}

void clScreenEffect::clBlur::countDown_()
{
    // A timer that starts at 0 ends at once rather than counting below 0 for ever.
    if (--m_timer <= 0) {
        endBlur();
    }
}

float clScreenEffect::clBlur::target_()
{
    switch (m_mode) {
    case MODE_SPEED:
        return m_speed_blur;
    case MODE_STREAM:
        countDown_();
        return m_effect_rate + m_speed_blur;
    case MODE_DRIFT:
        // On the frame the timer runs out the effect rate is already 0 when it is used below, so
        // that frame's target is 0.
        countDown_();
        return std::min(nsBlur::DRIFT_SPEED_SHARE * m_speed_blur, 1.0f) * m_effect_rate;
    default:
        return 0.0f;
    }
}

void clScreenEffect::clBlur::update()
{
    const float target = target_();
    // Covers 5% of the gap each frame, about half of it in 14 frames.
    m_strength += (target - m_strength) * EASE;
}

void clScreenEffect::clBlur::draw(const clFrameBufferObject& source)
{
    if (m_strength <= 0.0f || !m_shader) {
        return;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glpackDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glpackActiveTexture(GL_TEXTURE0);
    nsScreenPass::PushScreenMatrices();
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, source.getTexture());

    float weights[nsBlur::SAMPLES];
    float offsets[nsBlur::SAMPLES];
    weights[0] = m_strength;
    for (int i = 0; i < nsBlur::SAMPLES; ++i) {
        if (i > 0) {
            // The strength enters again at each step, so a weak blur also dies out sooner: 0.5
            // gives 0.5, 0.2475, 0.1225.
            weights[i] = weights[i - 1] * nsBlur::WEIGHT_DECAY * m_strength;
        }
        offsets[i] = static_cast<float>(i + 1) * nsBlur::SAMPLE_STEP;
    }
    m_shader->bind();
    m_shader->setUniform1i(nsBlur::TEXTURE, 0);
    // The eight offsets and weights travel as four texture coordinates of four values. Set before
    // `glBegin`, they stay current for all vertices.
    const GLenum units[4] = {GL_TEXTURE2, GL_TEXTURE3, GL_TEXTURE4, GL_TEXTURE5};
    const float* const values[4] = {offsets, weights, offsets + 4, weights + 4};
    for (int k = 0; k < 4; ++k) {
        glpackActiveTexture(units[k]);
        glEnable(GL_TEXTURE_2D);
        glMultiTexCoord4fv(units[k], values[k]);
    }
    GLSetRenderMatrix();
    glBegin(GL_QUADS);
    for (const float(&point)[2] : nsBlur::Vertex) {
        const nsBlur::stCorner corner = nsBlur::CornerOf(point);
        glColor4f(1.0f, 1.0f, 1.0f, corner.alpha);
        glMultiTexCoord2f(GL_TEXTURE0, point[0], point[1]);
        glMultiTexCoord2f(GL_TEXTURE1, corner.reachX, corner.reachY);
        glVertex2f(point[0], point[1]);
    }
    glEnd();

    for (const GLenum unit : units) {
        glpackActiveTexture(unit);
        glDisable(GL_TEXTURE_2D);
    }
    // Texture enables belong to the active unit, so unit 0 must be current again before its
    // texturing is switched off below.
    glpackActiveTexture(GL_TEXTURE0);
    m_shader->unbind();
    nsScreenPass::PopScreenMatrices();
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glpackDepthMask(GL_TRUE);
}
