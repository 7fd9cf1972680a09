/*
 * Runs a mesh against a live GL context and checks how it gathers vertex lists, packs them into
 * buffer objects and switches the fixed-function client arrays. The order that works is
 * setAttribute first, then lists and primitives, then a transfer, then setup and draw. The
 * attribute word decides which lists are accepted. What setup last switched on is kept in
 * g_mesh_attribute, which all meshes share, so one mesh's setup depends on the mesh before it and
 * the fixture cancels around each test.
 */
#include "common/draw/clMeshVBO.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/common/GLTestContext.h"

namespace {

// The array state outlives a single mesh, so it is cancelled on both sides of a test: before, in
// case something was left on, and after, because several tests end with arrays still enabled.
class MeshVBOTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // Has to follow the base SetUp, since cancelling makes GL calls and those need the
        // context.
        clMeshVBO::forcibly_cancel();
    }
    void TearDown() override { clMeshVBO::forcibly_cancel(); }
};

// Point i lies at (i, 0, 0), so an x read back from a buffer tells which vertex it came from.
std::vector<clVector3> Positions(int n)
{
    std::vector<clVector3> list;
    for (int i = 0; i < n; ++i) {
        list.push_back({static_cast<float>(i), 0.0f, 0.0f});
    }
    return list;
}

bool ClientArrayOn(GLenum array) { return glIsEnabled(array) == GL_TRUE; }

// GL answers for the texture coordinate array of the selected client unit, so the unit is chosen
// first. It stays selected after the return.
bool TextureArrayOn(int unit)
{
    glClientActiveTexture(GL_TEXTURE0 + unit);
    return ClientArrayOn(GL_TEXTURE_COORD_ARRAY);
}

// Gives 0 when no buffer is bound.
GLint Binding(GLenum which)
{
    GLint name = 0;
    glGetIntegerv(which, &name);
    return name;
}

}  // namespace

TEST_F(MeshVBOTest, AttributesAreSetOnceAndAllowOnlyTheirLists)
{
    clMeshVBO mesh;
    // Nothing is accepted until the attribute word has been set.
    EXPECT_FALSE(mesh.addPrimitive(2, 3));
    // 0x29 is 0x20 + 0x8 + 0x1: texture list 0, indices and positions. The 0x8 bit is what makes
    // the mesh indexed. A second call is refused and leaves the first word in place.
    EXPECT_TRUE(mesh.setAttribute(0x29));
    EXPECT_TRUE(mesh.m_indexed);
    EXPECT_FALSE(mesh.setAttribute(0x3));
    EXPECT_EQ(mesh.m_attribute, 0x29u);

    std::vector<clVector3> normals = Positions(2);
    // Normals need 0x2 and colours 0x4. Neither bit is in 0x29, so both lists are turned away and
    // nothing is stored.
    EXPECT_FALSE(mesh.setNormalList(normals.data(), 2));
    EXPECT_TRUE(mesh.m_normal_list.empty());
    std::vector<clColorRGBA> colours(2, clColorRGBA{1, 1, 1, 1});
    EXPECT_FALSE(mesh.setColorList(colours.data(), 2));
    std::vector<clVector2> uv(2, clVector2{0, 0});
    EXPECT_TRUE(mesh.setTextureList(0, uv.data(), 2));
    // Only unit 0 was granted. The units 8 and -1 must be refused too, rather than used as an
    // index into the per-unit arrays.
    EXPECT_FALSE(mesh.setTextureList(1, uv.data(), 2));
    EXPECT_FALSE(mesh.setTextureList(8, uv.data(), 2));
    EXPECT_FALSE(mesh.setTextureList(-1, uv.data(), 2));

    std::vector<clVector3> first = Positions(3);
    std::vector<clVector3> second = Positions(5);
    EXPECT_TRUE(mesh.setVertexList(first.data(), 3));
    // A second list is appended to the first, not put in its place: 3 + 5 = 8.
    EXPECT_TRUE(mesh.setVertexList(second.data(), 5));
    EXPECT_EQ(mesh.m_position_list.size(), 8u);
}

