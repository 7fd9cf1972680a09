// The PNG files the picture writer leaves for a person to look at must open in any
// viewer: signature, chunk checksums, header fields and rows that read back as written.
#include "tests/support/common/PictureFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// Reads four bytes from `at` with the highest first, as PNG stores its numbers: 00 00 01 2C gives
// 300. The cast keeps a byte above 0x7F from being sign-extended over the bits already collected.
uint32_t Big(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// The CRC-32 of a PNG chunk, one bit at a time: it starts from all ones, takes the low bit first
// and is inverted at the end. Computing it here keeps the check independent of the writer's own
// checksum.
uint32_t Crc(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

struct stChunk {
    std::string type;
    std::string data;
};

// The file's chunks, each checked against its checksum.
std::vector<stChunk> Chunks(const std::string& file)
{
    std::vector<stChunk> chunks;
    // The signature takes 8 bytes. A chunk is a length, a type, its data and a checksum, so an
    // empty one takes 12 bytes and the next starts 12 + size further on.
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t size = Big(file, at);
        // The checksum covers the type and the data but not the length, so both are cut out
        // together.
        const std::string body = file.substr(at + 4, 4 + size);
        EXPECT_EQ(Big(file, at + 8 + size), Crc(body)) << body.substr(0, 4);
        chunks.push_back({body.substr(0, 4), body.substr(4)});
        at += 12 + size;
    }
    // Leftover bytes after the last chunk, or a length that runs past the end, would leave `at`
    // off the file's size.
    EXPECT_EQ(at, file.size());
    return chunks;
}

// The bytes of a zlib stream of stored blocks.
std::string Unstore(const std::string& stream)
{
    std::string raw;
    // Skips the two bytes of the zlib header. Each block then has one header byte, its length and
    // the length's complement, both low byte first, and the data.
    std::size_t at = 2;
    for (bool last = false; !last;) {
        last = (stream[at] & 1) != 0;
        EXPECT_EQ(stream[at] & 6, 0) << "a stored block";
        const auto len =
            static_cast<uint16_t>(static_cast<uint8_t>(stream[at + 1]) | static_cast<uint8_t>(stream[at + 2]) << 8);
        const auto nlen =
            static_cast<uint16_t>(static_cast<uint8_t>(stream[at + 3]) | static_cast<uint8_t>(stream[at + 4]) << 8);
        // The complement is taken as an int with its upper bits set, so it has to be cut back to
        // 16 bits before comparing.
        EXPECT_EQ(static_cast<uint16_t>(~len), nlen);
        raw += stream.substr(at + 5, len);
        at += 5 + len;
    }
    EXPECT_EQ(at + 4, stream.size()) << "the Adler checksum ends the stream";
    return raw;
}

TEST(PictureFile, APictureReadsBackRowByRowFromItsPngFileWhateverItsSize)
{
    // A few bytes, and more rows than one stored block holds.
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{300, 100}}) {
        // 300 × 100 makes 100 rows of 901 bytes, 90100 in all. One stored block holds at most
        // 65535, so Unstore has to join at least two.
        TempFolder folder;
        stPicture picture(width, height, {10, 20, 30, 255});
        // The top right and bottom left corners show up swapped columns or rows. Their alpha of 0
        // and 128 must leave the colour bytes as they are.
        picture.set(width - 1, 0, {200, 100, 50, 0});
        picture.set(0, height - 1, {1, 2, 3, 128});
        ASSERT_TRUE(WritePicturePng(folder.path() / "p.png", picture));
        const std::string file = ReadDataFile(folder.path().string(), "p.png");
        ASSERT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
        const std::vector<stChunk> chunks = Chunks(file);
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(Big(chunks[0].data, 0), static_cast<uint32_t>(width));
        EXPECT_EQ(Big(chunks[0].data, 4), static_cast<uint32_t>(height));
        // Eight bits a channel, RGB without alpha, and zero for compression, filter method and
        // interlacing. The length is passed because the string contains zero bytes.
        EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        const std::string rows = Unstore(chunks[1].data);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(height) * (1 + 3 * width));
        const auto pixel = [&](int x, int y) {
            // Every row begins with a filter byte, hence the 1 in the stride and before the first
            // pixel: pixel (1, 0) starts at byte 4.
            return rows.substr(static_cast<std::size_t>(y) * (1 + 3 * width) + 1 + 3 * x, 3);
        };
        EXPECT_EQ(pixel(1, 0), std::string("\x0a\x14\x1e"));
        EXPECT_EQ(pixel(width - 1, 0), std::string("\xc8\x64\x32"));
        EXPECT_EQ(pixel(0, height - 1), std::string("\x01\x02\x03"));
    }
}

}  // namespace
