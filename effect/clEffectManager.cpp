/*
 * Owns the scene's effects and runs their drawing passes: it picks the road model near the camera,
 * draws it once for head lights and once for shadows and neon into an off-screen target, copies
 * the scene's depth, and adds the tail textures over the screen. chooseRoad_() finds the camera's
 * sector and leaves it in m_sector, which drawRoad_() and checkDispSector() read. The passes share
 * GL state, so their order and what each one restores matter. Without a shader table the pass
 * objects stay null and the drawing methods return early, while sectors and dynamic lights still
 * work.
 */
#include "effect/clEffectManager.h"

#include "common/draw/DebugDraw.h"
#include "common/draw/clConsole.h"
#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/math/clMatrix44f.h"
#include "common/shader.h"
#include "effect/EffectPassTrace.h"
#include "effect/clBarningTurnEffManager.h"
#include "effect/clCarBrakeTailManager.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clCarNeonManager.h"
#include "effect/clDynamicLight.h"
#include "effect/clFog.h"
#include "effect/clGlowList.h"
#include "effect/clLightTail.h"
#include "effect/clLightTailManager.h"
#include "effect/clLightTailPrimitives.h"
#include "effect/clShadowManager.h"
#include "effect/clSlipStreamEffManager.h"
#include "effect/clTireLineDrawManager.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The next row, wrapping at the end, is treated as the following sector, so the row order matters.
// Bounds of neighbouring rows can overlap, as A and B do here, so a position can lie in two
// sectors at once.
const clEffectManager::stSector ModelParamHighway[] = {
    {"cs_michi_A.bin", -4141.356f, -628.25104f, -149.97f, 6013.86f},
    {"cs_michi_B.bin", -5061.595f, -3379.1807f, -2800.7964f, 703.8842f},
    {"cs_michi_C.bin", -3198.4902f, -5839.469f, 1235.3801f, -2685.3154f},
    {"cs_michi_D.bin", 731.50964f, -6483.1426f, 3664.099f, -3792.8406f},
    {"cs_michi_E.bin", 2184.9937f, -4000.4304f, 4001.4556f, 1749.4889f},
    {"cs_michi_F.bin", 353.3488f, 1338.4707f, 4001.4622f, 6221.934f},
    {"cs_michi_G.bin", -1993.567f, 5147.7793f, 1482.6338f, 7101.2803f},
};
const clEffectManager::stSector ModelParamYukiyama[] = {
    {"ym_michi_A.bin", -12100.395f, -1767.788f, -20.423828f, 8690.409f},
    {"ym_michi_B.bin", -5120.424f, -7539.7383f, 2781.0735f, 8690.409f},
    {"ym_michi_C.bin", 1781.0736f, -7539.7383f, 6432.016f, 3664.5322f},
    {"ym_michi_D.bin", -3834.1982f, 3174.8599f, 7034.1304f, 7642.8f},
};
// The rows do not follow the letters: after B2 comes A2, and C2, the last row, wraps to B2.
const clEffectManager::stSector ModelParamHonmachi[] = {
    {"hm_michi_B2.bin", -7104.013f, -500.85193f, -3263.307f, 1672.5455f},
    {"hm_michi_A2.bin", -12000.0f, -1030.0f, -6793.914f, 3660.0f},
    {"hm_michi_A1.bin", -12000.0f, -3300.0f, -6804.013f, -1030.0f},
    {"hm_michi_B1.bin", -7104.013f, -2942.1174f, -3063.307f, -500.49652f},
    {"hm_michi_C1.bin", -3263.307f, -2044.92f, 1204.9371f, -400.0f},
    {"hm_michi_D.bin", 500.07227f, -3000.0f, 8000.013f, 3000.0f},
    {"hm_michi_C2.bin", -3463.307f, -400.92004f, 1044.9371f, 1406.0f},
};
const clEffectManager::stSector ModelParamWangan[] = {
    {"wg_michi_A.bin", -4521.2334f, 1445.2954f, 5031.43f, 10688.92f},
    {"wg_michi_B.bin", 3916.0327f, 778.6506f, 14366.997f, 4527.392f},
    {"wg_michi_C.bin", 13852.291f, -2338.706f, 23221.213f, 6043.7324f},
    {"wg_michi_D.bin", 4139.4277f, 5078.856f, 17904.404f, 11851.222f},
};
const clEffectManager::stSector ModelParamFactory[] = {
    {"fc_michi_A.bin", -7839.314f, -4900.9033f, -2200.83f, 1480.0f},
    {"fc_michi_B.bin", -4900.83f, -6000.0176f, -600.0f, -4000.0f},
    {"fc_michi_C.bin", -1197.0f, -8663.018f, 2600.0f, -3688.0f},
    {"fc_michi_D.bin", 2050.0f, -8663.019f, 7253.125f, 1036.0258f},
    {"fc_michi_E.bin", -3154.1765f, -3688.0f, 2307.1199f, 1036.0258f},
};

