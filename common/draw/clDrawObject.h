#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/draw/clDrawMesh.h"
#include "common/math/clMatrix44f.h"
#include "common/model/clModel.h"

class clDrawMaterial;
class clDrawMotion;
class clDrawNode;
class clDrawNodeAnim;

// An entry of a draw object's name tables: a name inside the model file and the node
// it names (not owned).
struct clDrawNamedNode {
    const char* name;
    clDrawNode* node;
};

// A skinning link: the node whose meshes are skinned, the node that is the bone, and
// the bone's key 0..31. Both nodes are filled while the tree is built.
struct stBoneLink {
    clDrawNodeAnim* mesh_node = nullptr;
    clDrawNodeAnim* bone_node = nullptr;
    int key = 0;
};

// Bits of clDrawObject::m_flags.
enum emDrawObjectFlag : std::uint32_t {
    DRAW_OBJECT_ANIMATED = 0x1,
};

// One drawable instance of a model file: a material per material record and a tree of
// draw nodes mirroring the file's node tree, placed by a world matrix and drawn in
// three passes (normal, translucent only, shadow). An animated object is posed by
// motions and skinned by the model's bone links. A missing or damaged file gives an
// empty object on which every operation does nothing. Built and drawn on the main
// thread; posed there or on a sequence while the main thread waits.
class clDrawObject {
public:
    // `name` is relative to "./data/model/". `lighting_a` and `frame_environment` go
    // to every material unchanged. Streamed sound is kept going while the object builds.
    clDrawObject(const char* name, bool animated, bool lighting_a, bool frame_environment);
    ~clDrawObject();
    clDrawObject(const clDrawObject&) = delete;
    clDrawObject& operator=(const clDrawObject&) = delete;

    // The normal pass. With use_matrix the object is placed by m_matrix, its translation
    // raised by offset_y and offset_z (billboards ignore the offsets); without it the
    // current modelview is used as it is.
    void draw(bool queue_translucent, bool use_matrix, float offset_y, float offset_z);
    // Draws the translucent meshes now.
    void drawAlpha(bool use_matrix);
    // Positions only, front faces culled, always placed by m_matrix and the offsets.
    void drawShadow(float offset_y, float offset_z);
    // Advances the animated materials by one step.
    void update();

    clDrawMaterial* getMaterial(int index) const;
    nsSystem::nsMath::clMatrix44f* getMatrix() { return &m_matrix; }
    // Lookups in the named-node table: the exact name, or (the "2" forms) the short
    // name after the last '.' of an entry's name. The first match in table order.
    clDrawNode* getNamedNode(const char* name) const;
    clDrawNode* getNamedNode2(const char* name) const;
    // The same two lookups in the motion-node table.
    clDrawNode* getNode(const char* name) const;
    clDrawNode* getNode2(const char* name) const;
    // The local matrix of the node getNamedNode / getNamedNode2 finds, or null.
    nsSystem::nsMath::clMatrix44f* getMatrix(const char* name) const;
    nsSystem::nsMath::clMatrix44f* getMatrix2(const char* name) const;

    // A motion bound to this object's motion nodes, owned by the caller until it hands
    // it to destroyMotion; it must not outlive the object.
    clDrawMotion* createMotion(const char* name, float frame, float interval);
    void destroyMotion(clDrawMotion* motion);
    // Poses the motion nodes from `motion`, blended over the current pose by `weight`;
    // a node the motion does not animate moves towards its rest pose. Animated objects
    // only; the local matrices change at effectMotion.
    void setMotion(const clDrawMotion* motion) { setMotion(motion, 1.0f); }
    void setMotion(const clDrawMotion* motion, float weight);
    // Rebuilds the motion nodes' local matrices from their poses, then the skinning
    // matrices of every bone link.
    void effectMotion();

    // Enters a node just built from `node` into the name tables and bone links.
    void link(const MDLNode& node, clDrawNode* draw_node);
    // The materials, by material index, as the meshes take them.
    tDrawMaterials materials() const { return m_material_list; }

    std::unique_ptr<clModel> m_model;
    const MDLRoot* m_root = nullptr;
    std::uint32_t m_flags = 0;
    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    std::vector<std::unique_ptr<clDrawMaterial>> m_materials;
    std::vector<clDrawMaterial*> m_material_list;  // the same materials, not owned, as meshes take them
    std::vector<clDrawNamedNode> m_named_nodes;
    std::vector<clDrawNamedNode> m_motion_nodes;
    std::vector<std::unique_ptr<clDrawNode>> m_nodes;
    bool m_billboard = false;
    float m_alpha = 1.0f;
    std::vector<stBoneLink> m_bones;

private:
    bool animated_() const { return (m_flags & DRAW_OBJECT_ANIMATED) != 0; }
    void buildMaterials_(bool lighting_a, bool frame_environment);
    void buildBones_();
    void buildNodes_();
    void placeObject_(bool use_matrix, float offset_y, float offset_z);
    void endDraw_();
};
