/*
 * Reads a course's fog settings once, in the constructor, and lays the fog over the screen from
 * the scene's depth texture. `draw` shares `setDepthUniforms` with other passes, so both turn
 * depth into distance from the same terms and range.
 */
#include "effect/clFog.h"

#include "common/draw/DebugDraw.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/shader.h"
#include "race/map/clMap.h"

namespace {

constexpr int DEPTH_TEX = 0;
constexpr int COLOR = 1;
constexpr int DEPTH_TERMS = 2;
constexpr int RANGE = 3;

}  // namespace

clFog::clFog(const clEffCourseType& course)
{
    if (clShaderManager::getInstance() != nullptr) {
        m_shader = std::make_unique<clShader>(SHADER_FOG);
    }
    // Read ahead of the script, so the range is set even when the script fails to load and the
    // constructor returns early.
    const float roadClip = clMap::ReadRoadClip(course);
    if (roadClip > 0.0f) {
        m_range = roadClip;
    }
    clLuaObject lua;
    lua.load(SCRIPT);
    if (lua.isFailed()) {
        return;
    }
    if (lua.call("%s%d", "IsFogUse", course.getIndex())) {
        m_use = lua.getResultNumber() != 0.0;
        lua.finish();
    }
    GetLuaFloat<3>(lua, "GetFogColor", course.getIndex(), m_color);
}

clFog::~clFog() = default;

void clFog::draw()
{
    if (!m_use || !m_shader) {
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Thin fog has a low alpha, which an alpha test could discard.
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_shader->bind();
    m_shader->setUniform1i(DEPTH_TEX, 0);
    m_shader->setUniform3f(COLOR, m_color[0], m_color[1], m_color[2]);
    setDepthUniforms(*m_shader, DEPTH_TERMS, RANGE);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    glpackBindTexture(GL_TEXTURE_2D, frame != nullptr ? frame->getBuffer()->getDepthTexture() : 0);
    DrawScreen();
    m_shader->unbind();
    glDisable(GL_TEXTURE_2D);
}

void clFog::setDepthUniforms(clShader& shader, int depthTermsSlot, int rangeSlot) const
{
    float projection[16];
    glpackGetFloatv(GL_PROJECTION_MATRIX, projection);
    // With a perspective projection, eye distance = m[14] / (ndc z + m[10]). For near 1 and far 3
    // the terms are -3 and -2, so ndc 1 gives -3 / -1 = 3. The current projection must be the one
    // the depth was drawn with.
    shader.setUniform2f(depthTermsSlot, projection[10], projection[14]);
    shader.setUniform1f(rangeSlot, m_range);
}
