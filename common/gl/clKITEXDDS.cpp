/*
 * Turns the header of a DDS image in memory into a size, a mipmap count and a row number of
 * ColorDataList, and works out how many pixel bytes an upload reads. getPic_ has to succeed first,
 * because DdsBytesNeeded works from the width and height it stores. It compares the pixel data
 * with the image size only for 32-bit images with alpha; for the other formats that comparison is
 * left to the caller, using DdsBytesNeeded.
 */
#include "common/gl/clKITEXDDS.h"

#include "common/gl/GLInclude.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

unsigned char clKITEXDDS::sm_Pool[clKITEXDDS::POOL_SIZE];

// Row order matters: FileFormatList and FourCCList refer to these rows by number, so a row
// inserted in the middle shifts the formats after it. "DXT5", for example, gives 6, the row with 8
// bits per pixel.
const stColorData ColorDataList[COLOR_DATA_COUNT] = {
    {GL_RGB, GL_UNSIGNED_BYTE, 24, false, GL_BGR},
    {GL_RGBA, GL_UNSIGNED_BYTE, 32, false, GL_BGRA},
    {GL_INTENSITY, GL_UNSIGNED_BYTE, 8, false, GL_LUMINANCE},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 4, true, GL_RGB},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 4, true, GL_RGBA},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 8, true, GL_RGBA},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 8, true, GL_RGBA},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, GL_RGB},
    {GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 16, false, GL_BGRA},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 16, false, GL_BGRA},
    {GL_RGB, GL_UNSIGNED_BYTE_3_3_2, 8, false, GL_RGB},
};

namespace {

constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_FOURCC = 4;
constexpr int FORMAT_RGBA8 = 1;

// Offsets count from the start of the file, including the four-byte magic. The last field read
// ends at byte 108, so the single HEADER_SIZE check in getPic_ covers them all.
enum emOffset : std::size_t {
    OFFSET_FLAGS = 8,
    OFFSET_HEIGHT = 12,
    OFFSET_WIDTH = 16,
    OFFSET_MIPMAP_COUNT = 28,
    OFFSET_PIXEL_FLAGS = 80,
    OFFSET_FOURCC = 84,
    OFFSET_RED_MASK = 92,
    OFFSET_GREEN_MASK = 96,
    OFFSET_BLUE_MASK = 100,
    OFFSET_ALPHA_MASK = 104,
};

// The uncompressed layouts, matched on the red, green, blue and alpha bit masks.
struct stFileFormat {
    uint32_t red, green, blue, alpha;
    int format;
    bool alphaFlag;
};

const stFileFormat FileFormatList[] = {
    {0xff0000, 0xff00, 0xff, 0, 0, true},
    {0xff0000, 0xff00, 0xff, 0xff000000, 1, false},
    {0xf800, 0x07e0, 0x001f, 0, 7, true},
    {0x7c00, 0x03e0, 0x001f, 0x8000, 8, true},
    {0x0f00, 0x00f0, 0x000f, 0xf000, 9, false},
    {0xe0, 0x1c, 0x03, 0, 10, true},
};

struct stFourCC {
    char code[5];
    int format;
    bool alphaFlag;
};

const stFourCC FourCCList[] = {
    {"DXT1", 3, true},
    {"DXT3", 5, true},
    {"DXT5", 6, false},
};

// Assembles the value byte by byte, so neither alignment nor host byte order matters: 00 04 00 00
// gives 1024. Each byte is widened before its shift to keep the top one out of the sign bit of an
// int.
uint32_t ReadU32(const unsigned char* image, std::size_t offset)
{
    return static_cast<uint32_t>(image[offset]) | static_cast<uint32_t>(image[offset + 1]) << 8 |
           static_cast<uint32_t>(image[offset + 2]) << 16 | static_cast<uint32_t>(image[offset + 3]) << 24;
}

}  // namespace

