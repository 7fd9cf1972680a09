/*
 * Sets up lights and camera for menu 3D previews from Lua scripts, works out which part of the
 * screen a model covers, and draws previews through an off-screen target. ModelBox gives
 * object-space bounds, ViewportRegion turns them into fractions of the kind m_region holds, and
 * scissor_ turns those into pixels to limit clearing, filtering and laying. The scissor test stays
 * on between bind and unbind, so the two must be called as a pair.
 */
#include "seq/util/menu_util.h"

#include <algorithm>
#include <cmath>

#include "common/draw/DebugDraw.h"
#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/shader.h"
#include "common/system/clLog.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int LIGHT_NUM = 4;
constexpr float HALF_SCREEN_W = 680.0f;
constexpr float HALF_SCREEN_H = 384.0f;

void ReportOpenError(const char* path, int line)
{
    Log() << "Lua Open Error!! " << path << ':' << "seq/util/menu_util" << ' ' << line << '\n';
}

void Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0.0f) {
        for (int i = 0; i < 3; ++i) {
            v[i] /= length;
        }
    }
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void SetLight(clLuaObject& lua, clLight& light, int n)
{
    GetLuaFloat<3>(lua, "GetLightAmbient", n, light.ambient);
    GetLuaFloat<3>(lua, "GetLightDiffuse", n, light.diffuse);
    GetLuaFloat<3>(lua, "GetLightSpecular", n, light.specular);
    GetLuaFloat<3>(lua, "GetLightPosition", n, light.position);
    float attenuation[3];
    GetLuaFloat<3>(lua, "GetLightAttenuation", n, attenuation);
    // The scripts give three components, so the fourth is filled in here. A position with w 1
    // makes OpenGL treat the light as a point in space, for which the attenuation factors count.
    light.ambient[3] = light.diffuse[3] = light.specular[3] = 1.0f;
    light.position[3] = 1.0f;
    light.constantAttenuation = attenuation[0];
    light.linearAttenuation = attenuation[1];
    light.quadraticAttenuation = attenuation[2];
}

void SetLights(clLuaObject& lua, enLightGroupID group)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    const int remembered = lights->m_group;
    lights->selectGroup(group);
    // The group is read back instead of using `group`, because selectGroup may keep the current
    // one; the index then names the group really selected.
    const int current = lights->m_group;
    for (int n = 0; n < LIGHT_NUM; ++n) {
        SetLight(lua, lights->m_light[current][n], n);
        lights->m_light_switch[current][n] = true;
    }
    lights->m_group_switch[current] = true;
    lights->selectGroup(remembered);
}

void AddNode(const clDrawNode& node, stMenu3DBox& box)
{
    if (node.m_mdl_node.has_value()) {
        clMatrix44f model;
        node.getModelMatrix(model);
        const float* m = model.m;
        for (const MDLMesh mesh : node.m_mdl_node->meshes()) {
            const teFileArray<MDLFloat3> positions = mesh.positions();
            for (std::uint32_t i = 0; i < positions.size(); ++i) {
                const MDLFloat3 p = positions[i];
                for (int axis = 0; axis < 3; ++axis) {
                    // Column-major product, with the translation in elements 12 to 14: under a
                    // pure shift of 5 along x, a vertex at x 2 enters the box as 7.
                    const float v = m[axis] * p[0] + m[4 + axis] * p[1] + m[8 + axis] * p[2] + m[12 + axis];
                    box.min[axis] = box.empty ? v : std::min(box.min[axis], v);
                    box.max[axis] = box.empty ? v : std::max(box.max[axis], v);
                }
                // Cleared only after all three axes, so the first vertex sets min and max on each
                // axis instead of being compared with the initial zeros.
                box.empty = false;
            }
        }
    }
    for (const std::unique_ptr<clDrawNode>& child : node.m_children) {
        AddNode(*child, box);
    }
}

}  // namespace

