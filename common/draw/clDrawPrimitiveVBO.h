#pragma once

#include <memory>
#include <vector>

#include "common/draw/clMeshVBO.h"
#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "common/model/clModel.h"

class clDrawMaterial;

// Many copies ("parts") of one small mesh drawn with a single draw call. Each part's
// placement, tint and texture offset are applied on the CPU to that part's copy of the
// vertices; `draw` uploads what changed and draws every part at once under the current
// modelview. Parts share 16-bit indices, so a build of more than 65,536 vertices in
// all is refused, as are a file that does not load and a first top node whose chain
// of first children holds no mesh: such an object draws nothing. Main thread only.
class clDrawPrimitiveVBO {
public:
    static constexpr int MAX_VERTICES = 65536;

    // `colors` gives the parts a colour list even when the mesh has none.
    clDrawPrimitiveVBO(const char* file, int parts, bool colors);
    ~clDrawPrimitiveVBO();
    clDrawPrimitiveVBO(const clDrawPrimitiveVBO&) = delete;
    clDrawPrimitiveVBO& operator=(const clDrawPrimitiveVBO&) = delete;

    // The setters ignore a part outside 0 .. part count - 1.
    // Places part `part` by `matrix` (applied after the mesh node's own matrix).
    void setMatrix(int part, const nsSystem::nsMath::clMatrix44f& matrix);
    // Multiplies the part's colours by `color`, when the parts have colours.
    void setModulateColor(int part, const nsSystem::nsMath::clVector4f& color);
    // Shifts the part's first texture coordinates, when the mesh has them.
    void setUVOffset(int part, const nsSystem::nsMath::clVector2f& offset);
    void update() {}
    void draw();

    bool isDisabled() const { return m_disabled; }

    bool m_disabled = false;
    bool m_changed = false;
    int m_part_count = 0;
    int m_vertex_count = 0;
    std::unique_ptr<clModel> m_model;
    clMeshVBO m_mesh;
    // The model's own material (owned), or the default material when the mesh's
    // material index names none.
    clDrawMaterial* m_material = nullptr;
    nsSystem::nsMath::clMatrix44f m_local_matrix = nsSystem::nsMath::clMatrix44f::identity();
    std::vector<clVector3> m_source_positions;
    std::vector<clVector3> m_source_normals;
    std::vector<clVector2> m_source_uv;
    std::vector<clVector4> m_source_colors;

private:
    bool validPart_(int part) const { return part >= 0 && part < m_part_count; }
    void build_(const MDLMesh& mesh, bool colors);

    std::unique_ptr<clDrawMaterial> m_own_material;
};
