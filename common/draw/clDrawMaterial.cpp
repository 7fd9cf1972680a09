/*
 * Turns a model's material record into OpenGL state and picks the generated program for each draw.
 * Construction copies the record, loads its textures and gathers a feature mask. At draw time
 * setup makes the material the manager's current one, applies its state only when the material or
 * the opacity has changed, and asks the manager for the program of that mask joined with the
 * mesh's own bits. Meshes end with cancel(false), which keeps the state for the next mesh, while
 * cancel(true) undoes it. The animated variant also pushes a texture matrix at each setup and pops
 * it at each cancel.
 */
#include "common/draw/clDrawMaterial.h"

#include <algorithm>
#include <optional>

#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/draw/clDrawShader.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/lua/clConfig.h"
#include "common/model/MDLModel.h"
#include "common/system/clPerformanceMonitor.h"

namespace {

// The last completed picture, which materials that reflect the scene bind on unit 3.
GLuint FrameEnvironmentTexture()
{
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getEnvironmentTexture() : 0;
}

constexpr float MAX_SHININESS = 128.0f;
constexpr float OPAQUE_ALPHA_REF = 0.99607843f;  // 254/255
constexpr float UNIT4_LOD_BIAS = -5.0f;

void CopyColour(const MDLFloat4& from, float* to) { std::copy(from.begin(), from.end(), to); }

void Switch(GLenum capability, bool on)
{
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// The GL name of a texture-table slot, or -1 for a slot that holds no texture.
int SlotTextureName(int slot)
{
    if (mm_control_texture == nullptr || slot < 0 || slot >= clMMTEXCTRL::SLOT_COUNT) {
        return -1;
    }
    const clMMTEXCTRL& entry = mm_control_texture[slot];
    return entry.references > 0 && entry.texture > 0 ? static_cast<int>(entry.texture) : -1;
}

bool SlotHasAlphaFlag(int slot)
{
    // The name test comes first because it also checks the table and the index that the second
    // half relies on.
    return SlotTextureName(slot) != -1 && mm_control_texture[slot].alpha;
}

void BindUnit(int unit, GLuint texture)
{
    glpackActiveTexture(GL_TEXTURE0 + unit);
    glpackBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace

clDrawMaterial::clDrawMaterial(const MDLRoot* root, const MDLMaterial* material, bool lighting_a,
                               bool frame_environment)
{
    if (root == nullptr || material == nullptr) {
        return;
    }
    copyState_(*material);
    if (lighting_a) {
        m_flags |= MATERIAL_LIGHTING_A;
    }
    // Record flag 0x10 replaces variant A with variant B, so the two are never set together.
    if ((material->flags() & 0x10) != 0) {
        m_flags = (m_flags & ~MATERIAL_LIGHTING_A) | MATERIAL_LIGHTING_B;
    }
    loadTextures_(*root, *material, frame_environment);
    // Loading leaves the unit of the last texture active; later calls that name no unit expect
    // unit 0.
    glpackActiveTexture(GL_TEXTURE0);
}

clDrawMaterial::~clDrawMaterial()
{
    // The draw manager must never hold a material that is gone.
    clDrawManager* manager = clDrawManager::getInstance();
    if (manager != nullptr && manager->m_material == this) {
        manager->m_material = nullptr;
    }
    // Gives back the table slots that loadTexture_ took; -1 marks a slot that holds none.
    for (short& slot : m_texture_slot) {
        if (slot != -1) {
            clMMTEXCTRL::releaseTexture(slot);
            slot = -1;
        }
    }
}

void clDrawMaterial::copyState_(const MDLMaterial& material)
{
    CopyColour(material.diffuse(), m_diffuse);
    CopyColour(material.specular(), m_specular);
    CopyColour(material.ambient(), m_ambient);
    CopyColour(material.emission(), m_emission);
    // OpenGL accepts exponents from 0 to 128 only and ignores a call with a larger one.
    m_shininess = std::min(material.shininess(), MAX_SHININESS);
    m_blend_enable = material.blendEnable() != 0;
    m_blend_src = material.blendSrc();
    m_blend_dst = material.blendDst();
    m_cull_enable = material.cullEnable() != 0;
    m_cull_face = material.cullFace();
    m_alpha_test = material.alphaTestEnable() != 0;
    m_alpha_func = material.alphaFunc();
    m_alpha_ref = material.alphaRef();
    m_depth_test = material.depthTest() != 0;
    m_depth_write = material.depthWrite() != 0;
    m_lighting = material.lighting() != 0;
    // An alpha test alone is enough to count as translucent here; loadTextures_ may take the flag
    // back once it knows the diffuse texture.
    if (m_alpha_test || (material.flags() & 0x1) != 0) {
        m_flags |= MATERIAL_TRANSLUCENT;
    }
}

// Loads texture `entry` of the root for texture slot `slot` on `unit`; false when the
// entry names no texture of the root.
bool clDrawMaterial::loadTexture_(const MDLRoot& root, int entry, int slot, int unit)
{
    if (entry < 0 || entry >= root.textureCount()) {
        return false;
    }
    // Slot and unit are separate because textures 4 and 5 have a slot each but share unit 4.
    glpackActiveTexture(GL_TEXTURE0 + unit);
    const char* name = root.textureName(entry);
    const int loaded = name != nullptr ? clMMTEXCTRL::setTexture("./data/texture/", name, true) : -1;
    m_texture_slot[slot] = static_cast<short>(loaded);
    m_texture_name[unit] = SlotTextureName(loaded);
    return true;
}

void clDrawMaterial::loadTextures_(const MDLRoot& root, const MDLMaterial& material, bool frame_environment)
{
    if (loadTexture_(root, material.texture(0), 0, 0)) {
        m_flags |= MATERIAL_DIFFUSE;
        m_feature |= SHADER_FEATURE_DIFFUSE;
        // Cut-out textures drawn with the alpha test need no sorting: such a material is
        // drawn opaque with the test kept to the fully opaque texels.
        const bool translucentByTestOnly = m_alpha_test && (material.flags() & 0x1) == 0;
        // With 8-bit alpha, 254/255 fails GL_GREATER and only 255 passes. Record flag 0x1 asks for
        // real translucency, so such a material keeps its own test and stays in the translucent
        // queue.
        if (translucentByTestOnly && SlotHasAlphaFlag(m_texture_slot[0])) {
            m_alpha_func = GL_GREATER;
            m_alpha_ref = OPAQUE_ALPHA_REF;
            m_flags &= ~MATERIAL_TRANSLUCENT;
            m_depth_write = true;
        }
    }
    // A material without lighting never loads its specular texture, so its mask lacks that feature
    // too.
    if (m_lighting && loadTexture_(root, material.texture(1), 1, 1)) {
        m_flags |= MATERIAL_SPECULAR;
        m_feature |= SHADER_FEATURE_SPECULAR;
    }
    if (loadTexture_(root, material.texture(2), 2, 2)) {
        m_flags |= MATERIAL_REFLECTION;
        m_feature |= SHADER_FEATURE_REFLECTION;
    }
    const int environment = material.texture(3);
    if (environment >= 0 && environment < root.textureCount()) {
        // The frame's texture is looked up at each binding, so only a flag is kept here. The
        // record must still name a valid environment texture, though that texture is not loaded.
        if (frame_environment) {
            m_flags |= MATERIAL_FRAME_ENVIRONMENT;
        } else {
            loadTexture_(root, environment, 3, 3);
        }
        m_flags |= MATERIAL_ENVIRONMENT;
        m_feature |= SHADER_FEATURE_ENVIRONMENT;
    }
    if (clConfig::isUseNormalMap() && loadTexture_(root, material.texture(4), 4, 4)) {
        m_flags |= MATERIAL_UNIT4;
        m_feature |= SHADER_FEATURE_NORMAL_MAP;
    }
    // The colour texture gets unit 4 only when no normal map has taken it, so the two features
    // never meet in one mask.
    if ((m_flags & MATERIAL_UNIT4) == 0 && loadTexture_(root, material.texture(5), 5, 4)) {
        m_flags |= MATERIAL_UNIT4;
        m_feature |= SHADER_FEATURE_COLOR;
    }
}

clDrawShader* clDrawMaterial::setup(float alpha, int bits)
{
    clPerformanceMonitor::addCount(DRAW_COUNT_MATERIAL_SETUP, 1);
    clDrawManager* manager = clDrawManager::getInstance();
    if (manager == nullptr) {
        return nullptr;
    }
    // A change of opacity alone also counts, since applyColours_ turns it into blend state.
    if (manager->m_material != this || manager->m_alpha != alpha) {
        if (manager->m_material != nullptr) {
            // The old material is undone before the new one is applied. The other way round, its
            // cancel would unbind the new textures and switch depth writes back on.
            manager->m_material->cancel(true);
            manager->m_material = nullptr;
        }
        manager->m_material = this;
        manager->m_alpha = alpha;
        applyState_(alpha);
    }
    // Runs even when the material is unchanged, because the next mesh may bring other feature
    // bits, such as those for bones.
    return selectProgram_(bits);
}

void clDrawMaterial::applyState_(float alpha)
{
    Switch(GL_CULL_FACE, m_cull_enable);
    glpackCullFace(m_cull_face);
    Switch(GL_ALPHA_TEST, m_alpha_test);
    glAlphaFunc(m_alpha_func, m_alpha_ref);
    Switch(GL_DEPTH_TEST, m_depth_test);
    glpackDepthFunc(GL_LEQUAL);
    glpackDepthMask(m_depth_write);
    applyLighting_();
    bindTextures_();
    applyColours_(alpha);
    clPerformanceMonitor::addCount(DRAW_COUNT_MATERIAL_CHANGE, 1);
}

void clDrawMaterial::applyLighting_()
{
    // Lighting is read from GL, so one material can get a lit program in one pass and an unlit one
    // in the next.
    const bool lightingOn = glIsEnabled(GL_LIGHTING);
    // The mask outlives the draw, so lighting bits from the last application must go before new
    // ones are set.
    m_feature &= ~SHADER_FEATURE_LIGHTING_BITS;
    if (m_lighting && lightingOn) {
        if ((m_flags & MATERIAL_LIGHTING_A) != 0) {
            m_feature |= SHADER_FEATURE_LIGHTING | SHADER_FEATURE_LIGHTING_A;
        } else if ((m_flags & MATERIAL_LIGHTING_B) != 0) {
            m_feature |= SHADER_FEATURE_LIGHTING | SHADER_FEATURE_LIGHTING_B;
        } else {
            m_feature |= SHADER_FEATURE_LIGHTING;
        }
    } else if (!m_lighting && lightingOn) {
        // The flag records that this material turned lighting off, so that cancel turns it on
        // again only in that case.
        glDisable(GL_LIGHTING);
        m_flags |= MATERIAL_LIGHTING_OFF;
    }
}

void clDrawMaterial::bindTextures_()
{
    glpackActiveTexture(GL_TEXTURE0);
    if ((m_flags & MATERIAL_DIFFUSE) != 0) {
        glpackBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture_name[0]));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
    }
    const clDrawManager* manager = clDrawManager::getInstance();
    // Without generated programs only the diffuse texture on unit 0 is used, so the other units
    // stay untouched.
    if (!manager->m_use_shader) {
        return;
    }
    // Lets cancel clear these units even if the shader switch has gone off in the meantime.
    m_flags |= MATERIAL_UNITS_BOUND;
    if ((m_flags & MATERIAL_SPECULAR) != 0) {
        BindUnit(1, static_cast<GLuint>(m_texture_name[1]));
    }
    if ((m_flags & MATERIAL_REFLECTION) != 0) {
        BindUnit(2, static_cast<GLuint>(m_texture_name[2]));
    }
    if ((m_flags & MATERIAL_ENVIRONMENT) != 0) {
        const bool frame = (m_flags & MATERIAL_FRAME_ENVIRONMENT) != 0;
        BindUnit(3, frame ? FrameEnvironmentTexture() : static_cast<GLuint>(m_texture_name[3]));
    }
    if ((m_flags & MATERIAL_UNIT4) != 0) {
        BindUnit(4, static_cast<GLuint>(m_texture_name[4]));
        // The bias belongs to the active texture unit, which BindUnit has just made unit 4; -5
        // selects mipmaps five levels sharper.
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, UNIT4_LOD_BIAS);
    }
    glpackActiveTexture(GL_TEXTURE0);
}

