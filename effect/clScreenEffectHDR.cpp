/*
 * Adds a glow to the picture drawn so far and maps its tones. `draw` copies the viewport into a
 * texture, gathers the glow list and the picture's bright parts in one target, blurs that in two
 * passes, and draws the picture again through the tone shader with the blurred glow. `init` reads
 * the course's base values and map points; `updatePlace` eases two factors toward the map point
 * that applies, and `toneMap_` multiplies base and factor. Without the shader and target tables
 * the targets stay null and nothing is drawn.
 */
#include "effect/clScreenEffectHDR.h"

#include "common/draw/DebugDraw.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/shader.h"
#include "effect/ScreenPass.h"
#include "effect/clEffectManager.h"
#include "effect/clGlowList.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"

namespace {

// Uniform slots.
constexpr int FRAME_TEX = 0;
constexpr int DOWN_TEX1 = 1;
constexpr int BLOOM_RATE = 3;
constexpr int EXPOSURE = 4;
constexpr int CONTRAST = 5;
// Slot numbers belong to one shader: 1 is the size in the filter shaders but the second texture in
// the tone shader.
constexpr int SAMPLE_SIZE_SLOT = 1;

// The script's functions of one set, in the order of the table below.
enum emKey {
    KEY_BLOOM,
    KEY_EXPOSURE,
    KEY_CONTRAST,
    KEY_MAP_MAX,
    KEY_MAP_POINT,
    KEY_MAP_BLOOM,
    KEY_MAP_EXP,
    KEYS,
};
// Row 0 is the normal set, row 1 the attract set. Names must stand in the order of `emKey`, and a
// new key needs one in both rows, or its entry is a null pointer.
const char* const Keys[2][KEYS] = {
    {"GetHDRIBloomRate", "GetHDRIExposure", "GetHDRIContrast", "GetHDRIMapMax", "GetHDRIMapPoint",
     "GetHDRIMapBloomRate", "GetHDRIMapExpRate"},
    {"GetHDRIAttractBloomRate", "GetHDRIAttractExposure", "GetHDRIAttractContrast", "GetHDRIAttractMapMax",
     "GetHDRIAttractMapPoint", "GetHDRIAttractMapBloomRate", "GetHDRIAttractMapExpRate"},
};

constexpr float DEBUG_SIZE = 0.15f;

// Hands the shader back still bound, so the caller can set further uniforms at once. Each later
// bind takes its place, and the constructor unbinds only the last.
std::unique_ptr<clShader> MakeShader(emShaderID id)
{
    auto shader = std::make_unique<clShader>(id);
    shader->bind();
    shader->setUniform1i(FRAME_TEX, 0);
    return shader;
}

}  // namespace

clScreenEffect::clHDR::clHDR()
{
    if (clFrameBufferObjectManager::getInstance() != nullptr && clShaderManager::getInstance() != nullptr) {
        m_bright_target = std::make_unique<clFrameBufferObject>(FBO_HDR);
        m_blur_target = std::make_unique<clFrameBufferObject>(FBO_HDR_DOWN);
        // The scratch target takes the blur target's parameters but holds only the result between
        // the two filter passes of one frame, so it needs neither a second buffer nor mipmaps.
        stFrameBufferObjectParam scratch = FBOParam[FBO_HDR_DOWN];
        scratch.minFilter = GL_LINEAR;
        scratch.doubleBuffer = false;
        scratch.mipmap = false;
        m_filter_target = std::make_unique<clFrameBufferObject>(scratch);
        attachEffectDepth_();
        m_bright_shader = MakeShader(SHADER_HDR_BRIGHT);
        m_tone_shader = MakeShader(SHADER_TONE_MAP);
        m_tone_shader->setUniform1i(DOWN_TEX1, 1);
        m_filter_h_shader = MakeShader(SHADER_MULTI_SAMPLE_16_H);
        m_filter_h_shader->setUniform1f(SAMPLE_SIZE_SLOT, SAMPLE_SIZE);
        m_filter_v_shader = MakeShader(SHADER_MULTI_SAMPLE_16_V);
        m_filter_v_shader->setUniform1f(SAMPLE_SIZE_SLOT, SAMPLE_SIZE);
        m_filter_v_shader->unbind();
    }
    init(0, false);
}

