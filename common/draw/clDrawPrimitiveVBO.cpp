/*
 * Packs many copies of one mesh into a single vertex and index list, so that one draw call shows
 * them all. The constructor picks the mesh and material, and build_ lays the copies out one after
 * another, part p starting at vertex p times the vertex count. The setters compute a part's slice
 * afresh from the unchanged source arrays and raise m_changed. The next draw uploads the lists
 * once, however many setters ran before it.
 */
#include "common/draw/clDrawPrimitiveVBO.h"

#include <cmath>
#include <optional>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMesh.h"
#include "common/model/MDLModel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The node whose meshes the parts copy: the first top node, or down its chain of first
// children to the first node with a meshes list.
std::optional<MDLNode> MeshNode(const MDLRoot& root)
{
    auto top = root.topNodes().begin();
    if (top == root.topNodes().end()) {
        return std::nullopt;
    }
    MDLNode node = *top;
    // The test is for the presence of a list, not for its content: a node with an empty list ends
    // the walk, and the constructor then disables the object. Siblings of the first child are not
    // searched.
    while (!node.meshes().present()) {
        const auto child = node.children().begin();
        if (child == node.children().end()) {
            return std::nullopt;
        }
        node = *child;
    }
    return node;
}

template <class tValue, class tTo>
std::vector<tTo> Convert(const teFileArray<tValue>& values, tTo (*to)(const tValue&))
{
    std::vector<tTo> result;
    for (const tValue& value : values) {
        result.push_back(to(value));
    }
    return result;
}

clVector3 ToVector3(const MDLFloat3& v) { return {v[0], v[1], v[2]}; }
clVector2 ToVector2(const MDLFloat2& v) { return {v[0], v[1]}; }
clVector4 ToVector4(const MDLFloat4& v) { return {v[0], v[1], v[2], v[3]}; }

clVector3 TransformPoint(const clMatrix44f& c, const clVector3& p)
{
    return {c.m[0] * p.x + c.m[4] * p.y + c.m[8] * p.z + c.m[12], c.m[1] * p.x + c.m[5] * p.y + c.m[9] * p.z + c.m[13],
            c.m[2] * p.x + c.m[6] * p.y + c.m[10] * p.z + c.m[14]};
}

// The inverse-transpose of the upper 3 × 3 of `c` (row-major), which carries normals so
// that they stay perpendicular to the transformed surface; false when it has no inverse.
bool NormalMatrix(const clMatrix44f& c, float out[9])
{
    // The matrix is stored by columns, so its first row is m[0], m[4], m[8].
    const float a = c.m[0], b = c.m[4], d = c.m[8];
    const float e = c.m[1], f = c.m[5], g = c.m[9];
    const float h = c.m[2], i = c.m[6], j = c.m[10];
    const float det = a * (f * j - g * i) - b * (e * j - g * h) + d * (e * i - f * h);
    if (det == 0.0f) {
        return false;
    }
    // Cofactors of the row-major matrix (a b d / e f g / h i j), divided by the
    // determinant: the inverse-transpose.
    const float cofactor[9] = {
        f * j - g * i, -(e * j - g * h), e * i - f * h,
        -(b * j - d * i), a * j - d * h, -(a * i - b * h),
        b * g - d * f, -(a * g - d * e), a * f - b * e,
    };
    for (int k = 0; k < 9; ++k) {
        // For a scale of (2, 1, 1) the determinant is 2 and the result is the diagonal (0.5, 1,
        // 1). Normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the surface direction
        // (1, -1, 0), which the scale turns into (2, -1, 0).
        out[k] = cofactor[k] / det;
    }
    return true;
}

// A normal carried by `n` (row-major) and scaled back to unit length, unless its length
// is 0.
clVector3 TransformNormal(const float n[9], const clVector3& v)
{
    clVector3 r{n[0] * v.x + n[1] * v.y + n[2] * v.z, n[3] * v.x + n[4] * v.y + n[5] * v.z,
                n[6] * v.x + n[7] * v.y + n[8] * v.z};
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (length != 0.0f) {
        r = {r.x / length, r.y / length, r.z / length};
    }
    return r;
}

}  // namespace