TEST_F(MeshVBOTest, PrimitivesFollowOneAnotherInTheElementList)
{
    clMeshVBO mesh;
    mesh.setAttribute(0x1);
    // Each record starts where the one before ended: 6 triangle elements at 0, 4 strip elements at
    // 6, 3 points at 10. Type 9 lies outside the seven known types and falls back to GL_POINTS.
    EXPECT_TRUE(mesh.addPrimitive(2, 6));
    EXPECT_TRUE(mesh.addPrimitive(5, 4));
    EXPECT_TRUE(mesh.addPrimitive(9, 3));
    int counts[] = {3, 4};
    // The array form makes one record per count, so {3, 4} gives lines at 13 and 16 and brings the
    // total to 20. The multi-draw count of these records stays 0 as well.
    EXPECT_TRUE(mesh.addPrimitive(1, counts, 2));

    ASSERT_EQ(mesh.m_primitive_count, 5);
    ASSERT_EQ(mesh.m_primitive_list.size(), 5u);
    struct stExpected {
        GLenum mode;
        int first;
        int count;
    };
    const stExpected expected[] = {{GL_TRIANGLES, 0, 6}, {GL_TRIANGLE_STRIP, 6, 4}, {GL_POINTS, 10, 3},
                                   {GL_LINES, 13, 3},    {GL_LINES, 16, 4}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mesh.m_primitive_list[i]->mode, expected[i].mode) << i;
        EXPECT_EQ(mesh.m_primitive_list[i]->first, expected[i].first) << i;
        EXPECT_EQ(mesh.m_primitive_list[i]->count, expected[i].count) << i;
        EXPECT_EQ(mesh.m_primitive_list[i]->multi_draw_count, 0);
    }
    EXPECT_EQ(mesh.m_element_total, 20);
    for (int type = 0; type < 7; ++type) {
        const GLenum modes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_QUADS, GL_LINE_STRIP, GL_TRIANGLE_STRIP,
                                GL_QUAD_STRIP};
        EXPECT_EQ(clMeshVBO::primitiveMode(type), modes[type]);
    }
}

TEST_F(MeshVBOTest, TheSeparateLayoutPutsListsOneAfterAnother)
{
    clMeshVBO mesh;
    mesh.setAttribute(0x29);
    std::vector<clVector3> positions = Positions(4);
    std::vector<clVector2> uv(4, clVector2{0.5f, 0.25f});
    std::vector<unsigned short> indices{0, 1, 2, 2, 1, 3};
    mesh.setVertexList(positions.data(), 4);
    mesh.setTextureList(0, uv.data(), 4);
    mesh.setIndexList(indices.data(), 6);
    mesh.addPrimitive(2, 6);
    // Passing true empties the lists in main memory once they are uploaded; passing false, as in
    // the interleaved test below, keeps them.
    EXPECT_TRUE(mesh.transfer(true));

    EXPECT_NE(mesh.m_vertex_buffer, 0u);
    EXPECT_NE(mesh.m_index_buffer, 0u);
    EXPECT_EQ(mesh.m_position_offset, 0);
    // Four positions of 12 bytes come first, so the texture list starts at byte 48.
    EXPECT_EQ(mesh.m_texture_offset[0], 48);
    // Lists the mesh does not have keep offset 0, the same value as the positions, so an offset
    // alone does not tell whether a list is present.
    EXPECT_EQ(mesh.m_normal_offset, 0);
    EXPECT_EQ(mesh.m_color_offset, 0);
    // Stride 0 tells GL that the elements are tightly packed.
    EXPECT_EQ(mesh.m_position_stride, 0);
    EXPECT_EQ(mesh.m_texture_size[0], 2);
    EXPECT_TRUE(mesh.m_position_list.empty());
    EXPECT_TRUE(mesh.m_index_list.empty());
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);

    glBindBuffer(GL_ARRAY_BUFFER, mesh.m_vertex_buffer);
    // 4 × 3 position floats and 4 × 2 texture floats make 20. Index 9 is the x of the fourth
    // position, and index 12 (byte 48) is the first texture coordinate.
    float stored[20] = {};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(stored), stored);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_FLOAT_EQ(stored[9], 3.0f);
    EXPECT_FLOAT_EQ(stored[12], 0.5f);
    EXPECT_FLOAT_EQ(stored[13], 0.25f);
}

