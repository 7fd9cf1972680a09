/*
 * Turns the first mesh of small generated models into rigid or skinned draw meshes, then checks
 * them by reading their vertex buffers back and by drawing them and reading pixels. The fixture
 * works in a fixed order: firstMesh() builds the model and sets m_root, materials() makes the draw
 * materials of that root, and make() hands both to the mesh. Drawing goes through the scene's draw
 * manager, whose counters, current material and queue of translucent meshes are shared by
 * everything a test draws. Tests that draw several pictures therefore clear the buffers in
 * between, and those that change lights or delete materials also cancel the current material.
 */
#include "common/draw/clDrawMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawShader.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/ModelFileWriter.h"

namespace {

// 100 pixels per unit, the origin in the middle of the 1360 × 768 window, looking down
// the z axis.
constexpr float PIXELS_PER_UNIT = 100.0f;

// Holds int and not unsigned char, so that failed checks print numbers and not characters.
struct stRGB {
    int r, g, b;
};

// Meshes point to materials, and m_root points into a model, without owning them. Models and
// materials therefore stay in their vectors until the end of the test, even after newer ones have
// been made.
class DrawMeshTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        // A view left active by an earlier test would cull rigid meshes against its own frustum
        // and not against the projection set here.
        clMMVIEW::active = nullptr;
        glViewport(0, 0, 1360, 768);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        // 13.6 units over 1360 pixels and 7.68 over 768 both give 0.01 units per pixel, which is
        // the 100 pixels per unit that pixelAt() counts on.
        glpackOrtho(-6.8, 6.8, -3.84, 3.84, -10.0, 10.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        // glGetError() hands out one recorded error per call, so it is called until none is left;
        // otherwise a test's final check could report an older one.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        // Meshes go first because they hold plain pointers to the materials.
        m_meshes.clear();
        m_materials.clear();
        clMeshVBO::forcibly_cancel();
        glpackUseProgram(0);
        DrawTestScene::TearDown();
    }

    // The first mesh record of the model's first top node.
    MDLMesh firstMesh(const ModelDesc& desc)
    {
        m_models.push_back(std::make_unique<CheckedModel>(desc));
        const std::optional<MDLRoot>& root = m_models.back()->root();
        EXPECT_TRUE(root.has_value());
        // The pointer stays good while m_models grows, since the vector moves only the unique_ptr
        // and not the model behind it.
        m_root = &*root;
        return *(*root->topNodes().begin()).meshes().begin();
    }
    // A draw material for every material record of the last model, as a draw object
    // makes them; they live as long as the test.
    tDrawMaterials materials(bool firstVariant = false)
    {
        // Only the list of the last model is emptied. Older materials stay in m_materials, as
        // meshes made before may still point to them.
        m_material_list.clear();
        for (int i = 0; i < m_root->materialCount(); ++i) {
            const std::optional<MDLMaterial> record = m_root->material(i);
            m_materials.push_back(std::make_unique<clDrawMaterial>(m_root, &*record, firstVariant, false));
            m_material_list.push_back(m_materials.back().get());
        }
        return m_material_list;
    }
    template <class tMesh>
    tMesh* make(const ModelDesc& desc, bool firstVariant = false)
    {
        // Has to come before materials(), which reads the m_root set here. The record itself is a
        // local and lives only until make() returns.
        const MDLMesh record = firstMesh(desc);
        auto* mesh = new tMesh(materials(firstVariant), &record);
        m_meshes.emplace_back(mesh);
        return mesh;
    }

