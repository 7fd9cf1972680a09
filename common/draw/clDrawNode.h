#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "common/model/MDLModel.h"

class clDrawMesh;
class clDrawObject;

// Bits of clDrawNode::m_flags.
enum emDrawNodeFlag : std::uint32_t {
    DRAW_NODE_VISIBLE = 0x1,
    // The node or a node below it has a mesh.
    DRAW_NODE_HAS_MESH = 0x2,
};

// One node of a draw object's tree, mirroring a node record of the model file: its
// local matrix, bounding sphere and draw meshes, and its children. Nodes of an
// animated object are clDrawNodeAnim throughout the tree. Main thread for drawing.
class clDrawNode {
public:
    // Builds the node and, recursively, its children; a node built without an object
    // or a record stays empty. Plain nodes enter the object's tables once their
    // children have, animated ones when their own construction ends.
    clDrawNode(clDrawObject* object, clDrawNode* parent, const MDLNode* node, bool animated);
    virtual ~clDrawNode();
    clDrawNode(const clDrawNode&) = delete;
    clDrawNode& operator=(const clDrawNode&) = delete;

    nsSystem::nsMath::clMatrix44f* getMatrix() { return &m_matrix; }
    // The node's matrix in the object's space: the local matrices from the top-level
    // node down to this one (the object's world matrix not included).
    void getModelMatrix(nsSystem::nsMath::clMatrix44f& out) const;
    void getModelPosition(nsSystem::nsMath::clVector3f& out) const;

    // The three recursive passes, each under the node's own matrix. Subtrees without
    // meshes return at once; an invisible node still draws its children.
    void draw(bool queue_translucent, float alpha);
    void drawAlpha();
    void drawShadow();

    // Whether the node's bounding sphere may be seen under the current modelview.
    virtual bool checkFrustum();

    std::optional<MDLNode> m_mdl_node;
    clDrawNode* m_parent = nullptr;
    std::uint32_t m_flags = 0;
    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    float m_sphere_center[3] = {};
    float m_sphere_radius = 0.0f;
    std::vector<std::unique_ptr<clDrawMesh>> m_meshes;
    std::vector<std::unique_ptr<clDrawNode>> m_children;

private:
    template <class tPass>
    void walk_(bool test_frustum, tPass pass);
};
