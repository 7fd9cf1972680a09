/*
 * Renders the casters as seen from a main light and from course lamps into separate textures of
 * one frame buffer, merges these by weight into a single texture and, if asked, blurs it.
 * setupShadowMap does this and needs the camera's view on the modelview matrix, since light
 * vectors, culling and light matrices are derived from it. It leaves the matrices that bindMap3rd
 * hands to a scene shader and the drawn count by which flipScreen decides whether to lay the
 * shadows. Casters are borrowed pointers and must stay alive while listed.
 */
#include "effect/clShadowManager.h"

#include <algorithm>
#include <cmath>

#include "common/draw/DebugDraw.h"
#include "common/draw/clConsole.h"
#include "common/fbo.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/math/VectorOps.h"
#include "common/shader.h"
#include "effect/ProjectorMath.h"
#include "effect/clDynamicLight.h"
#include "effect/clEffectManager.h"
#include "effect/clScissorBox.h"
#include "effect/clShadow.h"
#include "effect/clShadowPolyManager.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;
using namespace nsVector;

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float LIGHT_FOVY = 60.0f;
constexpr float CLIP_N = 1.0f;
constexpr float CLIP_F = 80000.0f;
constexpr float OFFSET_FACTOR = 1.1f;
constexpr float OFFSET_UNITS = 16.0f;
// The main light stands behind the camera's back axis and above it.
constexpr float MAIN_LIGHT_BACK = 25.0f;
constexpr float MAIN_LIGHT_HEIGHT = 12.0f;
constexpr float LAMP_LIGHT_RISE = 100.0f;
// The virtual camera of the perspective shadow map.
constexpr float VIRTUAL_M22 = -1.1276596f;
constexpr float VIRTUAL_M32 = -25.531916f;
// Read as 1 / tan(fovy / 2), the form used for the lamps in setupPerspectiveShadowMap_, this is a
// field of view of 150 degrees.
constexpr float MAIN_FOCAL = 0.2679492f;
constexpr float SCREEN_ASPECT = 1360.0f / 768.0f;
constexpr float UNIT_CUBE_RADIUS = 1.4142135f;
constexpr float INFINITE_W = 0.001f;
constexpr float DEBUG_SIZE = 0.15f;
// Uniform slots.
constexpr int COMBINE_ALPHA = 0;
constexpr int COMBINE_TEX1 = 1;
constexpr int BLUR_FRAME_TEX = 0;
constexpr int BLUR_SAMPLE_SIZE = 1;
constexpr int COMPOSITE_COLOR_TEX = 2;
constexpr int PASS_LIGHT_VEC = 0;
constexpr int PASS_LIGHT_MAT = 1;
constexpr int PASS_SHADOW_TEX = 5;

stFrameBufferObjectParam TargetParam(int size, int extra)
{
    return {size, size, GL_RGBA, GL_RGBA8, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, false,
            false, extra};
}

clMatrix44f ReadMatrix(GLenum which)
{
    float m[16];
    glpackGetFloatv(which, m);
    return clMatrix44f::from(m);
}

void PushBoth()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
}

void PopBoth()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

stVector3 Normalised(const stVector3& v) { return Length(v) > 0.0f ? Unit(v) : v; }

}  // namespace

// The 0.01 in x keeps the light off the vertical: setupNormalShadowMap_ looks along this vector
// with y as up, and a vector exactly along y would leave the look-at no side axis.
const stVector3 clShadowManager::DefaultLightPos = {0.01f, 400.0f, 0.0f};

// Makes a manager without maps: lacking a target and shaders, setupShadowMap, bindMap3rd,
// flipScreen and drawLightDebug return at once.
clShadowManager::clShadowManager()
{
    std::fill(std::begin(m_light_vec), std::end(m_light_vec), DefaultLightPos);
}

