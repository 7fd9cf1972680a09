/*
 * Fixes the ghost file layout from both sides: one test compares encoded bytes with a literal, the
 * other reads a written payload back and encodes it again.
 */
#include "race/GhostFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/race/GhostFileWriter.h"

TEST(GhostFileTest, AKeyIsNineteenBytesLittleEndianAfterTheTwentyByteHead)
{
    const std::vector<stKeyData> keys = {{0, 0.0f, 1.0f, 0.0f, 1, 0, 0}, {1234, -1.0f, 0.5f, 0.25f, 0, 1, 1}};
    const std::string bytes = nsGhostFile::Encode({3, 2, 83.5f}, 0, keys);
    // The string holds zero bytes, so its length is passed explicitly: 20 for the head, 19 for
    // each of two keys and 4 for the check value, 62 in all. Frame 1234 is 0x04d2, stored as d2 04
    // 00 00.
    const std::string expected("\x03\0\0\0" "\x02\0\0\0" "\0\0\xa7\x42" "\0\0\0\0" "\x02\0\0\0"
                               "\0\0\0\0" "\0\0\0\0" "\0\0\x80\x3f" "\0\0\0\0" "\x01\0\0"
                               "\xd2\x04\0\0" "\0\0\x80\xbf" "\0\0\0\x3f" "\0\0\x80\x3e" "\0\x01\x01"
                               "\x22\0\0\0",
                               20 + 2 * 19 + 4);
    EXPECT_EQ(bytes, expected);
}

TEST(GhostFileTest, TheReaderGivesBackWhatTheWriterWrote)
{
    stGhostFixture ghost = SampleGhost(25, 9);
    ghost.bikeType = 4;
    ghost.bikeColor = 3;
    ghost.version = 12;
    const std::string payload = GhostPayload(ghost);
    nsGhostFile::clReader reader(payload);
    nsGhostFile::stHeader header;
    int32_t version = 0;
    ASSERT_TRUE(reader.readHead(header, version));
    EXPECT_EQ(header.bikeType, 4);
    EXPECT_EQ(header.bikeColor, 3);
    EXPECT_EQ(header.goalTime, ghost.goalTime);
    EXPECT_EQ(version, 12);
    std::vector<stKeyData> keys;
    ASSERT_TRUE(reader.readKeys(keys));
    ASSERT_EQ(keys.size(), 25u);
    EXPECT_EQ(nsGhostFile::CheckValue(keys), nsGhostFile::CheckValue(ghost.keys));
    // Encoding what was read must reproduce the payload byte for byte, which covers every stored
    // key field.
    EXPECT_EQ(nsGhostFile::Encode(header, version, keys), payload);
}
