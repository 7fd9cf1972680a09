/*
 * Writes small motion files into a temporary work directory, builds clDrawMotion objects over a
 * table of node names, and checks their frame stepping, baked channel values and name binding
 * through their fields and getTransform. Most cases start from Ramp, a one-node motion, and change
 * just the part under test before handing it to the fixture's make. Frame changes are followed by
 * reads of m_frame, or of the transform interpolated at that frame. The last cases cover input
 * that must leave a motion with no data at all, from a missing file to channels too large in
 * total.
 */
#include "common/draw/clDrawMotion.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "common/draw/clDrawObject.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// A motion-node table as a draw object builds it; motions need only its names.
std::vector<clDrawNamedNode> Table(const std::vector<const char*>& names)
{
    std::vector<clDrawNamedNode> table;
    for (const char* name : names) {
        table.push_back({name, nullptr});
    }
    return table;
}

// Each pair is a frame and its value, and the value becomes a key holding a single number.
MotionChannelDesc Keys(std::vector<std::pair<float, float>> keys)
{
    MotionChannelDesc channel;
    for (const auto& [frame, value] : keys) {
        channel.keys.push_back({frame, {value}});
    }
    return channel;
}

// Frames 0 to 10 at 30 per second: one node "n" with translate x keyed 0 at frame 0 and
// 10 at frame 10.
MotionDesc Ramp()
{
    MotionNodeDesc node;
    node.name = "n";
    // The constant translate x of 5 is overridden by the keyed channel, while y and z have no keys
    // and so keep 6 and 7.
    node.value.translate = {5.0f, 6.0f, 7.0f};
    node.channels[6] = Keys({{0.0f, 0.0f}, {10.0f, 10.0f}});
    MotionDesc motion;
    motion.endFrame = 10.0f;
    motion.frameRate = 30.0f;
    motion.nodes = {node};
    return motion;
}

// Owns everything a motion is built from. Members are destroyed in reverse order, so the motions
// go first, then their tables, then the work directory.
class DrawMotionTest : public ::testing::Test {
protected:
    // The returned reference stays valid when later calls grow m_motions, because the vector holds
    // pointers and the motion itself does not move.
    clDrawMotion& make(const MotionDesc& desc, float frame = 0.0f, float interval = 0.0f,
                       std::vector<const char*> names = {"n"})
    {
        // The count of motions made so far keeps file names distinct within one test: m0.mtn,
        // m1.mtn and so on.
        const std::string name = "m" + std::to_string(m_motions.size()) + ".mtn";
        WriteMotionFile(m_work.path(), name, desc);
        m_tables.push_back(Table(names));
        m_motions.push_back(std::make_unique<clDrawMotion>(m_tables.back(), name.c_str(), frame, interval));
        return *m_motions.back();
    }

    TempWorkDir m_work;
    std::vector<std::vector<clDrawNamedNode>> m_tables;
    std::vector<std::unique_ptr<clDrawMotion>> m_motions;
};

}  // namespace

TEST_F(DrawMotionTest, FramesAndIntervalsAreRoundedToTenthsAndClamped)
{
    clDrawMotion& motion = make(Ramp(), 3.26f);
    EXPECT_FLOAT_EQ(motion.m_frame, 3.3f);
    // An interval of 0 takes the file's rate over 60.
    EXPECT_FLOAT_EQ(motion.m_interval, 0.5f);
    const struct {
        float given;
        float frame;
    } cases[] = {{3.24f, 3.2f}, {3.26f, 3.3f}, {12.0f, 10.0f}, {-4.0f, 0.0f}, {9.96f, 10.0f}};
    for (const auto& c : cases) {
        motion.setFrame(c.given);
        EXPECT_FLOAT_EQ(motion.m_frame, c.frame) << c.given;
    }
    // A rate is a share of the range: 0.25 of 0 to 10 is frame 2.5.
    motion.setFrameByRate(0.25f);
    EXPECT_FLOAT_EQ(motion.m_frame, 2.5f);
    motion.setFrameInterval(0.26f);
    EXPECT_FLOAT_EQ(motion.m_interval, 0.3f);
    // Here zero and negative values are ignored and the 0.3 set above stays, unlike in the
    // constructor, where 0 selects the default.
    motion.setFrameInterval(0.0f);
    motion.setFrameInterval(-1.0f);
    EXPECT_FLOAT_EQ(motion.m_interval, 0.3f);
    EXPECT_FLOAT_EQ(make(Ramp(), 0.0f, 0.74f).m_interval, 0.7f);
}