clDrawPrimitiveVBO::clDrawPrimitiveVBO(const char* file, int parts, bool colors) : m_part_count(parts)
{
    if (file == nullptr) {
        m_disabled = true;
        return;
    }
    m_model = std::make_unique<clModel>(file);
    const MDLRoot* root = m_model->getRoot();
    const std::optional<MDLNode> node = root != nullptr ? MeshNode(*root) : std::nullopt;
    const auto first = node ? node->meshes().begin() : teFileList<MDLMesh>::iterator();
    if (!node || first == node->meshes().end()) {
        m_disabled = true;
        return;
    }
    const MDLMesh mesh = *first;
    m_vertex_count = mesh.vertexCount();
    // The product is formed in 64 bits because two large ints could overflow before the
    // comparison. A mesh of 24 vertices allows 2,730 parts (65,520 vertices); 2,731 would need
    // 65,544. At the limit the highest index is 65,535, which still fits an unsigned short.
    if (parts < 1 || std::int64_t{parts} * m_vertex_count > MAX_VERTICES) {
        m_disabled = true;
        return;
    }
    if (const std::optional<MDLMaterial> record = root->material(mesh.materialIndex())) {
        m_own_material = std::make_unique<clDrawMaterial>(root, &*record, false, false);
        m_material = m_own_material.get();
    } else {
        m_material = clDrawMesh::materialFor({}, mesh.materialIndex());
    }
    // Only the mesh node's own transform is taken; those of the nodes passed on the way down to it
    // are not included.
    m_local_matrix = clMatrix44f::from(node->transform().matrix().data());
    build_(mesh, colors);
}

void clDrawPrimitiveVBO::build_(const MDLMesh& mesh, bool colors)
{
    const bool has_colors = mesh.colors().present() || colors;
    unsigned long bits = MESH_POSITION | MESH_INDEX;
    bits |= mesh.normals().present() ? MESH_NORMAL : 0;
    bits |= has_colors ? MESH_COLOR : 0;
    bits |= mesh.texCoords().present() ? MESH_TEXTURE0 : 0;
    bits |= mesh.texCoords2().present() ? (MESH_TEXTURE0 << 1) : 0;
    bits |= mesh.texCoords3().present() ? (MESH_TEXTURE0 << 2) : 0;
    m_mesh.setAttribute(bits);

    // These copies stay as loaded, and an empty one later tells the setters that the mesh lacks
    // that attribute.
    m_source_positions = Convert(mesh.positions(), &ToVector3);
    m_source_normals = Convert(mesh.normals(), &ToVector3);
    m_source_uv = Convert(mesh.texCoords(), &ToVector2);
    if (has_colors) {
        // White is the neutral start for a tint: multiplied by the modulate colour it gives
        // exactly that colour.
        m_source_colors = mesh.colors().present()
                              ? Convert(mesh.colors(), &ToVector4)
                              : std::vector<clVector4>(static_cast<std::size_t>(m_vertex_count), clVector4{1, 1, 1, 1});
    }
    std::vector<clVector2> uv2 = Convert(mesh.texCoords2(), &ToVector2);
    std::vector<clVector2> uv3 = Convert(mesh.texCoords3(), &ToVector2);
    std::vector<clColorRGBA> colours;
    for (const clVector4& c : m_source_colors) {
        colours.push_back({c.x, c.y, c.z, c.w});
    }
    std::vector<unsigned short> indices(mesh.indices().begin(), mesh.indices().end());
    const int count = m_vertex_count;
    for (int p = 0; p < m_part_count; ++p) {
        m_mesh.setVertexList(m_source_positions.data(), count);
        m_mesh.setColorList(colours.data(), count);
        m_mesh.setNormalList(m_source_normals.data(), count);
        m_mesh.setTextureList(0, m_source_uv.data(), count);
        m_mesh.setTextureList(1, uv2.data(), count);
        m_mesh.setTextureList(2, uv3.data(), count);
        std::vector<unsigned short> part_indices = indices;
        for (unsigned short& index : part_indices) {
            // Each copy must refer to its own vertices: with 24 vertices per part, index 5 of part
            // 2 becomes 53.
            index = static_cast<unsigned short>(index + p * count);
        }
        m_mesh.setIndexList(part_indices.data(), static_cast<int>(part_indices.size()));
    }
    // Three indices per triangle, over all parts: 12 triangles and 100 parts make 3,600 indices in
    // one primitive.
    m_mesh.addPrimitive(2, 3 * mesh.triangleCount() * m_part_count);
    m_mesh.transfer(false);
}