    static stRGB pixelAt(float x, float y)
    {
        unsigned char pixel[3] = {};
        // (680, 384) is the middle of the window, and rows count from the bottom as in GL. The
        // point (-2, 2) is read at pixel (480, 584).
        glReadPixels(680 + static_cast<int>(x * PIXELS_PER_UNIT), 384 + static_cast<int>(y * PIXELS_PER_UNIT), 1, 1,
                     GL_RGB, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }
    static bool covered(float x, float y)
    {
        // Relies on the black clear colour, so a mesh drawn in pure black would count as not
        // covered.
        const stRGB p = pixelAt(x, y);
        return p.r != 0 || p.g != 0 || p.b != 0;
    }

    const MDLRoot* m_root = nullptr;
    std::vector<std::unique_ptr<CheckedModel>> m_models;
    std::vector<std::unique_ptr<clDrawMaterial>> m_materials;
    std::vector<clDrawMaterial*> m_material_list;
    std::vector<std::unique_ptr<clDrawMesh>> m_meshes;
};

// The floats of a vertex-buffer list, read back from GL.
std::vector<float> ReadList(const clMeshVBO& vbo, int offset, int floats)
{
    std::vector<float> values(static_cast<std::size_t>(floats));
    glBindBuffer(GL_ARRAY_BUFFER, vbo.m_vertex_buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(values.size() * sizeof(float)), values.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return values;
}

// One triangle in the z = 0 plane without normals, with a material that may have a
// normal map (its texture need not load).
ModelDesc FlatTriangle(bool normal_map, std::vector<std::array<float, 2>> uv = {})
{
    ModelMeshDesc mesh;
    mesh.positions = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    mesh.indices = {0, 1, 2};
    mesh.texCoords = std::move(uv);
    ModelMaterialDesc material;
    if (normal_map) {
        // Entry 4 is the normal map. Its index alone makes the mesh build normals and tangents, so
        // no file has to be written for it.
        material.textures[4] = 0;
    }
    ModelNodeDesc node;
    node.meshes.push_back(mesh);
    ModelDesc model;
    model.materials.push_back(material);
    model.textureNames = {"normal.dds"};
    model.topNodes.push_back(node);
    return model;
}

ModelDesc SkinnedTriangle(std::uint32_t bone_mask)
{
    ModelDesc model = FlatTriangle(false);
    ModelMeshDesc& mesh = model.topNodes[0].meshes[0];
    mesh.boneMask = bone_mask;
    const int bones = std::popcount(bone_mask);
    for (int slot = 0; slot < bones; ++slot) {
        for (int v = 0; v < 3; ++v) {
            // Weights lie slot by slot, with all vertices of one slot together. The value tells
            // where it came from: slot 2, vertex 1 gives 0.3 + 0.01 = 0.31, so a mix-up of the two
            // orders shows at once.
            mesh.weights.push_back(static_cast<float>(slot + 1) * 0.1f + static_cast<float>(v) * 0.01f);
        }
    }
    return model;
}

// Column-major as GL expects it, so the offsets go into elements 12 to 14.
void Translation(float* m, float x, float y, float z)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof(identity));
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

}  // namespace

