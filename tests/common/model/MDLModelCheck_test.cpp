/*
 * Damages valid model files at chosen places and expects CheckModelFile to refuse them, then
 * covers unusual files that it must still accept. A fixture is built into bytes, a small edit
 * patches a word or appends a list at the end, and Accepted() runs the check on an exact copy. The
 * helpers find their targets by following the offsets stored in the file, so an edit has to look
 * up a place before it overwrites the words leading there. The final tests cover loose references,
 * zero counts and the depth limit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/model/MDLModel.h"
#include "tests/common/model/ModelFileBytes.h"
#include "tests/support/common/ModelFileWriter.h"

namespace {

using namespace nsModelFileBytes;

// Only the verdict leaves this function, because the copy that was checked is freed on return.
bool Accepted(const std::vector<char>& bytes)
{
    const std::unique_ptr<char[]> copy = ExactCopy(bytes);
    return CheckModelFile(copy.get(), bytes.size()).has_value();
}

// The fixture is kept as a function, so each case starts from newly built bytes; the edit works in
// place and may shorten or lengthen them.
struct stDamage {
    const char* what;
    ModelDesc (*fixture)();
    std::function<void(std::vector<char>&)> damage;
};

// Returns the word stored in the root, which for a table is the offset where it starts:
// RootField(b, 12) is the start of the texture names, while Root(b) + 12 is the place that holds
// this offset.
std::uint32_t RootField(const std::vector<char>& b, std::uint32_t field) { return U32(b, Root(b) + field); }
std::uint32_t BoxMesh(const std::vector<char>& b) { return MeshOf(b, TopNode(b, 0), 0); }
std::uint32_t StripMesh(const std::vector<char>& b) { return MeshOf(b, TopNode(b, 0), 0); }

// Offsets such as Size(b) - 40 start inside the file but leave too few bytes for the whole record,
// so testing only the start of a record would not catch them.
const stDamage MODEL_DAMAGES[] = {
    {"shorter than a header", BoxModel, [](auto& b) { b.resize(7); }},
    {"header only", BoxModel, [](auto& b) { b.resize(12); }},
    {"root offset 0", BoxModel, [](auto& b) { SetU32(b, 8, 0); }},
    {"root past the end", BoxModel, [](auto& b) { SetU32(b, 8, Size(b) - 40); }},
    {"motion version", BoxModel, [](auto& b) { SetU32(b, 4, 0x00010001); }},
    {"wrong magic", BoxModel, [](auto& b) { b[0] = 'b'; }},
    {"last byte cut off", BoxModel, [](auto& b) { b.pop_back(); }},
    {"last byte of the hierarchy cut off", TwoNodeModel, [](auto& b) { b.pop_back(); }},
    {"last byte of the strip cut off", SkinnedStripModel, [](auto& b) { b.pop_back(); }},
    {"negative material count", BoxModel, [](auto& b) { SetU32(b, Root(b) + 0, 0xFFFFFFFF); }},
    {"materials past the end", TwoNodeModel, [](auto& b) { SetU32(b, Root(b) + 4, Size(b) - 300); }},
    {"materials offset 0 with a count", BoxModel, [](auto& b) { SetU32(b, Root(b) + 4, 0); }},
    {"material animation past the end", BoxModel,
     [](auto& b) { SetU32(b, RootField(b, 4) + 156, Size(b) - 8); }},
    {"texture count past the table", BoxModel, [](auto& b) { SetU32(b, Root(b) + 8, 0x10000000); }},
    {"texture name outside the file", BoxModel, [](auto& b) { SetU32(b, RootField(b, 12), Size(b) + 4); }},
    {"texture name without a terminator", BoxModel,
     [](auto& b) {
         // The four bytes are non-zero and are the last in the file, so the name starts inside it
         // but finds no terminator before the end.
         const std::uint32_t text = Append(b, {0x41414141});
         SetU32(b, RootField(b, 12), text);
     }},
    {"named node without a name", TwoNodeModel, [](auto& b) { SetU32(b, RootField(b, 20), 0); }},
    {"named node past the end", TwoNodeModel, [](auto& b) { SetU32(b, RootField(b, 20) + 4, Size(b) - 50); }},
    {"motion node count past the table", TwoNodeModel, [](auto& b) { SetU32(b, Root(b) + 36, 1000); }},
    {"bone link node past the end", SkinnedStripModel, [](auto& b) { SetU32(b, RootField(b, 32) + 4, Size(b) - 20); }},
    {"bone link count past the table", SkinnedStripModel, [](auto& b) { SetU32(b, Root(b) + 28, 0x7FFFFFFF); }},
    {"top node past the end", BoxModel, [](auto& b) { SetU32(b, RootField(b, 24), Size(b) - 60); }},
    {"top-node list running off the end", BoxModel,
     [](auto& b) {
         // Node lists end with a 0 word. This one holds a valid node and then meets the end of the
         // file, so the search for the 0 would leave the buffer.
         const std::uint32_t list = Append(b, {TopNode(b, 0)});
         SetU32(b, Root(b) + 24, list);
     }},
    {"same top node twice", BoxModel,
     [](auto& b) {
         // This list is closed properly, which leaves the repeated node as its only damage.
         const std::uint32_t list = Append(b, {TopNode(b, 0), TopNode(b, 0), 0});
         SetU32(b, Root(b) + 24, list);
     }},
    {"node that is its own child", BoxModel,
     [](auto& b) {
         // Word 60 of a node holds the offset of its child list; pointing it at the node itself
         // makes a cycle of one, which a plain walk would follow forever.
         const std::uint32_t list = Append(b, {TopNode(b, 0), 0});
         SetU32(b, TopNode(b, 0) + 60, list);
     }},
    {"child that is its parent", TwoNodeModel,
     [](auto& b) {
         // The same cycle over two levels: the body leads to the wheel and the wheel back to the
         // body, so comparing a node with its direct children is not enough.
         const std::uint32_t wheel = ChildOf(b, TopNode(b, 0), 0);
         const std::uint32_t list = Append(b, {TopNode(b, 0), 0});
         SetU32(b, wheel + 60, list);
     }},
    {"child that is also a top node", TwoNodeModel,
     [](auto& b) {
         // No cycle here, but the child is reached by two paths, and a node may have one place in
         // the tree only.
         const std::uint32_t list = Append(b, {TopNode(b, 0), ChildOf(b, TopNode(b, 0), 0), 0});
         SetU32(b, Root(b) + 24, list);
     }},
    {"mesh of two nodes", TwoNodeModel,
     [](auto& b) {
         // Word 56 of a node holds its mesh list. The first entry of the child's list is replaced
         // by the body's mesh, so two nodes share one mesh record.
         const std::uint32_t body = TopNode(b, 0);
         SetU32(b, U32(b, ChildOf(b, body, 0) + 56), MeshOf(b, body, 0));
     }},
    {"mesh list running off the end", BoxModel,
     [](auto& b) {
         const std::uint32_t list = Append(b, {BoxMesh(b)});
         SetU32(b, TopNode(b, 0) + 56, list);
     }},
    {"mesh record past the end", BoxModel, [](auto& b) { SetU32(b, U32(b, TopNode(b, 0) + 56), Size(b) - 40); }},
    {"negative vertex count", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 28, 0xFFFFFFF0); }},
    {"negative triangle count", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 4, 0x80000000); }},
    {"vertex count past the positions", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 28, 0x7FFFFFFF); }},
    {"positions offset 0", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 32, 0); }},
    {"normals past the end", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 36, Size(b) - 12); }},
    {"colours past the end", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 40, Size(b) - 4); }},
    {"texture coordinates past the end", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 44, 0xFFFFFFF0); }},
    {"second coordinates past the end", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 48, Size(b) - 8); }},
    {"third coordinates past the end", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 52, Size(b) - 8); }},
    {"indices offset 0", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 60, 0); }},
    {"triangle count past the indices", BoxModel, [](auto& b) { SetU32(b, BoxMesh(b) + 4, 0x20000000); }},
    {"index not below the vertex count", BoxModel,
     [](auto& b) {
         // Indices take two bytes each, so the word at byte 68 covers numbers 34 and 35. One
         // becomes 0 and the other 24, which is just out of range when the vertices are numbered 0
         // to 23.
         const std::uint32_t indices = U32(b, BoxMesh(b) + 60);
         SetU32(b, indices + 68, 24u << 16);
     }},
    {"bone mask with fewer bits than bones", SkinnedStripModel, [](auto& b) { SetU32(b, StripMesh(b) + 68, 0x1); }},
    {"bone mask with more bits than bones", SkinnedStripModel, [](auto& b) { SetU32(b, StripMesh(b) + 68, 0x7); }},
    {"negative bone count", SkinnedStripModel, [](auto& b) { SetU32(b, StripMesh(b) + 64, 0xFFFFFFFE); }},
    {"weights offset 0", SkinnedStripModel, [](auto& b) { SetU32(b, StripMesh(b) + 72, 0); }},
    {"weights past the end", SkinnedStripModel, [](auto& b) { SetU32(b, StripMesh(b) + 72, Size(b) - 60); }},
};

TEST(CheckModelFile, RefusesEveryDamagedFile)
{
    for (const stDamage& damage : MODEL_DAMAGES) {
        std::vector<char> bytes = BuildModelFile(damage.fixture());
        // The untouched file must pass first, so that the refusal below can only come from the
        // edit.
        ASSERT_TRUE(Accepted(bytes)) << damage.what;
        damage.damage(bytes);
        EXPECT_FALSE(Accepted(bytes)) << damage.what;
    }
}

TEST(CheckModelFile, RefusesNullData)
{
    EXPECT_FALSE(CheckModelFile(nullptr, 100));
}

TEST(CheckModelFile, AcceptsReferencesToNodesOutsideTheTree)
{
    std::vector<char> bytes = BuildModelFile(SkinnedStripModel());
    // The old end of the file becomes the offset of a new node made of 100 zero bytes, which has
    // no meshes or children. The first bone link is pointed at it, and the first motion entry gets
    // a null node.
    const std::uint32_t loose = Size(bytes);
    bytes.resize(bytes.size() + 100, 0);
    SetU32(bytes, U32(bytes, Root(bytes) + 32) + 4, loose);
    SetU32(bytes, U32(bytes, Root(bytes) + 40) + 4, 0);

    const std::unique_ptr<char[]> copy = ExactCopy(bytes);
    const std::optional<MDLRoot> root = CheckModelFile(copy.get(), bytes.size());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->boneLinks().at(0)->boneNode().offset(), loose);
    EXPECT_TRUE(root->motionNodes().at(0)->node().isNull());
    // Neither reference may be one of the top nodes, which confirms that the file was accepted
    // although they lead elsewhere.
    for (MDLNode node : root->topNodes()) {
        EXPECT_NE(node.ref(), root->boneLinks().at(0)->boneNode());
        EXPECT_NE(node.ref(), root->motionNodes().at(0)->node());
    }
}

TEST(CheckModelFile, ReadsNothingBehindACountOfZero)
{
    std::vector<char> bytes = BuildModelFile(BoxModel());
    // Both counts are 0 while their offsets point far outside the file; the offsets must not be
    // judged or followed when there is nothing to read.
    SetU32(bytes, Root(bytes) + 0, 0);
    SetU32(bytes, Root(bytes) + 4, 0xFFFFFFFF);
    SetU32(bytes, Root(bytes) + 8, 0);
    SetU32(bytes, Root(bytes) + 12, 0xFFFFFFF0);
    const std::unique_ptr<char[]> copy = ExactCopy(bytes);
    const std::optional<MDLRoot> root = CheckModelFile(copy.get(), bytes.size());
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->materials().empty());
    // Index 0 is already out of range in an empty table, and the lookups answer with an empty
    // result or null.
    EXPECT_FALSE(root->material(0));
    EXPECT_EQ(root->textureName(0), nullptr);
}

// A chain of nested nodes `depth` levels deep.
std::vector<char> NodeChain(int depth)
{
    std::vector<char> bytes = BuildModelFile(ModelDesc{});
    // Offset 0 stands for no node yet, so the first and deepest node gets no child list.
    std::uint32_t below = 0;
    for (int level = 0; level < depth; ++level) {
        // The chain grows from the bottom up, since a list can only name a node whose offset is
        // known. For a depth of 2 the file gains the leaf, a list with the leaf, its parent, and
        // finally the top list with the parent.
        const std::uint32_t children = below != 0 ? Append(bytes, {below, 0}) : 0;
        below = Size(bytes);
        bytes.resize(bytes.size() + 100, 0);
        SetU32(bytes, below + 60, children);
    }
    SetU32(bytes, Root(bytes) + 24, Append(bytes, {below, 0}));
    return bytes;
}

// Draw objects walk the tree recursively, so a chain deeper than 256 levels is refused;
// two hundred thousand levels are refused without the check itself exhausting the stack.
TEST(CheckModelFile, RefusesChainsDeeperThanTwoHundredAndFiftySixLevels)
{
    // 256 and 257 pin the limit from both sides.
    EXPECT_TRUE(Accepted(NodeChain(256)));
    EXPECT_FALSE(Accepted(NodeChain(257)));
    EXPECT_FALSE(Accepted(NodeChain(200000)));
}

}  // namespace