TEST_F(MeshVBOTest, TheInterleavedLayoutGivesOffsetsWithinOneVertexRecord)
{
    // The constructor flag selects the interleaved layout.
    clMeshVBO mesh(true);
    mesh.setAttribute(0x25);
    std::vector<clVector3> positions = Positions(2);
    std::vector<clColorRGBA> colours{{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}};
    std::vector<clVector2> uv{{1.0f, 2.0f}, {3.0f, 4.0f}};
    mesh.setVertexList(positions.data(), 2);
    mesh.setColorList(colours.data(), 2);
    mesh.setTextureList(0, uv.data(), 2);
    mesh.transfer(false);

    EXPECT_EQ(mesh.m_position_offset, 0);
    // One record holds 12 bytes of position, 16 of colour and 8 of texture coordinate. The offsets
    // are therefore 0, 12 and 28, and the shared stride is 36.
    EXPECT_EQ(mesh.m_color_offset, 12);
    EXPECT_EQ(mesh.m_texture_offset[0], 28);
    EXPECT_EQ(mesh.m_position_stride, 36);
    EXPECT_EQ(mesh.m_color_stride, 36);
    EXPECT_EQ(mesh.m_texture_stride[0], 36);
    EXPECT_EQ(mesh.m_position_list.size(), 2u);

    float stored[18] = {};
    // No bind is needed here: the interleaved transfer leaves its vertex buffer bound, unlike the
    // separate one above.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(stored), stored);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_FLOAT_EQ(stored[9], 1.0f);  // the second vertex: position at 9, colour at 12, uv at 16
    EXPECT_FLOAT_EQ(stored[12], 0.5f);
    EXPECT_FLOAT_EQ(stored[16], 3.0f);
    EXPECT_FLOAT_EQ(stored[17], 4.0f);
}

TEST_F(MeshVBOTest, AShorterListLeavesItsMissingElementsZeroInTheInterleavedLayout)
{
    clMeshVBO mesh(true);
    mesh.setAttribute(0x21);
    std::vector<clVector3> positions = Positions(3);
    std::vector<clVector2> uv{{1.0f, 2.0f}};
    mesh.setVertexList(positions.data(), 3);
    mesh.setTextureList(0, uv.data(), 1);
    mesh.transfer(true);
    // A record is 5 floats here, so this reads the first two of three. Index 5 is the x of the
    // second position, and index 8 is the u that the one-element texture list has no value for.
    float stored[10] = {};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(stored), stored);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_FLOAT_EQ(stored[3], 1.0f);
    EXPECT_FLOAT_EQ(stored[5], 1.0f);
    EXPECT_FLOAT_EQ(stored[8], 0.0f);
}

TEST_F(MeshVBOTest, SetupOfAMeshNeverUploadedSwitchesEverythingOff)
{
    clMeshVBO drawn;
    drawn.setAttribute(0x3);
    std::vector<clVector3> positions = Positions(3);
    drawn.setVertexList(positions.data(), 3);
    drawn.setNormalList(positions.data(), 3);
    drawn.transfer(true);
    EXPECT_TRUE(drawn.setup());
    EXPECT_EQ(g_mesh_attribute, 0x3u);

    clMeshVBO empty;
    empty.setAttribute(0x1);
    // Refusing is not enough: the arrays switched on for the mesh before would still point into
    // its buffer, so setup turns them off and clears the shared word.
    EXPECT_FALSE(empty.setup());
    EXPECT_EQ(g_mesh_attribute, 0u);
    EXPECT_FALSE(ClientArrayOn(GL_VERTEX_ARRAY));
    EXPECT_FALSE(ClientArrayOn(GL_NORMAL_ARRAY));
}

