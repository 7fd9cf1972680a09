/*
 * Holds what consecutive model draws share and replays translucent meshes after the opaque ones.
 * Materials fetch programs by feature mask and bind them here, while meshes that must wait are
 * queued with their matrices, light group and switches. The replay restores that state entry by
 * entry, then unbinds the program, cancels the material and empties the queue.
 */
#include "common/draw/clDrawManager.h"

#include <cstdio>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMesh.h"
#include "common/draw/clDrawShader.h"
#include "common/draw/clMeshVBO.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"

namespace {

constexpr std::uint32_t STATE_LIGHTING = 0x1;
constexpr std::uint32_t STATE_USE_SHADER = 0x2;

int CurrentLightGroup()
{
    const clLightControl* lights = clLightControl::getInstance();
    return lights != nullptr ? lights->m_group : LIGHT_GROUP_0;
}

}  // namespace

bool clDrawManager::isUsableFeature(int mask)
{
    // Bits 2 and 4 each need bit 1 and exclude one another, which leaves 0, 1, 3 and 5 of the low
    // three bits; 0x80 and 0x100 also exclude one another. Of 1024 masks, 4 * 3 * 32 = 384 remain.
    return (mask & 3) != 2 && (mask & 0x180) != 0x180 && (mask & 5) != 4 && (mask & 6) != 6;
}

clDrawManager::clDrawManager() { m_alpha_count = 0; }

clDrawManager::~clDrawManager()
{
    if (m_material != nullptr) {
        m_material->cancel(true);
        m_material = nullptr;
    }
    // The program is unbound while its object still exists; clearing the table first would leave
    // m_shader_ dangling.
    releaseProgram_();
    m_shader_table.clear();
}

clDrawShader* clDrawManager::findShader(int mask)
{
    if (mask < 0 || mask >= FEATURE_MASKS || !isUsableFeature(mask)) {
        return nullptr;
    }
    std::unique_ptr<clDrawShader>& program = m_shader_table[mask];
    if (program == nullptr) {
        char vertex[16];
        char fragment[16];
        // The mask names the source files in four hexadecimal digits: 0x3A asks for 003A.vert and
        // 003A.frag.
        std::snprintf(vertex, sizeof(vertex), "%04X.vert", mask);
        std::snprintf(fragment, sizeof(fragment), "%04X.frag", mask);
        program = std::make_unique<clDrawShader>(vertex, fragment, mask);
    }
    return program.get();
}

clDrawShader* clDrawManager::currentShader() const
{
    return m_shader_ != nullptr && m_shader_->m_program == GetGLUseProgram() ? m_shader_ : nullptr;
}

void clDrawManager::useShader(clDrawShader* shader)
{
    if (shader == nullptr) {
        releaseProgram_();
        return;
    }
    m_shader_ = shader;
    glpackUseProgram(shader->m_program);
}

bool clDrawManager::isCallerProgramBound()
{
    const clDrawManager* manager = getInstance();
    return GetGLUseProgram() != 0 && (manager == nullptr || manager->currentShader() == nullptr);
}

void clDrawManager::addAlphaMesh(clDrawMesh* mesh)
{
    if (m_alpha_count >= ALPHA_MESH_MAX) {
        return;
    }
    const int index = m_alpha_count++;
    // The switches are saved now because they may have changed by the time the queue is drawn.
    m_alpha_state[index] = (m_use_shader ? STATE_USE_SHADER : 0u) | (glIsEnabled(GL_LIGHTING) ? STATE_LIGHTING : 0u);
    stAlphaMesh& entry = m_alpha_mesh[index];
    entry.mesh = mesh;
    glpackGetFloatv(GL_MODELVIEW_MATRIX, entry.modelview);
    glpackGetFloatv(GL_TEXTURE_MATRIX, entry.texture);
    entry.light_group = CurrentLightGroup();
}

void clDrawManager::applyLightGroup_(int group)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights != nullptr) {
        lights->selectGroup(group);
        lights->setup();
    }
}

void clDrawManager::releaseProgram_()
{
    // The test must come before m_shader_ is cleared, and it leaves a program bound by a caller
    // alone.
    if (currentShader() != nullptr) {
        glpackUseProgram(0);
    }
    m_shader_ = nullptr;
}

void clDrawManager::endShaders()
{
    m_use_shader = false;
    releaseProgram_();
}

void clDrawManager::cancelMaterial()
{
    if (m_material != nullptr) {
        m_material->cancel(true);
        m_material = nullptr;
    }
}

void clDrawManager::drawAlphaEntry_(int index, int* applied_group)
{
    const stAlphaMesh& entry = m_alpha_mesh[index];
    if (entry.light_group != *applied_group) {
        applyLightGroup_(entry.light_group);
        *applied_group = entry.light_group;
    }
    m_use_shader = (m_alpha_state[index] & STATE_USE_SHADER) != 0;
    if (!m_use_shader) {
        releaseProgram_();
    }
    if ((m_alpha_state[index] & STATE_LIGHTING) != 0) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
    glpackMatrixMode(GL_TEXTURE);
    glpackLoadMatrixf(entry.texture);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadMatrixf(entry.modelview);
    // Passing false makes the mesh draw itself instead of joining the queue again.
    entry.mesh->draw(false, 1.0f);
}

void clDrawManager::drawAlphaMesh()
{
    const int group = CurrentLightGroup();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackMatrixMode(GL_TEXTURE);
    glpackPushMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    // Starting from the current group spares a light setup for entries that were queued under it.
    int applied = group;
    for (int i = 0; i < m_alpha_count; ++i) {
        drawAlphaEntry_(i, &applied);
    }
    // The shader switch stays off after the pass, whatever it was before.
    endShaders();
    cancelMaterial();
    clMeshVBO::forcibly_cancel();
    glpackMatrixMode(GL_TEXTURE);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    applyLightGroup_(group);
    m_alpha_count = 0;
}
