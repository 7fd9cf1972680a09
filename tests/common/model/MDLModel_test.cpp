/*
 * Builds model files in memory from descriptions, opens them through CheckedModel and compares
 * what the reader returns with what was written. Each test first asserts that root() holds a
 * value, because everything else is reached from it: the top nodes with their meshes and children,
 * and beside them the tables of materials, texture names, node names and bone links. Entries of
 * those tables are matched to nodes by ref(). The last tests cover absent lists and indices past
 * an array's end, which must read as empty or zero.
 */
#include "common/model/MDLModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/common/ModelFileWriter.h"

namespace {

// Copies the list into a vector, so that a test can assert its size and then index it.
std::vector<MDLNode> Nodes(teFileList<MDLNode> list) { return {list.begin(), list.end()}; }

// Searches the root's name table for the entry whose node() equals the node's ref(); the first
// match wins. A node without an entry gives an empty string, so a comparison with an expected name
// simply fails.
std::string NameOf(const MDLRoot& root, const MDLNode& node)
{
    for (MDLNamedNode pair : root.namedNodes()) {
        if (pair.node() == node.ref()) {
            return pair.name();
        }
    }
    return "";
}

TEST(MDLModelBox, ReadsTheNodeMeshAndMaterialAsWritten)
{
    // Kept beside the model, since the arrays read back are compared with the ones in this
    // description.
    const ModelDesc desc = BoxModel();
    CheckedModel model(desc);
    ASSERT_TRUE(model.root());
    const MDLRoot& root = *model.root();

    const std::vector<MDLNode> top = Nodes(root.topNodes());
    ASSERT_EQ(top.size(), 1u);
    const MDLNode box = top[0];
    EXPECT_TRUE(box.visible());
    EXPECT_TRUE(box.children().empty());
    // The square root of 3 is the length of (1, 1, 1), the distance from the centre of a cube to
    // its corner when it reaches 1 each way.
    EXPECT_FLOAT_EQ(box.sphereRadius(), std::sqrt(3.0f));
    EXPECT_EQ(NameOf(root, box), "box");

    ASSERT_EQ(box.meshes().size(), 1u);
    const MDLMesh mesh = *box.meshes().begin();
    const ModelMeshDesc& written = desc.topNodes[0].meshes[0];
    // Six faces of four corners give 24 vertices, and two triangles per face give 12, which takes
    // 36 indices.
    EXPECT_EQ(mesh.vertexCount(), 24);
    EXPECT_EQ(mesh.triangleCount(), 12);
    EXPECT_EQ(mesh.materialIndex(), 0);
    // The sizes are asserted, not just expected, because the loop below indexes all three arrays
    // up to 23.
    ASSERT_EQ(mesh.positions().size(), 24u);
    ASSERT_EQ(mesh.normals().size(), 24u);
    ASSERT_EQ(mesh.texCoords().size(), 24u);
    for (std::uint32_t v = 0; v < 24; ++v) {
        EXPECT_EQ(mesh.positions()[v], written.positions[v]);
        EXPECT_EQ(mesh.normals()[v], written.normals[v]);
        EXPECT_EQ(mesh.texCoords()[v], written.texCoords[v]);
    }
    // Copied into a vector so that one comparison covers both the length and the values.
    EXPECT_EQ(std::vector<std::uint16_t>(mesh.indices().begin(), mesh.indices().end()), written.indices);
    // The description writes none of these arrays, and each must say so through present() instead
    // of yielding data.
    EXPECT_FALSE(mesh.colors().present());
    EXPECT_FALSE(mesh.texCoords2().present());
    EXPECT_FALSE(mesh.weights().present());
    EXPECT_EQ(mesh.boneCount(), 0);
    // A position is three floats, 12 bytes, with no padding between vertices: 24 * 12 = 288 bytes.
    EXPECT_EQ(mesh.positions().bytes().size(), 24u * 12u);

    ASSERT_EQ(root.materialCount(), 1);
    const MDLMaterial material = *root.material(0);
    EXPECT_EQ(material.diffuse(), BOX_COLOR);
    EXPECT_EQ(material.lighting(), 0);
    EXPECT_EQ(material.depthTest(), 1);
    EXPECT_EQ(material.cullFace(), 0x0405u);
    EXPECT_FALSE(material.animation());
    // A texture slot holds an index into the root's texture names, and -1 marks a slot without a
    // texture.
    EXPECT_EQ(material.texture(0), 0);
    EXPECT_EQ(material.texture(1), -1);
    EXPECT_STREQ(root.textureName(material.texture(0)), "box.dds");
}

TEST(MDLModelMaterial, ReadsEveryFieldAndTheAnimationRecord)
{
    ModelMaterialDesc written;
    written.flags = 0x1B;
    written.cullEnable = 0;
    written.cullFace = 0x0404;
    written.alphaTestEnable = 1;
    written.alphaFunc = 0x0204;
    written.alphaRef = 0.5f;
    written.blendEnable = 1;
    written.blendSrc = 1;
    written.blendDst = 0x0301;
    written.depthTest = 0;
    // Values above 1, here and in lighting, show that the stored number comes back as it is and is
    // not reduced to a flag.
    written.depthWrite = 2;
    written.lighting = 3;
    // The three colours run from 0.1 to 1.2 without a repeat, so a channel read from a neighbour's
    // place would show.
    written.ambient = {0.1f, 0.2f, 0.3f, 0.4f};
    written.specular = {0.5f, 0.6f, 0.7f, 0.8f};
    written.emission = {0.9f, 1.0f, 1.1f, 1.2f};
    written.shininess = 200.0f;
    written.animation = ModelMaterialAnimationDesc{0.25f, -0.5f, 8, 0.125f};
    written.textures = {0, 1, -1, 2, 5, -1};
    ModelDesc desc;
    // The material under test goes second, behind a default one, so material(1) must find the
    // right start of the second entry and not just of the table.
    desc.materials = {ModelMaterialDesc{}, written};
    desc.textureNames = {"a.dds", "", "c.dds"};
    CheckedModel model(desc);
    ASSERT_TRUE(model.root());
    const MDLRoot& root = *model.root();

    const MDLMaterial m = *root.material(1);
    EXPECT_EQ(m.flags(), 0x1Bu);
    EXPECT_EQ(m.cullEnable(), 0);
    EXPECT_EQ(m.cullFace(), 0x0404u);
    EXPECT_EQ(m.alphaTestEnable(), 1);
    EXPECT_EQ(m.alphaFunc(), 0x0204u);
    EXPECT_EQ(m.alphaRef(), 0.5f);
    EXPECT_EQ(m.blendEnable(), 1);
    EXPECT_EQ(m.blendSrc(), 1u);
    EXPECT_EQ(m.blendDst(), 0x0301u);
    EXPECT_EQ(m.depthTest(), 0);
    EXPECT_EQ(m.depthWrite(), 2);
    EXPECT_EQ(m.lighting(), 3);
    EXPECT_EQ(m.ambient(), written.ambient);
    EXPECT_EQ(m.specular(), written.specular);
    EXPECT_EQ(m.emission(), written.emission);
    EXPECT_EQ(m.shininess(), 200.0f);
    // Asserted before the record is dereferenced; the box's material above has no record, and
    // animation() is empty there.
    ASSERT_TRUE(m.animation());
    EXPECT_EQ(m.animation()->uStep, 0.25f);
    EXPECT_EQ(m.animation()->vStep, -0.5f);
    EXPECT_EQ(m.animation()->frameCount, 8);
    EXPECT_EQ(m.animation()->frameTimeStep, 0.125f);

    // Texture indices: valid, an entry without a name, -1, and outside the table.
    EXPECT_STREQ(root.textureName(m.texture(0)), "a.dds");
    EXPECT_EQ(root.textureName(m.texture(1)), nullptr);
    EXPECT_EQ(root.textureName(m.texture(2)), nullptr);
    EXPECT_STREQ(root.textureName(m.texture(3)), "c.dds");
    EXPECT_EQ(root.textureName(m.texture(4)), nullptr);
    // The slots are 0 to 5, so 6 is the first one past the end; it and a negative slot read like
    // an unused slot.
    EXPECT_EQ(m.texture(6), -1);
    EXPECT_EQ(m.texture(-1), -1);
}

// Two materials take the indices 0 and 1, so 2 is the first index past the end. A refused index
// gives an empty result that can be tested before it is dereferenced.
TEST(MDLModelMaterial, AnIndexOutsideTheMaterialsGivesNone)
{
    CheckedModel model(TwoNodeModel());
    ASSERT_TRUE(model.root());
    EXPECT_EQ(model.root()->materials().size(), 2u);
    EXPECT_TRUE(model.root()->material(1));
    EXPECT_FALSE(model.root()->material(-1));
    EXPECT_FALSE(model.root()->material(2));
}

TEST(MDLModelHierarchy, ReadsParentChildTransformsAndNameTables)
{
    CheckedModel model(TwoNodeModel());
    ASSERT_TRUE(model.root());
    const MDLRoot& root = *model.root();

    const std::vector<MDLNode> top = Nodes(root.topNodes());
    // Only the body is a top node; the wheel is reached through its parent alone.
    ASSERT_EQ(top.size(), 1u);
    const MDLNode body = top[0];
    const std::vector<MDLNode> children = Nodes(body.children());
    ASSERT_EQ(children.size(), 1u);
    const MDLNode wheel = children[0];
    EXPECT_TRUE(wheel.children().empty());
    EXPECT_EQ(body.transform().translate, (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(wheel.transform().rotate[2], 0.5f);
    // The bind transform is read separately from transform() and has a translation of its own.
    EXPECT_EQ(wheel.bindTransform().translate, (std::array<float, 3>{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ((*wheel.meshes().begin()).materialIndex(), 1);

    ASSERT_EQ(root.namedNodes().size(), 2u);
    EXPECT_STREQ(root.namedNodes().at(0)->name(), "bike.body");
    // The name tables point at nodes, so each entry is checked against the node found by walking
    // the hierarchy.
    EXPECT_EQ(root.namedNodes().at(0)->node(), body.ref());
    EXPECT_STREQ(root.namedNodes().at(1)->name(), "wheel");
    EXPECT_EQ(root.namedNodes().at(1)->node(), wheel.ref());
    EXPECT_FALSE(root.namedNodes().at(2));
    ASSERT_EQ(root.motionNodes().size(), 2u);
    // The motion table has its own names: entry 0 is "body" here and "bike.body" in the table
    // above.
    EXPECT_STREQ(root.motionNodes().at(0)->name(), "body");
    EXPECT_EQ(root.motionNodes().at(1)->node(), wheel.ref());
    // Guards the comparisons above: if all nodes had the same ref(), they would hold for a wrong
    // node too.
    EXPECT_NE(body.ref(), wheel.ref());
    EXPECT_TRUE(root.boneLinks().empty());
}

TEST(MDLModelSkinning, ReadsBoneLinksMaskAndWeightsBySlot)
{
    const ModelDesc desc = SkinnedStripModel();
    CheckedModel model(desc);
    ASSERT_TRUE(model.root());
    const MDLRoot& root = *model.root();
    const std::vector<MDLNode> top = Nodes(root.topNodes());
    ASSERT_EQ(top.size(), 2u);
    const MDLNode strip = top[0];
    const MDLNode rootBone = top[1];
    // The tip bone is a child of the root bone, so a bone link must be able to name a node below
    // the top level.
    const MDLNode tipBone = *rootBone.children().begin();

    ASSERT_EQ(root.boneLinks().size(), 2u);
    const MDLBoneLink first = *root.boneLinks().at(0);
    const MDLBoneLink second = *root.boneLinks().at(1);
    EXPECT_EQ(first.meshNode(), strip.ref());
    EXPECT_EQ(first.boneNode(), rootBone.ref());
    EXPECT_EQ(first.key(), 0);
    EXPECT_EQ(second.meshNode(), strip.ref());
    EXPECT_EQ(second.boneNode(), tipBone.ref());
    EXPECT_EQ(second.key(), 2);

    const MDLMesh mesh = *strip.meshes().begin();
    EXPECT_EQ(mesh.boneCount(), 2);
    // Bits 0 and 2 are set, 1 + 4 = 5, matching the keys of the two links above. Weights are
    // addressed by slot instead, counting only the bones in use, so key 2 has slot 1.
    EXPECT_EQ(mesh.boneMask(), 0x5u);
    // Eight vertices times two slots.
    EXPECT_EQ(mesh.weights().size(), 16u);
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        // The weights follow x along the strip, divided by 3, and the two slots add up to 1: at x
        // = 1 slot 0 has 2/3 and slot 1 has 1/3.
        const float along = mesh.positions()[static_cast<std::uint32_t>(v)][0] / 3.0f;
        EXPECT_FLOAT_EQ(mesh.weight(0, v), 1.0f - along);
        EXPECT_FLOAT_EQ(mesh.weight(1, v), along);
        // Slot 2 is past the two bones in use and weighs nothing, although 2 is a valid key.
        EXPECT_EQ(mesh.weight(2, v), 0.0f);
    }
    // Vertex 8 is the first past the eight of the strip; outside vertices and slots both give 0.
    EXPECT_EQ(mesh.weight(0, 8), 0.0f);
    EXPECT_EQ(mesh.weight(-1, 0), 0.0f);
}

TEST(MDLModelEmpty, AbsentListsAndArraysReadAsEmpty)
{
    // An invisible node with one mesh that has no arrays at all, which tests absence below the
    // root, while the empty model further down tests it at the root.
    ModelNodeDesc bare;
    bare.visible = false;
    bare.meshes.push_back(ModelMeshDesc{});
    ModelDesc withBareNode;
    withBareNode.topNodes.push_back(bare);

    CheckedModel empty(ModelDesc{});
    ASSERT_TRUE(empty.root());
    EXPECT_TRUE(empty.root()->topNodes().empty());
    EXPECT_EQ(empty.root()->topNodes().size(), 0u);
    EXPECT_TRUE(empty.root()->materials().empty());
    EXPECT_EQ(empty.root()->textureName(0), nullptr);

    CheckedModel model(withBareNode);
    ASSERT_TRUE(model.root());
    const MDLNode node = *model.root()->topNodes().begin();
    EXPECT_FALSE(node.visible());
    EXPECT_TRUE(node.children().empty());
    const MDLMesh mesh = *node.meshes().begin();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_FALSE(mesh.positions().present());
    EXPECT_TRUE(mesh.indices().empty());
    // Even index 0 is past the end of an absent array, so it reads as zeros.
    EXPECT_EQ(mesh.positions()[0], (MDLFloat3{0.0f, 0.0f, 0.0f}));
}

TEST(MDLModelArray, ReadsZeroPastTheEnd)
{
    CheckedModel model(BoxModel());
    ASSERT_TRUE(model.root());
    const MDLMesh mesh = *(*model.root()->topNodes().begin()).meshes().begin();
    // The box has 24 positions and 12 * 3 = 36 indices, so 24 and 36 are the first indices past
    // each end.
    EXPECT_EQ(mesh.positions()[24], (MDLFloat3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mesh.indices()[36], 0);
}

}  // namespace