template <int N>
constexpr clEffectManager::stModelParam Row(const clEffectManager::stSector (&sectors)[N])
{
    return {sectors, N};
}

// The near distance of every view, and the culling distances of the two light passes.
constexpr float CLIP_N = 1.0f;
constexpr float HEAD_LIGHT_FAR = 2000.0f;
constexpr float SHADOW_NEON_FAR = 1000.0f;
// Texture units the light passes and the composite use.
constexpr int PASS_UNITS = 4;
// With 8-bit alpha, greater than 254/255 lets through just the fully opaque texels.
constexpr float OPAQUE_ALPHA_REF = 0.99607843f;  // 254/255
constexpr uint32_t DECAL_CLEARED_FLAGS =
    MATERIAL_TEXTURE_MATRIX | MATERIAL_SPECULAR | MATERIAL_REFLECTION | MATERIAL_ENVIRONMENT | MATERIAL_UNIT4;
// Uniform slots of the shader table.
constexpr int POST_LIGHT_TEX = 0;
constexpr int POST_BRAKE_TEX = 1;
constexpr int POST_DEPTH_TEX = 2;
constexpr int POST_FOG_COLOR = 3;
// A place in the uniform table, not a texture unit: drawPostWithFog_() gives this slot unit 1.
constexpr int POST_LIGHT2_TEX = 4;
constexpr int POST_DEPTH_TERMS = 5;
constexpr int POST_FOG_RANGE = 6;
constexpr int MAP_2ND_BASE_TEX = 1;
constexpr int MAP_3RD_BASE_TEX = 4;
constexpr int DEPTH_COPY_TEXTURE = 0;
// Texture units of the light passes' projectors.
constexpr int HEAD_LIGHT_UNIT = 1;
constexpr int SHADOW_UNIT = 1;
constexpr int NEON_UNIT = 2;

// False as well for an unset or out-of-range slot, and for an entry with no references or no
// texture, so such a material is not treated as a cut-out.
bool SlotHasAlpha(short slot)
{
    if (mm_control_texture == nullptr || slot < 0 || slot >= clMMTEXCTRL::SLOT_COUNT) {
        return false;
    }
    const clMMTEXCTRL& entry = mm_control_texture[slot];
    return entry.references > 0 && entry.texture > 0 && entry.alpha;
}