void clDrawMaterial::applyColours_(float alpha)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_ambient);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m_shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m_emission);
    glShadeModel(GL_SMOOTH);
    if (m_blend_enable) {
        glEnable(GL_BLEND);
        glBlendFunc(m_blend_src, m_blend_dst);
        glBlendColor(m_blend_color[0], m_blend_color[1], m_blend_color[2], m_blend_color[3]);
        glBlendEquation(m_blend_equation);
    } else {
        glDisable(GL_BLEND);
    }
    // Opacity below 1 overrides the material's own blend function: at 0.25 the result is a quarter
    // of the mesh and three quarters of the picture behind it. This must follow the block above,
    // which would otherwise set the function back or disable blending.
    if (alpha < 1.0f) {
        glBlendColor(alpha, alpha, alpha, alpha);
        glEnable(GL_BLEND);
        glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    }
}

clDrawShader* clDrawMaterial::selectProgram_(int bits)
{
    clDrawManager* manager = clDrawManager::getInstance();
    // Returning null here leaves a caller's program bound, and the mesh is drawn with it.
    if (!manager->m_use_shader || clDrawManager::isCallerProgramBound()) {
        return nullptr;
    }
    clDrawShader* program = manager->findShader(m_feature | bits);
    // Compared before useShader, which makes the program current and would hide the change.
    const bool switched = program != nullptr && program != manager->currentShader();
    // A mask without a program gives null, which unbinds the last generated program, so the mesh
    // is drawn by the fixed-function pipeline.
    manager->useShader(program);
    if (!switched) {
        return program;
    }
    // Indexed by the same location constants as m_location, so the order must match theirs. The
    // last two entries are both 4, for the normal map and the colour texture that share the unit.
    static constexpr int Units[] = {0, 1, 2, 3, 4, 4};
    for (int i = clDrawShader::LOCATION_DIF_TEX; i <= clDrawShader::LOCATION_COL_TEX; ++i) {
        if (program->m_location[i] != -1) {
            // The call acts on the bound program, so it has to come after useShader.
            glUniform1iARB(program->m_location[i], Units[i]);
        }
    }
    return program;
}