TEST_F(DrawMeshTest, ARecordWithoutNormalsOrNormalMapGetsNoNormals)
{
    const clDrawMeshNorm* mesh = make<clDrawMeshNorm>(FlatTriangle(false));
    // 0x9 is the smallest mask in these tests, that of a mesh with positions alone. Others add
    // bits to it: 0x2 for normals, 0x20 for texture coordinates, 0x400 for tangents and 0x1800 for
    // bone weights.
    EXPECT_EQ(mesh->m_vbo.m_attribute, 0x9u);
    EXPECT_NE(mesh->m_vbo.m_vertex_buffer, 0u);
    EXPECT_NE(mesh->m_vbo.m_index_buffer, 0u);
    ASSERT_EQ(mesh->m_vbo.m_primitive_list.size(), 1u);
    EXPECT_EQ(mesh->m_vbo.m_primitive_list[0]->mode, static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(mesh->m_vbo.m_primitive_list[0]->count, 3);
    EXPECT_TRUE(mesh->m_vbo.m_position_list.empty());
    EXPECT_EQ(mesh->m_feature, 0);
}

TEST_F(DrawMeshTest, TheBoxKeepsItsNormalsColoursOfTheRecordAndItsSphere)
{
    const clDrawMeshNorm* mesh = make<clDrawMeshNorm>(BoxModel());
    EXPECT_EQ(mesh->m_vbo.m_attribute, 0x2Bu);
    // The corners lie one unit from the centre along each axis, so the sphere that holds them has
    // the radius √(1 + 1 + 1).
    EXPECT_FLOAT_EQ(mesh->m_sphere_radius, std::sqrt(3.0f));
    EXPECT_EQ(mesh->m_material, m_material_list[0]);
    const std::vector<float> normals = ReadList(mesh->m_vbo, mesh->m_vbo.m_normal_offset, 3);
    EXPECT_FLOAT_EQ(normals[0], 1.0f);
}

TEST_F(DrawMeshTest, ANormalMapAddsComputedUnitNormalsAndTangentsWithHandedness)
{
    const clDrawMeshNorm* mesh = make<clDrawMeshNorm>(FlatTriangle(true));
    // 0x9 with 0x2 for the normals and 0x400 for the tangents; neither is in the record, both are
    // computed from the triangle.
    EXPECT_EQ(mesh->m_vbo.m_attribute, 0x40Bu);
    const std::vector<float> normals = ReadList(mesh->m_vbo, mesh->m_vbo.m_normal_offset, 9);
    // Tangents travel in texture coordinate list 5 with four floats per vertex, the fourth being
    // the handedness. Three vertices make 12.
    const std::vector<float> tangents = ReadList(mesh->m_vbo, mesh->m_vbo.m_texture_offset[5], 12);
    for (int v = 0; v < 3; ++v) {
        // The edges +x and +y in this winding have +z as their cross product.
        EXPECT_FLOAT_EQ(normals[v * 3 + 2], 1.0f) << v;
        // Without texture coordinates the tangent is the first edge: +x, right-handed.
        EXPECT_FLOAT_EQ(tangents[v * 4 + 0], 1.0f) << v;
        EXPECT_FLOAT_EQ(tangents[v * 4 + 1], 0.0f) << v;
        EXPECT_FLOAT_EQ(tangents[v * 4 + 3], 1.0f) << v;
    }
}

TEST_F(DrawMeshTest, TextureDeltasWithoutAreaGiveTheEdgeDifferenceAsTangent)
{
    // The deltas (1, 1) and (2, 2) have the determinant 1·2 - 2·1 = 0, so the usual division is
    // impossible. The edges (1, 0, 0) and (0, 1, 0) then give (1, -1, 0), which has length √2 and
    // is scaled to ±0.7071.
    const clDrawMeshNorm* mesh = make<clDrawMeshNorm>(FlatTriangle(true, {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}}));
    EXPECT_EQ(mesh->m_vbo.m_attribute, 0x42Bu);
    const std::vector<float> tangents = ReadList(mesh->m_vbo, mesh->m_vbo.m_texture_offset[5], 4);
    EXPECT_NEAR(tangents[0], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(tangents[1], -std::sqrt(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(tangents[3], 1.0f);
}

TEST_F(DrawMeshTest, MirroredTextureCoordinatesGiveLeftHandedTangents)
{
    // The deltas (1, 0) and (0, -1) have the determinant -1: v grows towards -y while normal ×
    // tangent points to +y, hence the -1 in the fourth component.
    const clDrawMeshNorm* mesh = make<clDrawMeshNorm>(FlatTriangle(true, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}}));
    const std::vector<float> tangents = ReadList(mesh->m_vbo, mesh->m_vbo.m_texture_offset[5], 12);
    for (int v = 0; v < 3; ++v) {
        EXPECT_FLOAT_EQ(tangents[v * 4 + 3], -1.0f) << v;
    }
}

TEST_F(DrawMeshTest, ASkinnedMeshTakesItsBoneKeysFromTheMaskAndItsWeightsBySlot)
{
    // Bits 0, 2 and 8 of 0x105 are set, so there are three slots whose keys are the bit numbers in
    // rising order.
    clDrawMeshAnim* mesh = make<clDrawMeshAnim>(SkinnedTriangle(0x105));
    EXPECT_EQ(mesh->m_bone_count, 3);
    EXPECT_EQ(mesh->m_bone_keys, (std::vector<int>{0, 2, 8}));
    EXPECT_EQ(mesh->m_feature, SHADER_FEATURE_BONE);
    EXPECT_EQ(mesh->m_vbo.m_attribute, 0x1809u);
    // The weights are regrouped per vertex: four floats for slots 0 to 3 in list 7 and two for
    // slots 4 and 5 in list 6. Slots without a bone are filled with 0.
    const std::vector<float> slots0to3 = ReadList(mesh->m_vbo, mesh->m_vbo.m_texture_offset[7], 12);
    const std::vector<float> slots4and5 = ReadList(mesh->m_vbo, mesh->m_vbo.m_texture_offset[6], 6);
    EXPECT_FLOAT_EQ(slots0to3[4 + 0], 0.11f);  // vertex 1, slot 0
    EXPECT_FLOAT_EQ(slots0to3[4 + 2], 0.31f);  // vertex 1, slot 2
    EXPECT_FLOAT_EQ(slots0to3[4 + 3], 0.0f);   // no slot 3
    EXPECT_EQ(slots4and5, std::vector<float>(6, 0.0f));

    float moved[16];
    Translation(moved, 1.0f, 2.0f, 3.0f);
    // The second argument is a key and not a slot. Key 2 is the second entry of {0, 2, 8}, so
    // matrix 1 changes and matrix 0 keeps its value.
    mesh->setBone(moved, 2);
    EXPECT_FLOAT_EQ(mesh->m_bone_matrices[1][13], 2.0f);
    EXPECT_FLOAT_EQ(mesh->m_bone_matrices[0][13], 0.0f);
    Translation(moved, 5.0f, 5.0f, 5.0f);
    // Key 5 is not in the mask, so the call must leave each matrix as it was.
    mesh->setBone(moved, 5);
    for (const auto& matrix : mesh->m_bone_matrices) {
        EXPECT_NE(matrix[12], 5.0f);
    }
}

// Bones need both the skinned kind and a mask in the record. With either one absent the mesh has
// the mask of plain positions, and the skinned kind does not ask for a bone shader.
TEST_F(DrawMeshTest, ASkinnedKindWithoutBonesAndARigidKindCarryNoWeights)
{
    EXPECT_EQ(make<clDrawMeshAnim>(FlatTriangle(false))->m_feature, 0);
    EXPECT_EQ(make<clDrawMeshAnim>(FlatTriangle(false))->m_vbo.m_attribute, 0x9u);
    EXPECT_EQ(make<clDrawMeshNorm>(SkinnedTriangle(0x3))->m_vbo.m_attribute, 0x9u);
}

TEST_F(DrawMeshTest, MaterialIndicesOutsideTheOwnersMaterialsFallBackToTheDefault)
{
    // The model has one material, so only index 0 is valid. 1 is the first past the end, and the
    // largest int would show an index calculation that overflows.
    for (int index : {-1, 1, 99, 0x7FFFFFFF}) {
        ModelDesc desc = FlatTriangle(false);
        desc.topNodes[0].meshes[0].materialIndex = index;
        const clDrawMeshNorm* mesh = make<clDrawMeshNorm>(desc);
        ASSERT_NE(mesh->m_material, nullptr);
        // The same pointer each time: the default is one shared material and not a new one per
        // mesh.
        EXPECT_EQ(mesh->m_material, clDrawMesh::materialFor({}, 0)) << index;
        EXPECT_EQ(mesh->m_material->m_feature, 0);
        EXPECT_EQ(mesh->m_material->m_texture_slot[0], -1);
    }
    EXPECT_EQ(clDrawMesh::materialFor(m_material_list, 0), m_material_list[0]);
}

// No model is built here, so the material list is empty too. The draws must return before they
// reach a material, as m_material is null.
TEST_F(DrawMeshTest, AMeshWithoutARecordStaysEmptyAndDrawsNothing)
{
    clDrawMeshNorm rigid(m_material_list, nullptr);
    clDrawMeshAnim skinned(m_material_list, nullptr);
    EXPECT_EQ(rigid.m_material, nullptr);
    EXPECT_EQ(rigid.m_vbo.m_vertex_buffer, 0u);
    EXPECT_TRUE(rigid.m_vbo.m_primitive_list.empty());
    EXPECT_EQ(skinned.m_bone_count, 0);
    rigid.draw(false, 1.0f);
    skinned.draw(false, 1.0f);
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 0);
}

