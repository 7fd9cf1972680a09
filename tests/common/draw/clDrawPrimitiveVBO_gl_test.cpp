/*
 * Exercises a mesh that is copied a fixed number of times into shared vertex and index lists, so
 * that all copies go out in a single primitive. Copies lie one after another: with a four-vertex
 * quad, part p owns vertices 4p to 4p+3. The per-part setters rewrite that part's slice of the
 * lists and raise m_changed, and the next draw() uploads the lists and lowers the flag. Most tests
 * read the lists directly; the others read back the GL buffer, a query or drawn pixels. A build
 * that cannot work yields a disabled object that can still be called.
 */
#include "common/draw/clDrawPrimitiveVBO.h"

#include <gtest/gtest.h>

#include "common/draw/clDrawMesh.h"
#include "tests/common/draw/PrimitiveTestScene.h"

using nsSystem::nsMath::clMatrix44f;

using PrimitiveVBOTest = PrimitiveTestScene;

TEST_F(PrimitiveVBOTest, PartsRepeatTheMeshWithTheirOwnIndicesInOnePrimitive)
{
    clDrawPrimitiveVBO& quads = parts(QuadModel(), 3, false);
    ASSERT_FALSE(quads.isDisabled());
    EXPECT_EQ(quads.m_mesh.m_attribute, 0x2Bu);
    // A quad takes 6 indices, so 3 parts give 18 and the third part starts at index 12. Its
    // indices are those of the source shifted by 2 * 4 = 8 vertices: 0, 1, 2, 0, 2, 3 becomes 8,
    // 9, 10, 8, 10, 11.
    ASSERT_EQ(quads.m_mesh.m_index_list.size(), 18u);
    const std::vector<unsigned short> third(quads.m_mesh.m_index_list.begin() + 12, quads.m_mesh.m_index_list.end());
    EXPECT_EQ(third, (std::vector<unsigned short>{8, 9, 10, 8, 10, 11}));
    ASSERT_EQ(quads.m_mesh.m_primitive_list.size(), 1u);
    EXPECT_EQ(quads.m_mesh.m_primitive_list[0]->count, 18);
    EXPECT_EQ(quads.m_mesh.m_position_list.size(), 12u);
    // Building leaves the flag down; it takes a later setter to raise it.
    EXPECT_FALSE(quads.m_changed);
}

TEST_F(PrimitiveVBOTest, APartsMatrixMovesItsVerticesOnlyAndKeepsItsNormalsPerpendicular)
{
    clDrawPrimitiveVBO& quads = parts(QuadModel(), 2, false);
    quads.setMatrix(1, Translation(3.0f, 1.0f));
    EXPECT_TRUE(quads.m_changed);
    for (int v = 0; v < 4; ++v) {
        // Part 1 owns vertices 4 to 7. The expected position comes from m_source_positions, which
        // still holds the untransformed mesh, while part 0 must keep its source position.
        const clVector3 moved = quads.m_mesh.m_position_list[static_cast<std::size_t>(4 + v)];
        const clVector3 source = quads.m_source_positions[static_cast<std::size_t>(v)];
        EXPECT_EQ(moved.x, source.x + 3.0f);
        EXPECT_EQ(moved.y, source.y + 1.0f);
        EXPECT_EQ(quads.m_mesh.m_position_list[static_cast<std::size_t>(v)].x, source.x);
        // Translation leaves normals alone.
        EXPECT_EQ(quads.m_mesh.m_normal_list[static_cast<std::size_t>(4 + v)].z, 1.0f);
    }

    // Stretched along x and turned about y: the normal stays a unit vector across the
    // transformed surface.
    clMatrix44f shear = clMatrix44f::identity();
    const float c = std::cos(0.6f);
    const float s = std::sin(0.6f);
    clMatrix44f turn = clMatrix44f::identity();
    turn.m[0] = c;
    turn.m[2] = -s;
    turn.m[8] = s;
    turn.m[10] = c;
    // Elements 4 to 6 form the image of the y axis, so apart from the turn a step along y becomes
    // (1, 1, 2). Its dot product with (0, 0, 1) is 2, so a normal sent through the same matrix as
    // the positions would no longer be perpendicular.
    shear.m[0] = 3.0f;
    shear.m[4] = 1.0f;
    shear.m[6] = 2.0f;
    quads.setMatrix(0, turn * shear);
    const std::vector<clVector3>& p = quads.m_mesh.m_position_list;
    const clVector3 n = quads.m_mesh.m_normal_list[0];
    // The two edges leaving corner 0 span the surface, so a zero dot product with both means the
    // normal stands across it.
    const clVector3 e1{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    const clVector3 e2{p[3].x - p[0].x, p[3].y - p[0].y, p[3].z - p[0].z};
    EXPECT_NEAR(n.x * e1.x + n.y * e1.y + n.z * e1.z, 0.0f, 1e-5f);
    EXPECT_NEAR(n.x * e2.x + n.y * e2.y + n.z * e2.z, 0.0f, 1e-5f);
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);
}