// Every material of a road model stripped to its base texture for the light passes.
void setupDecal(clDrawObject* model)
{
    for (int i = 0;; ++i) {
        clDrawMaterial* material = model->getMaterial(i);
        if (material == nullptr) {
            return;
        }
        // Slot 0, the base texture, stays. Each further slot gives back its texture and is set to
        // -1 in the material itself, so it is not released a second time.
        for (int slot = 1; slot < clDrawMaterial::TEXTURE_SLOTS; ++slot) {
            short& texture = material->m_texture_slot[slot];
            if (texture != -1) {
                clMMTEXCTRL::releaseTexture(texture);
                texture = -1;
            }
        }
        for (int unit = 1; unit < clDrawMaterial::TEXTURE_UNITS; ++unit) {
            material->m_texture_name[unit] = 0;
        }
        material->m_flags &= ~DECAL_CLEARED_FLAGS;
        material->m_feature = 0;
        material->m_lighting = false;
        material->m_blend_enable = false;
        material->m_blend_src = GL_ONE;
        material->m_blend_dst = GL_ZERO;
        // Has to be read before the next line switches the alpha test on for every material;
        // afterwards the loaded setting is gone.
        const bool cutOut = material->m_alpha_test && SlotHasAlpha(material->m_texture_slot[0]);
        material->m_alpha_test = true;
        // Texels with zero alpha are dropped in general; a cut-out material narrows this below to
        // full alpha and writes depth.
        material->m_alpha_func = GL_NOTEQUAL;
        material->m_alpha_ref = 0.0f;
        material->m_depth_test = true;
        if (cutOut) {
            material->m_alpha_func = GL_GREATER;
            material->m_alpha_ref = OPAQUE_ALPHA_REF;
            material->m_depth_write = true;
        }
        // Comes last because blending was switched off for all above; translucent materials get
        // ordinary alpha blending back.
        if (material->isTranslucent()) {
            material->m_blend_enable = true;
            material->m_blend_src = GL_SRC_ALPHA;
            material->m_blend_dst = GL_ONE_MINUS_SRC_ALPHA;
        }
    }
}

std::unique_ptr<clDrawObject> LoadRoad(const char* name)
{
    auto model = std::make_unique<clDrawObject>(name, false, false, false);
    setupDecal(model.get());
    return model;
}

void SetFarClip(clMMVIEW* view, float zFar, float zNear)
{
    if (view != nullptr) {
        view->setClip(zFar, zNear);
        view->setFrustum();
    }
}

void TexturesOff()
{
    // Counts down so that unit 0 is the active one at the end.
    for (int unit = PASS_UNITS - 1; unit >= 0; --unit) {
        glpackActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
}

// Leaves the unit active; AddUnit() and the alpha set-up in drawPostWithoutFog_() rely on that for
// their glTexEnv calls.
void BindUnit(int unit, GLuint texture)
{
    glpackActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, texture);
}

// A unit whose texture's colour is added to what the units before it gave.
void AddUnit(int unit, GLuint texture)
{
    BindUnit(unit, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
}

void PushOrtho()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    glupackOrtho2D(0.0, 1.0, 0.0, 1.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
}

void PopOrtho()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

GLuint SequenceDepth()
{
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr && frame->getBuffer() != nullptr ? frame->getBuffer()->getDepthTexture() : 0;
}

}  // namespace

// Indexed by the course's index, so the rows must keep the order of clEffCourseType.
const clEffectManager::stModelParam clEffectManager::ModelParam[clEffCourseType::NUM] = {
    Row(ModelParamHighway), Row(ModelParamYukiyama), Row(ModelParamHonmachi),
    Row(ModelParamWangan),  Row(ModelParamFactory),
};