// The box fixture seen from the front: its front face covers 2 × 2 units around the
// origin in its material's colour (a white texture), the rest stays clear.
TEST_F(DrawMeshTest, TheBoxCoversItsFaceInItsMaterialColour)
{
    // White leaves the material's colour unchanged when the texture is multiplied with it, so the
    // pixels show the material alone.
    WriteDdsTexture(m_work.path().string(), "box.dds", stDdsFixture{.layout = enDdsLayout::RGBA8888, .red = 255, .green = 255, .blue = 255});
    clDrawMeshNorm* mesh = make<clDrawMeshNorm>(BoxModel());
    m_manager->m_use_shader = true;
    mesh->draw(false, 1.0f);

    // The points near ±0.95 lie just inside the edges of the face, and those at 1.05 below just
    // outside, so a wrong scale of about five percent would be noticed.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {-0.95f, -0.95f}, {0.95f, 0.95f}, {0.5f, -0.7f}}) {
        const stRGB p = pixelAt(x, y);
        EXPECT_NEAR(p.r, 255, 1) << x << "," << y;
        EXPECT_NEAR(p.g, 128, 1) << x << "," << y;
        EXPECT_NEAR(p.b, 64, 1) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{1.05f, 0.0f}, {0.0f, -1.05f}, {-2.0f, 2.0f}}) {
        EXPECT_FALSE(covered(x, y)) << x << "," << y;
    }
    // 0x8 is the diffuse texture alone: the fixture has switched lighting off, and the mesh has no
    // bones.
    EXPECT_EQ(m_manager->currentShader(), m_manager->findShader(0x8));
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 1);
    EXPECT_EQ(counter(DRAW_COUNT_CALL), 1);
    // As many arrays as mask 0x2B has bits set. The 12 polygons are six faces of two triangles
    // each.
    EXPECT_EQ(counter(DRAW_COUNT_ARRAYS), 4);
    EXPECT_EQ(counter(DRAW_COUNT_POLYGON), 12);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawMeshTest, TheShadowPassDrawsPositionsOnlyWithTheStateItFinds)
{
    clDrawMeshNorm* mesh = make<clDrawMeshNorm>(BoxModel());
    // The shadow pass sets up no material, so the current colour has to come out unchanged. Green
    // differs from the box's own colour, whose red part is 255.
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    mesh->drawShadow();
    const stRGB p = pixelAt(0.0f, 0.0f);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(g_mesh_attribute, 0x9u);
    EXPECT_EQ(m_manager->m_material, nullptr);
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 0);
    // Mask 0x9 has two bits set, against four for the normal draw, while the number of triangles
    // stays the same.
    EXPECT_EQ(counter(DRAW_COUNT_ARRAYS), 2);
    EXPECT_EQ(counter(DRAW_COUNT_POLYGON), 12);
}