void clDrawMaterial::cancel(bool full)
{
    // After a single mesh the state stays in GL, and setup can skip applying it again for the next
    // mesh of this material.
    if (!full) {
        return;
    }
    if ((m_flags & MATERIAL_UNITS_BOUND) != 0) {
        if ((m_flags & MATERIAL_UNIT4) != 0) {
            BindUnit(4, 0);
            glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, 1.0f);
        }
        for (int unit = 3; unit >= 1; --unit) {
            // Relies on three flags lying side by side: 0x400 shifted by 0, 1 and 2 gives
            // specular, reflection and environment for units 1, 2 and 3.
            if ((m_flags & (MATERIAL_SPECULAR << (unit - 1))) != 0) {
                BindUnit(unit, 0);
            }
        }
        m_flags &= ~MATERIAL_UNITS_BOUND;
    }
    glpackActiveTexture(GL_TEXTURE0);
    if ((m_flags & MATERIAL_DIFFUSE) != 0) {
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glpackBindTexture(GL_TEXTURE_2D, 0);
    }
    if ((m_flags & MATERIAL_LIGHTING_OFF) != 0) {
        glEnable(GL_LIGHTING);
        m_flags &= ~MATERIAL_LIGHTING_OFF;
    }
    // A material that turned depth writes off must not leave them off, since clearing the depth
    // buffer obeys the same mask.
    glpackDepthMask(GL_TRUE);
}