bool clKITEXDDS::getPic_()
{
    if (m_image == nullptr || m_size < HEADER_SIZE) {
        return false;
    }
    const uint32_t width = ReadU32(m_image, OFFSET_WIDTH);
    const uint32_t height = ReadU32(m_image, OFFSET_HEIGHT);
    // Larger sides cannot fit the pool; refusing them keeps every size below in range.
    if (width == 0 || height == 0 || width > 65536 || height > 65536) {
        return false;
    }
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_mipmap = 1;
    if (ReadU32(m_image, OFFSET_FLAGS) & DDSD_MIPMAPCOUNT) {
        // Clearing the top bit keeps the count from turning negative as an int; a stored 0 stays
        // 0.
        m_mipmap = static_cast<int>(ReadU32(m_image, OFFSET_MIPMAP_COUNT) & 0x7fffffff);
    }
    if (ReadU32(m_image, OFFSET_PIXEL_FLAGS) == DDPF_FOURCC) {
        m_format = FORMAT_RGBA8;
        m_alpha = false;
        for (const stFourCC& entry : FourCCList) {
            if (std::memcmp(m_image + OFFSET_FOURCC, entry.code, 4) == 0) {
                m_format = entry.format;
                m_alpha = entry.alphaFlag;
            }
        }
        return true;
    }
    const uint32_t red = ReadU32(m_image, OFFSET_RED_MASK);
    const uint32_t green = ReadU32(m_image, OFFSET_GREEN_MASK);
    const uint32_t blue = ReadU32(m_image, OFFSET_BLUE_MASK);
    const uint32_t alpha = ReadU32(m_image, OFFSET_ALPHA_MASK);
    // These values remain when no row matches all four masks, and the function still returns true.
    m_format = FORMAT_RGBA8;
    m_alpha = false;
    for (const stFileFormat& entry : FileFormatList) {
        if (entry.red == red && entry.green == green && entry.blue == blue && entry.alpha == alpha) {
            m_format = entry.format;
            m_alpha = entry.alphaFlag;
            if (entry.format == FORMAT_RGBA8) {
                const std::size_t pixels = static_cast<std::size_t>(width) * height;
                // The subtraction cannot wrap, since m_size was checked against HEADER_SIZE at the
                // top. A 256 × 256 image needs 262144 bytes here.
                if (pixels * 4 > m_size - HEADER_SIZE) {
                    return false;
                }
                // From the last pixel upward: the first non-zero alpha byte sets the flag.
                for (std::size_t i = pixels; i > 0 && !m_alpha; --i) {
                    m_alpha = m_image[HEADER_SIZE + (i - 1) * 4 + 3] != 0;
                }
            }
            break;
        }
    }
    return true;
}

// Sides round up to whole blocks, and 16 pixels at bitsPerPixel / 8 bytes each make the factor of
// 2. A 10 × 6 level at 4 bits has 3 × 2 blocks of 8 bytes, 48 in all.
std::size_t DdsCompressedLevelSize(int width, int height, int bitsPerPixel)
{
    const std::size_t blocksWide = std::max(1, (width + 3) / 4);
    const std::size_t blocksHigh = std::max(1, (height + 3) / 4);
    return blocksWide * blocksHigh * 2 * static_cast<std::size_t>(bitsPerPixel);
}

std::size_t DdsBytesNeeded(const clKITEXDDS& dds, const stColorData& color, int levels)
{
    if (!color.compressed) {
        // Uncompressed images count the base level alone, whatever `levels` says.
        return static_cast<std::size_t>(dds.m_width) * dds.m_height * color.bitsPerPixel / 8;
    }
    std::size_t total = 0;
    for (int i = 0; i < levels; ++i) {
        // Each level halves both sides but stops at 1: 8 × 8 at 4 bits with three levels takes 32
        // + 8 + 8 = 48 bytes. `levels` may not exceed 32, the limit for shifting an int.
        total += DdsCompressedLevelSize(std::max(1, dds.m_width >> i), std::max(1, dds.m_height >> i),
                                        color.bitsPerPixel);
    }
    return total;
}
