/*
 * Checks how key records get from bytes to one value per frame: a counted section or a whole key
 * file is read under a frame range, and teFrameKeys then looks values up as the frames advance.
 * The reading tests build their bytes in memory or in a temporary folder and compare what was
 * kept. The look-up tests keep one key list over several calls, because a call can move the cursor
 * and the next result depends on it, so the steps have to stay in order.
 */
#include "race/scene/FrameKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/common/TempFolder.h"
#include "tests/support/race/FrameKeyWriter.h"

namespace {

// Gives every field its own multiple of the frame (x = f, y = 2f, z = -f), so that swapped fields
// show: the key of frame 150 must read y = 300.
std::vector<stFrameValue> Keys(std::initializer_list<int> frames)
{
    std::vector<stFrameValue> keys;
    for (int f : frames) {
        keys.push_back({f, static_cast<float>(f), static_cast<float>(f) * 2.0f, -static_cast<float>(f)});
    }
    return keys;
}

std::vector<int> Frames(const std::vector<stFrameValue>& keys)
{
    std::vector<int> frames;
    for (const stFrameValue& key : keys) {
        frames.push_back(key.frame);
    }
    return frames;
}

TEST(FrameKeys, ASectionKeepsTheRecordsInsideTheRangeInFileOrder)
{
    const std::string bytes = FrameSectionBytes(Keys({99, 100, 150, 120, 200, 201}));
    clByteReader in(bytes);
    std::vector<stFrameValue> keys;
    EXPECT_TRUE(ReadFrameSection(in, 100, 200, keys));
    EXPECT_EQ(Frames(keys), (std::vector<int>{100, 150, 120, 200}));
    EXPECT_FLOAT_EQ(keys[1].y, 300.0f);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(FrameKeys, ASectionCutShortKeepsTheRecordsReadWhole)
{
    // A section is a 4-byte count followed by 16 bytes a record, so 4 + 16 * 2 + 8 = 44 ends
    // halfway through the third. The cut at 2 splits the count itself.
    const std::string whole = FrameSectionBytes(Keys({1, 2, 3}));
    struct Case {
        size_t cut;
        std::vector<int> kept;
    };
    // The count alone; inside the first record; after two records and a half.
    for (const Case& c : {Case{4, {}}, Case{12, {}}, Case{4 + 16 * 2 + 8, {1, 2}}, Case{2, {}}}) {
        const std::string bytes = whole.substr(0, c.cut);
        clByteReader in(bytes);
        std::vector<stFrameValue> keys;
        EXPECT_FALSE(ReadFrameSection(in, 0, 10, keys)) << c.cut;
        EXPECT_EQ(Frames(keys), c.kept) << c.cut;
    }
}

TEST(FrameKeys, ACountOfZeroOrLessReadsNoRecord)
{
    for (int32_t count : {0, -1, -2147483647 - 1}) {
        clByteWriter out;
        out.write(count);
        // One whole record of frame 5, inside 0..10, follows the count, so a reader that ignored
        // the count would keep a key.
        out.write(int32_t{5});
        out.write(1.0f);
        clByteReader in(out.bytes());
        std::vector<stFrameProj> keys;
        EXPECT_TRUE(ReadFrameSection(in, 0, 10, keys)) << count;
        EXPECT_TRUE(keys.empty()) << count;
    }
}

TEST(FrameKeys, AKeyFileOfNofileOrNoFileHoldsNoKeys)
{
    TempWorkDir work;
    WriteCameraKeyFile(work.path(), "nofile", Keys({1, 2}));  // a file of that name is not read
    EXPECT_TRUE(ReadFrameKeyFile<stFrameValue>("nofile", 0, 10).empty());
    EXPECT_TRUE(ReadFrameKeyFile<stFrameValue>("data/demo/missing.bin", 0, 10).empty());
    WriteProjectionKeyFile(work.path(), "data/demo/p.bin", {{1, 40.0f}, {2, 41.0f}});
    EXPECT_EQ(ReadFrameKeyFile<stFrameProj>("data/demo/p.bin", 0, 10).size(), 2u);
}

TEST(FrameKeys, TheLookUpTakesKeyZeroFirstThenExactKeysAndTheWayBetween)
{
    // Frame 15 expects `reached` to be false although a key has that frame, since the last key is
    // held and not passed.
    teFrameKeys<stFrameValue> keys(Keys({10, 11, 14, 15}));
    struct Step {
        int frame;
        float x;
        bool reached;
        int cursor;
    };
    // Key 0 whatever the frame; 11 exactly; 12 and 13 between 11 and 14; 14 exactly,
    // after which the cursor stands at the last key, which is held.
    const Step steps[] = {{3, 10.0f, false, 1}, {11, 11.0f, true, 2},  {12, 12.0f, false, 2}, {13, 13.0f, false, 2},
                          {14, 14.0f, true, 3}, {15, 15.0f, false, 3}, {40, 15.0f, false, 3}};
    for (const Step& s : steps) {
        bool reached = false;
        const stFrameValue value = keys.lookUp(s.frame, &reached);
        EXPECT_FLOAT_EQ(value.x, s.x) << s.frame;
        EXPECT_FLOAT_EQ(value.z, -s.x) << s.frame;
        EXPECT_EQ(reached, s.reached) << s.frame;
        EXPECT_EQ(keys.cursor(), s.cursor) << s.frame;
    }
}

TEST(FrameKeys, TheWayBetweenIsNotClampedAndTwoKeysOfOneFrameHoldTheEarlier)
{
    teFrameKeys<stFrameValue> keys(Keys({10, 12, 14}));
    keys.lookUp(10, nullptr);
    // Frame 16 lies past key 12 by twice the gap from 10: t = 3.
    EXPECT_FLOAT_EQ(keys.lookUp(16, nullptr).x, 16.0f);

    // Keys 1 and 2 share frame 12, so at frame 13 the gap to divide by is zero. The 12 of the
    // earlier key must come back, not the 99 of the later one.
    std::vector<stFrameValue> twice = Keys({10, 12, 12, 14});
    twice[2].x = 99.0f;
    teFrameKeys<stFrameValue> same(twice);
    same.lookUp(10, nullptr);
    same.lookUp(12, nullptr);
    const stFrameValue held = same.lookUp(13, nullptr);
    EXPECT_FLOAT_EQ(held.x, 12.0f);
}

TEST(FrameKeys, TheFieldOfViewRuleTakesNothingBeforeTheFirstKeyOrFromTheLastButOne)
{
    // Frame 101 lies halfway from 100 to 102, which gives 30 + 0.5 * 10 = 35. Key 102 is the last
    // but one: it is still taken itself, but nothing after it is.
    teFrameKeys<stFrameProj> keys({{100, 30.0f}, {102, 40.0f}, {200, 90.0f}});
    struct Step {
        int frame;
        bool taken;
        float value;
    };
    const Step steps[] = {{98, false, 0.0f},  {99, false, 0.0f},  {100, true, 30.0f}, {101, true, 35.0f},
                          {102, true, 40.0f}, {103, false, 0.0f}, {200, false, 0.0f}};
    for (const Step& s : steps) {
        stFrameProj value{};
        EXPECT_EQ(keys.lookUpBeforeLast(s.frame, &value), s.taken) << s.frame;
        if (s.taken) {
            EXPECT_FLOAT_EQ(value.value, s.value) << s.frame;
        }
    }
}

}  // namespace
