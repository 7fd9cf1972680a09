/*
 * Builds a PNG file in memory from a picture and writes it out in one go. The picture's rows
 * become one byte string, each row led by a filter byte; that string is wrapped as a zlib stream
 * of uncompressed blocks and becomes the body of one IDAT chunk between the header and end chunks.
 * Two checksums are involved: an Adler-32 over the raw rows ends the zlib stream, and a CRC-32
 * ends each chunk.
 */
#include "tests/support/common/PictureFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using tBytes = std::string;

uint32_t Crc32(const tBytes& bytes)
{
    // Entry n is n taken through eight shift steps of the reflected CRC-32 polynomial, so the loop
    // below can take a whole byte at a time. Entry 128 shifts down to 1 in seven steps and becomes
    // 0xEDB88320 in the eighth. Built once, at the first call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const tBytes& bytes)
{
    uint32_t a = 1;
    uint32_t b = 0;
    for (const char byte : bytes) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise be added as
        // negative values. A single byte 1 gives a = 2, b = 2 and the sum 0x00020002; no bytes at
        // all give 1.
        a = (a + static_cast<uint8_t>(byte)) % 65521u;
        b = (b + a) % 65521u;
    }
    return b << 16 | a;
}

void PutBig(tBytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift & 0xFFu));
    }
}

void PutChunk(tBytes& out, const char* type, const tBytes& data)
{
    // The length counts the data alone, while the CRC covers the type and the data but not the
    // length.
    PutBig(out, static_cast<uint32_t>(data.size()));
    const tBytes body = type + data;
    out += body;
    PutBig(out, Crc32(body));
}

// A zlib stream of stored blocks: no compression, every block at most 65535 bytes.
tBytes StoredZlib(const tBytes& raw)
{
    constexpr std::size_t BLOCK = 65535;
    tBytes out = {'\x78', '\x01'};
    std::size_t at = 0;
    // The test stands at the end so that empty input still yields one block, marked as the last.
    // 70000 bytes make a block of 65535 with flag 0 and one of 4465 with flag 1.
    do {
        const std::size_t size = std::min(BLOCK, raw.size() - at);
        const bool last = at + size == raw.size();
        out.push_back(last ? '\x01' : '\x00');
        const auto len = static_cast<uint16_t>(size);
        // Each stored block carries its length and the complement of it, low byte first, unlike
        // the big-endian numbers of PNG and of the closing Adler-32.
        for (const uint16_t half : {len, static_cast<uint16_t>(~len)}) {
            out.push_back(static_cast<char>(half & 0xFFu));
            out.push_back(static_cast<char>(half >> 8));
        }
        out.append(raw, at, size);
        at += size;
    } while (at < raw.size());
    PutBig(out, Adler32(raw));
    return out;
}

}  // namespace

bool WritePicturePng(const std::filesystem::path& path, const stPicture& picture)
{
    tBytes header;
    PutBig(header, static_cast<uint32_t>(picture.width));
    PutBig(header, static_cast<uint32_t>(picture.height));
    header += {'\x08', '\x02', '\x00', '\x00', '\x00'};  // 8 bits, RGB, no interlace
    tBytes rows;
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back('\x00');  // no filter
        for (int x = 0; x < picture.width; ++x) {
            const stPicture::tRGBA pixel = picture.at(x, y);
            rows.append(reinterpret_cast<const char*>(pixel.data()), 3);
        }
    }
    tBytes file = "\x89PNG\r\n\x1a\n";
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(rows));
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool KeepShot(const stPicture& picture, const std::string& name)
{
    const char* dir = std::getenv("SHOT_DIR");
    return dir == nullptr || *dir == '\0' || WritePicturePng(std::filesystem::path(dir) / name, picture);
}