namespace nsMenuUtil {

stMenu3DBox ModelBox(const clDrawObject& object)
{
    stMenu3DBox box;
    for (const std::unique_ptr<clDrawNode>& node : object.m_nodes) {
        AddNode(*node, box);
    }
    return box;
}

stMenu3DRegion ViewportRegion(const stMenu3DBox& box)
{
    if (box.empty) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    float projection[16];
    float modelview[16];
    glpackGetFloatv(GL_PROJECTION_MATRIX, projection);
    glpackGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const clMatrix44f clip = clMatrix44f::from(projection) * clMatrix44f::from(modelview);
    // Starts inside out, so that the first corner on screen moves all four edges to itself. Edges
    // may end outside 0 to 1 for a box partly off screen; scissor_ clamps them later.
    stMenu3DRegion region{1.0f, 1.0f, 0.0f, 0.0f};
    for (int corner = 0; corner < 8; ++corner) {
        float p[4];
        for (int row = 0; row < 4; ++row) {
            p[row] = clip.m[12 + row];
            for (int axis = 0; axis < 3; ++axis) {
                // The bits of `corner` choose max or min on x, y and z: corner 5 (binary 101)
                // takes max x, min y and max z.
                const float v = (corner & (1 << axis)) != 0 ? box.max[axis] : box.min[axis];
                p[row] += clip.m[axis * 4 + row] * v;
            }
        }
        // A corner at or behind the eye projects nowhere useful: the box may cover anything.
        if (!(p[3] > 1e-6f)) {
            // The default region spans 0 to 1 both ways, the whole viewport. The negated test also
            // brings a NaN here.
            return {};
        }
        const float x = (p[0] / p[3] + 1.0f) * 0.5f;
        const float y = (p[1] / p[3] + 1.0f) * 0.5f;
        region = {std::min(region.x0, x), std::min(region.y0, y), std::max(region.x1, x), std::max(region.y1, y)};
    }
    return region;
}

clMatrix44f LookAt(const float eye[3], const float target[3])
{
    float f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(f);
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float s[3];
    Cross(f, up, s);
    Normalise(s);
    float u[3];
    Cross(s, f, u);
    Normalise(u);
    clMatrix44f rotation = clMatrix44f::identity();
    // Side, up and reversed view direction form the rows, so the camera looks down −z. An eye at
    // (0, 0, 5) with its target at the origin gives the identity here, and the translation then
    // puts the target at z −5. A vertical direction leaves the side and up rows zero.
    for (int i = 0; i < 3; ++i) {
        rotation.m[i * 4 + 0] = s[i];
        rotation.m[i * 4 + 1] = u[i];
        rotation.m[i * 4 + 2] = -f[i];
    }
    clMatrix44f translation = clMatrix44f::identity();
    for (int i = 0; i < 3; ++i) {
        translation.m[12 + i] = -eye[i];
    }
    return rotation * translation;
}

void Setup3DParam(const char* path, enLightGroupID group, clMMVIEW* view, clMatrix44f* matrix)
{
    clLuaObject lua;
    lua.load(CommonLuaFile);
    if (lua.isFailed()) {
        ReportOpenError(CommonLuaFile, 50);
        return;
    }
    // Both failure checks stand before the first light is written; with SetLights any earlier, a
    // failing second script would leave the scene half set.
    if (!lua.addOpen(path) || lua.isFailed()) {
        ReportOpenError(path, 56);
        return;
    }
    SetLights(lua, group);
    float angle = 0.0f;
    GetLuaFloat<1>(lua, "GetCameraProjection", &angle);
    float eye[3];
    float target[3];
    float centre[2];
    GetLuaFloat<3>(lua, "GetCameraPosition", eye);
    GetLuaFloat<3>(lua, "GetCameraView", target);
    GetLuaFloat<2>(lua, "GetCenter", centre);
    if (view != nullptr) {
        view->setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        view->setProjection(angle);
        view->setFrustum();
        // The centre is in pixels of a 1360 by 768 layout with y down: x 0, 680 and 1360 give −1,
        // 0 and 1, while y 0 gives 1 and 768 gives −1.
        view->setPerspectiveCenterX(centre[0] / HALF_SCREEN_W - 1.0f);
        view->setPerspectiveCenterY(1.0f - centre[1] / HALF_SCREEN_H);
    }
    if (matrix != nullptr) {
        *matrix = LookAt(eye, target);
    }
}

void Clear3DParam(enLightGroupID group)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    const int remembered = lights->m_group;
    lights->selectGroup(group);
    const int current = lights->m_group;
    lights->m_group_switch[current] = false;
    for (int n = 0; n < LIGHT_NUM; ++n) {
        lights->m_light_switch[current][n] = false;
    }
    lights->selectGroup(remembered);
}

}  // namespace nsMenuUtil

namespace {

// Widths in texels of the target by which the region is widened for each step, each
// step reading no further than the one before it wrote: the filter's taps reach two
// texels across and three down (a screen pixel spanning nearly three texels of the
// target), so its picture is non-zero no further than four texels out of the region.
constexpr float CLEAR_MARGIN = 24.0f;
// In numbers: laying covers 6 texels out and reads 3 further, inside the 16 written across; that
// pass reads 2 beyond its 16, inside the 24 cleared. The rest is slack for rounding to pixels.
constexpr float ACROSS_MARGIN = 16.0f;
constexpr float LAY_MARGIN = 6.0f;

}  // namespace

