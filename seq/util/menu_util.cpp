#include "seq/util/menu_util.h"

#include <cmath>

#include "common/draw/DebugDraw.h"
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
    const int current = lights->m_group;
    for (int n = 0; n < LIGHT_NUM; ++n) {
        SetLight(lua, lights->m_light[current][n], n);
        lights->m_light_switch[current][n] = true;
    }
    lights->m_group_switch[current] = true;
    lights->selectGroup(remembered);
}

}  // namespace

namespace nsMenuUtil {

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

void clMenu3DBuffer::bind()
{
    m_frame_buffer.bind();
    // Cleared see-through whatever clear colour the frame left: the picture is laid over
    // the screen by its alpha.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void clMenu3DBuffer::unbind()
{
    m_frame_buffer.unbind();
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_frame_buffer.getTexture());
    DrawScreen();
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
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_frame_buffer.getTexture());
    m_across->bind();
    m_horizontal->bind();
    m_horizontal->setUniform1i(FRAME_TEX, 0);
    m_horizontal->setUniform1f(SAMPLE_SIZE, 1.0f / static_cast<float>(m_frame_buffer.getWidth()));
    DrawScreen();
    m_across->unbind();
    m_frame_buffer.unbind();
    glEnable(GL_BLEND);
    glpackBindTexture(GL_TEXTURE_2D, m_across->getTexture());
    m_vertical->bind();
    m_vertical->setUniform1i(FRAME_TEX, 0);
    m_vertical->setUniform1f(SAMPLE_SIZE, 1.0f / static_cast<float>(m_frame_buffer.getHeight()));
    DrawScreen();
    m_vertical->unbind();
}