// m_sector_models is sized from m_model_param, and members are initialised in the order the class
// declares them, so m_model_param has to be declared first.
clEffectManager::clEffectManager(const clEffCourseType& course, bool loadRoad)
    : m_glow_list(std::make_unique<clGlowList>()),
      m_fog(std::make_unique<clFog>(course)),
      m_dynamic_light(std::make_unique<clDynamicLight>(course)),
      m_model_param(&ModelParam[course.getIndex()]),
      m_sector_models(static_cast<std::size_t>(m_model_param->count)),
      m_course(course)
{
    m_light_tails = std::make_unique<clLightTailManager>();
    // The head lights need the shader table and the GL context; without them (a tool,
    // a test of the logic) the scene has none.
    if (clShaderManager::getInstance() != nullptr) {
        m_head_lights = std::make_unique<clCarHeadLightManager>();
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
    // Needed before createPasses_(), which picks the shadow and neon shader by it.
    m_battle = work != nullptr && work->isBattle();
    m_neon = std::make_unique<clCarNeonManager>();
    if (clShadowManager* shadows = clShadowManager::getInstance()) {
        shadows->setLightNum(SHADOWS);
    }
    if (m_head_lights) {
        m_head_lights->setLightNum(HEAD_LIGHTS);
    }
    if (m_neon) {
        m_neon->setNeonNum(getNeonNum());
    }
    // Without the shader table (a tool, or a scene made before the drawing exists) the
    // manager keeps its sectors, lights and lists and draws nothing.
    if (clShaderManager::getInstance() != nullptr) {
        createPasses_(course, loadRoad);
    }
}

void clEffectManager::createPasses_(const clEffCourseType& course, bool loadRoad)
{
    m_post_shader = std::make_unique<clShader>(SHADER_POST_EFFECT);
    m_map_target = std::make_unique<clFrameBufferObject>(FBO_EFFECT);
    m_head_light_shader = std::make_unique<clShader>(SHADER_MAP_2ND_PASS);
    m_half_depth = std::make_unique<clFrameBufferObject>(FBO_EFFECT_HALF);
    m_map_depth = std::make_unique<clFrameBufferObject>(FBO_EFFECT_FULL);
    m_depth_copy_shader = std::make_unique<clShader>(SHADER_DEPTH_COPY);
    if (loadRoad) {
        m_road_model = LoadRoad(course.getRoadModel());
    }
    m_shadow_neon_shader = std::make_unique<clShader>(m_battle ? SHADER_MAP_3RD_PASS_BATTLE : SHADER_MAP_3RD_PASS);
    // Crossed: the sequence buffer flips once a drawn frame and this target once a light
    // pass, so the pass after the road's draw tests against the depth that draw left.
    if (const clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        const clFrameBufferObject& sequence = *frame->getBuffer();
        m_map_target->attachDepth(sequence.getBackDepthTexture());
        m_map_target->attachBackDepth(sequence.getDepthTexture());
    }
    if (loadRoad) {
        for (int i = 0; i < m_model_param->count; ++i) {
            m_sector_models[static_cast<std::size_t>(i)] = LoadRoad(m_model_param->sectors[i].model);
        }
    }
    for (clShader* shader : {m_head_light_shader.get(), m_shadow_neon_shader.get()}) {
        // A uniform keeps its value in the program, so setting the base texture to unit 0 once is
        // enough. The uniform slot differs between the two shaders: 1 and 4.
        shader->bind();
        shader->setUniform1i(shader == m_head_light_shader.get() ? MAP_2ND_BASE_TEX : MAP_3RD_BASE_TEX, 0);
        shader->unbind();
    }
    // Stands in for the lamp-trail and brake-trail textures until their managers exist:
    // transparent black adds nothing.
    glGenTextures(1, &m_empty_trail);
    glpackBindTexture(GL_TEXTURE_2D, m_empty_trail);
    const unsigned char clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    // The default minifying filter wants mipmaps, and without them the one-texel texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glpackBindTexture(GL_TEXTURE_2D, 0);
    m_tire_lines = std::make_unique<clTireLineDrawManager>();
    m_burning_turn = std::make_unique<clBarningTurnEffManager>();
    m_slip_stream = std::make_unique<clSlipStreamEffManager>();
    m_brake_tails = std::make_unique<clCarBrakeTailManager>(m_half_depth.get());
}

clEffectManager::~clEffectManager()
{
    if (m_empty_trail != 0) {
        glpackDeleteTextures(1, &m_empty_trail);
    }
    m_sector_models.clear();
    m_depth_copy_shader.reset();
    m_map_depth.reset();
    m_half_depth.reset();
    m_shadow_neon_shader.reset();
    m_head_light_shader.reset();
    m_map_target.reset();
    m_post_shader.reset();
    m_road_model.reset();
    m_dynamic_light.reset();
    m_neon.reset();
    m_slip_stream.reset();
    m_burning_turn.reset();
    m_tire_lines.reset();
    m_fog.reset();
    m_glow_list.reset();
    m_head_lights.reset();
    m_brake_tails.reset();
    m_light_tails.reset();
}

void clEffectManager::setPlayerSteer(float steer)
{
    if (m_brake_tails) {
        m_brake_tails->setPlayerSteer(steer);
    }
}

// Roll goes to both kinds of tail, steer to the brake tails alone, and those exist only once
// createPasses_() has run.
void clEffectManager::setPlayerRoll(float roll)
{
    if (m_light_tails) {
        m_light_tails->setPlayerRoll(roll);
    }
    if (m_brake_tails) {
        m_brake_tails->setPlayerRoll(roll);
    }
}

clEffectService::clTail* clEffectManager::createTail(clDrawObject& model)
{
    return m_light_tails ? m_light_tails->createTail(model) : nullptr;
}

clEffectService::clTailPrimitives* clEffectManager::createPrimitives(clDrawPrimitives& model)
{
    return m_light_tails ? m_light_tails->createPrimitives(model) : nullptr;
}

void clEffectManager::clearBuffer()
{
    if (m_light_tails) {
        m_light_tails->clearBuffer();
    }
}

// Tries start first and then walks round the table once: with 7 rows and start 6 it visits 6, 0, 1
// and so on up to 5. Where sectors overlap, the one given as start therefore wins, which keeps a
// caller that passes its last sector from flickering between two. The height is ignored; -1 means
// no sector holds the position.
int clEffectManager::getSector(float x, float, float z, int start) const
{
    const int n = m_model_param->count;
    if (n <= 0) {
        return -1;
    }
    // A start of n or more wraps like any later candidate.
    int index = start < 0 ? 0 : start % n;
    for (int visited = 0; visited < n; ++visited, index = (index + 1) % n) {
        const stSector& s = m_model_param->sectors[index];
        if (s.minX <= x && x <= s.maxX && s.minZ <= z && z <= s.maxZ) {
            return index;
        }
    }
    return -1;
}

// Answers yes when either sector is unknown, so doubt shows rather than hides. With 7 sectors and
// the camera in 6, sector 0 passes as the next one, and sector 5 passes only if withPrevious is
// set.
bool clEffectManager::checkDispSector(int sector, bool withPrevious) const
{
    if (m_sector < 0 || sector < 0 || sector == m_sector) {
        return true;
    }
    const int n = m_model_param->count;
    if (sector == (m_sector + 1) % n) {
        return true;
    }
    return withPrevious && (sector + 1) % n == m_sector;
}

bool clEffectManager::chooseRoad_(clDrawObject** first, clDrawObject** second)
{
    *first = nullptr;
    *second = nullptr;
    if (m_model_param->count > 0) {
        float view[16];
        // The translation column of the inverted view matrix is the camera's world position. This
        // holds only while the modelview matrix has nothing but the camera in it, so the call has
        // to come before an object's matrix is multiplied in.
        glpackGetFloatv(GL_MODELVIEW_MATRIX, view);
        clMatrix44f camera;
        if (clMatrix44f::from(view).inverse(&camera)) {
            // The last sector is the starting guess; if nothing is found, m_sector keeps it and
            // the whole road is drawn instead.
            const int found = getSector(camera.m[12], camera.m[13], camera.m[14], m_sector);
            if (found >= 0) {
                m_sector = found;
                const std::size_t next = static_cast<std::size_t>((found + 1) % m_model_param->count);
                *first = m_sector_models[static_cast<std::size_t>(found)].get();
                *second = m_sector_models[next].get();
            }
        }
    }
    clConsole::Print(5, 58, 5, "MAP SECTOR :%d", m_sector);
    // Reached when no sector was found or its model was not loaded. If the whole road is missing
    // too, the caller skips its passes.
    if (*first == nullptr) {
        *first = m_road_model.get();
        *second = nullptr;
    }
    return *first != nullptr;
}

void clEffectManager::drawRoad_(clDrawObject* first, clDrawObject* second)
{
    // The whole road queues its translucent meshes; a sector pair draws them at once.
    const bool whole = first == m_road_model.get();
    first->draw(whole, true, 0.0f, 0.0f);
    nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_ROAD, whole ? -1 : m_sector);
    if (second != nullptr) {
        second->draw(false, true, 0.0f, 0.0f);
        nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_ROAD, (m_sector + 1) % m_model_param->count);
    }
}

