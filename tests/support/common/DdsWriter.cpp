/*
 * Builds DDS files in memory or straight to disk, and reads sprite files back. BuildDds makes
 * single-colour textures: a layout is looked up as bit counts and masks, the header is laid out
 * from it, and one encoded pixel or block is repeated over every mip level. WriteSpriteDds instead
 * streams a real picture row by row behind the same kind of header, and ReadSpriteDds reverses
 * that. The two sprite functions must agree on row order and channel order, or a picture will not
 * survive the round trip.
 */
#include "tests/support/common/DdsWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

// The DDSD bits go into the flags at offset 8 and say which header fields are filled. The DDPF
// bits go to offset 80 and say how the pixels are described.
constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;

struct stLayoutInfo {
    const char* fourCC;  // null for an uncompressed layout
    int bits;            // per pixel (uncompressed) or bytes per 4 × 4 block (compressed)
    uint32_t red, green, blue, alpha;
};

stLayoutInfo Info(enDdsLayout layout)
{
    switch (layout) {
    case enDdsLayout::DXT1:
        return {"DXT1", 8, 0, 0, 0, 0};
    case enDdsLayout::DXT3:
        return {"DXT3", 16, 0, 0, 0, 0};
    case enDdsLayout::DXT5:
        return {"DXT5", 16, 0, 0, 0, 0};
    case enDdsLayout::RGB888:
        return {nullptr, 24, 0xff0000, 0xff00, 0xff, 0};
    case enDdsLayout::RGBA8888:
        return {nullptr, 32, 0xff0000, 0xff00, 0xff, 0xff000000};
    case enDdsLayout::RGB565:
        return {nullptr, 16, 0xf800, 0x07e0, 0x001f, 0};
    case enDdsLayout::ARGB1555:
        return {nullptr, 16, 0x7c00, 0x03e0, 0x001f, 0x8000};
    case enDdsLayout::ARGB4444:
        return {nullptr, 16, 0x0f00, 0x00f0, 0x000f, 0xf000};
    case enDdsLayout::RGB332:
        return {nullptr, 8, 0xe0, 0x1c, 0x03, 0};
    }
    // Reached only by a value outside the enumeration. The zeroed result has no FourCC and 0 bits,
    // so Unit comes out empty and BuildDds returns a header without pixel data.
    return {};
}