// The strip's far end follows its second bone (key 2) up by one unit; its root end
// stays with the first, and the middle goes up by the blend of the two.
TEST_F(DrawMeshTest, TheSkinnedStripBendsAsItsBonesSay)
{
    clDrawMeshAnim* mesh = make<clDrawMeshAnim>(SkinnedStripModel());
    m_manager->m_use_shader = true;
    // Centres the strip, so that window x is model x less 1.5. The point 1.4 lies at model x =
    // 2.9, close to the far end.
    glpackTranslatef(-1.5f, 0.0f, 0.0f);
    mesh->draw(false, 1.0f);
    EXPECT_TRUE(covered(1.4f, -0.4f));
    EXPECT_FALSE(covered(1.4f, 0.9f));

    // Without the clear, pixels of the first picture would still count as covered where the strip
    // has moved away.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float up[16];
    Translation(up, 0.0f, 1.0f, 0.0f);
    mesh->setBone(up, 2);
    mesh->draw(false, 1.0f);
    // Bones alone, without a light or texture bit.
    EXPECT_EQ(m_manager->currentShader()->m_feature, 0x200);
    EXPECT_TRUE(covered(-1.4f, -0.4f));   // x = 0.1: raised by 1/30 only
    EXPECT_FALSE(covered(1.4f, -0.4f));   // x = 2.9: raised by 0.97
    EXPECT_TRUE(covered(1.4f, 0.9f));
    EXPECT_TRUE(covered(1.4f, 1.4f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawMeshTest, ARigidMeshIsNotDrawnTransparentOrFlattenedAndASkinnedOneIs)
{
    clDrawMeshNorm* rigid = make<clDrawMeshNorm>(FlatTriangle(false));
    clDrawMeshAnim* skinned = make<clDrawMeshAnim>(SkinnedTriangle(0x1));
    // At alpha 0 only the skinned mesh draws, which makes the count 1; with the modelview
    // flattened to zero it again draws alone, which makes it 2.
    rigid->draw(false, 0.0f);
    skinned->draw(false, 0.0f);
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 1);
    glpackScalef(0.0f, 0.0f, 0.0f);
    rigid->draw(false, 1.0f);
    skinned->draw(false, 1.0f);
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 2);
    // No view is active, so this refusal comes from the scale of zero and not from a frustum.
    EXPECT_FALSE(rigid->checkFrustum());
}