// Lights the road into separate buffers of one target, first head lights, then neon and shadows,
// drawing the same models each time. The clip distances and the lighting switch are saved and put
// back, since the road is cut off at 2000 and then 1000 units here.
void clEffectManager::drawMap2ndPass()
{
    if (!m_map_target) {
        return;
    }
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    const bool screenShot = frame != nullptr && frame->isScreenShotMode();
    if (screenShot) {
        copyScreenShotDepth_();
    }
    clDrawObject* first = nullptr;
    clDrawObject* second = nullptr;
    if (!chooseRoad_(&first, &second)) {
        return;
    }
    // In screenshot mode copyDepth_() has already swapped the target; a second swap would turn
    // away from the depth just written.
    if (!screenShot) {
        m_map_target->swap();
    }
    m_map_target->bind();
    const bool lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    clMMVIEW* view = clMMVIEW::active;
    float savedFar = 0.0f;
    float savedNear = 0.0f;
    if (view != nullptr) {
        view->getClip(&savedFar, &savedNear);
    }
    SetFarClip(view, HEAD_LIGHT_FAR, CLIP_N);
    m_map_target->setupDrawBuffers();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Colour only. The depth attachment holds the scene's depth, which the road is tested against,
    // and clearing it would lose that.
    glClear(GL_COLOR_BUFFER_BIT);

    m_head_light_shader->bind();
    if (m_head_lights) {
        m_head_lights->bindMap2nd(m_head_light_shader.get(), HEAD_LIGHT_UNIT);
        m_head_lights->setDrawMatrix(clMatrix44f::identity(), true, m_head_light_shader.get());
    }
    glDisable(GL_LIGHTING);
    m_map_target->setDrawBuffer(MAP_HEAD_LIGHT);
    nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_HEAD_LIGHT_PASS, static_cast<int>(HEAD_LIGHT_FAR));
    drawRoad_(first, second);
    // The shadow projector uses unit 1 as well, so the head lights must let go of it first.
    if (m_head_lights) {
        m_head_lights->unbindMap2nd(m_map_target.get());
    }

    SetFarClip(view, SHADOW_NEON_FAR, CLIP_N);
    m_shadow_neon_shader->bind();
    // A scene without shadows still gets its neon.
    if (clShadowManager* shadows = clShadowManager::getInstance()) {
        shadows->bindMap3rd(m_shadow_neon_shader.get(), SHADOW_UNIT);
    }
    if (m_neon) {
        m_neon->bindMap3rd(m_shadow_neon_shader.get(), NEON_UNIT);
    }
    // Draws into the run of buffers from MAP_NEON through MAP_SHADOW, so those constants must stay
    // in ascending order with nothing unrelated between them.
    m_map_target->setDrawBuffers(MAP_NEON, MAP_SHADOW - MAP_NEON + 1);
    nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_SHADOW_NEON_PASS, static_cast<int>(SHADOW_NEON_FAR));
    drawRoad_(first, second);

    glDisable(GL_POLYGON_OFFSET_FILL);
    if (lighting) {
        glEnable(GL_LIGHTING);
    }
    m_shadow_neon_shader->unbind();
    if (m_neon) {
        m_neon->unbindMap3rd();
    }
    m_map_target->clearDrawBuffers();
    m_map_target->unbind();
    SetFarClip(view, savedFar, savedNear);
    nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_CLIP_RESTORED, static_cast<int>(savedFar));
    TexturesOff();
}