void clMenu3DBuffer::scissor_(float margin) const
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The margin is in texels of this target but the region is a fraction, hence the division.
    // With a target 2048 wide, a viewport 1024 wide and a margin of 16, edges 0.25 and 0.75 become
    // pixels 247 and 778.
    const float mx = margin / static_cast<float>(m_frame_buffer.getWidth());
    const float my = margin / static_cast<float>(m_frame_buffer.getHeight());
    const auto pixel = [](float at, GLint size, float round) {
        return std::clamp(static_cast<GLint>(round + at * static_cast<float>(size)), GLint{0}, size);
    };
    // One pixel more on each side for the rounding.
    const GLint x0 = pixel(m_region.x0 - mx, viewport[2], -1.0f);
    const GLint y0 = pixel(m_region.y0 - my, viewport[3], -1.0f);
    const GLint x1 = pixel(m_region.x1 + mx, viewport[2], 2.0f);
    const GLint y1 = pixel(m_region.y1 + my, viewport[3], 2.0f);
    glScissor(viewport[0] + x0, viewport[1] + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    glEnable(GL_SCISSOR_TEST);
}

void clMenu3DBuffer::bind()
{
    m_frame_buffer.bind();
    // Cleared see-through whatever clear colour the frame left: the picture is laid over
    // the screen by its alpha.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Must come before glClear, which obeys the scissor test. The test then stays on, limiting the
    // preview's own drawing until unbind.
    scissor_(CLEAR_MARGIN);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void clMenu3DBuffer::unbind()
{
    m_frame_buffer.unbind();
    // Has to follow the frame buffer's unbind, because scissor_ reads the viewport in force and
    // that must now be the one laid over.
    scissor_(LAY_MARGIN);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_frame_buffer.getTexture());
    DrawScreen();
    glDisable(GL_SCISSOR_TEST);
}

namespace {

// The second target: the buffer's size and format, no depth.
stFrameBufferObjectParam AcrossParam(const clFrameBufferObject& buffer)
{
    stFrameBufferObjectParam param = buffer.getParam();
    param.depth = false;
    param.doubleBuffer = false;
    param.mipmap = false;
    param.extraColor = 0;
    return param;
}

}  // namespace

clMenu3DBufferMS::clMenu3DBufferMS(emFrameBufferID id)
    : clMenu3DBuffer(id),
      m_vertical(std::make_unique<clShader>(SHADER_MULTI_SAMPLE_4_V)),
      m_horizontal(std::make_unique<clShader>(SHADER_MULTI_SAMPLE_4_H)),
      m_across(std::make_unique<clFrameBufferObject>(AcrossParam(m_frame_buffer)))
{
}

// Defined here because the header only forward-declares clShader, and unique_ptr needs the full
// type to delete it.
clMenu3DBufferMS::~clMenu3DBufferMS()
{
    m_across.reset();
    m_horizontal.reset();
    m_vertical.reset();
}

void clMenu3DBufferMS::unbind()
{
    constexpr int FRAME_TEX = 0;
    constexpr int SAMPLE_SIZE = 1;
    // Blending is off for the first pass so that filtered colour and alpha overwrite whatever
    // m_across held; it is not cleared here, and the second pass stays within the part just
    // written.
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_frame_buffer.getTexture());
    m_across->bind();
    scissor_(ACROSS_MARGIN);
    m_horizontal->bind();
    m_horizontal->setUniform1i(FRAME_TEX, 0);
    m_horizontal->setUniform1f(SAMPLE_SIZE, 1.0f / static_cast<float>(m_frame_buffer.getWidth()));
    DrawScreen();
    // The targets are released in the reverse of the order they were bound, ending at the one the
    // picture is laid on.
    m_across->unbind();
    m_frame_buffer.unbind();
    scissor_(LAY_MARGIN);
    glEnable(GL_BLEND);
    glpackBindTexture(GL_TEXTURE_2D, m_across->getTexture());
    m_vertical->bind();
    m_vertical->setUniform1i(FRAME_TEX, 0);
    m_vertical->setUniform1f(SAMPLE_SIZE, 1.0f / static_cast<float>(m_frame_buffer.getHeight()));
    DrawScreen();
    m_vertical->unbind();
    glDisable(GL_SCISSOR_TEST);
}