clShadowManager::clShadowManager(int size, nsShadow::SHADOW_ID variant, bool soft)
    : m_size(size),
      m_variant(variant),
      m_soft(soft),
      m_light_view(std::make_unique<clMMVIEW>(1, 1, size - 2, size - 2, LIGHT_FOVY, CLIP_N, CLIP_F)),
      m_combine_shader(std::make_unique<clShader>(SHADER_SHADOW_MAP)),
      m_blur_h_shader(std::make_unique<clShader>(SHADER_MULTI_SAMPLE_4_H)),
      m_blur_v_shader(std::make_unique<clShader>(SHADER_MULTI_SAMPLE_4_V)),
      m_composite_shader(std::make_unique<clShader>(SHADER_SHADOW_2)),
      m_poly(std::make_unique<clShadowPolyManager>())
{
    for (int i = 0; i < LIGHT_MAX; ++i) {
        m_view[i] = m_projection[i] = clMatrix44f::identity();
        m_light_vec[i] = DefaultLightPos;
    }
    m_target = std::make_unique<clFrameBufferObject>(TargetParam(size, MAP_NUM));
    const GLint filter = variant == nsShadow::SHADOW_NORMAL ? GL_NEAREST : GL_LINEAR;
    glpackBindTexture(GL_TEXTURE_2D, m_target->getTexture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glpackBindTexture(GL_TEXTURE_2D, 0);
    if (soft) {
        m_blur_target = std::make_unique<clFrameBufferObject>(TargetParam(size, 0));
    }
    m_casters.reserve(CASTER_MAX);
    m_light_view->setFrustum();
    const clEffectManager* effects = clEffectManager::getInstance();
    setLightNum(effects != nullptr ? effects->getShadowNum() : LIGHT_MAX);
    for (clShader* blur : {m_blur_h_shader.get(), m_blur_v_shader.get()}) {
        blur->bind();
        blur->setUniform1i(BLUR_FRAME_TEX, 0);
        // The step is one texel in texture coordinates, for example 1 / 512 = 0.00195 for a map of
        // 512.
        blur->setUniform1f(BLUR_SAMPLE_SIZE, 1.0f / static_cast<float>(size));
        blur->unbind();
    }
}

clShadowManager::~clShadowManager() = default;

void clShadowManager::setLightNum(int count) { m_light_num = std::clamp(count, 0, LIGHT_MAX); }

void clShadowManager::setLightPosition(float x, float y, float z, int light)
{
    // An index outside the active lights writes light 0 instead. setupShadowMap recomputes the
    // vector of every active light, so a position set here lasts only until its next run.
    m_light_vec[light >= 0 && light < m_light_num ? light : 0] = {x, y, z};
}

void clShadowManager::add(clShadow* shadow)
{
    // A full list drops the caster silently. Add each caster once: duplicates are not looked for,
    // and erase removes only the first match.
    if (m_casters.size() < CASTER_MAX) {
        m_casters.push_back(shadow);
    }
}

void clShadowManager::erase(clShadow* shadow)
{
    const auto found = std::find(m_casters.begin(), m_casters.end(), shadow);
    if (found != m_casters.end()) {
        m_casters.erase(found);
    }
}

// Returns an offset from the shadowed spot to the light, not a world position. For a lamp it is
// taken from the player, or from the camera when there is no player, and raised by 100: a lamp at
// (10, 5, 0) with the player at (4, 1, 0) gives (6, 104, 0). A lamp that is inactive or the
// default one gives DefaultLightPos. `strength` is written for lamps only.
stVector3 clShadowManager::lightVector_(int light, float* strength, const float* cameraInverse) const
{
    const clEffectManager* effects = clEffectManager::getInstance();
    if (effects == nullptr) {
        return DefaultLightPos;
    }
    if (light == 0) {
        return {MAIN_LIGHT_BACK * cameraInverse[8], MAIN_LIGHT_HEIGHT, MAIN_LIGHT_BACK * cameraInverse[11]};
    }
    const clDynamicLight& lights = *effects->m_dynamic_light;
    const clDynamicLight::tIndex index(std::clamp(light - 1, 0, clDynamicLight::ALPHA_LIGHTS));
    const clDynamicLight::stData point = lights.getAlphaLight(index, strength);
    stVector3 reference = {cameraInverse[12], cameraInverse[13], cameraInverse[14]};
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (const clPlayerBike* player = work != nullptr ? work->getPlayer() : nullptr) {
        reference = player->getMatrix().getTranslation();
    } else {
        *strength = 1.0f;
    }
    if (lights.isActiveAlphaLight(index) && !lights.isDefaultAlphaLight(index)) {
        return {point.x - reference.x, point.y - reference.y + LAMP_LIGHT_RISE, point.z - reference.z};
    }
    return DefaultLightPos;
}

void clShadowManager::setupShadowMap()
{
    if (!m_target) {
        return;
    }
    const clMatrix44f view = ReadMatrix(GL_MODELVIEW_MATRIX);
    clMMVIEW* camera = clMMVIEW::active;
    PushBoth();
    clMatrix44f inverse = clMatrix44f::identity();
    view.inverse(&inverse);
    // The view matrix's third row is the camera's back axis in the world; negated and flattened to
    // x and z it is the heading for the culling in drawCasters_. For a camera looking straight
    // down it stays (0, 0), and then no caster counts as behind.
    float viewDirection[2] = {-view.m[2], -view.m[10]};
    const float length = std::hypot(viewDirection[0], viewDirection[1]);
    if (length > 0.0f) {
        viewDirection[0] /= length;
        viewDirection[1] /= length;
    }
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(OFFSET_FACTOR, OFFSET_UNITS);
    m_target->bind();
    m_target->setupDrawBuffers();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Leaves a border of one texel at the clear colour, so that lookups clamped at the map's edge
    // find no shadow instead of dragging the outermost caster pixels outward.
    glViewport(1, 1, m_size - 2, m_size - 2);
    std::fill(std::begin(m_weights), std::end(m_weights), 1.0f);
    m_drawn_count = 0;
    for (int i = 0; i < m_light_num; ++i) {
        float strength = 1.0f;
        // Light 0 draws into buffer 1, light 1 into buffer 2 and so on, because combine_ writes
        // the merged result to buffer 0. Light LIGHT_MAX - 1 wraps to buffer 0, where that result
        // then replaces it.
        m_target->setDrawBuffer((i + 1) % LIGHT_MAX);
        m_light_vec[i] = lightVector_(i, &strength, inverse.m);
        // A lamp without strength draws nothing and its map stays clear, though its vector is
        // already stored; its matrices remain those of an earlier frame. The main light is not
        // subject to this test.
        if (i >= 1 && strength <= 0.0f) {
            continue;
        }
        PushBoth();
        // The perspective map holds no camera view on the modelview matrix, where the
        // camera's frustum test would cull by world positions: it is off for every light
        // there, and for the lamp lights of the normal map.
        const bool cull = m_variant == nsShadow::SHADOW_NORMAL && i == 0;
        if (camera != nullptr) {
            camera->m_frustum_check = cull;
        }
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadMatrixf(view.m);
        if (setupLightView_(i, m_light_vec[i])) {
            // Read back for bindMap3rd, which needs only the product of the two. In the
            // perspective variant the view is identity and the projection holds the whole
            // transform.
            m_view[i] = ReadMatrix(GL_MODELVIEW_MATRIX);
            m_projection[i] = ReadMatrix(GL_PROJECTION_MATRIX);
            drawCasters_(i, strength, inverse.m + 12, viewDirection);
        }
        if (camera != nullptr) {
            camera->m_frustum_check = true;
        }
        PopBoth();
    }
    // The merge has to come first, since the blur reads the merged texture and writes its result
    // back there.
    combine_();
    if (m_soft) {
        setupSoftShadow_();
    }
    m_target->unbind();
    if (camera != nullptr) {
        // Called before the outer PopBoth, so the matrices saved on entry are restored last, over
        // whatever this writes to them.
        camera->setupView();
    }
    PopBoth();
    glDisable(GL_POLYGON_OFFSET_FILL);
    clConsole::Print(5, 58, 3, "SHADOW COUNT :%d", m_drawn_count);
}

bool clShadowManager::setupLightView_(int light, const stVector3& vector)
{
    if (m_variant != nsShadow::SHADOW_NORMAL) {
        return setupPerspectiveShadowMap_(light, vector);
    }
    setupNormalShadowMap_(vector);
    return true;
}

// Builds the map in the space behind a virtual camera's projection, where near things are larger
// and so get more texels. The light's direction goes through that projection as a point at
// infinity, which is why the translation column m[12] to m[15] takes no part. The resulting w
// decides how the light looks at the projected scene. Returns false, with the matrices untouched,
// when no light view can be made.
bool clShadowManager::setupPerspectiveShadowMap_(int light, const stVector3& vector)
{
    const stVector3 l = Normalised(vector);
    const clMatrix44f view = ReadMatrix(GL_MODELVIEW_MATRIX);
    clMatrix44f virtualProjection{};
    float fy = MAIN_FOCAL;
    float fx = MAIN_FOCAL;
    if (light >= 1 && clMMVIEW::active != nullptr) {
        // Lamps use the active camera's field of view: 60 degrees gives fy = 1 / tan(30) = 1.732
        // and fx = 1.732 / 1.771 = 0.978.
        fy = 1.0f / std::tan(clMMVIEW::active->m_projection * PI / 360.0f);
        fx = fy / SCREEN_ASPECT;
    }
    virtualProjection.m[0] = fx;
    virtualProjection.m[5] = fy;
    // With -1 in m[11] these two terms are those of a standard perspective matrix with its near
    // plane at 12 and far plane at 200: -212 / 188 and -4800 / 188.
    virtualProjection.m[10] = VIRTUAL_M22;
    virtualProjection.m[14] = VIRTUAL_M32;
    virtualProjection.m[11] = -1.0f;
    const clMatrix44f pm = virtualProjection * view;
    const float* m = pm.m;
    const float x = m[0] * l.x + m[4] * l.y + m[8] * l.z;
    const float y = m[1] * l.x + m[5] * l.y + m[9] * l.z;
    const float z = m[2] * l.x + m[6] * l.y + m[10] * l.z;
    const float w = m[3] * l.x + m[7] * l.y + m[11] * l.z;
    const stVector3 origin = {0.0f, 0.0f, 0.0f};
    const stVector3 zUp = {0.0f, 0.0f, 1.0f};
    clMatrix44f lightProjection;
    clMatrix44f lightView;
    // With w near 0 the light is still infinitely far away after the projection, so its rays stay
    // parallel: an orthographic view from the centre along the light, scaled so that 1.414 reaches
    // the map's edge.
    if (std::fabs(w) < INFINITE_W) {
        lightProjection = clMatrix44f::identity();
        for (int i = 0; i < 3; ++i) {
            lightProjection.m[i * 5] = 1.0f / UNIT_CUBE_RADIUS;
        }
        lightProjection.m[10] = -1.0f / UNIT_CUBE_RADIUS;
        const stVector3 d = Normalised({-x, -y, -z});
        // A direction along the up vector has no side: the look-at turns about y then.
        const bool parallel = Length(Cross(d, zUp)) < 1e-6f;
        lightView = nsProjector::LookAt(origin, d, parallel ? stVector3{0.0f, 1.0f, 0.0f} : zUp);
    } else {
        const stVector3 p = {x / w, y / w, z / w};
        const float distance = Length(p);
        // A light at the centre of the projected scene has no direction to look in; the negated
        // test also catches a distance that is not a number.
        if (!(distance > 0.0f)) {
            return false;
        }
        const float zNear = std::max(distance - UNIT_CUBE_RADIUS, INFINITE_W);
        // The angle just holds a sphere of radius 1.414 about the centre. At distance 2 it is 2 *
        // atan(0.707) = 70.5 degrees, with near plane 0.586 and far plane 3.414.
        const float fovy = 2.0f * std::atan(UNIT_CUBE_RADIUS / distance) * 180.0f / PI;
        lightProjection = nsProjector::Perspective(fovy, 1.0f, zNear, distance + UNIT_CUBE_RADIUS);
        // A negative w means the light is behind the virtual camera, and the projection turns it
        // into a point that the rays run toward instead of away from. Negating the depth row,
        // elements 2, 6, 10 and 14, reverses the depth order to match.
        if (w < 0.0f) {
            for (int c = 0; c < 4; ++c) {
                lightProjection.m[c * 4 + 2] = -lightProjection.m[c * 4 + 2];
            }
        }
        const bool parallel = Length(Cross(Normalised(p), zUp)) < 1e-6f;
        lightView = nsProjector::LookAt(p, origin, parallel ? stVector3{0.0f, 1.0f, 0.0f} : zUp);
    }
    // The whole path from world to light goes into the projection, so the modelview matrix carries
    // nothing but the casters' own world matrices.
    const clMatrix44f full = lightProjection * lightView * pm;
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadMatrixf(full.m);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    return true;
}

// Looks at the player's bike from `vector` away, so the map travels with the bike; without a
// player it is centred on the world origin. The look-at goes into the current matrix, which must
// be the modelview, as setupShadowMap reads it from there.
void clShadowManager::setupNormalShadowMap_(const stVector3& vector)
{
    m_light_view->setupView();
    stVector3 target = {0.0f, 0.0f, 0.0f};
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (const clPlayerBike* player = work != nullptr ? work->getPlayer() : nullptr) {
        target = player->getPostureMatrix().getTranslation();
    }
    const stVector3 eye = Add(target, vector);
    const clMatrix44f look = nsProjector::LookAt(eye, target, {0.0f, 1.0f, 0.0f});
    glpackLoadMatrixf(look.m);
}

void clShadowManager::drawCasters_(int light, float strength, const float* cameraPosition,
                                   const float* viewDirection)
{
    for (clShadow* caster : m_casters) {
        // Lamp casters go into the lamp maps only and main casters into map 0 only. Casters with a
        // blob match neither and are left to m_poly in flipScreen.
        const bool lampPass = caster->isLampLight() && light >= 1;
        const bool mainPass = light == 0 && caster->castsMainLight();
        if (!caster->m_enable || (!lampPass && !mainPass)) {
            continue;
        }
        if (mainPass) {
            const clMatrix44f& at = caster->getMatrix();
            const float dx = at.m[12] - cameraPosition[0];
            const float dz = at.m[14] - cameraPosition[2];
            // Tests the caster's origin on the ground plane, ignoring height and size. With the
            // camera at the origin heading along +z, a caster at x = 3, z = -2 gives -2 and is
            // skipped as behind. Lamp passes have no such test.
            if (dx * viewDirection[0] + dz * viewDirection[1] < 0.0f ||
                dx * dx + dz * dz >= CAST_RANGE * CAST_RANGE) {
                continue;
            }
        }
        ++m_drawn_count;
        // The weight changes from 1 only once a caster is drawn: light 2 at strength 0.5 gets 0.45
        // * 0.5 = 0.225. The bound keeps the index inside the weights of the merged maps.
        if (lampPass && light < MAP_NUM) {
            m_weights[light] = clShadow::AlphaRate[light] * strength;
        }
        caster->draw();
    }
}

void clShadowManager::combine_()
{
    m_target->setDrawBuffer(0);
    m_combine_shader->bind();
    m_combine_shader->setUniform3f(COMBINE_ALPHA, m_weights[0], m_weights[1], m_weights[2]);
    for (int i = 0; i < MAP_NUM; ++i) {
        m_combine_shader->setUniform1i(COMBINE_TEX1 + i, i);
        glpackActiveTexture(GL_TEXTURE0 + i);
        glEnable(GL_TEXTURE_2D);
        glpackBindTexture(GL_TEXTURE_2D, m_target->getExtraTexture(i));
    }
    // The merged values must replace the buffer as they are: blending would mix them with what it
    // holds, and the alpha test could discard pixels.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawScreen();
    for (int i = MAP_NUM - 1; i >= 0; --i) {
        glpackActiveTexture(GL_TEXTURE0 + i);
        glpackBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    m_combine_shader->unbind();
    glEnable(GL_ALPHA_TEST);
}

// Blurs across into m_blur_target and then down into the merged texture, so neither pass reads the
// texture it draws into. The viewport is set again to keep the clear border.
void clShadowManager::setupSoftShadow_()
{
    m_blur_target->bind();
    blurPass_(m_blur_h_shader.get(), m_target->getTexture());
    m_blur_target->unbind();
    m_target->setDrawBuffer(0);
    glViewport(1, 1, m_size - 2, m_size - 2);
    blurPass_(m_blur_v_shader.get(), m_blur_target->getTexture());
}

void clShadowManager::blurPass_(clShader* shader, unsigned int source)
{
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, source);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    shader->bind();
    DrawScreen();
    shader->unbind();
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
}

// `shader` must already be bound, since uniforms go to the program in use. Each matrix takes a
// world position through the light's view and projection and then the bias. The vectors are
// negated to point from the light to the scene. The map stays bound on `unit`, while unit 0 is
// made active again.
void clShadowManager::bindMap3rd(clShader* shader, int unit)
{
    if (shader == nullptr || !m_target) {
        return;
    }
    glpackActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_target->getTexture());
    glpackActiveTexture(GL_TEXTURE0);
    float vectors[LIGHT_MAX * 3];
    float matrices[LIGHT_MAX * 16];
    for (int i = 0; i < m_light_num; ++i) {
        const clMatrix44f projector = nsProjector::Bias() * m_projection[i] * m_view[i];
        std::copy(projector.m, projector.m + 16, matrices + i * 16);
        vectors[i * 3] = -m_light_vec[i].x;
        vectors[i * 3 + 1] = -m_light_vec[i].y;
        vectors[i * 3 + 2] = -m_light_vec[i].z;
    }
    shader->setUniform1i(PASS_SHADOW_TEX, unit);
    shader->setUniform3fv(PASS_LIGHT_VEC, m_light_num, vectors);
    shader->setUniformMatrix(PASS_LIGHT_MAT, 4, m_light_num, matrices);
}

