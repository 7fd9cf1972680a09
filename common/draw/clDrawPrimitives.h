#pragma once

#include <memory>
#include <optional>

#include "common/draw/clMeshVBO.h"
#include "common/math/clMatrix44f.h"
#include "common/model/MDLModel.h"
#include "common/model/clModel.h"

class clDrawMaterial;

// The number of meshes below `start` (its own, then its children's, depth first).
// `*node` and `*mesh`, empty at the start, receive the first mesh met and its node.
int GetMeshNode(const MDLNode& start, std::optional<MDLNode>* node, std::optional<MDLMesh>* mesh);
// The same over every top-level node of a model.
int GetMesh(const MDLRoot& root, std::optional<MDLNode>* node, std::optional<MDLMesh>* mesh);

// A model file of exactly one mesh, ready to be drawn many times a frame: `bind` once,
// `draw` with each world matrix, `unbind`. No node tree, motions or translucent queue.
// A file that does not load or does not hold exactly one mesh gives a disabled object
// on which every operation does nothing. Main thread only.
class clDrawPrimitives {
public:
    explicit clDrawPrimitives(const char* file);
    ~clDrawPrimitives();
    clDrawPrimitives(const clDrawPrimitives&) = delete;
    clDrawPrimitives& operator=(const clDrawPrimitives&) = delete;

    // The first flag has no effect. With `keep_program` a program the caller has bound
    // stays in use; without it the material's generated program is used.
    void bind(bool, bool keep_program);
    // Draws the model once under `world`, unless its bounding sphere is out of view.
    void draw(const nsSystem::nsMath::clMatrix44f& world);
    void unbind();

    bool isDisabled() const { return m_disabled; }

    // The mesh's material: the model's own (owned), or the default material when the
    // mesh's material index names none.
    clDrawMaterial* m_material = nullptr;
    std::unique_ptr<clModel> m_model;
    clMeshVBO m_mesh;
    nsSystem::nsMath::clMatrix44f m_local_matrix = nsSystem::nsMath::clMatrix44f::identity();
    float m_sphere_center[3] = {};
    float m_sphere_radius = 0.0f;
    bool m_disabled = false;

private:
    bool checkFrustum_() const;

    std::unique_ptr<clDrawMaterial> m_own_material;
};