TEST_F(DrawMotionTest, ShiftingStepsOneIntervalAndLandsOnTheTargetWithoutWrapping)
{
    clDrawMotion& motion = make(Ramp(), 9.8f);
    // The first step would reach 9.8 + 0.5 = 10.3 and stops at 10; the other two show that it
    // stays there instead of starting over.
    for (int i = 0; i < 3; ++i) {
        motion.shiftFrameToEnd();
        EXPECT_FLOAT_EQ(motion.m_frame, 10.0f);
    }
    motion.shiftFrameToStart();
    EXPECT_FLOAT_EQ(motion.m_frame, 9.5f);
    // The target is only 0.2 away, less than the 0.5 interval, so the step must end on 9.3 and not
    // pass it to 9.0.
    motion.shiftFrame(9.3f);
    EXPECT_FLOAT_EQ(motion.m_frame, 9.3f);
    motion.shiftFrame(9.3f);
    EXPECT_FLOAT_EQ(motion.m_frame, 9.3f);
    // Rate 1 names frame 10 as the target, but one call moves a single interval: 9.3 + 0.5 = 9.8.
    motion.shiftFrameByRate(1.0f);
    EXPECT_FLOAT_EQ(motion.m_frame, 9.8f);
    motion.setFrameToStart();
    EXPECT_FLOAT_EQ(motion.m_frame, 0.0f);
    motion.setFrameToEnd();
    EXPECT_FLOAT_EQ(motion.m_frame, 10.0f);
}

TEST_F(DrawMotionTest, IndexAndFractionSplitTheFrame)
{
    clDrawMotion& motion = make(Ramp());
    // For 3.3 the index is 3 and the fraction 0.3; at the last frame the index is 10 and the
    // fraction 0.
    for (float frame : {0.0f, 0.5f, 3.3f, 7.9f, 10.0f}) {
        motion.setFrame(frame);
        EXPECT_EQ(motion.m_index, static_cast<int>(frame));
        EXPECT_NEAR(static_cast<float>(motion.m_index) + motion.m_fraction, motion.m_frame, 1e-6f);
    }
}