TEST_F(PrimitiveVBOTest, ColoursAndTextureOffsetsChangeOnlyWhatThePartsCarry)
{
    clDrawPrimitiveVBO& tinted = parts(QuadModel(), 2, true);
    tinted.setModulateColor(0, {1.0f, 0.5f, 0.5f, 1.0f});
    EXPECT_TRUE(tinted.m_changed);
    const std::vector<float> first(tinted.m_mesh.m_color_list.begin(), tinted.m_mesh.m_color_list.begin() + 4);
    EXPECT_EQ(first, (std::vector<float>{1.0f, 0.5f, 0.5f, 1.0f}));
    // Four floats per vertex and four vertices per part put part 1 at element 16, which the tint
    // of part 0 must not reach.
    EXPECT_EQ(tinted.m_mesh.m_color_list[16], 1.0f);
    tinted.setUVOffset(1, {0.25f, 0.5f});
    // Texture coordinates take two floats per vertex, so part 1 starts at element 4 * 2 = 8.
    EXPECT_EQ(tinted.m_mesh.m_texture_list[0][8], 0.25f);
    EXPECT_EQ(tinted.m_mesh.m_texture_list[0][9], 0.5f);

    clDrawPrimitiveVBO& plain = parts(QuadModel(), 2, false);
    // Built without colours, the object has no source colours to modulate, so the setter must not
    // cause an upload.
    EXPECT_TRUE(plain.m_source_colors.empty());
    plain.setModulateColor(0, {1.0f, 0.5f, 0.5f, 1.0f});
    EXPECT_FALSE(plain.m_changed);
}

TEST_F(PrimitiveVBOTest, PartsOutsideTheCountAreIgnored)
{
    clDrawPrimitiveVBO& quads = parts(QuadModel(), 2, true);
    const std::vector<clVector3> positions = quads.m_mesh.m_position_list;
    // With two parts the valid indices are 0 and 1. The values tried are one below the range, the
    // first one past it and one far beyond.
    for (int part : {-1, 2, 1000}) {
        quads.setMatrix(part, Translation(1.0f, 1.0f));
        quads.setModulateColor(part, {0.0f, 0.0f, 0.0f, 0.0f});
        quads.setUVOffset(part, {1.0f, 1.0f});
    }
    EXPECT_FALSE(quads.m_changed);
    EXPECT_EQ(quads.m_mesh.m_position_list.size(), positions.size());
}

TEST_F(PrimitiveVBOTest, ChangesAreUploadedOnceAtTheNextDraw)
{
    clDrawPrimitiveVBO& quads = parts(QuadModel(), 1, false);
    // Reads the first float of the vertex buffer back from GL, which is the x of the first vertex,
    // so the test sees what was really uploaded and not the list in memory.
    const auto uploaded_x = [&] {
        float x = 0.0f;
        glBindBuffer(GL_ARRAY_BUFFER, quads.m_mesh.m_vertex_buffer);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float), &x);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return x;
    };
    quads.setMatrix(0, Translation(1.0f, 0.0f));
    quads.setModulateColor(0, {1.0f, 1.0f, 1.0f, 1.0f});
    // The setter has changed only the list in memory. The buffer keeps the source x of -0.5 until
    // draw() sends -0.5 + 1.0 = 0.5.
    EXPECT_EQ(uploaded_x(), -0.5f);
    quads.draw();
    EXPECT_FALSE(quads.m_changed);
    EXPECT_EQ(uploaded_x(), 0.5f);
    // Without a change nothing is sent again.
    quads.m_mesh.m_position_list[0].x = 7.0f;
    // The 7.0 was written straight into the list, past the setters, so m_changed is still down and
    // the buffer must keep 0.5.
    quads.draw();
    EXPECT_EQ(uploaded_x(), 0.5f);
}