// A perspective view looking down -z from the origin: a box ten units ahead is seen, one
// ten units behind or far to the side is culled before any state changes.
TEST_F(DrawMeshTest, RigidMeshesAreCulledByTheirSphereScaledWithTheModelview)
{
    clMMVIEW view(0, 0, 1360, 768, 45.0f, 1.0f, 100.0f);
    view.setFrustum();
    view.setupView();
    clDrawMeshNorm* mesh = make<clDrawMeshNorm>(BoxModel());
    struct stCase {
        float x, z, scale;
        bool drawn;
    };
    // Half the view is 22.5° up and about 36.3° across: at ten units ahead the edge is
    // at x ≈ 7.34, the sphere's radius √3 ≈ 1.73.
    for (const stCase& c : {stCase{0.0f, -10.0f, 1.0f, true}, stCase{0.0f, 10.0f, 1.0f, false},
                            stCase{8.5f, -10.0f, 1.0f, true}, stCase{10.5f, -10.0f, 1.0f, false},
                            stCase{10.5f, -10.0f, 2.0f, true}}) {
        glpackPushMatrix();
        glpackTranslatef(c.x, 0.0f, c.z);
        // Stretches x alone; that must be enough to enlarge the sphere, as the last case expects.
        glpackScalef(c.scale, 1.0f, 1.0f);
        // What counts is the distance to the slanted side plane, about 0.81 times the distance
        // along x. For 8.5 it is (8.5 - 7.34) · 0.81 ≈ 0.94, less than the radius 1.73, so the box
        // is seen. For 10.5 it is about 2.55, which is outside, but inside again once the scale of
        // 2 makes the radius 3.46.
        EXPECT_EQ(mesh->checkFrustum(), c.drawn) << c.x << " " << c.z << " " << c.scale;
        glpackPopMatrix();
    }
    // The view is a local of this test, so the static pointer must not outlive it.
    clMMVIEW::active = nullptr;
}

TEST_F(DrawMeshTest, ATranslucentMeshIsQueuedWhenAskedAndDrawnWhenNot)
{
    ModelDesc desc = FlatTriangle(false);
    // Bit 0 of the flags makes the material translucent without any texture or alpha test.
    desc.materials[0].flags = 1;
    clDrawMeshNorm* mesh = make<clDrawMeshNorm>(desc);
    mesh->draw(true, 1.0f);
    EXPECT_EQ(m_manager->m_alpha_count, 1);
    EXPECT_EQ(m_manager->m_alpha_mesh[0].mesh, mesh);
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 0);
    // Queuing must not touch GL or the current material, since the mesh is drawn later with its
    // own setup.
    EXPECT_EQ(counter(DRAW_COUNT_MATERIAL_SETUP), 0);
    mesh->draw(false, 1.0f);
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 1);
    mesh->drawAlpha();
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 2);

    clDrawMeshNorm* opaque = make<clDrawMeshNorm>(FlatTriangle(false));
    opaque->draw(true, 1.0f);
    opaque->drawAlpha();
    // The two calls on the opaque mesh add one draw together: it is not queued when asked to be,
    // and drawAlpha() passes over it.
    EXPECT_EQ(counter(DRAW_COUNT_MESH), 3);
    EXPECT_EQ(m_manager->m_alpha_count, 1);
}

