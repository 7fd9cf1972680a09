// Damaged model and motion files, made at random from the fixtures, must be refused or
// read wholly within their buffers. Run under AddressSanitizer this catches any read
// past a file: every buffer is exactly the file's size.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/model/MDLModel.h"
#include "common/model/MTNMotion.h"
#include "tests/common/model/ModelFileBytes.h"
#include "tests/support/common/ModelFileWriter.h"

namespace {

using namespace nsModelFileBytes;

// Reads every field the views offer, adding the values up so no read is left out.
class clReadAll {
public:
    double sum = 0.0;

    // Expects a root that CheckModelFile has accepted; the loops follow its counts and offsets
    // without testing them again.
    void model(const MDLRoot& root)
    {
        for (MDLMaterial material : root.materials()) {
            this->material(material);
            for (int slot = 0; slot < MDLMaterial::TEXTURE_SLOTS; ++slot) {
                // A slot may hold an index with no texture behind it; textureName then gives null,
                // which name() skips.
                name(root.textureName(material.texture(slot)));
            }
        }
        for (int i = 0; i < root.textureCount(); ++i) {
            name(root.textureName(i));
        }
        for (const auto& table : {root.namedNodes(), root.motionNodes()}) {
            for (MDLNamedNode pair : table) {
                name(pair.name());
                // Only the offset is taken, because a table may refer to a null node or to one
                // outside the tree; node contents are read in the tree walk below.
                sum += pair.node().offset();
            }
        }
        for (MDLBoneLink link : root.boneLinks()) {
            add(link.meshNode().offset(), link.boneNode().offset(), link.key());
        }
        // An explicit list replaces recursion, so a deep tree cannot exhaust the stack here. The
        // walk ends because the check refuses a node that is reached twice, which also rules out
        // cycles.
        std::vector<MDLNode> pending(root.topNodes().begin(), root.topNodes().end());
        while (!pending.empty()) {
            const MDLNode node = pending.back();
            pending.pop_back();
            this->node(node);
            pending.insert(pending.end(), node.children().begin(), node.children().end());
        }
    }

    void motion(const MTNRoot& root)
    {
        add(root.startFrame(), root.endFrame(), root.frameRate(), root.nodeCount());
        for (MTNNamedNode pair : root.nodes()) {
            name(pair.name());
            transform(pair.node().value());
            for (int c = 0; c < MTNNode::CHANNELS; ++c) {
                // A channel without keys is an empty optional, so its counts and frames are read
                // only when it is present.
                if (const std::optional<MTNKeyData> keys = pair.node().channel(c)) {
                    sum += keys->valueCount();
                    for (int k = 0; k < keys->keyCount(); ++k) {
                        add(keys->keyFrame(k), keys->keyValue(k));
                    }
                }
            }
        }
    }

private:
    // Each value is added on its own as a double: a damaged file's counts are near the
    // limits of their type, and adding two of them first would overflow.
    template <class... tValues>
    void add(tValues... values)
    {
        ((sum += static_cast<double>(values)), ...);
    }
    void name(const char* text)
    {
        if (text != nullptr) {
            // strlen runs to the terminator, so a name that the check let through without one
            // would be read past the end of the buffer.
            sum += static_cast<double>(std::strlen(text));
        }
    }
    void transform(const MDLTransform& t)
    {
        for (float value : t.matrix()) {
            sum += value;
        }
    }
    template <std::size_t N>
    void floats(const std::array<float, N>& values)
    {
        for (float value : values) {
            sum += value;
        }
    }
    template <class T>
    void array(const teFileArray<T>& values)
    {
        for (const T& value : values) {
            // Elements are either plain numbers, which are added directly, or small float arrays,
            // which go through floats(); the choice is made at compile time because each branch
            // compiles only for its own kind.
            if constexpr (std::is_arithmetic_v<T>) {
                sum += value;
            } else {
                floats(value);
            }
        }
    }

    void material(const MDLMaterial& m)
    {
        add(m.flags(), m.cullEnable(), m.cullFace(), m.alphaTestEnable(), m.alphaFunc(), m.alphaRef(), m.blendEnable(),
            m.blendSrc(), m.blendDst(), m.depthTest(), m.depthWrite(), m.lighting(), m.shininess());
        floats(m.ambient());
        floats(m.diffuse());
        floats(m.specular());
        floats(m.emission());
        if (const auto animation = m.animation()) {
            add(animation->uStep, animation->vStep, animation->frameCount, animation->frameTimeStep);
        }
    }

    // Children are left to the list in model(), so this reads one node and its meshes.
    void node(const MDLNode& node)
    {
        sum += node.visible() + node.sphereRadius();
        floats(node.sphereCenter());
        transform(node.transform());
        transform(node.bindTransform());
        for (MDLMesh mesh : node.meshes()) {
            this->mesh(mesh);
        }
    }