clScreenEffect::clHDR::~clHDR()
{
    // The bright target is shared with later scenes: they find it without depth.
    if (m_depth_attached) {
        m_bright_target->attachDepth(0);
        m_bright_target->attachBackDepth(0);
    }
    if (m_picture != 0) {
        glpackDeleteTextures(1, &m_picture);
    }
}

void clScreenEffect::clHDR::attachEffectDepth_()
{
    const clEffectManager* effects = clEffectManager::getInstance();
    // With no half-size depth nothing is attached, and the unset flag keeps the destructor from
    // detaching anything.
    if (effects == nullptr || !effects->m_half_depth) {
        return;
    }
    // Both targets swap once a frame before they are drawn into, so the sets that are
    // current together hold the same frame: the glow meets this frame's scenery.
    m_bright_target->attachDepth(effects->m_half_depth->getDepthTexture());
    m_bright_target->attachBackDepth(effects->m_half_depth->getBackDepthTexture());
    m_depth_attached = true;
}

void clScreenEffect::clHDR::init(const clEffCourseType& course, bool attract)
{
    clLuaObject lua;
    lua.load(clScreenEffect::SCRIPT);
    const char* const* keys = Keys[attract ? 1 : 0];
    const int index = course.getIndex();
    // A script that failed to load counts as switched off; `updatePlace`, `draw` and `drawDebug`
    // then return at once.
    m_enabled = !lua.isFailed() && lua.get<float>("USE_HDR") != 0.0f;
    m_bloom_rate = nsScreenPass::CallNumber(lua, keys[KEY_BLOOM], index);
    m_exposure = nsScreenPass::CallNumber(lua, keys[KEY_EXPOSURE], index);
    m_contrast = nsScreenPass::CallNumber(lua, keys[KEY_CONTRAST], index);
    const int count = static_cast<int>(nsScreenPass::CallNumber(lua, keys[KEY_MAP_MAX], index));
    // Cleared before the early return, so a course without map points does not keep those of the
    // course before.
    m_map_points.clear();
    if (count <= 0) {
        return;
    }
    m_map_points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        nsHDR::stMapPointData entry{};
        entry.point = static_cast<int>(nsScreenPass::CallNumber(lua, keys[KEY_MAP_POINT], index, i));
        entry.bloomRate = nsScreenPass::CallNumber(lua, keys[KEY_MAP_BLOOM], index, i);
        entry.expRate = nsScreenPass::CallNumber(lua, keys[KEY_MAP_EXP], index, i);
        m_map_points.push_back(entry);
    }
}

void clScreenEffect::clHDR::update()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return;
    }
    const clLap::_stlap* lap = clLap::searchStLap(work->getActivePlayer());
    if (lap != nullptr) {
        updatePlace(lap->point);
    }
}

void clScreenEffect::clHDR::updatePlace(int point)
{
    if (!m_enabled) {
        return;
    }
    // The first entry at or below `point` wins, so the script must list the points from high to
    // low. With 80, 40, 0 and a place of 50, 80 is passed over and 40 applies. A negative point
    // ends the list, and a place below all entries leaves the factors as they are.
    for (const nsHDR::stMapPointData& entry : m_map_points) {
        if (entry.point < 0) {
            return;
        }
        if (entry.point <= point) {
            // Moves only a share of the gap each frame, so crossing a map point does not make the
            // picture jump.
            m_place_bloom += (entry.bloomRate - m_place_bloom) * EASE;
            m_place_exposure += (entry.expRate - m_place_exposure) * EASE;
            return;
        }
    }
}

void clScreenEffect::clHDR::copyPicture_()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    if (m_picture == 0) {
        glGenTextures(1, &m_picture);
    }
    glpackBindTexture(GL_TEXTURE_2D, m_picture);
    // Storage is made anew only when the viewport's size changes; in other frames the copy below
    // overwrites it.
    if (viewport[2] != m_picture_width || viewport[3] != m_picture_height) {
        m_picture_width = viewport[2];
        m_picture_height = viewport[3];
        // GL's default minifying filter expects mipmaps, which this texture does not have; without
        // this line it would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A float format keeps values above 1 that the picture's own target may hold.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F_ARB, m_picture_width, m_picture_height, 0, GL_RGB, GL_FLOAT, nullptr);
    }
    // Reads from the viewport's own corner, so a viewport that does not start at 0, 0 is still
    // copied whole.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport[0], viewport[1], m_picture_width, m_picture_height);
}