// Overwrites four bytes in place, low byte first, so `out` must already reach offset + 4. PutU16
// appends instead.
void PutU32(std::vector<unsigned char>& out, std::size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void PutU16(std::vector<unsigned char>& out, uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// Scales an 8-bit channel into the bits of `mask` and places it there.
uint32_t Pack(uint8_t channel, uint32_t mask)
{
    // A layout without this channel contributes no bits. Returning here also matters for the loop
    // below, which would never find a set bit in a zero mask.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const uint32_t max = mask >> shift;
    // Adding 127 before the division rounds to the nearest step. For channel 128 and mask 0x07e0,
    // shift is 5 and max is 63: (8064 + 127) / 255 gives 32, placed as 0x0400.
    return ((channel * max + 127) / 255) << shift;
}

uint16_t Rgb565(const stDdsFixture& fixture)
{
    return static_cast<uint16_t>(Pack(fixture.red, 0xf800) | Pack(fixture.green, 0x07e0) | Pack(fixture.blue, 0x001f));
}

// One 4 × 4 block of a single colour: every index picks colour 0.
void PutBlock(std::vector<unsigned char>& out, const stDdsFixture& fixture)
{
    if (fixture.layout == enDdsLayout::DXT3) {
        for (int i = 0; i < 8; ++i) {
            // DXT3 stores four alpha bits per texel, two texels to a byte. Multiplying by 0x11
            // copies the nibble into both halves: alpha 128 becomes 8, then 0x88. The low four
            // bits of the alpha are lost.
            out.push_back(static_cast<unsigned char>((fixture.alpha >> 4) * 0x11));
        }
    } else if (fixture.layout == enDdsLayout::DXT5) {
        // DXT5 starts with two alpha endpoints, followed by sixteen 3-bit indices in six bytes.
        // Index 0 picks the first endpoint, so the alpha is kept exactly.
        out.push_back(fixture.alpha);
        out.push_back(fixture.alpha);
        for (int i = 0; i < 6; ++i) {
            out.push_back(0);
        }
    }
    // The colour part is two RGB565 endpoints and sixteen 2-bit indices. Equal endpoints put DXT1
    // in its mode with a transparent entry at index 3, but index 0 still gives the opaque first
    // colour.
    PutU16(out, Rgb565(fixture));
    PutU16(out, Rgb565(fixture));
    for (int i = 0; i < 4; ++i) {
        out.push_back(0);
    }
}

void PutPixel(std::vector<unsigned char>& out, const stDdsFixture& fixture, const stLayoutInfo& info)
{
    const uint32_t value =
        Pack(fixture.red, info.red) | Pack(fixture.green, info.green) | Pack(fixture.blue, info.blue) | Pack(fixture.alpha, info.alpha);
    // Low byte first: for RGBA8888 the file order is blue, green, red, alpha, the same order
    // PutSpriteRow produces.
    for (int i = 0; i < info.bits / 8; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// The bytes of one pixel (uncompressed) or one 4 × 4 block (compressed): the fixture is
// of one colour throughout.
std::vector<unsigned char> Unit(const stDdsFixture& fixture, const stLayoutInfo& info)
{
    std::vector<unsigned char> unit;
    if (info.fourCC != nullptr) {
        PutBlock(unit, fixture);
    } else {
        PutPixel(unit, fixture, info);
    }
    return unit;
}

// Appends `count` copies of `unit` by doubling what is already there: the data trees'
// stand-in images are many megabytes, written in tests that run under the sanitizers.
void Repeat(std::vector<unsigned char>& out, const std::vector<unsigned char>& unit, std::size_t count)
{
    const std::size_t start = out.size();
    const std::size_t total = unit.size() * count;
    if (total == 0) {
        return;
    }
    out.resize(start + total);
    // Taken after the resize, which may move the buffer and invalidate earlier iterators.
    const auto first = out.begin() + static_cast<std::ptrdiff_t>(start);
    std::copy(unit.begin(), unit.end(), first);
    // The finished part is the source for the next copy, and the minimum trims the last one. With
    // a 4-byte unit and count 5, total is 20 and the copies add 4, 8 and then 4 bytes. Source and
    // target never overlap.
    for (std::size_t done = unit.size(); done < total; done *= 2) {
        std::copy_n(first, std::min(done, total - done), first + static_cast<std::ptrdiff_t>(done));
    }
}

// The four magic bytes plus the 124-byte header structure, whose own size field leaves out the
// magic.
constexpr std::size_t HEADER_SIZE = 128;

// Fills the header by fixed byte offsets; whatever is not set here stays 0, including the pitch at
// offset 20, whose flag is not raised either.
std::vector<unsigned char> Header(const stDdsFixture& fixture, const stLayoutInfo& info)
{
    std::vector<unsigned char> out(HEADER_SIZE, 0);
    out[0] = 'D';
    out[1] = 'D';
    out[2] = 'S';
    out[3] = ' ';
    PutU32(out, 4, 124);
    uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // Only the flag depends on mipmapFlag; the level count at offset 28 is written in both cases,
    // so a fixture can carry a count that its flags do not announce.
    if (fixture.mipmapFlag) {
        flags |= DDSD_MIPMAPCOUNT;
    }
    PutU32(out, 8, flags);
    PutU32(out, 12, static_cast<uint32_t>(fixture.height));
    PutU32(out, 16, static_cast<uint32_t>(fixture.width));
    PutU32(out, 28, static_cast<uint32_t>(fixture.levels));
    PutU32(out, 76, 32);
    if (info.fourCC != nullptr) {
        PutU32(out, 80, DDPF_FOURCC);
        // Exactly four characters, without the string's terminator.
        std::copy(info.fourCC, info.fourCC + 4, out.begin() + 84);
    } else {
        PutU32(out, 80, DDPF_RGB | (info.alpha != 0 ? DDPF_ALPHAPIXELS : 0));
        PutU32(out, 88, static_cast<uint32_t>(info.bits));
        PutU32(out, 92, info.red);
        PutU32(out, 96, info.green);
        PutU32(out, 100, info.blue);
        PutU32(out, 104, info.alpha);
    }
    PutU32(out, 108, 0x1000);  // DDSCAPS_TEXTURE
    return out;
}

std::vector<unsigned char> SpriteHeader(const stPicture& picture)
{
    stDdsFixture fixture;
    fixture.layout = enDdsLayout::RGBA8888;
    fixture.width = picture.width;
    fixture.height = picture.height;
    return Header(fixture, Info(fixture.layout));
}

// Row `y` of the picture as the file holds it: blue, green, red, alpha. A pixel is moved
// whole, one load and one store: the sanitizers check each access.
void PutSpriteRow(const stPicture& picture, int y, unsigned char* out)
{
    const uint8_t* from =
        picture.rgba.data() + 4 * static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    for (int x = 0; x < picture.width; ++x, from += 4, out += 4) {
        std::array<uint8_t, 4> pixel;
        std::memcpy(pixel.data(), from, pixel.size());
        std::swap(pixel[0], pixel[2]);
        std::memcpy(out, pixel.data(), pixel.size());
    }
}

}  // namespace

// Levels follow the header from largest to smallest with no padding between them.
std::vector<unsigned char> BuildDds(const stDdsFixture& fixture)
{
    const stLayoutInfo info = Info(fixture.layout);
    std::vector<unsigned char> out = Header(fixture, info);
    const std::vector<unsigned char> unit = Unit(fixture, info);
    // A level count of 0 or less still writes the base level.
    for (int level = 0; level < std::max(1, fixture.levels); ++level) {
        const int w = std::max(1, fixture.width >> level);
        const int h = std::max(1, fixture.height >> level);
        // Compressed sizes round up to whole blocks: 10 × 6 takes 3 × 2 = 6 blocks, and its next
        // level, 5 × 3, takes 2 × 1. Uncompressed levels count pixels.
        const int units = info.fourCC != nullptr ? std::max(1, (w + 3) / 4) * std::max(1, (h + 3) / 4) : w * h;
        Repeat(out, unit, static_cast<std::size_t>(units));
    }
    return out;
}

// Keeps just one converted row in memory at a time, creates the directories it needs and replaces
// an existing file. Returns the full path.
std::string WriteSpriteDds(const std::string& root, const std::string& relativePath, const stPicture& picture)
{
    const std::filesystem::path path = std::filesystem::path(root) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::vector<unsigned char> header = SpriteHeader(picture);
    file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    std::vector<unsigned char> row(4 * static_cast<std::size_t>(picture.width));
    // The picture's last row goes first into the file; ReadSpriteDds counts down in the same way.
    for (int y = picture.height - 1; y >= 0; --y) {
        PutSpriteRow(picture, y, row.data());
        file.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return path.string();
}

// Meant for files laid out as WriteSpriteDds makes them: it takes the size from the header and
// assumes 32-bit pixels without looking at the magic or the masks. A file that is missing or ends
// early gives a default picture, never a partly filled one.
stPicture ReadSpriteDds(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // The header's length does not depend on the picture, so a default one is enough to size the
    // buffer.
    std::vector<unsigned char> header(SpriteHeader(stPicture()).size());
    if (!file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()))) {
        return {};
    }
    const auto word = [&](std::size_t at) {
        return static_cast<int>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24);
    };
    // The DDS header stores the height at 12, before the width at 16, while the picture takes the
    // width first.
    stPicture picture(word(16), word(12));
    std::vector<unsigned char> row(4 * static_cast<std::size_t>(picture.width));
    for (int y = picture.height - 1; y >= 0; --y) {
        if (!file.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()))) {
            return {};
        }
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* bgra = &row[4 * static_cast<std::size_t>(x)];
            picture.set(x, y, {bgra[2], bgra[1], bgra[0], bgra[3]});
        }
    }
    return picture;
}

// Binary mode keeps the bytes as given, with no newline translation on Windows.
std::string WriteFixtureFile(const std::string& root, const std::string& relativePath,
                             const std::vector<unsigned char>& bytes)
{
    const std::filesystem::path path = std::filesystem::path(root) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The name is appended as it stands, so it must bring its own extension and any subdirectory.
std::string WriteDdsTexture(const std::string& root, const std::string& name, const stDdsFixture& fixture)
{
    return WriteFixtureFile(root, "data/texture/" + name, BuildDds(fixture));
}
