#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/draw/clMeshVBO.h"
#include "common/model/MDLModel.h"

class clDrawMaterial;

// out = a × b; `out` may be `a` or `b`, as both are read first.
void VEC_Cross(clVector3* out, const clVector3* a, const clVector3* b);

// The materials of the draw object that owns a mesh, by material index.
using tDrawMaterials = std::span<clDrawMaterial* const>;

// The drawable form of one mesh record of a model: one vertex buffer and one 16-bit
// index buffer with normals, tangents and bone weights added where its material and its
// kind need them, drawn as one triangle list under the current modelview matrix. A mesh
// built without a record stays empty and draws nothing. Main thread only.
class clDrawMesh {
public:
    virtual ~clDrawMesh() = default;
    clDrawMesh(const clDrawMesh&) = delete;
    clDrawMesh& operator=(const clDrawMesh&) = delete;

    // Draws with opacity `alpha`; with `queue_translucent` a mesh of a translucent
    // material is handed to the draw manager's queue instead.
    virtual void draw(bool queue_translucent, float alpha) = 0;
    // Positions only, with no material or program change, for a shadow or depth pass.
    virtual void drawShadow() = 0;
    // Draws the mesh now when its material is translucent.
    virtual void drawAlpha() = 0;

    // The material used for a record's material index: the owner's material of that
    // index, or the default material for an index the owner has no material for.
    static clDrawMaterial* materialFor(tDrawMaterials materials, int index);
    // Fills and uploads `vbo` from a mesh record drawn with `material`: positions and
    // indices; the record's normals, colours and first texture coordinates; computed
    // normals and tangents when the material has a normal map; the bone weights of a
    // skinned mesh with bones. One triangle-list primitive; the CPU lists are released.
    static void fill(clMeshVBO& vbo, const MDLMesh& mesh, const clDrawMaterial& material, bool skinned);

    int m_feature = 0;
    std::optional<MDLMesh> m_mesh;
    clDrawMaterial* m_material = nullptr;
    clMeshVBO m_vbo;
    float m_sphere_center[3] = {};
    float m_sphere_radius = 0.0f;

protected:
    clDrawMesh(tDrawMaterials materials, const MDLMesh* mesh, bool skinned);

    // Draws the primitive list with the vertex buffer set up and counts it.
    void drawPrimitives_();
    // Counts one draw of `arrays` enabled client arrays.
    void countDraw_(int arrays) const;
};

// A rigid mesh, culled against the view by its bounding sphere.
class clDrawMeshNorm : public clDrawMesh {
public:
    clDrawMeshNorm(tDrawMaterials materials, const MDLMesh* mesh) : clDrawMesh(materials, mesh, false) {}

    void draw(bool queue_translucent, float alpha) override;
    void drawShadow() override;
    void drawAlpha() override;
    bool checkFrustum() const;
};

// A skinned mesh: up to six bone slots whose matrices are loaded into the program. Not
// culled, since its bones may carry it anywhere.
class clDrawMeshAnim : public clDrawMesh {
public:
    static constexpr int BONE_SLOTS = 6;

    clDrawMeshAnim(tDrawMaterials materials, const MDLMesh* mesh);

    void draw(bool queue_translucent, float alpha) override;
    void drawShadow() override;
    void drawAlpha() override;
    bool checkFrustum() const;
    // Stores the skinning matrix (16 floats, column-major) of the slot of bone `key`.
    void setBone(const float* matrix, int key);

    int m_bone_count = 0;
    std::vector<int> m_bone_keys;
    std::vector<std::array<float, 16>> m_bone_matrices;
};