void clScreenEffect::clHDR::gatherGlow_()
{
    m_bright_target->swap();
    m_bright_target->bind();
    // Only colour is cleared: the attached depth is the scene's, and the glows are about to be
    // tested against it.
    glClear(GL_COLOR_BUFFER_BIT);
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        // Glows are tested against the scene's depth but never write it.
        glEnable(GL_DEPTH_TEST);
        glpackDepthFunc(GL_LEQUAL);
        glpackDepthMask(GL_FALSE);
        effects->m_glow_list->draw();
        glpackDepthMask(GL_TRUE);
    }
    m_bright_target->unbind();
}

void clScreenEffect::clHDR::filter_()
{
    // The glow goes from the bright target through the scratch target to the blur target, because
    // a texture must not be sampled while it is being drawn into. Each `change` therefore comes
    // before the bind of the target just left. The passes rely on `draw` for unit 0, the screen
    // matrices and blending switched off.
    m_blur_target->swap();
    m_bright_target->change(m_filter_target.get());
    glpackBindTexture(GL_TEXTURE_2D, m_bright_target->getTexture());
    m_filter_h_shader->bind();
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    m_filter_target->change(m_blur_target.get());
    glpackBindTexture(GL_TEXTURE_2D, m_filter_target->getTexture());
    m_filter_v_shader->bind();
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    m_blur_target->unbind();
}

void clScreenEffect::clHDR::toneMap_()
{
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_picture);
    glpackActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_blur_target->getTexture());
    // Has to follow `filter_`, since the smaller levels are built from this frame's finished blur.
    // It works on the texture of the active unit, here unit 1.
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    m_tone_shader->bind();
    // A base rate of 0.5 with a place factor of 1.2 gives 0.6. Exposure is scaled in the same way,
    // while contrast has no place factor.
    m_tone_shader->setUniform1f(BLOOM_RATE, m_bloom_rate * m_place_bloom);
    m_tone_shader->setUniform1f(EXPOSURE, m_exposure * m_place_exposure);
    m_tone_shader->setUniform1f(CONTRAST, m_contrast);
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    m_tone_shader->unbind();
    // Unit 1 is still active here, so this switches off the glow's unit; unit 0 stays enabled.
    glDisable(GL_TEXTURE_2D);
    glpackActiveTexture(GL_TEXTURE0);
}

void clScreenEffect::clHDR::draw()
{
    if (!m_enabled || !m_bright_target) {
        return;
    }
    // Must come first: it reads the target that is bound now, and `gatherGlow_` binds another.
    copyPicture_();
    // Runs before the screen matrices are pushed, so the glow list is still drawn with the scene's
    // own view.
    gatherGlow_();
    glpackActiveTexture(GL_TEXTURE0);
    nsScreenPass::SetScreenState();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    nsScreenPass::PushScreenMatrices();

    // The bright parts of the picture added to the glow.
    glEnable(GL_BLEND);
    // Adds to the glows already in the bright target, which is not cleared again.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_picture);
    m_bright_target->bind();
    m_bright_shader->bind();
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    // The filter and tone passes have to replace what their targets hold, not add to it.
    glDisable(GL_BLEND);

    filter_();
    toneMap_();

    nsScreenPass::PopScreenMatrices();
    glEnable(GL_BLEND);
    nsScreenPass::RestoreSceneState();
}

void clScreenEffect::clHDR::drawDebug_(float x, float y, GLuint texture)
{
    glpackBindTexture(GL_TEXTURE_2D, texture);
    DrawQuad(x, y, DEBUG_SIZE, DEBUG_SIZE, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Shows what the last `draw` left in the bright target and, to its right, the blur target, as
// squares 0.15 of the screen wide.
void clScreenEffect::clHDR::drawDebug()
{
    if (!m_enabled || !m_bright_target) {
        return;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    nsScreenPass::PushScreenMatrices();
    drawDebug_(0.0f, 0.3f, m_bright_target->getTexture());
    drawDebug_(0.3f, 0.3f, m_blur_target->getTexture());
    nsScreenPass::PopScreenMatrices();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}