TEST_F(DrawMotionTest, TransformsInterpolateTheBakedFramesOverTheConstantValues)
{
    clDrawMotion& motion = make(StripBendMotion(), 0.0f, 0.0f, {"root_bone", "tip_bone", "elsewhere"});
    // Data is looked up by position in the name table. The file has nothing for "elsewhere", so
    // entry 2 gets no data.
    ASSERT_EQ(motion.m_data.size(), 2u);
    EXPECT_TRUE(motion.m_data.at(0).is_static);
    EXPECT_FALSE(motion.m_data.at(1).is_static);
    // Frames 0 to 10 make eleven values, and one more is baked after the last frame. A channel
    // without keys stays empty.
    EXPECT_EQ(motion.m_data.at(1).channel[5].size(), 12u);
    EXPECT_TRUE(motion.m_data.at(1).channel[0].empty());

    MDLTransform out;
    // The 9s are a marker: a failed getTransform must leave the caller's transform as it was.
    out.scale = {9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(motion.getTransform(2, out));
    EXPECT_FALSE(motion.getTransform(-1, out));
    EXPECT_EQ(out.scale[0], 9.0f);

    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const struct {
        float frame;
        float rotate_z;
        float translate_y;
    } cases[] = {{0.0f, 0.0f, 0.0f}, {2.5f, quarter * 0.25f, 0.25f}, {5.0f, quarter * 0.5f, 0.5f},
                 {7.3f, quarter * 0.73f, 0.5f}, {10.0f, quarter, 0.5f}};
    for (const auto& c : cases) {
        motion.setFrame(c.frame);
        ASSERT_TRUE(motion.getTransform(1, out));
        EXPECT_NEAR(out.rotate[2], c.rotate_z, 1e-5f) << c.frame;
        EXPECT_NEAR(out.translate[1], c.translate_y, 1e-5f) << c.frame;
        EXPECT_EQ(out.translate[0], 1.5f);
        // Scale has no baked values, so this 1 comes from the node's constant and replaces the 9
        // left in out.
        EXPECT_EQ(out.scale[0], 1.0f);
    }
    ASSERT_TRUE(motion.getTransform(0, out));
    EXPECT_EQ(out.translate[0], 0.0f);
}

TEST_F(DrawMotionTest, AChannelHoldsItsFirstKeyBeforeItAndItsLastAfterIt)
{
    MotionDesc desc = Ramp();
    desc.nodes[0].channels[6] = Keys({{4.0f, 2.0f}, {6.0f, 4.0f}});
    desc.nodes[0].channels[7] = Keys({{3.0f, 8.0f}});
    clDrawMotion& motion = make(desc);
    const std::vector<float>& x = motion.m_data.at(0).channel[6];
    // Frames 0 to 4 hold the first key's 2, frame 5 is halfway at 3, and frame 6 up to the extra
    // slot 11 hold 4.
    const std::vector<float> expected{2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4};
    EXPECT_EQ(x, expected);
    EXPECT_EQ(motion.m_data.at(0).channel[7], std::vector<float>(12, 8.0f));
}

TEST_F(DrawMotionTest, TheExtraBakedValueIsTheChannelOnePastTheLastFrame)
{
    MotionDesc desc = Ramp();
    desc.nodes[0].channels[6] = Keys({{0.0f, 0.0f}, {20.0f, 20.0f}});
    clDrawMotion& motion = make(desc);
    // With keys running on to frame 20, the slot after frame 10 holds the real value at frame 11,
    // not a repeat of the last frame's 10.
    EXPECT_EQ(motion.m_data.at(0).channel[6].back(), 11.0f);
}

TEST_F(DrawMotionTest, TheFirstPairOfANameBindsAndEveryTableEntryOfItIsBound)
{
    MotionDesc desc = Ramp();
    desc.nodes.push_back(desc.nodes[0]);
    // The differing y tells the two nodes named "n" apart: 6 means the first one was bound, 99
    // would mean the second.
    desc.nodes[1].value.translate[1] = 99.0f;
    clDrawMotion& motion = make(desc, 0.0f, 0.0f, {"other", "n", "n"});
    ASSERT_EQ(motion.m_data.size(), 2u);
    MDLTransform out;
    ASSERT_TRUE(motion.getTransform(1, out));
    EXPECT_EQ(out.translate[1], 6.0f);
    ASSERT_TRUE(motion.getTransform(2, out));
    EXPECT_EQ(out.translate[1], 6.0f);
}

TEST_F(DrawMotionTest, MissingWrongAndUnusableFilesBindNothing)
{
    MotionDesc reversed = Ramp();
    reversed.startFrame = 10.0f;
    reversed.endFrame = 0.0f;
    MotionDesc endless = Ramp();
    endless.endFrame = 1e30f;
    std::vector<clDrawNamedNode> table = Table({"n"});
    // A well-formed model file under a motion's name, so the content has to be refused, not the
    // name.
    WriteMotionBytes(m_work.path(), "model.mtn", BuildModelFile(TwoNodeModel()));
    std::vector<std::unique_ptr<clDrawMotion>> motions;
    motions.push_back(std::make_unique<clDrawMotion>(table, "absent.mtn", 3.0f, 0.0f));
    motions.push_back(std::make_unique<clDrawMotion>(table, "model.mtn", 3.0f, 0.0f));
    motions.push_back(std::make_unique<clDrawMotion>(table, nullptr, 3.0f, 0.0f));
    for (const MotionDesc& desc : {reversed, endless}) {
        const std::string name = "bad" + std::to_string(motions.size()) + ".mtn";
        WriteMotionFile(m_work.path(), name, desc);
        motions.push_back(std::make_unique<clDrawMotion>(table, name.c_str(), 3.0f, 0.0f));
    }
    // The requested start frame of 3 must not survive either: the range is 0 to 0, so even a shift
    // to the end leaves the frame at 0.
    for (const std::unique_ptr<clDrawMotion>& motion : motions) {
        EXPECT_EQ(motion->m_root, nullptr);
        EXPECT_EQ(motion->m_start, 0.0f);
        EXPECT_EQ(motion->m_end, 0.0f);
        EXPECT_EQ(motion->m_interval, 0.0f);
        EXPECT_TRUE(motion->m_data.empty());
        MDLTransform out;
        EXPECT_FALSE(motion->getTransform(0, out));
        motion->shiftFrameToEnd();
        EXPECT_EQ(motion->m_frame, 0.0f);
    }
}

TEST_F(DrawMotionTest, AMotionWhoseBakedChannelsTogetherPassTheBoundBindsNothing)
{
    // One keyed channel of 2^20 values, bound by as many table entries as asked.
    MotionDesc longRamp = Ramp();
    // Frames 0 to 1048574 are 1048575 values, and the extra one makes 1048576, which is 2^20.
    longRamp.endFrame = 1048574.0f;
    const struct {
        int entries;
        // The total counts each bound table entry, though the file has one node: 8 entries give
        // 2^23 values and still bind, 9 go over.
        bool binds;
    } cases[] = {{8, true}, {9, false}, {32, false}};
    for (const auto& c : cases) {
        const clDrawMotion& motion = make(longRamp, 0.0f, 0.0f, std::vector<const char*>(c.entries, "n"));
        EXPECT_EQ(motion.m_root != nullptr, c.binds) << c.entries;
        // Going over the bound drops all the data, not just the entries that no longer fit.
        EXPECT_EQ(motion.m_data.size(), c.binds ? static_cast<std::size_t>(c.entries) : 0u) << c.entries;
    }
}