// The screenshot is drawn at its own size: the light target takes its depth from there.
void clEffectManager::copyScreenShotDepth_()
{
    // getInstance() needs no check here: the caller takes this path only when the frame exists and
    // is in screenshot mode.
    const clFrameBufferObject* shot = clGraphicFrame::getInstance()->getScreenShotBuffer();
    if (shot == nullptr) {
        return;
    }
    copyDepth_(m_map_target.get(), shot->getDepthTexture());
    // copyDepth_() ends with these three enabled, and the road passes that follow want them off.
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
}

// This copy and the one below only sample the sequence buffer's depth, and they do nothing while
// createPasses_() has not run.
void clEffectManager::flipMapDepth() { copyDepth_(m_map_depth.get(), SequenceDepth()); }

void clEffectManager::flipDepth() { copyDepth_(m_half_depth.get(), SequenceDepth()); }

// The quad writes every pixel's depth with the test always passing, so the target needs
// no clear first.
void clEffectManager::copyDepth_(clFrameBufferObject* target, GLuint depth)
{
    if (target == nullptr) {
        return;
    }
    target->swap();
    target->bind();
    m_depth_copy_shader->bind();
    m_depth_copy_shader->setUniform1i(DEPTH_COPY_TEXTURE, 0);
    // Depth is the only output. setDrawBuffer(0) has to come before the unbind below, as the draw
    // buffer is state of the bound framebuffer.
    glDrawBuffer(GL_NONE);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    // Has to be on although it passes everything: OpenGL writes no depth while the test is
    // disabled.
    glEnable(GL_DEPTH_TEST);
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_TRUE);
    PushOrtho();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    BindUnit(0, depth);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    PopOrtho();
    m_depth_copy_shader->unbind();
    target->setDrawBuffer(0);
    target->unbind();
    // Switched on whatever they were before, so a caller that needs them off must do that after
    // the copy.
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_DEPTH_COPY,
                            target == m_map_depth.get() ? FBO_EFFECT_FULL : FBO_EFFECT_HALF);
}

