/*
 * Turns a model's node records into a tree of draw nodes and walks that tree for the normal,
 * translucent and shadow passes. Construction recurses through the child records and carries the
 * has-mesh bit upwards, which lets a pass skip branches with nothing to draw. The passes share one
 * traversal that keeps the GL modelview stack in step with the tree, and both culling and mesh
 * drawing rely on that matrix.
 */
#include "common/draw/clDrawNode.h"

#include <algorithm>

#include "common/draw/ViewCulling.h"
#include "common/draw/clDrawMesh.h"
#include "common/draw/clDrawNodeAnim.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"

using nsSystem::nsMath::clMatrix44f;

clDrawNode::clDrawNode(clDrawObject* object, clDrawNode* parent, const MDLNode* node, bool animated) : m_parent(parent)
{
    // The flags stay 0 on this path, so each pass returns at once for an empty node.
    if (object == nullptr || node == nullptr) {
        return;
    }
    m_mdl_node = *node;
    m_flags = node->visible() ? DRAW_NODE_VISIBLE : 0u;
    m_matrix = clMatrix44f::from(node->transform().matrix().data());
    const MDLFloat3 centre = node->sphereCenter();
    std::copy(centre.begin(), centre.end(), m_sphere_center);
    // A record radius of 1.5 is kept as 3 for an animated node.
    m_sphere_radius = node->sphereRadius() * (animated ? 2.0f : 1.0f);

    for (const MDLMesh mesh : node->meshes()) {
        if (animated) {
            m_meshes.push_back(std::make_unique<clDrawMeshAnim>(object->materials(), &mesh));
        } else {
            m_meshes.push_back(std::make_unique<clDrawMeshNorm>(object->materials(), &mesh));
        }
        m_flags |= DRAW_NODE_HAS_MESH;
    }
    for (const MDLNode child : node->children()) {
        if (animated) {
            m_children.push_back(std::make_unique<clDrawNodeAnim>(object, this, &child, true));
        } else {
            m_children.push_back(std::make_unique<clDrawNode>(object, this, &child, false));
        }
        // Only the mesh bit rises; a child's visibility must not make its parent visible.
        m_flags |= m_children.back()->m_flags & DRAW_NODE_HAS_MESH;
    }
    // An animated node enters the tables at the end of its own constructor, once it is
    // a whole clDrawNodeAnim that bone links can point to.
    if (!animated) {
        object->link(*node, this);
    }
}

// Defined here because the header only forward-declares clDrawMesh, and unique_ptr needs the
// complete type to delete it.
clDrawNode::~clDrawNode() = default;

void clDrawNode::getModelMatrix(clMatrix44f& out) const
{
    if (m_parent == nullptr) {
        out = m_matrix;
        return;
    }
    clMatrix44f parent;
    m_parent->getModelMatrix(parent);
    // Parent on the left: the local matrix applies first, then each ancestor's up to the root.
    out = parent.affineProduct(m_matrix);
}

void clDrawNode::getModelPosition(nsSystem::nsMath::clVector3f& out) const
{
    clMatrix44f model;
    getModelMatrix(model);
    // Elements 12 to 14 hold the translation of a column-major matrix.
    out = {model.m[12], model.m[13], model.m[14]};
}

template <class tPass>
void clDrawNode::walk_(bool test_frustum, tPass pass)
{
    // Leaves before the push, so the matrix stack stays balanced.
    if ((m_flags & DRAW_NODE_HAS_MESH) == 0) {
        return;
    }
    glpackPushMatrix();
    glpackMultMatrixf(m_matrix.m);
    // Must follow the multiplication, since the sphere is tested under the current modelview.
    // Failing it skips this node's meshes only; children are tested by their own spheres.
    if ((m_flags & DRAW_NODE_VISIBLE) != 0 && (!test_frustum || checkFrustum())) {
        for (const std::unique_ptr<clDrawMesh>& mesh : m_meshes) {
            pass(*mesh);
        }
    }
    for (const std::unique_ptr<clDrawNode>& child : m_children) {
        child->walk_(test_frustum, pass);
    }
    glpackPopMatrix();
}

void clDrawNode::draw(bool queue_translucent, float alpha)
{
    walk_(true, [=](clDrawMesh& mesh) { mesh.draw(queue_translucent, alpha); });
}

void clDrawNode::drawAlpha()
{
    walk_(true, [](clDrawMesh& mesh) { mesh.drawAlpha(); });
}

void clDrawNode::drawShadow()
{
    // No view test, as a mesh outside the view can still cast a shadow into it.
    walk_(false, [](clDrawMesh& mesh) { mesh.drawShadow(); });
}

bool clDrawNode::checkFrustum() { return ModelviewSphereVisible(m_sphere_center, m_sphere_radius); }