    void mesh(const MDLMesh& mesh)
    {
        add(mesh.triangleCount(), mesh.materialIndex(), mesh.sphereRadius(), mesh.boneMask());
        floats(mesh.sphereCenter());
        array(mesh.positions());
        array(mesh.normals());
        array(mesh.colors());
        array(mesh.texCoords());
        array(mesh.texCoords2());
        array(mesh.texCoords3());
        array(mesh.weights());
        for (std::uint16_t index : mesh.indices()) {
            // Each index is used the way drawing would use it: one not below the vertex count
            // would fetch a position outside the array.
            floats(mesh.positions()[index]);
        }
        // Weights are read for each pair of bone slot and vertex, so both counts must agree with
        // the size of the weight data.
        for (int slot = 0; slot < mesh.boneCount(); ++slot) {
            for (int v = 0; v < mesh.vertexCount(); ++v) {
                sum += mesh.weight(slot, v);
            }
        }
    }
};

// One random change: a cut, a word set to a value likely to matter, or a byte flipped.
void Corrupt(std::vector<char>& bytes, std::mt19937& random)
{
    // Gives a number from 0 to below - 1. A `below` of 0 would wrap round to the full range, which
    // is why the caller stops once fewer than four bytes are left: size / 4 is then still at least
    // 1.
    const auto pick = [&](std::uint32_t below) { return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random); };
    const std::uint32_t size = Size(bytes);
    switch (pick(3)) {
    case 0:
        bytes.resize(pick(size));
        break;
    case 1: {
        // Picks an aligned word that lies wholly inside the file: with 103 bytes, size / 4 is 25,
        // so the last possible offset is 96 and the word ends at 100.
        const std::uint32_t at = pick(size / 4) * 4;
        // The candidates aim at limits: counts that are negative or huge, offsets at or shortly
        // before the end, a copy of another word so that two fields point to one place, and the
        // word's own offset.
        const std::uint32_t values[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, size, size - 4, size - pick(120) - 1,
                                        pick(size), U32(bytes, pick(size / 4) * 4), at, pick(64)};
        SetU32(bytes, at, values[pick(std::size(values))]);
        break;
    }
    default:
        // Flips exactly one of the eight bits, so the byte always changes.
        bytes[pick(size)] ^= static_cast<char>(1u << pick(8));
        break;
    }
}

template <class tCheck>
void CorruptAndRead(const std::vector<char>& original, tCheck check, int rounds)
{
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced
    // with the same standard library; another library may draw different numbers from the
    // distribution.
    std::mt19937 random(5489);
    int accepted = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<char> bytes = original;
        // One to three changes are stacked, so that a later one can hit a file that has already
        // been cut or altered.
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes && bytes.size() >= 4; ++i) {
            Corrupt(bytes, random);
        }
        // A vector that was cut keeps its larger allocation, where a read past the end could go
        // unnoticed; the exact copy leaves no such room.
        const std::unique_ptr<char[]> copy = ExactCopy(bytes);
        accepted += check(copy.get(), bytes.size()) ? 1 : 0;
    }
    // Some damage (a changed colour, a flipped bit in a float) leaves a usable file.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, rounds);
}

// Reading happens before the verdict is returned, so a file accepted wrongly shows itself here as
// a bad read.
bool CheckAndReadModel(const char* data, std::size_t size)
{
    const std::optional<MDLRoot> root = CheckModelFile(data, size);
    if (root) {
        clReadAll().model(*root);
    }
    return root.has_value();
}

bool CheckAndReadMotion(const char* data, std::size_t size)
{
    const std::optional<MTNRoot> root = CheckMotionFile(data, size);
    if (root) {
        clReadAll().motion(*root);
    }
    return root.has_value();
}

TEST(FileCorruption, DamagedModelsAreRefusedOrReadWithinTheirBuffers)
{
    // Each fixture goes through its own 4000 rounds, starting again from the same seed.
    for (ModelDesc (*fixture)() : {BoxModel, TwoNodeModel, SkinnedStripModel}) {
        CorruptAndRead(BuildModelFile(fixture()), CheckAndReadModel, 4000);
    }
}

TEST(FileCorruption, DamagedMotionsAreRefusedOrReadWithinTheirBuffers)
{
    CorruptAndRead(BuildMotionFile(StripBendMotion()), CheckAndReadMotion, 4000);
}

TEST(FileCorruption, EveryTruncationIsRefused)
{
    const std::vector<char> files[] = {BuildModelFile(BoxModel()), BuildModelFile(TwoNodeModel()),
                                       BuildModelFile(SkinnedStripModel()), BuildMotionFile(StripBendMotion())};
    for (const std::vector<char>& file : files) {
        // The length stops one short of the full size, so the longest cut lacks a single byte.
        // Both checks see each piece, which also covers a model given to the motion check and the
        // reverse.
        for (std::size_t length = 0; length < file.size(); ++length) {
            const std::vector<char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            const std::unique_ptr<char[]> copy = ExactCopy(cut);
            EXPECT_FALSE(CheckAndReadModel(copy.get(), length) || CheckAndReadMotion(copy.get(), length)) << length;
        }
    }
}

TEST(FileCorruption, TheFixturesAreReadWhole)
{
    for (ModelDesc (*fixture)() : {BoxModel, TwoNodeModel, SkinnedStripModel}) {
        const std::vector<char> bytes = BuildModelFile(fixture());
        EXPECT_EQ(std::string(bytes.data(), 4), "BIKE");
        const std::unique_ptr<char[]> copy = ExactCopy(bytes);
        // The undamaged files must pass, or the refusals in the other tests could come from a
        // faulty fixture.
        EXPECT_TRUE(CheckAndReadModel(copy.get(), bytes.size()));
    }
    const std::vector<char> motion = BuildMotionFile(StripBendMotion());
    const std::unique_ptr<char[]> copy = ExactCopy(motion);
    EXPECT_TRUE(CheckAndReadMotion(copy.get(), motion.size()));
}

}  // namespace