void clEffectManager::draw()
{
    if (!m_post_shader) {
        return;
    }
    // The tails are drawn first, because the composite below samples their textures.
    if (m_light_tails) {
        m_light_tails->drawTail();
    }
    if (m_brake_tails) {
        m_brake_tails->drawTail();
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_ALPHA_TEST);
    if (m_fog->isUse()) {
        drawPostWithFog_();
    } else {
        drawPostWithoutFog_();
    }
}

GLuint clEffectManager::lightTailTexture_(int index) const
{
    // The clear texel adds nothing, so the composite needs no special case for a missing tail
    // manager.
    return m_light_tails ? m_light_tails->getTexture(index) : m_empty_trail;
}

GLuint clEffectManager::brakeTailTexture_() const
{
    return m_brake_tails ? m_brake_tails->getTexture() : m_empty_trail;
}

void clEffectManager::drawPostWithFog_()
{
    m_post_shader->bind();
    m_post_shader->setUniform1i(POST_LIGHT_TEX, 0);
    m_post_shader->setUniform1i(POST_LIGHT2_TEX, 1);
    m_post_shader->setUniform1i(POST_BRAKE_TEX, 2);
    m_post_shader->setUniform1i(POST_DEPTH_TEX, 3);
    const float* colour = m_fog->getColor();
    m_post_shader->setUniform3f(POST_FOG_COLOR, colour[0], colour[1], colour[2]);
    m_fog->setDepthUniforms(*m_post_shader, POST_DEPTH_TERMS, POST_FOG_RANGE);
    // Units follow the uniforms above: 0 and 1 light tails, 2 brake tail, 3 scene depth.
    // TexturesOff() covers exactly these four.
    BindUnit(0, lightTailTexture_(0));
    BindUnit(1, lightTailTexture_(1));
    BindUnit(2, brakeTailTexture_());
    BindUnit(3, SequenceDepth());
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawScreen();
    m_post_shader->unbind();
    TexturesOff();
    nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_COMPOSITE, 1);
}