void clShadowManager::flipScreen(clFrameBufferObject* target)
{
    if (target == nullptr || !m_composite_shader) {
        return;
    }
    m_composite_shader->bind();
    m_composite_shader->setUniform1i(COMPOSITE_COLOR_TEX, 0);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, target->getColorTexture(clEffectManager::MAP_SHADOW));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    {
        // With no caster in the maps the road holds no shadow term to lay.
        const clScissorBox scissor(m_drawn_count > 0 ? nsScreenArea::Whole() : nsScreenArea::None());
        DrawScreen();
    }
    m_composite_shader->unbind();
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // Drawn after the scissor box has gone out of scope, so the blobs appear even when no caster
    // is in the maps.
    m_poly->drawPasses(m_casters);
    // The scene draws on with depth writes, which the blobs left off.
    glpackDepthMask(GL_TRUE);
}

// Shows the three light maps and, at the upper right, the merged one as a two by two block of
// tiles, each 0.15 of the screen wide and high. The arguments are not used.
void clShadowManager::drawLightDebug(float, float, float)
{
    if (!m_target) {
        return;
    }
    for (GLenum off : {GL_LIGHTING, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_COLOR_MATERIAL, GL_BLEND}) {
        glDisable(off);
    }
    PushBoth();
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    glupackOrtho2D(0.0, 1.0, 0.0, 1.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    const GLuint maps[4] = {m_target->getExtraTexture(0), m_target->getExtraTexture(1), m_target->getExtraTexture(2),
                            m_target->getTexture()};
    const float at[4][2] = {{0.0f, 0.0f}, {DEBUG_SIZE, 0.0f}, {0.0f, DEBUG_SIZE}, {DEBUG_SIZE, DEBUG_SIZE}};
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        glpackBindTexture(GL_TEXTURE_2D, maps[i]);
        DrawQuad(at[i][0], at[i][1], DEBUG_SIZE, DEBUG_SIZE, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    PopBoth();
    for (GLenum on : {GL_LIGHTING, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_COLOR_MATERIAL}) {
        glEnable(on);
    }
}