// Damaged model files that still pass the checks build and draw their meshes, rigid and
// skinned, without any read outside the file or the material table.
TEST_F(DrawMeshTest, DamagedModelsThatPassTheChecksBuildAndDrawSafely)
{
    m_manager->m_use_shader = true;
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(5489);
    int built = 0;
    for (const ModelDesc& fixture : {BoxModel(), TwoNodeModel(), SkinnedStripModel()}) {
        const std::vector<char> original = BuildModelFile(fixture);
        for (int round = 0; round < 150; ++round) {
            std::vector<char> bytes = original;
            // Picks a whole 32-bit word. For 1000 bytes that is one of 250 words at an offset from
            // 0 to 996, so the four bytes written below stay inside the buffer.
            const std::size_t at = (random() % (bytes.size() / 4)) * 4;
            // Mostly limit values for counts, indices and offsets: zero, one, all bits set, the
            // largest and the smallest signed number. A small number and an arbitrary one complete
            // the set.
            const std::uint32_t values[] = {0, 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, static_cast<std::uint32_t>(random() % 64),
                                            static_cast<std::uint32_t>(random())};
            const std::uint32_t value = values[random() % std::size(values)];
            std::memcpy(bytes.data() + at, &value, 4);
            CheckedModel model(bytes);
            if (!model.root()) {
                continue;
            }
            // materials() reads m_root, which has to point to this round's model; the model is a
            // local and ends with the round.
            m_root = &*model.root();
            const tDrawMaterials list = materials();
            for (MDLNode node : m_root->topNodes()) {
                for (MDLMesh record : node.meshes()) {
                    clDrawMeshNorm rigid(list, &record);
                    clDrawMeshAnim skinned(list, &record);
                    rigid.draw(false, 1.0f);
                    skinned.draw(false, 1.0f);
                    rigid.drawShadow();
                    ++built;
                }
            }
            // The manager still points to a material of this round. It is cancelled and forgotten
            // before clear() deletes it, or the next setup would meet a dangling pointer.
            if (m_manager->m_material != nullptr) {
                m_manager->m_material->cancel(true);
                m_manager->m_material = nullptr;
            }
            m_materials.clear();
        }
    }
    // If each damaged file were refused, the loops would pass without having drawn anything.
    EXPECT_GT(built, 0);
}

// The lit programs: plain lighting is Lambert's (nothing from a light at right angles),
// the second variant wraps its diffuse term round the side (a quarter of it there); a
// light straight ahead gives both the full diffuse colour.
TEST_F(DrawMeshTest, LitProgramsShadeByTheLightsAndTheirVariant)
{
    clLightControl lights;
    // A light needs both switches, that of its group and its own.
    lights.m_group_switch[LIGHT_GROUP_0] = true;
    lights.m_light_switch[LIGHT_GROUP_0][LIGHT_0] = true;
    clLight& sun = lights.m_light[LIGHT_GROUP_0][LIGHT_0];
    sun.diffuse[0] = sun.diffuse[1] = sun.diffuse[2] = 1.0f;
    ModelDesc desc = BoxModel();
    desc.materials[0].lighting = 1;
    desc.materials[0].textures[0] = -1;
    desc.materials[0].diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    // With ambient and emission at zero the pixel shows the diffuse term alone.
    desc.materials[0].ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    desc.materials[0].emission = {0.0f, 0.0f, 0.0f, 1.0f};
    ModelDesc wrapped = desc;
    wrapped.materials[0].flags = 0x10;
    clDrawMeshNorm* plain = make<clDrawMeshNorm>(desc);
    clDrawMeshNorm* soft = make<clDrawMeshNorm>(wrapped);
    struct stCase {
        clDrawMeshNorm* mesh;
        float light_x, light_z;
        int expected;
        int mask;
    };
    // 204 is 0.8 · 255, and 51 is a quarter of it. The masks are 0x1 for plain lighting and 0x5
    // for lighting with the second variant, chosen by flag 0x10.
    for (const stCase& c : {stCase{plain, 0.0f, 1.0f, 204, 0x1}, stCase{plain, 1.0f, 0.0f, 0, 0x1},
                            stCase{soft, 0.0f, 1.0f, 204, 0x5}, stCase{soft, 1.0f, 0.0f, 51, 0x5}}) {
        sun.position[0] = c.light_x;
        sun.position[2] = c.light_z;
        // GL transforms a light position by the modelview in force when it is set, so the matrix
        // is reset before lights.setup().
        glpackLoadIdentity();
        lights.setup();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_manager->m_use_shader = true;
        c.mesh->draw(false, 1.0f);
        EXPECT_EQ(m_manager->currentShader()->m_feature, c.mask);
        EXPECT_NEAR(pixelAt(0.0f, 0.0f).g, c.expected, 2) << c.light_x << " " << c.mask;
        // Takes back the state of this case, so the next one starts with no current material and
        // sets its own up in full.
        m_manager->m_material->cancel(true);
        m_manager->m_material = nullptr;
    }
}