TEST_F(MeshVBOTest, ANextMeshSwitchesOffOnlyTheArraysItDoesNotUse)
{
    std::vector<clVector3> positions = Positions(3);
    std::vector<clColorRGBA> colours(3, clColorRGBA{1, 1, 1, 1});
    std::vector<clVector2> uv(3, clVector2{0, 0});
    std::vector<unsigned short> indices{0, 1, 2};
    clMeshVBO full;
    // 0x2F adds normals (0x2), colours (0x4) and indices (0x8) to the 0x21 of the lean mesh. Those
    // three are what the lean setup has to switch off.
    full.setAttribute(0x2F);
    full.setVertexList(positions.data(), 3);
    full.setNormalList(positions.data(), 3);
    full.setColorList(colours.data(), 3);
    full.setTextureList(0, uv.data(), 3);
    full.setIndexList(indices.data(), 3);
    full.transfer(true);
    clMeshVBO lean;
    lean.setAttribute(0x21);
    lean.setVertexList(positions.data(), 3);
    lean.setTextureList(0, uv.data(), 3);
    lean.transfer(true);

    ASSERT_TRUE(full.setup());
    EXPECT_NE(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_TRUE(ClientArrayOn(GL_COLOR_ARRAY));
    ASSERT_TRUE(lean.setup());
    EXPECT_EQ(g_mesh_attribute, 0x21u);
    EXPECT_TRUE(ClientArrayOn(GL_VERTEX_ARRAY));
    EXPECT_FALSE(ClientArrayOn(GL_NORMAL_ARRAY));
    EXPECT_FALSE(ClientArrayOn(GL_COLOR_ARRAY));
    // The element buffer must be released as well, since a bound one would make GL read index
    // pointers as offsets into it.
    EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_TRUE(TextureArrayOn(0));

    clMeshVBO::forcibly_cancel();
    EXPECT_EQ(g_mesh_attribute, 0u);
    EXPECT_FALSE(ClientArrayOn(GL_VERTEX_ARRAY));
    EXPECT_FALSE(TextureArrayOn(0));
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
}

TEST_F(MeshVBOTest, AnIndexedMeshWithoutAnIndexBufferIsRefusedAfterItsArraysAreOn)
{
    clMeshVBO mesh;
    mesh.setAttribute(0x9);
    std::vector<clVector3> positions = Positions(3);
    mesh.setVertexList(positions.data(), 3);
    // Uploads the vertex data alone, so the mesh is marked as indexed but has no index buffer.
    mesh.transferArrays();
    EXPECT_FALSE(mesh.setup());
    // A false from setup does not mean that the arrays are off. Here the vertex array stays on
    // until the next setup or forcibly_cancel.
    EXPECT_TRUE(ClientArrayOn(GL_VERTEX_ARRAY));
}

TEST_F(MeshVBOTest, ForciblyCancelWithNothingOnLeavesGLAlone)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    clMeshVBO::forcibly_cancel();
    // With no array on, cancelling returns early enough to leave a buffer bound by other code in
    // place.
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
}

TEST_F(MeshVBOTest, AMeshWithoutRecordsDrawsNothingAndCancelChangesNothing)
{
    clMeshVBO mesh;
    mesh.setAttribute(0x1);
    std::vector<clVector3> positions = Positions(3);
    mesh.setVertexList(positions.data(), 3);
    mesh.transfer(true);
    EXPECT_TRUE(mesh.setup());
    // Having no primitive record is not an error: draw succeeds without drawing.
    EXPECT_TRUE(mesh.draw());
    EXPECT_TRUE(mesh.cancel());
    // cancel also reports success but keeps the arrays on for the next mesh; forcibly_cancel is
    // the call that switches them off.
    EXPECT_TRUE(ClientArrayOn(GL_VERTEX_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A red triangle over the whole view, uploaded and drawn through the mesh.
TEST_F(MeshVBOTest, DrawsItsPrimitivesFromTheBuffers)
{
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Lighting, texturing, depth, culling, blending and shaders could each change or drop the
    // pixel, so they are all off and the vertex colour arrives as it is.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(0);
    clMeshVBO mesh;
    // 0xD is 0x8 + 0x4 + 0x1: indices, colours and positions.
    mesh.setAttribute(0xD);
    // The long edge follows x + y = 2 and touches (1, 1), so this one triangle covers the whole
    // square from -1 to 1.
    std::vector<clVector3> positions{{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
    std::vector<clColorRGBA> colours(3, clColorRGBA{1, 0, 0, 1});
    std::vector<unsigned short> indices{0, 1, 2};
    mesh.setVertexList(positions.data(), 3);
    mesh.setColorList(colours.data(), 3);
    mesh.setIndexList(indices.data(), 3);
    mesh.addPrimitive(2, 3);
    mesh.transfer(true);
    ASSERT_TRUE(mesh.setup());
    mesh.draw();
    unsigned char pixel[3] = {};
    glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
