/*
 * Builds a motion file, reads it back through CheckMotionFile, and then damages chosen fields to
 * see that the check refuses the result. CheckedMotion holds the bytes and the root read from them
 * together. The places to damage are found by following the file's own offsets, from the root to
 * the node table, the tip node and one channel's keys, so they hold wherever the writer puts those
 * parts.
 */
#include "common/model/MTNMotion.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/common/model/ModelFileBytes.h"
#include "tests/support/common/ModelFileWriter.h"

namespace {

using namespace nsModelFileBytes;

// Keeps an exact-size copy of the bytes alive for as long as the root that was read from it.
// m_data is declared before m_root and so is destroyed after it. root() is empty when the check
// refused the file.
class CheckedMotion {
public:
    explicit CheckedMotion(const std::vector<char>& bytes) : m_data(ExactCopy(bytes))
    {
        m_root = CheckMotionFile(m_data.get(), bytes.size());
    }
    const std::optional<MTNRoot>& root() const { return m_root; }

private:
    std::unique_ptr<char[]> m_data;
    std::optional<MTNRoot> m_root;
};

TEST(MTNMotion, ReadsFramesNodesConstantAndKeyedChannels)
{
    CheckedMotion motion(BuildMotionFile(StripBendMotion()));
    ASSERT_TRUE(motion.root());
    const MTNRoot& root = *motion.root();
    EXPECT_EQ(root.startFrame(), 0.0f);
    EXPECT_EQ(root.endFrame(), 10.0f);
    EXPECT_EQ(root.frameRate(), 30.0f);
    ASSERT_EQ(root.nodes().size(), 2u);

    const MTNNamedNode rootBone = *root.nodes().at(0);
    EXPECT_STREQ(rootBone.name(), "root_bone");
    EXPECT_EQ(rootBone.node().value().scale, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    // This bone does not move: no channel has keys, and its pose comes from value() alone.
    for (int c = 0; c < MTNNode::CHANNELS; ++c) {
        EXPECT_FALSE(rootBone.node().channel(c)) << c;
    }

    const MTNNamedNode tip = *root.nodes().at(1);
    EXPECT_STREQ(tip.name(), "tip_bone");
    EXPECT_EQ(tip.node().value().translate[0], 1.5f);
    // Channel 0 exists but has no keys, while 9 and -1 lie outside the channels; all three look
    // the same to the caller.
    EXPECT_FALSE(tip.node().channel(0));
    EXPECT_FALSE(tip.node().channel(9));
    EXPECT_FALSE(tip.node().channel(-1));

    const MTNKeyData turn = *tip.node().channel(5);
    EXPECT_EQ(turn.valueCount(), 1);
    EXPECT_EQ(turn.keyCount(), 2);
    EXPECT_EQ(turn.keyFrame(0), 0.0f);
    EXPECT_EQ(turn.keyValue(0), 0.0f);
    EXPECT_EQ(turn.keyFrame(1), 10.0f);
    EXPECT_EQ(turn.keyValue(1), 1.5707964f);

    // Keys of two values: only the first is the channel's, the stride is three floats.
    const MTNKeyData raise = *tip.node().channel(7);
    EXPECT_EQ(raise.valueCount(), 2);
    // Key 1 starts at float 1 * 3 = 3 with its frame, and float 4 is its value.
    EXPECT_EQ(raise.keyFrame(1), 5.0f);
    EXPECT_EQ(raise.keyValue(1), 0.5f);
    EXPECT_EQ(raise.keyFrame(2), 0.0f);
    EXPECT_EQ(raise.keyValue(-1), 0.0f);
}

TEST(MTNMotion, NodeTableOffsetZeroGivesNoNodesWhateverTheCount)
{
    std::vector<char> bytes = BuildMotionFile(StripBendMotion());
    // The root holds the node count at byte 12 and the offset of the node table at byte 16.
    SetU32(bytes, Root(bytes) + 16, 0);
    CheckedMotion motion(bytes);
    ASSERT_TRUE(motion.root());
    EXPECT_EQ(motion.root()->nodeCount(), 2);
    EXPECT_TRUE(motion.root()->nodes().empty());

    // The table offset is still 0 here, so a count of -1 is accepted; with a table in place the
    // same count is refused, as the damage list below tests.
    SetU32(bytes, Root(bytes) + 12, 0xFFFFFFFF);
    CheckedMotion negative(bytes);
    ASSERT_TRUE(negative.root());
    EXPECT_TRUE(negative.root()->nodes().empty());
}

struct stDamage {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
};

// The node table has entries of 8 bytes, a name offset and then a node offset. The tip is the
// second entry, so its node offset is at 8 + 4 = 12.
std::uint32_t Pairs(const std::vector<char>& b) { return U32(b, Root(b) + 16); }
std::uint32_t TipNode(const std::vector<char>& b) { return U32(b, Pairs(b) + 12); }
// A node starts with nine constant floats, 36 bytes, followed by one offset for each channel; that
// of channel 5 is at 36 + 20 = 56.
std::uint32_t TurnKeys(const std::vector<char>& b) { return U32(b, TipNode(b) + 36 + 4 * 5); }

// Several values aim at the arithmetic of the check. 11 bytes end just before the last byte of the
// root offset at 8 to 11, and 0x20000000 entries of 8 bytes make 2^32, which wraps to 0 in 32
// bits. Offsets such as Size(b) - 16 start inside the file but leave too little room for what they
// point to.
const stDamage MOTION_DAMAGES[] = {
    {"shorter than a header", [](auto& b) { b.resize(11); }},
    {"root offset 0", [](auto& b) { SetU32(b, 8, 0); }},
    {"root past the end", [](auto& b) { SetU32(b, 8, Size(b) - 16); }},
    {"model version", [](auto& b) { SetU32(b, 4, 0x00010000); }},
    {"last byte cut off", [](auto& b) { b.pop_back(); }},
    {"negative node count", [](auto& b) { SetU32(b, Root(b) + 12, 0xFFFFFFFF); }},
    {"node count past the table", [](auto& b) { SetU32(b, Root(b) + 12, 0x20000000); }},
    {"node name offset 0", [](auto& b) { SetU32(b, Pairs(b), 0); }},
    {"node name without a terminator",
     [](auto& b) {
         // Four letters appended at the very end, so the name runs into the end of the file
         // without a zero byte.
         const std::uint32_t text = Append(b, {0x41414141});
         SetU32(b, Pairs(b) + 8, text);
     }},
    {"node offset 0", [](auto& b) { SetU32(b, Pairs(b) + 4, 0); }},
    {"node past the end", [](auto& b) { SetU32(b, Pairs(b) + 4, Size(b) - 70); }},
    {"channel past the end", [](auto& b) { SetU32(b, TipNode(b) + 36, Size(b) - 8); }},
    {"channel with no keys", [](auto& b) { SetU32(b, TurnKeys(b) + 4, 0); }},
    {"channel with a negative key count", [](auto& b) { SetU32(b, TurnKeys(b) + 4, 0x80000000); }},
    {"keys of no value", [](auto& b) { SetU32(b, TurnKeys(b), 0); }},
    {"keys offset 0", [](auto& b) { SetU32(b, TurnKeys(b) + 8, 0); }},
    {"key count past the keys", [](auto& b) { SetU32(b, TurnKeys(b) + 4, 1000); }},
    {"value count past the keys", [](auto& b) { SetU32(b, TurnKeys(b), 0x7FFFFFFF); }},
    {"huge key and value counts", [](auto& b) {
         // The keys take keyCount * (1 + valueCount) floats, here 2^31 * (2^31 - 1) * 4 bytes,
         // which would wrap to 0 in 32 bits.
         SetU32(b, TurnKeys(b), 0x7FFFFFFF);
         SetU32(b, TurnKeys(b) + 4, 0x7FFFFFFF);
     }},
};

TEST(CheckMotionFile, RefusesEveryDamagedFile)
{
    for (const stDamage& damage : MOTION_DAMAGES) {
        std::vector<char> bytes = BuildMotionFile(StripBendMotion());
        // The intact file must pass first, so that the refusal below can only come from the
        // damage. CheckedMotion works on its own copy, and bytes is built anew for each entry.
        ASSERT_TRUE(CheckedMotion(bytes).root()) << damage.what;
        damage.damage(bytes);
        EXPECT_FALSE(CheckedMotion(bytes).root()) << damage.what;
    }
}

TEST(CheckMotionFile, RefusesAModelFile)
{
    EXPECT_FALSE(CheckedMotion(BuildModelFile(BoxModel())).root());
    // A null buffer is refused even with a plausible size.
    EXPECT_FALSE(CheckMotionFile(nullptr, 40));
}

}  // namespace