// The lit colour of the box's front face (normal +z, seen from straight ahead) under one
// directional light at `degrees` from the normal in the x-z plane, by the fixed-function
// lighting equation the programs follow: the scene colour (emission plus material ambient
// times the model's ambient, 0.2 by default), the light's ambient product, its diffuse
// product times n·l and, for the first variant, its specular product times (n·h)^shininess
// with h halfway between the light and the eye.
float ExpectedLit(float degrees, bool specular)
{
    // These repeat the values the test below gives its material and light, so both have to change
    // together. The light's diffuse and specular are 1 and do not appear.
    constexpr float emission = 0.1f, ambient = 0.5f, diffuse = 0.8f, shine = 0.6f, shininess = 8.0f;
    constexpr float light_ambient = 0.2f, model_ambient = 0.2f;
    const float angle = degrees * 3.14159265f / 180.0f;
    const float ndotl = std::cos(angle);
    // At 90° this is 0.1 + 0.1 + 0.1 = 0.3, or 76.5 of 255. At 60° the diffuse part adds 0.8 ·
    // 0.5, which gives 0.7 or 178.5.
    float colour = emission + ambient * model_ambient + ambient * light_ambient + diffuse * std::max(ndotl, 0.0f);
    // A light behind the face gives no highlight, even where n·h would still be positive.
    if (specular && ndotl > 0.0f) {
        // h is the sum of the light direction and the eye direction (0, 0, 1), so n·h is its z
        // part over its length. At 60° that is 1.5 / √3 ≈ 0.866; its eighth power is about 0.316
        // and adds 0.19, which brings the colour to about 0.89 or 227.
        const float hx = std::sin(angle), hz = std::cos(angle) + 1.0f;
        colour += shine * std::pow(hz / std::sqrt(hx * hx + hz * hz), shininess);
    }
    return std::min(colour, 1.0f) * 255.0f;
}

TEST_F(DrawMeshTest, LitColoursFollowTheLightingEquationOnEachPath)
{
    clLightControl lights;
    lights.m_group_switch[LIGHT_GROUP_0] = true;
    lights.m_light_switch[LIGHT_GROUP_0][LIGHT_0] = true;
    clLight& sun = lights.m_light[LIGHT_GROUP_0][LIGHT_0];
    // Equal channels make the result grey, so one expected value serves red, green and blue.
    for (int channel = 0; channel < 3; ++channel) {
        sun.ambient[channel] = 0.2f;
        sun.diffuse[channel] = 1.0f;
        sun.specular[channel] = 1.0f;
    }
    ModelDesc desc = BoxModel();
    ModelMaterialDesc& material = desc.materials[0];
    material.lighting = 1;
    material.textures[0] = -1;
    material.emission = {0.1f, 0.1f, 0.1f, 1.0f};
    material.ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    material.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    material.specular = {0.6f, 0.6f, 0.6f, 1.0f};
    material.shininess = 8.0f;
    clDrawMeshNorm* lambert = make<clDrawMeshNorm>(desc);
    // The same material built with the first variant, which adds the specular term and turns mask
    // 0x1 into 0x3.
    clDrawMeshNorm* phong = make<clDrawMeshNorm>(desc, true);
    const struct {
        const char* path;
        clDrawMeshNorm* mesh;
        float degrees;
        int mask;
        float expected;
    } cases[] = {
        {"ambient only: the light grazes the face", lambert, 90.0f, 0x1, ExpectedLit(90.0f, false)},
        {"one directional light", lambert, 60.0f, 0x1, ExpectedLit(60.0f, false)},
        {"specular", phong, 60.0f, 0x3, ExpectedLit(60.0f, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const float angle = c.degrees * 3.14159265f / 180.0f;
        // The direction lies in the x-z plane at the given angle from +z, the normal of the front
        // face, just as ExpectedLit() assumes.
        sun.position[0] = std::sin(angle);
        sun.position[2] = std::cos(angle);
        glpackLoadIdentity();
        lights.setup();
        // The front face at z = -2, in front of the eye, so that the view direction is +z.
        glpackTranslatef(0.0f, 0.0f, -3.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_manager->m_use_shader = true;
        c.mesh->draw(false, 1.0f);
        EXPECT_EQ(m_manager->currentShader()->m_feature, c.mask);
        const stRGB p = pixelAt(0.0f, 0.0f);
        for (int value : {p.r, p.g, p.b}) {
            // Leaves room for rounding to 8 bits and small differences in the shader's arithmetic,
            // yet far less than any single lighting term contributes.
            EXPECT_NEAR(value, c.expected, 1.5f);
        }
        m_manager->m_material->cancel(true);
        m_manager->m_material = nullptr;
    }
}