TEST_F(PrimitiveVBOTest, TheMeshIsFoundDownTheFirstTopNodesChainOfFirstChildren)
{
    ModelDesc nested = QuadInSecondTree();
    // The swap puts the tree that holds the mesh first. Without it the mesh lies under the second
    // top node, where the search does not go, and the object is disabled, as checked below.
    std::swap(nested.topNodes[0], nested.topNodes[1]);
    clDrawPrimitiveVBO& found = parts(nested, 1, false);
    ASSERT_FALSE(found.isDisabled());
    EXPECT_EQ(found.m_local_matrix.m[12], 2.0f);

    EXPECT_TRUE(parts(QuadInSecondTree(), 1, false).isDisabled());
    ModelDesc empty_list = QuadModel();
    empty_list.topNodes[0].meshes.clear();
    EXPECT_TRUE(parts(empty_list, 1, false).isDisabled());
    // A null model also gives a disabled object, and its setters and draw() must still return
    // quietly.
    m_vbos.push_back(std::make_unique<clDrawPrimitiveVBO>(nullptr, 1, false));
    EXPECT_TRUE(m_vbos.back()->isDisabled());
    m_vbos.back()->setMatrix(0, Translation(1.0f, 0.0f));
    m_vbos.back()->draw();
}

TEST_F(PrimitiveVBOTest, BuildsBeyondSixteenBitIndicesAreRefused)
{
    // 16384 quads need 65536 vertices, so the highest index is 65535, the largest an unsigned
    // short holds. One more quad would need index 65539.
    EXPECT_FALSE(parts(QuadModel(), 16384, false).isDisabled());
    EXPECT_TRUE(parts(QuadModel(), 16385, false).isDisabled());
    EXPECT_TRUE(parts(QuadModel(), 0, false).isDisabled());
    EXPECT_TRUE(parts(QuadModel(), -3, false).isDisabled());
    ModelDesc stray = QuadModel();
    stray.topNodes[0].meshes[0].materialIndex = -2;
    // An index that matches no material resolves to the same pointer as a lookup in an empty list.
    EXPECT_EQ(parts(stray, 1, false).m_material, clDrawMesh::materialFor({}, -2));
}

TEST_F(PrimitiveVBOTest, FiveHundredQuadsAreDrawnByOneDrawCall)
{
    clDrawPrimitiveVBO& quads = parts(QuadModel(), 500, false);
    ASSERT_FALSE(quads.isDisabled());
    for (int part = 0; part < 500; ++part) {
        // Lays the parts out in 25 columns and 20 rows: x runs from -6.0 to 6.0 in steps of 0.5, y
        // from -3.5 to 3.15 in steps of 0.35. At a scale of 0.2 the quads stay apart, so each can
        // be probed at its own centre.
        const float x = -6.0f + static_cast<float>(part % 25) * 0.5f;
        const float y = -3.5f + static_cast<float>(part / 25) * 0.35f;
        clMatrix44f place = Translation(x, y);
        place.m[0] = place.m[5] = 0.2f;
        quads.setMatrix(part, place);
    }
    ASSERT_EQ(quads.m_mesh.m_primitive_list.size(), 1u);
    EXPECT_EQ(quads.m_mesh.m_primitive_list[0]->count, 3000);
    GLuint query = 0;
    glGenQueries(1, &query);
    // The query counts the triangles produced between begin and end, here 500 * 2 = 1000. That
    // there is one draw call follows from the single primitive of 3000 indices checked above.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    quads.draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint triangles = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
    glDeleteQueries(1, &query);
    EXPECT_EQ(triangles, 1000u);
    int seen = 0;
    for (int part = 0; part < 500; ++part) {
        seen += covered(-6.0f + static_cast<float>(part % 25) * 0.5f, -3.5f + static_cast<float>(part / 25) * 0.35f) ? 1 : 0;
    }
    EXPECT_EQ(seen, 500);
    // This point lies halfway between the columns at -6.0 and -5.5, and shows that the quads have
    // not merged into one surface.
    EXPECT_FALSE(covered(-5.75f, -3.5f));
}
