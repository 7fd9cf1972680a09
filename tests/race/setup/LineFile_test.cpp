/*
 * Checks reading and writing of line files: a 4-byte line count, a 4-byte point count for each
 * line, and points of x and z with an optional speed. Nothing in the bytes says whether speeds are
 * present, so reader and writer must be given the same flag; without speeds they read as 0. A file
 * that is missing, cut short or has impossible counts gives no value, which is different from a
 * valid file with no lines.
 */
#include "race/setup/LineFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LineFileWriter.h"

namespace {

const std::vector<tLineFileLine> TWO_LINES = {
    {{1.5f, -2.0f, 120.0f}, {3.0f, 4.0f, 130.0f}, {5.0f, 6.0f, 140.0f}},
    {{-7.0f, 8.0f, 90.0f}},
};

// The sizes are asserted before the elements are indexed, since a shorter result would otherwise
// be read past its end.
void ExpectLines(const std::vector<tLineFileLine>& read, bool withSpeed)
{
    ASSERT_EQ(read.size(), TWO_LINES.size());
    for (size_t line = 0; line < read.size(); ++line) {
        ASSERT_EQ(read[line].size(), TWO_LINES[line].size()) << line;
        for (size_t i = 0; i < read[line].size(); ++i) {
            EXPECT_EQ(read[line][i].x, TWO_LINES[line][i].x) << line << ' ' << i;
            EXPECT_EQ(read[line][i].z, TWO_LINES[line][i].z) << line << ' ' << i;
            EXPECT_EQ(read[line][i].speed, withSpeed ? TWO_LINES[line][i].speed : 0.0f) << line << ' ' << i;
        }
    }
}

std::vector<uint8_t> Int32(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

}  // namespace

TEST(LineFileTest, ReadsEveryLineWithOrWithoutSpeeds)
{
    TempFolder folder;
    for (bool withSpeed : {false, true}) {
        const std::string path = folder / "line.bin";
        WriteBytes(path, BuildLineFile(TWO_LINES, withSpeed));
        const auto read = ReadLineFile(path, withSpeed);
        ASSERT_TRUE(read.has_value()) << withSpeed;
        ExpectLines(*read, withSpeed);
    }
}

TEST(LineFileTest, BytesAfterTheLastLineAreNotRead)
{
    TempFolder folder;
    std::vector<uint8_t> bytes = BuildLineFile(TWO_LINES, true);
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    WriteBytes(folder / "line.bin", bytes);
    const auto read = ReadLineFile(folder / "line.bin", true);
    ASSERT_TRUE(read.has_value());
    ExpectLines(*read, true);
}

TEST(LineFileTest, AFileCutShortAnywhereReadsAsMissing)
{
    TempFolder folder;
    // The whole file is 4 + 2 * 4 + 4 * 12 = 60 bytes, so sizes 0 to 59 are tried, including cuts
    // inside a count or a float.
    const std::vector<uint8_t> whole = BuildLineFile(TWO_LINES, true);
    for (size_t size = 0; size < whole.size(); ++size) {
        WriteBytes(folder / "line.bin", std::vector<uint8_t>(whole.begin(), whole.begin() + size));
        EXPECT_FALSE(ReadLineFile(folder / "line.bin", true).has_value()) << size;
    }
    EXPECT_FALSE(ReadLineFile(folder / "missing.bin", true).has_value());
}

TEST(LineFileTest, CountsThatDoNotFitTheFileReadAsMissing)
{
    struct stCase {
        const char* name;
        std::vector<int32_t> words;
    };
    // Counts have to be compared with the bytes left before anything is reserved or multiplied. In
    // the last case 0x10000000 points of 8 bytes are 2147483648 bytes, one more than a signed
    // 32-bit value can hold, while 8 bytes really follow.
    const stCase cases[] = {
        {"negative line count", {-1}},
        {"line count beyond the bytes", {0x7fffffff, 0}},
        {"negative point count", {1, -2, 0, 0}},
        {"point count beyond the bytes", {1, 0x10000000, 0, 0}},
    };
    TempFolder folder;
    for (const stCase& c : cases) {
        std::vector<uint8_t> bytes;
        for (int32_t word : c.words) {
            const std::vector<uint8_t> field = Int32(word);
            bytes.insert(bytes.end(), field.begin(), field.end());
        }
        WriteBytes(folder / "line.bin", bytes);
        EXPECT_FALSE(ReadLineFile(folder / "line.bin", false).has_value()) << c.name;
    }
}

TEST(LineFileTest, AnEmptyLineListIsAFile)
{
    TempFolder folder;
    WriteBytes(folder / "line.bin", Int32(0));
    const auto read = ReadLineFile(folder / "line.bin", false);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());
}

// The encoder lays out the counts and the points field by field, the speed only when
// asked, and what it writes decodes to what it was given.
TEST(LineFileTest, EncodedLinesDecodeToThemselves)
{
    for (bool withSpeed : {false, true}) {
        const std::string bytes = EncodeLineFile(TWO_LINES, withSpeed);
        const size_t pointBytes = withSpeed ? 12 : 8;
        // Two lines with four points in total: 4 + 8 + 4 * 8 = 44 bytes without speeds and 4 + 8 +
        // 4 * 12 = 60 with them.
        EXPECT_EQ(bytes.size(), 4 + 2 * 4 + 4 * pointBytes) << withSpeed;
        int32_t lines = 0;
        std::memcpy(&lines, bytes.data(), 4);
        EXPECT_EQ(lines, 2) << withSpeed;
        const auto read = DecodeLineFile(bytes, withSpeed);
        ASSERT_TRUE(read.has_value()) << withSpeed;
        ExpectLines(*read, withSpeed);
    }
    EXPECT_EQ(EncodeLineFile({}, true), std::string(4, '\0'));
}
