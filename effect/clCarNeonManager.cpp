/*
 * Turns the postures stored by the neons into projectors for the road shader, then adds the
 * resulting light over the picture. Neons take a slot once and store their state in it; bindMap3rd
 * reads the slots, uploads directions, matrices and kinds, and notes whether one of them was lit.
 * flipScreen relies on that note, so it belongs after the road pass of the same frame.
 */
#include "effect/clCarNeonManager.h"

#include <algorithm>
#include <cmath>

#include "common/draw/DebugDraw.h"
#include "common/fbo.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/math/VectorOps.h"
#include "common/shader.h"
#include "effect/ProjectorMath.h"
#include "effect/clEffectManager.h"
#include "effect/clScissorBox.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;
using namespace nsVector;

namespace {

// Uniform slots of the road's shadow and neon pass.
constexpr int NEON_VEC = 2;
constexpr int NEON_MAT = 3;
constexpr int NEON_TEX_P = 6;
constexpr int NEON_TEX_B = 7;
constexpr int NEON_TEX_TYPE = 8;
constexpr float FOVY = 80.0f;
constexpr float ASPECT = 0.75f;
constexpr float CLIP_N = 1.0f;
constexpr float CLIP_F = 80000.0f;

// The argument is an index into the texture table, not a GL name; a negative index or a missing
// table gives the largest GLuint.
GLuint TextureName(int slot)
{
    return slot >= 0 && mm_control_texture != nullptr ? mm_control_texture[slot].texture : static_cast<GLuint>(-1);
}

}  // namespace

namespace nsManager {
const char* const TextureName[3] = {"ef_nn_flneon01.dds", "ef_nn_flneon01p.dds", "ef_nn_flneon01pp.dds"};
}

clCarNeonManager::clCarNeonManager()
{
    if (const clEffectManager* effects = clEffectManager::getInstance()) {
        m_neon_num = effects->getNeonNum();
    }
    for (int i = 0; i < 3; ++i) {
        m_textures[i] = clMMTEXCTRL::setTexture(TEXTURE_DIR, nsManager::TextureName[i], false);
        // A negative index means there is no table entry to set up, and the destructor skips it as
        // well.
        if (m_textures[i] >= 0) {
            glpackBindTexture(GL_TEXTURE_2D, mm_control_texture[m_textures[i]].texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Clamping keeps the picture from repeating across the road outside the projector's
            // field.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            glpackBindTexture(GL_TEXTURE_2D, 0);
        }
    }
}

clCarNeonManager::clCarNeonManager(int neonNum) : m_neon_num(neonNum) {}

clCarNeonManager::~clCarNeonManager()
{
    for (int texture : m_textures) {
        if (texture >= 0) {
            clMMTEXCTRL::releaseTexture(texture);
        }
    }
}

int clCarNeonManager::getListIndex(int ownerKind)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work != nullptr && work->isBattle()) {
        // With a neon count of 4, successive calls give 0, 1, 2, 3 and then -1, until clear()
        // starts again from 0.
        return m_next_index < m_neon_num ? m_next_index++ : -1;
    }
    switch (ownerKind) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

void clCarNeonManager::setNeonParam(int slot, bool active, const clMatrix44f& posture, int kind)
{
    // The neon count can be set to any number, so the array's own size is checked too. An ignored
    // call leaves the slots as they were.
    if (slot < 0 || slot >= m_neon_num || slot >= SLOT_MAX) {
        return;
    }
    m_slots[slot] = {active, posture, kind};
}

void clCarNeonManager::clear()
{
    m_next_index = 0;
    for (stSlot& slot : m_slots) {
        // Posture and kind may stay, since getProjector does not read them for an inactive slot.
        slot.active = false;
    }
}