void clEffectManager::drawPostWithoutFog_()
{
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    // Does the sum in fixed function: with unit 0 in modulate mode its texture passes on times
    // white, then units 1 and 2 add theirs, so texels of 0.2, 0.3 and 0.1 give 0.6.
    BindUnit(0, lightTailTexture_(0));
    AddUnit(1, lightTailTexture_(1));
    AddUnit(2, brakeTailTexture_());
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Unit 2 is still active, being the last one set up. Its alpha becomes a constant 1, so
    // source-alpha blending adds the sum at full weight whatever alpha the textures hold.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
    for (GLenum off : {GL_LIGHTING, GL_DEPTH_TEST, GL_COLOR_MATERIAL, GL_CULL_FACE}) {
        glDisable(off);
    }
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_FALSE);
    PushOrtho();
    GLSetRenderMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLE_STRIP);
    static const float corners[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // Position and texture coordinate share the same 0..1 values, and each unit needs its own
    // coordinate before glVertex2f emits the corner.
    for (const auto& c : corners) {
        for (int unit = 0; unit < 3; ++unit) {
            glMultiTexCoord2f(GL_TEXTURE0 + unit, c[0], c[1]);
        }
        glVertex2f(c[0], c[1]);
    }
    glEnd();
    PopOrtho();
    for (GLenum on : {GL_BLEND, GL_LIGHTING, GL_CULL_FACE, GL_DEPTH_TEST, GL_COLOR_MATERIAL}) {
        glEnable(on);
    }
    glpackDepthMask(GL_TRUE);
    // Puts the combine mode back to modulate, or later drawing on these units would go on adding.
    for (int unit = 2; unit >= 1; --unit) {
        glpackActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glpackActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    nsEffectPassTrace::Tell(nsEffectPassTrace::STEP_COMPOSITE, 0);
}

// Moves the alpha lights on by one fade step per call, even when the group is out of range or no
// light control exists, so a second call in a frame would double the fade speed.
void clEffectManager::setupLighting(enLightGroupID group, const clVector3f& position)
{
    m_dynamic_light->update(position);
    clLightControl* lights = clLightControl::getInstance();
    if (group > LIGHT_GROUP_2 || lights == nullptr) {
        return;
    }
    const int previous = lights->m_group;
    lights->selectGroup(group);
    for (int i = 0; i < 4; ++i) {
        float rate = 0.0f;
        // An off light gives zeros, so it can stay switched on below and add nothing. Otherwise
        // the rate scales the colour: red 0.8 three steps into a fade-in has rate 0.5 and goes out
        // as 0.4.
        const clDynamicLight::stData light = m_dynamic_light->getAlphaLight(i, &rate);
        clLight& record = lights->m_light[group][i];
        record.position[0] = light.x;
        record.position[1] = light.y;
        record.position[2] = light.z;
        record.position[3] = 1.0f;
        record.diffuse[0] = light.r * rate;
        record.diffuse[1] = light.g * rate;
        record.diffuse[2] = light.b * rate;
        record.diffuse[3] = 1.0f;
        lights->m_light_switch[group][i] = true;
    }
    // Gives the caller its own group back, provided the old value lies between LIGHT_GROUP_0 and
    // LIGHT_GROUP_2.
    if (previous >= LIGHT_GROUP_0 && previous <= LIGHT_GROUP_2) {
        lights->selectGroup(previous);
    }
}

// Returns 0, no texture, until createPasses_() has made the buffer.
GLuint clEffectManager::getHalfDepthTexture() const { return m_half_depth ? m_half_depth->getDepthTexture() : 0; }

GLuint clEffectManager::getMapDepthTexture() const { return m_map_depth ? m_map_depth->getDepthTexture() : 0; }

void clEffectManager::pushGlow(clDrawObject* model, const clMatrix44f* matrix) { m_glow_list->push(model, matrix); }