clDrawMaterialEx::clDrawMaterialEx(const MDLRoot* root, const MDLMaterial* material, bool lighting_a,
                                   bool frame_environment)
    : clDrawMaterial(root, material, lighting_a, frame_environment)
{
    if (root == nullptr || material == nullptr) {
        return;
    }
    const std::uint32_t flags = material->flags();
    // A record without animation data gives default values, so the flags below can be handled
    // without further tests.
    const stMaterialAnimation animation = material->animation().value_or(stMaterialAnimation{});
    if ((flags & 0x2) != 0) {
        m_uv_step[0] = animation.uStep;
        m_uv_step[1] = animation.vStep;
        m_flags |= MATERIAL_SCROLL | MATERIAL_TEXTURE_MATRIX;
    }
    // Scrolling and the flip-book share m_uv_step: one adds it at every update, the other only
    // when the picture changes.
    if ((flags & 0x4) != 0) {
        m_uv_step[0] = animation.uStep;
        m_uv_step[1] = animation.vStep;
        m_frame_count = animation.frameCount;
        m_frame_step = animation.frameTimeStep;
        m_frame = 0;
        // The timer runs from 1 down to 0 by the frame step: with 0.25 the picture changes at
        // every fourth update.
        m_frame_timer = 1.0f;
        m_flags |= MATERIAL_FLIP_BOOK | MATERIAL_TEXTURE_MATRIX;
    }
    if ((flags & 0x8) != 0) {
        m_phase_speed = animation.uStep;
        m_phase = 0.0f;
        m_flags |= MATERIAL_PHASE;
    }
    m_flags |= MATERIAL_ANIMATED;
}