// The slot must lie in 0 to SLOT_MAX - 1; it is not checked here.
clCarNeonManager::stProjector clCarNeonManager::getProjector(int slot) const
{
    const stSlot& s = m_slots[slot];
    if (!s.active) {
        return {{FAR_AWAY, FAR_AWAY, FAR_AWAY}, clMatrix44f{}, 0, {}, {}};
    }
    const stVector3 up = Unit(nsProjector::Column(s.posture, 1));
    const stVector3 ahead = nsProjector::Column(s.posture, 2);
    // For an identity posture the eye stands at (-0.7, 11, 7), looks along (0, -1, 0) and has (0,
    // 0, 1) as the picture's up. Only the up axis is normalised; the other two offsets scale with
    // the posture's axes.
    const stVector3 eye = Add(Add(Add(nsProjector::Column(s.posture, 3), Scale(up, HEIGHT)), Scale(ahead, AHEAD)),
                              Scale(nsProjector::Column(s.posture, 0), ASIDE));
    // Going through the angle drops the pitch and gives a level vector of length 1, even where the
    // horizontal part of the forward axis is short.
    const float heading = std::atan2(ahead.x, ahead.z);
    const stVector3 imageUp = {std::sin(heading), 0.0f, std::cos(heading)};
    stProjector projector{{-up.x, -up.y, -up.z}, {}, s.kind, {eye.x, eye.y, eye.z}, {imageUp.x, 0.0f, imageUp.z}};
    // The factors apply from right to left: the view from the eye, the perspective, then the bias.
    projector.matrix = nsProjector::Bias() * nsProjector::Perspective(FOVY, ASPECT, CLIP_N, CLIP_F) *
                       nsProjector::LookAt(eye, Sub(eye, up), imageUp);
    return projector;
}

void clCarNeonManager::bindMap3rd(clShader* shader, int unit)
{
    if (shader == nullptr) {
        return;
    }
    // Two textures are enough: clCarNeon takes a slot for colours 1 and 2 alone, which are kinds 0
    // and 1.
    for (int i = 0; i < 2; ++i) {
        glpackActiveTexture(GL_TEXTURE0 + unit + i);
        glEnable(GL_TEXTURE_2D);
        glpackBindTexture(GL_TEXTURE_2D, TextureName(m_textures[i]));
    }
    // Back to unit 0, so that later texture calls do not change the neon units. The samplers are
    // given unit numbers, not texture names.
    glpackActiveTexture(GL_TEXTURE0);
    shader->setUniform1i(NEON_TEX_P, unit);
    shader->setUniform1i(NEON_TEX_B, unit + 1);
    float directions[SLOT_MAX * 3];
    float matrices[SLOT_MAX * 16];
    int kinds[SLOT_MAX];
    for (int n = 0; n < SLOT_MAX; ++n) {
        const stProjector projector = getProjector(n);
        for (int k = 0; k < 3; ++k) {
            directions[n * 3 + k] = projector.direction[k];
        }
        for (int k = 0; k < 16; ++k) {
            matrices[n * 16 + k] = projector.matrix.m[k];
        }
        kinds[n] = projector.kind;
    }
    // A count of 2 uploads two projectors, and 6 is cut to the 4 the arrays hold. The max() below
    // keeps the search range valid for a negative count.
    const int count = m_neon_num < SLOT_MAX ? m_neon_num : SLOT_MAX;
    m_lit_in_pass = std::any_of(m_slots, m_slots + std::max(count, 0), [](const stSlot& s) { return s.active; });
    shader->setUniform3fv(NEON_VEC, count, directions);
    shader->setUniformMatrix(NEON_MAT, 4, count, matrices);
    shader->setUniform1iv(NEON_TEX_TYPE, count, kinds);
}

void clCarNeonManager::flipScreen(clFrameBufferObject* target)
{
    if (target == nullptr) {
        return;
    }
    glpackActiveTexture(GL_TEXTURE0);
    glpackMatrixMode(GL_MODELVIEW);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    glDisable(GL_ALPHA_TEST);
    glpackDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // The source is multiplied by its own colour and added: neon of 0.5 over a picture of 0.2
    // gives 0.45, so faint light fades more than strong light.
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glpackBindTexture(GL_TEXTURE_2D, target->getColorTexture(clEffectManager::MAP_NEON));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    {
        // The scissor box lives for this block alone. An unlit pass still runs all the state
        // changes, so the GL state left behind is the same either way.
        const clScissorBox scissor(m_lit_in_pass ? nsScreenArea::Whole() : nsScreenArea::None());
        DrawScreen();
    }
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // These are fixed values, not the ones found on entry: blending stays enabled with the usual
    // alpha factors, and the alpha test is on but passes everything. A caller that had other
    // settings must set them again.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glpackDepthMask(GL_TRUE);
}
