/*
 * Builds vertex buffers from mesh records and draws them as rigid or skinned meshes. Construction
 * picks the material, derives missing normals and any tangents, and sends the arrays to the buffer
 * object. A draw either queues a translucent mesh with the manager or sets up its material, draws
 * the buffer and ends with cancel(false). The skinned kind also uploads bone matrices, which
 * setBone must have filled beforehand. Shadow passes skip materials and bind positions and indices
 * alone.
 */
#include "common/draw/clDrawMesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawShader.h"
#include "common/draw/ViewCulling.h"
#include "common/gl/glpack.h"
#include "common/system/clPerformanceMonitor.h"

namespace {

// Serves every mesh whose material index names no material of its owner.
clDrawMaterial default_material(nullptr, nullptr, false, false);

constexpr float stdmtx[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Tangents and weights travel as texture coordinates; each shift equals the matching unit number
// below, and the two must change together.
constexpr unsigned long MESH_TANGENT = MESH_TEXTURE0 << 5;
constexpr unsigned long MESH_WEIGHT_4_5 = MESH_TEXTURE0 << 6;
constexpr unsigned long MESH_WEIGHT_0_3 = MESH_TEXTURE0 << 7;
constexpr int TANGENT_UNIT = 5;
constexpr int WEIGHT_4_5_UNIT = 6;
constexpr int WEIGHT_0_3_UNIT = 7;

clVector3 operator-(const clVector3& a, const clVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
clVector3 operator+(const clVector3& a, const clVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
clVector3 operator*(const clVector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(const clVector3& a, const clVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
clVector3 Cross(const clVector3& a, const clVector3& b)
{
    clVector3 out;
    VEC_Cross(&out, &a, &b);
    return out;
}
bool IsZero(const clVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
// Scaled to unit length, or unchanged when its length is 0.
clVector3 Normalised(const clVector3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length != 0.0f ? v * (1.0f / length) : v;
}

// The record's arrays as the vertex lists need them.
struct stMeshSource {
    std::vector<clVector3> positions;
    std::vector<clVector2> uv;
    std::vector<unsigned short> indices;
};

stMeshSource ReadSource(const MDLMesh& mesh)
{
    stMeshSource source;
    for (const MDLFloat3& p : mesh.positions()) {
        source.positions.push_back({p[0], p[1], p[2]});
    }
    for (const MDLFloat2& t : mesh.texCoords()) {
        source.uv.push_back({t[0], t[1]});
    }
    for (std::uint16_t index : mesh.indices()) {
        source.indices.push_back(index);
    }
    return source;
}

// The record's normals, or face normals summed at each vertex; unit length either way.
// Works on a copy: the file stays as it was read.
std::vector<clVector3> BuildNormals(const MDLMesh& mesh, const stMeshSource& source)
{
    std::vector<clVector3> normals;
    if (mesh.normals().present()) {
        for (const MDLFloat3& n : mesh.normals()) {
            normals.push_back({n[0], n[1], n[2]});
        }
    } else {
        const std::vector<clVector3>& p = source.positions;
        normals.assign(p.size(), clVector3{0.0f, 0.0f, 0.0f});
        // A tail of fewer than three indices is ignored.
        for (std::size_t t = 0; t + 2 < source.indices.size(); t += 3) {
            const unsigned short i0 = source.indices[t], i1 = source.indices[t + 1], i2 = source.indices[t + 2];
            // The cross product is left unscaled, so its length is twice the triangle's area and
            // large faces weigh more in the sum at a shared vertex.
            const clVector3 face = Cross(p[i1] - p[i0], p[i2] - p[i0]);
            normals[i0] = normals[i0] + face;
            normals[i1] = normals[i1] + face;
            normals[i2] = normals[i2] + face;
        }
    }
    for (clVector3& n : normals) {
        n = Normalised(n);
    }
    return normals;
}

struct stTangentBasis {
    clVector3 tangent;
    clVector3 bitangent;
};

// (s1, t1, s2, t2) of a corner from its texture deltas.
std::array<float, 4> TextureBasis(bool has_uv, const clVector2& d1, const clVector2& d2)
{
    const bool first = d1.x != 0.0f || d1.y != 0.0f;
    const bool second = d2.x != 0.0f || d2.y != 0.0f;
    // Without usable texture deltas the identity makes the first edge the tangent and the second
    // the bitangent.
    if (!has_uv || (!first && !second)) {
        return {1.0f, 0.0f, 0.0f, 1.0f};
    }
    if (first && second) {
        return {d1.x, d1.y, d2.x, d2.y};
    }
    // When one delta is zero, the other turned by 90 degrees stands in for it, which keeps the
    // determinant above zero: d1 = (0.5, 0) gives the rows (0.5, 0) and (0, 0.5), with determinant
    // 0.25.
    if (first) {
        return {d1.x, d1.y, -d1.y, d1.x};
    }
    return {d2.y, -d2.x, d2.x, d2.y};
}

// The tangent and bitangent of one triangle, from the first corner whose two edges are
// both non-zero (the third corner in any case).
stTangentBasis TriangleBasis(const stMeshSource& source, const unsigned short* corner)
{
    const bool has_uv = !source.uv.empty();
    for (int r = 0; r < 3; ++r) {
        // Corners are taken in rotation, which keeps the winding whichever one serves as the
        // origin.
        const unsigned short a = corner[r], b = corner[(r + 1) % 3], c = corner[(r + 2) % 3];
        const clVector3 e1 = source.positions[b] - source.positions[a];
        const clVector3 e2 = source.positions[c] - source.positions[a];
        if ((IsZero(e1) || IsZero(e2)) && r < 2) {
            continue;
        }
        clVector2 d1{0.0f, 0.0f};
        clVector2 d2{0.0f, 0.0f};
        if (has_uv) {
            d1 = {source.uv[b].x - source.uv[a].x, source.uv[b].y - source.uv[a].y};
            d2 = {source.uv[c].x - source.uv[a].x, source.uv[c].y - source.uv[a].y};
        }
        const auto [s1, t1, s2, t2] = TextureBasis(has_uv, d1, d2);
        const float d = s1 * t2 - s2 * t1;
        if (d != 0.0f) {
            // Solves e1 = s1 * T + t1 * B and e2 = s2 * T + t2 * B by inverting the 2 x 2 matrix.
            // Deltas (2, 0) and (0, 4) give d = 8, so T = e1 / 2 and B = e2 / 4.
            return {(e1 * t2 - e2 * t1) * (1.0f / d), (e2 * s1 - e1 * s2) * (1.0f / d)};
        }
        // Parallel texture deltas have no inverse; the difference of the edges stands in and
        // avoids a division by zero.
        return {e1 - e2, e2 - e1};
    }
    return {};
}

std::vector<clVector4> BuildTangents(const stMeshSource& source, const std::vector<clVector3>& normals)
{
    const std::size_t count = source.positions.size();
    std::vector<clVector3> tangents(count, clVector3{0.0f, 0.0f, 0.0f});
    std::vector<clVector3> bitangents(count, clVector3{0.0f, 0.0f, 0.0f});
    for (std::size_t t = 0; t + 2 < source.indices.size(); t += 3) {
        const stTangentBasis basis = TriangleBasis(source, &source.indices[t]);
        for (int k = 0; k < 3; ++k) {
            const unsigned short v = source.indices[t + static_cast<std::size_t>(k)];
            // Summing over the triangles that share a vertex smooths the basis across them.
            tangents[v] = tangents[v] + basis.tangent;
            bitangents[v] = bitangents[v] + basis.bitangent;
        }
    }
    std::vector<clVector4> result(count);
    for (std::size_t v = 0; v < count; ++v) {
        const clVector3& n = normals[v];
        const clVector3& t = tangents[v];
        // Takes away the part of the tangent that lies along the normal: n = (0, 0, 1) and t = (3,
        // 0, 4) leave (3, 0, 0), scaled to (1, 0, 0). A vertex that no triangle uses keeps a zero
        // tangent.
        const clVector3 orthogonal = Normalised(t - n * Dot(n, t));
        // The sign tells mirrored texture mapping from normal mapping, so the bitangent can be
        // rebuilt as cross(normal, tangent) * w and needs no array of its own. An exact 0 counts
        // as positive.
        const float w = Dot(Cross(n, t), bitangents[v]) < 0.0f ? -1.0f : 1.0f;
        result[v] = {orthogonal.x, orthogonal.y, orthogonal.z, w};
    }
    return result;
}

void AddWeights(clMeshVBO& vbo, const MDLMesh& mesh)
{
    const int count = mesh.vertexCount();
    std::vector<clVector4> slots0to3(static_cast<std::size_t>(count));
    std::vector<clVector2> slots4and5(static_cast<std::size_t>(count));
    for (int v = 0; v < count; ++v) {
        slots0to3[static_cast<std::size_t>(v)] = {mesh.weight(0, v), mesh.weight(1, v), mesh.weight(2, v),
                                                  mesh.weight(3, v)};
        slots4and5[static_cast<std::size_t>(v)] = {mesh.weight(4, v), mesh.weight(5, v)};
    }
    // Six weights exceed the four components of one texture coordinate, hence the split over two
    // units.
    vbo.setTextureList(WEIGHT_0_3_UNIT, slots0to3.data(), count);
    vbo.setTextureList(WEIGHT_4_5_UNIT, slots4and5.data(), count);
}

bool HasNormalMap(const clDrawMaterial& material) { return (material.m_feature & SHADER_FEATURE_NORMAL_MAP) != 0; }

}  // namespace

void VEC_Cross(clVector3* out, const clVector3* a, const clVector3* b)
{
    // The result is complete before it is stored, so out may be the same vector as a or b.
    const clVector3 result{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = result;
}

clDrawMaterial* clDrawMesh::materialFor(tDrawMaterials materials, int index)
{
    // A bad index or an empty entry falls through to the default material, so the result is never
    // null.
    if (index >= 0 && static_cast<std::size_t>(index) < materials.size() && materials[static_cast<std::size_t>(index)] != nullptr) {
        return materials[static_cast<std::size_t>(index)];
    }
    return &default_material;
}

clDrawMesh::clDrawMesh(tDrawMaterials materials, const MDLMesh* mesh, bool skinned)
{
    // Without a record the mesh keeps its start values and no buffer is filled.
    if (mesh == nullptr) {
        return;
    }
    m_mesh = *mesh;
    // The mesh keeps a bare pointer, so the owner's materials must outlive it.
    m_material = materialFor(materials, mesh->materialIndex());
    fill(m_vbo, *mesh, *m_material, skinned);
    const MDLFloat3 centre = mesh->sphereCenter();
    std::copy(centre.begin(), centre.end(), m_sphere_center);
    m_sphere_radius = mesh->sphereRadius();
}

void clDrawMesh::fill(clMeshVBO& vbo, const MDLMesh& mesh, const clDrawMaterial& material, bool skinned)
{
    // Read from the material's feature mask, so its textures must be loaded before the mesh is
    // built.
    const bool normal_map = HasNormalMap(material);
    const bool weighted = skinned && mesh.boneCount() > 0;
    unsigned long bits = MESH_POSITION | MESH_INDEX;
    bits |= mesh.normals().present() ? MESH_NORMAL : 0;
    bits |= mesh.colors().present() ? MESH_COLOR : 0;
    bits |= mesh.texCoords().present() ? MESH_TEXTURE0 : 0;
    // Tangents are made orthogonal to normals, so a normal map asks for normals even when the
    // record has none; BuildNormals then derives them from the faces.
    bits |= normal_map ? (MESH_TANGENT | MESH_NORMAL) : 0;
    bits |= weighted ? (MESH_WEIGHT_0_3 | MESH_WEIGHT_4_5) : 0;
    vbo.setAttribute(bits);

    stMeshSource source = ReadSource(mesh);
    // The vertex arrays below are all handed over with this count, so the record's other arrays
    // must be at least as long as its positions.
    const int count = static_cast<int>(source.positions.size());
    vbo.setVertexList(source.positions.data(), count);
    if ((bits & MESH_NORMAL) != 0) {
        std::vector<clVector3> normals = BuildNormals(mesh, source);
        vbo.setNormalList(normals.data(), count);
        if (normal_map) {
            std::vector<clVector4> tangents = BuildTangents(source, normals);
            vbo.setTextureList(TANGENT_UNIT, tangents.data(), count);
        }
    }
    if ((bits & MESH_COLOR) != 0) {
        std::vector<clColorRGBA> colours;
        for (const MDLFloat4& c : mesh.colors()) {
            colours.push_back({c[0], c[1], c[2], c[3]});
        }
        vbo.setColorList(colours.data(), count);
    }
    if ((bits & MESH_TEXTURE0) != 0) {
        vbo.setTextureList(0, source.uv.data(), count);
    }
    if (weighted) {
        AddWeights(vbo, mesh);
    }
    vbo.setIndexList(source.indices.data(), static_cast<int>(source.indices.size()));
    vbo.addPrimitive(2, 3 * mesh.triangleCount());
    vbo.transfer(true);
}

void clDrawMesh::countDraw_(int arrays) const
{
    clPerformanceMonitor::addCount(DRAW_COUNT_CALL, 1);
    clPerformanceMonitor::addCount(DRAW_COUNT_ARRAYS, arrays);
    // A mesh built without a record counts no polygons.
    clPerformanceMonitor::addCount(DRAW_COUNT_POLYGON, m_mesh ? m_mesh->triangleCount() : 0);
}

void clDrawMesh::drawPrimitives_()
{
    // The current colour persists in GL from earlier draws and would tint a mesh that has no
    // colour array.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_vbo.setup();
    m_vbo.draw();
}

namespace {

// Shadow passes need positions and indices alone.
void SetUpPositionsOnly(const clMeshVBO& vbo)
{
    // Without a vertex buffer nothing may stay bound from the mesh drawn before.
    if (vbo.m_vertex_buffer == 0) {
        clMeshVBO::forcibly_cancel();
        return;
    }
    clMeshVBO::partial_cancel(MESH_POSITION | MESH_INDEX);
    glBindBuffer(GL_ARRAY_BUFFER, vbo.m_vertex_buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    // While a buffer is bound, the pointer argument is read as a byte offset into it.
    glVertexPointer(3, GL_FLOAT, vbo.m_position_stride,
                    reinterpret_cast<const void*>(static_cast<std::uintptr_t>(vbo.m_position_offset)));
    if (vbo.m_indexed && vbo.m_index_buffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo.m_index_buffer);
    }
}

}  // namespace

void clDrawMeshNorm::draw(bool queue_translucent, float alpha)
{
    if (m_material == nullptr) {
        return;
    }
    // The queue test precedes culling, which happens when the manager draws the entry with its
    // saved matrix. Without a manager a translucent mesh is not drawn in this pass.
    if (queue_translucent && m_material->isTranslucent()) {
        if (clDrawManager* manager = clDrawManager::getInstance()) {
            manager->addAlphaMesh(this);
        }
        return;
    }
    // Tested before setup, so an unseen mesh changes no material state.
    if (alpha <= 0.0f || !checkFrustum()) {
        return;
    }
    clPerformanceMonitor::addCount(DRAW_COUNT_MESH, 1);
    m_material->setup(alpha, m_feature);
    drawPrimitives_();
    // Keeps the material applied for the next mesh, but lets an animated one pop its texture
    // matrix.
    m_material->cancel(false);
    // One array is counted for each attribute bit that is set.
    countDraw_(std::popcount(m_vbo.m_attribute));
}

void clDrawMeshNorm::drawShadow()
{
    SetUpPositionsOnly(m_vbo);
    m_vbo.draw();
    // The two arrays are the positions and the indices.
    countDraw_(2);
}

void clDrawMeshNorm::drawAlpha()
{
    if (m_material != nullptr && m_material->isTranslucent()) {
        draw(false, 1.0f);
    }
}

bool clDrawMeshNorm::checkFrustum() const { return ModelviewSphereVisible(m_sphere_center, m_sphere_radius); }

clDrawMeshAnim::clDrawMeshAnim(tDrawMaterials materials, const MDLMesh* mesh) : clDrawMesh(materials, mesh, true)
{
    if (mesh == nullptr || mesh->boneCount() < 1) {
        return;
    }
    m_bone_count = mesh->boneCount();
    // Set bits become keys in rising order, and a key's place in the list is its matrix slot: mask
    // 0x29 has bits 0, 3 and 5, which take slots 0, 1 and 2.
    const std::uint32_t mask = mesh->boneMask();
    for (int key = 0; key < 32 && static_cast<int>(m_bone_keys.size()) < m_bone_count; ++key) {
        if ((mask & (1u << key)) != 0) {
            m_bone_keys.push_back(key);
        }
    }
    std::array<float, 16> identity;
    std::copy(std::begin(stdmtx), std::end(stdmtx), identity.begin());
    // Bones hold the identity until setBone is called, so an unposed mesh keeps the shape of its
    // record.
    m_bone_matrices.assign(static_cast<std::size_t>(m_bone_count), identity);
    m_feature |= SHADER_FEATURE_BONE;
}

void clDrawMeshAnim::draw(bool queue_translucent, float alpha)
{
    if (m_material == nullptr) {
        return;
    }
    // The queue stores a pointer to the mesh, not its pose: the bones used are those set when the
    // queue is drawn.
    if (queue_translucent && m_material->isTranslucent()) {
        if (clDrawManager* manager = clDrawManager::getInstance()) {
            manager->addAlphaMesh(this);
        }
        return;
    }
    clPerformanceMonitor::addCount(DRAW_COUNT_MESH, 1);
    const clDrawShader* program = m_material->setup(alpha, m_feature);
    // Without a bone program the matrices go unused and the mesh is drawn in the pose of its
    // record.
    if (program != nullptr && (program->m_feature & SHADER_FEATURE_BONE) != 0) {
        for (int i = 0; i < BONE_SLOTS; ++i) {
            // Unused slots get the identity, since the program is shared and would otherwise keep
            // the last mesh's bones there.
            const float* matrix = i < m_bone_count ? m_bone_matrices[static_cast<std::size_t>(i)].data() : stdmtx;
            glUniformMatrix4fvARB(program->m_location[clDrawShader::LOCATION_BONE_MTX1 + i], 1, GL_FALSE, matrix);
        }
    }
    drawPrimitives_();
    m_material->cancel(false);
    countDraw_(std::popcount(m_vbo.m_attribute));
}

void clDrawMeshAnim::drawShadow()
{
    SetUpPositionsOnly(m_vbo);
    m_vbo.draw();
    countDraw_(2);
}

// A skinned mesh drawn in the translucent pass is drawn fully opaque, like a rigid one:
// with opacity 0 it would not be seen at all.
void clDrawMeshAnim::drawAlpha()
{
    if (m_material != nullptr && m_material->isTranslucent()) {
        draw(false, 1.0f);
    }
}

bool clDrawMeshAnim::checkFrustum() const
{
    if (m_bone_count == 0) {
        return ModelviewSphereVisible(m_sphere_center, m_sphere_radius);
    }
    const float r = m_sphere_radius;
    // Starting at 0 keeps the origin inside the box, so the bones can only extend it.
    float low[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {0.0f, 0.0f, 0.0f};
    for (const std::array<float, 16>& m : m_bone_matrices) {
        for (float sign : {1.0f, -1.0f}) {
            const float p = sign * r;
            for (int axis = 0; axis < 3; ++axis) {
                // Moves the points (r, r, r) and (-r, -r, -r) by each bone. With r = 1 and one
                // bone shifted by 4 along x, x gives 5 and 3, so the box runs from 0 to 5 in x and
                // from -1 to 1 in y and z.
                const float value = m[axis] * p + m[4 + axis] * p + m[8 + axis] * p + m[12 + axis];
                low[axis] = std::min(low[axis], value);
                high[axis] = std::max(high[axis], value);
            }
        }
    }
    float centre[3];
    float half[3];
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = m_sphere_center[axis] + (low[axis] + high[axis]) * 0.5f;
        half[axis] = (high[axis] - low[axis]) * 0.5f;
    }
    const float h = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    // The box's half diagonal is added to the radius: half sizes 2.5, 1 and 1 give h of about
    // 2.87, so r = 1 grows to about 3.87.
    return ModelviewSphereVisible(centre, h != 0.0f ? r + h : r);
}

void clDrawMeshAnim::setBone(const float* matrix, int key)
{
    for (std::size_t slot = 0; slot < m_bone_keys.size(); ++slot) {
        // A key the mesh does not use matches no slot and is ignored, so a caller may offer every
        // bone of a skeleton.
        if (m_bone_keys[slot] == key) {
            std::copy(matrix, matrix + 16, m_bone_matrices[slot].begin());
            return;
        }
    }
}
