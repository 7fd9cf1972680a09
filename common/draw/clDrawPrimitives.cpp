/*
 * Loads a model that must hold a single mesh and draws that mesh with its material under as many
 * world matrices as the caller asks for. The constructor does all the loading and sets m_disabled
 * on failure; bind, draw and unbind test that flag first, since m_material is still null in a
 * disabled object. bind sets up the material and vertex arrays once, so each draw only adds
 * matrices and a visibility test.
 */
#include "common/draw/clDrawPrimitives.h"

#include <algorithm>

#include "common/draw/ViewCulling.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMesh.h"
#include "common/gl/glpack.h"

using nsSystem::nsMath::clMatrix44f;

int GetMeshNode(const MDLNode& start, std::optional<MDLNode>* node, std::optional<MDLMesh>* mesh)
{
    int count = 0;
    for (const MDLMesh entry : start.meshes()) {
        // The first mesh is kept but the counting goes on, so the caller can tell one mesh from
        // several: two top nodes with one mesh each give 2.
        if (!*mesh) {
            *node = start;
            *mesh = entry;
        }
        ++count;
    }
    for (const MDLNode child : start.children()) {
        count += GetMeshNode(child, node, mesh);
    }
    return count;
}

int GetMesh(const MDLRoot& root, std::optional<MDLNode>* node, std::optional<MDLMesh>* mesh)
{
    int count = 0;
    for (const MDLNode top : root.topNodes()) {
        count += GetMeshNode(top, node, mesh);
    }
    return count;
}

clDrawPrimitives::clDrawPrimitives(const char* file)
{
    if (file == nullptr) {
        m_disabled = true;
        return;
    }
    m_model = std::make_unique<clModel>(file);
    const MDLRoot* root = m_model->getRoot();
    std::optional<MDLNode> node;
    std::optional<MDLMesh> mesh;
    if (root == nullptr || GetMesh(*root, &node, &mesh) != 1 || !node || !mesh) {
        m_disabled = true;
        return;
    }
    if (const std::optional<MDLMaterial> record = root->material(mesh->materialIndex())) {
        m_own_material = std::make_unique<clDrawMaterial>(root, &*record, false, true);
        m_material = m_own_material.get();
    } else {
        m_material = clDrawMesh::materialFor({}, mesh->materialIndex());
    }
    m_local_matrix = clMatrix44f::from(node->transform().matrix().data());
    const MDLFloat3 centre = node->sphereCenter();
    std::copy(centre.begin(), centre.end(), m_sphere_center);
    m_sphere_radius = node->sphereRadius();
    clDrawMesh::fill(m_mesh, *mesh, *m_material, false);
}

clDrawPrimitives::~clDrawPrimitives()
{
    m_model.reset();
    m_own_material.reset();
}

void clDrawPrimitives::bind(bool, bool keep_program)
{
    if (m_disabled) {
        return;
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    clDrawManager* manager = clDrawManager::getInstance();
    if (!keep_program && manager != nullptr) {
        manager->m_use_shader = true;
    }
    m_material->setup(1.0f, 0);
    m_mesh.setup();
}

void clDrawPrimitives::draw(const clMatrix44f& world)
{
    if (m_disabled) {
        return;
    }
    glpackPushMatrix();
    glpackMultMatrixf(world.m);
    glpackMultMatrixf(m_local_matrix.m);
    // The sphere is in the node's space, so the test waits until both matrices are applied. The
    // pop below runs either way and keeps the stack balanced.
    if (checkFrustum_()) {
        m_mesh.draw();
    }
    glpackPopMatrix();
}

void clDrawPrimitives::unbind()
{
    if (m_disabled) {
        return;
    }
    // The vertex arrays stay on here; g_mesh_attribute still lists them, and the next clMeshVBO
    // setup switches off those it does not use.
    m_material->cancel(false);
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->endShaders();
    }
}

bool clDrawPrimitives::checkFrustum_() const { return ModelviewSphereVisible(m_sphere_center, m_sphere_radius); }