namespace {

// Keeps a coordinate in 0..1: above 1 it loses 1, below 0 it gains 1.
float Wrap(float value)
{
    // Only one whole turn is taken off, which is enough for steps up to 1 in size: 0.75 + 0.5 =
    // 1.25 becomes 0.25.
    if (value > 1.0f) {
        return value - 1.0f;
    }
    if (value < 0.0f) {
        return value + 1.0f;
    }
    return value;
}

}  // namespace

void clDrawMaterialEx::update()
{
    // Elements 12 and 13 are the x and y translation of a column-major matrix, so changing them
    // shifts the texture coordinates.
    float& u = m_texture_matrix[12];
    float& v = m_texture_matrix[13];
    if ((m_flags & MATERIAL_SCROLL) != 0) {
        u = Wrap(u + m_uv_step[0]);
        v = Wrap(v + m_uv_step[1]);
    }
    if ((m_flags & MATERIAL_FLIP_BOOK) != 0) {
        m_frame_timer -= m_frame_step;
        if (m_frame_timer <= 0.0f) {
            m_frame_timer = 1.0f;
            m_frame += 1;
            // Pictures run along u, then step down in v. With steps 0.25 and 0.5 and 8 frames,
            // frames 0 to 3 have v = 0, frame 4 brings u to 1 and so goes to u = 0, v = -0.5, and
            // after frame 7 both return to 0.
            if (m_frame < m_frame_count) {
                u += m_uv_step[0];
                if (u >= 1.0f) {
                    u = 0.0f;
                    v -= m_uv_step[1];
                }
            } else {
                m_frame = 0;
                u = 0.0f;
                v = 0.0f;
            }
        }
    }
    if ((m_flags & MATERIAL_PHASE) != 0) {
        m_phase = Wrap(m_phase + m_phase_speed);
    }
}

clDrawShader* clDrawMaterialEx::setup(float alpha, int bits)
{
    // The base goes first because it may cancel the previous material, whose matrix must be popped
    // before this one is pushed.
    clDrawShader* program = clDrawMaterial::setup(alpha, bits);
    if ((m_flags & MATERIAL_PHASE) != 0 && program != nullptr && (program->m_feature & SHADER_FEATURE_COLOR) != 0) {
        // Set at each draw because materials with the same mask share the program and would
        // otherwise see each other's phase.
        glUniform2fARB(program->m_location[clDrawShader::LOCATION_COL_COORD], 0.0f, m_phase);
    }
    if ((m_flags & MATERIAL_TEXTURE_MATRIX) != 0) {
        glpackMatrixMode(GL_TEXTURE);
        glpackPushMatrix();
        // Multiplied, not loaded, so a texture matrix that is already set, such as one restored
        // from the translucent queue, still takes effect.
        glpackMultMatrixf(m_texture_matrix);
        glpackMatrixMode(GL_MODELVIEW);
        m_flags |= MATERIAL_MATRIX_PUSHED;
    }
    return program;
}

void clDrawMaterialEx::cancel(bool full)
{
    clDrawMaterial::cancel(full);
    // Popped even when full is false, because each setup pushes again. Clearing the flag keeps a
    // cancel(true) that follows cancel(false) from popping twice.
    if ((m_flags & MATERIAL_MATRIX_PUSHED) != 0) {
        glpackMatrixMode(GL_TEXTURE);
        glpackPopMatrix();
        glpackMatrixMode(GL_MODELVIEW);
        m_flags &= ~MATERIAL_MATRIX_PUSHED;
    }
}
