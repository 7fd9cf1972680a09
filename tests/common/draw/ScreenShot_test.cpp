/*
 * Checks the parts of the screenshot code that need no window: the bytes BuildBMP lays out, the
 * conversion of a float channel and the rate taken from the configuration.
 */
#include "common/draw/ScreenShot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/lua/clConfig.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The lowest byte comes first. The top byte is widened before its shift, since as an int a value
// of 0x80 or more would reach the sign bit.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

unsigned Read16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

TEST(ScreenShotBMP, TheHeaderDescribesAnUnpaddedTwentyFourBitPicture)
{
    const std::vector<uint8_t> pixels(3 * 1360 * 768, 7);
    const std::vector<uint8_t> file = BuildBMP(1360, 768, pixels);
    // 26 header bytes and 3 * 1360 * 768 = 3133440 pixel bytes. A row of 4080 bytes divides by
    // four and needs no padding.
    ASSERT_EQ(file.size(), 3133466u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Read32(file, 2), 3133466u);
    EXPECT_EQ(Read32(file, 6), 0u);
    // 14 bytes of file header and 12 of the short picture header, whose width and height have 16
    // bits each.
    EXPECT_EQ(Read32(file, 10), 26u);
    EXPECT_EQ(Read32(file, 14), 12u);
    EXPECT_EQ(Read16(file, 18), 1360u);
    EXPECT_EQ(Read16(file, 20), 768u);
    EXPECT_EQ(Read16(file, 22), 1u);
    EXPECT_EQ(Read16(file, 24), 24u);
    EXPECT_EQ(file[26], 7);
    EXPECT_EQ(file.back(), 7);
}

TEST(ScreenShotBMP, FloatChannelsAreScaledClampedAndTruncated)
{
    // 0.5 becomes 127.5 and is cut to 127, not rounded.
    const std::pair<float, int> cases[] = {{1.5f, 255}, {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {-0.2f, 0}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(FloatToByte(value), expected) << value;
    }
}

TEST(ScreenShotRate, IsClampedToWhatTheWidthFieldHolds)
{
    TempWorkDir dir;
    // 48 * 1360 = 65280 still fits 16 bits, while 49 * 1360 = 66640 does not.
    const std::pair<const char*, int> cases[] = {{"100", 48}, {"48", 48}, {"2", 2}, {"0", 1}, {"-3", 1}};
    for (const auto& [rate, expected] : cases) {
        WriteDataFile(dir.path(), "data/lua/config.lua", std::string("SCREEN_SHOT_RATE = ") + rate + "\n");
        clConfig::init();
        EXPECT_EQ(ScreenShotRate(), expected) << rate;
    }
    // Removed before the init, which would otherwise read the last case's rate again.
    std::filesystem::remove(dir.path() / "data/lua/config.lua");
    clConfig::init();  // the defaults again for whatever runs next
    EXPECT_LE(MAX_SCREEN_SHOT_RATE * 1360, 65535);
}

}  // namespace