clDrawPrimitiveVBO::~clDrawPrimitiveVBO()
{
    m_model.reset();
    m_own_material.reset();
}

void clDrawPrimitiveVBO::setMatrix(int part, const clMatrix44f& matrix)
{
    if (!validPart_(part)) {
        return;
    }
    // The node's matrix acts on the vertices first, then the caller's. Because the source
    // positions are the input, a new call replaces the old placement instead of adding to it.
    // Until the first call a part keeps the plain mesh positions, without m_local_matrix.
    const clMatrix44f c = matrix * m_local_matrix;
    const std::size_t base = static_cast<std::size_t>(part) * static_cast<std::size_t>(m_vertex_count);
    for (std::size_t i = 0; i < m_source_positions.size(); ++i) {
        m_mesh.m_position_list[base + i] = TransformPoint(c, m_source_positions[i]);
    }
    float normal_matrix[9];
    // A matrix that flattens the part, such as a zero scale, has no normal matrix; the positions
    // still change while the normals keep their previous values.
    if (!m_source_normals.empty() && NormalMatrix(c, normal_matrix)) {
        for (std::size_t i = 0; i < m_source_normals.size(); ++i) {
            m_mesh.m_normal_list[base + i] = TransformNormal(normal_matrix, m_source_normals[i]);
        }
    }
    m_changed = true;
}

void clDrawPrimitiveVBO::setModulateColor(int part, const nsSystem::nsMath::clVector4f& color)
{
    if (!validPart_(part) || m_source_colors.empty()) {
        return;
    }
    // The colour list is flat, four floats per vertex, so part 2 of a 24-vertex mesh starts at
    // float 192. Products are not clamped, and a white modulate colour brings the original colours
    // back.
    float* out = m_mesh.m_color_list.data() + static_cast<std::size_t>(part) * static_cast<std::size_t>(m_vertex_count) * 4;
    for (const clVector4& c : m_source_colors) {
        *out++ = c.x * color.x;
        *out++ = c.y * color.y;
        *out++ = c.z * color.z;
        *out++ = c.w * color.w;
    }
    m_changed = true;
}

void clDrawPrimitiveVBO::setUVOffset(int part, const nsSystem::nsMath::clVector2f& offset)
{
    if (!validPart_(part) || m_source_uv.empty()) {
        return;
    }
    // Two floats per vertex here, and only the first texture set moves. Sums are not wrapped: 0.75
    // shifted by 0.5 is stored as 1.25.
    float* out = m_mesh.m_texture_list[0].data() + static_cast<std::size_t>(part) * static_cast<std::size_t>(m_vertex_count) * 2;
    for (const clVector2& uv : m_source_uv) {
        *out++ = uv.x + offset.x;
        *out++ = uv.y + offset.y;
    }
    m_changed = true;
}

void clDrawPrimitiveVBO::draw()
{
    // This test must come first: a disabled object has no material to set up, although setMatrix
    // may still have raised m_changed on it.
    if (m_disabled) {
        return;
    }
    if (m_changed) {
        m_changed = false;
        m_mesh.transfer(false);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_material->setup(1.0f, 0);
    m_mesh.setup();
    m_mesh.draw();
    m_material->cancel(false);
}
