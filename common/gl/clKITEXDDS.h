#pragma once

#include <cstddef>

// The decoded header of one DDS image held in memory. Every field is read with a check
// against the bytes actually present; an image that cannot be read completely is
// refused.
class clKITEXDDS {
public:
    static constexpr std::size_t HEADER_SIZE = 128;
    static constexpr std::size_t POOL_SIZE = 8388608;
    // Texture files are read whole into this one buffer; they are at most its size.
    static unsigned char sm_Pool[POOL_SIZE];

    clKITEXDDS(const unsigned char* image, std::size_t size) : m_image(image), m_size(size) {}

    // Decodes the header into the fields below; false when the image is too short for
    // its header or, for 32-bit images, for the pixels scanned for alpha.
    bool getPic_();

    int m_width = 0;
    int m_height = 0;
    const unsigned char* m_image;
    std::size_t m_size;
    int m_format = 1;
    bool m_alpha = false;
    int m_mipmap = 1;
};

// One pixel format that GL receives (the index is the format of a decoded image).
struct stColorData {
    unsigned int glFormat;
    unsigned int glType;
    int bitsPerPixel;
    bool compressed;
    // The order of the channels in the file's pixels, as handed to GL with the image:
    // the uncompressed layouts whose red mask lies above blue hold blue first in memory.
    unsigned int pixelOrder;
};

constexpr int COLOR_DATA_COUNT = 11;
extern const stColorData ColorDataList[COLOR_DATA_COUNT];

// Bytes of one compressed level: 4 × 4 blocks of 8 (DXT1) or 16 bytes (DXT3, DXT5).
std::size_t DdsCompressedLevelSize(int width, int height, int bitsPerPixel);
// The pixel bytes (after the header) that an upload of `levels` levels of a decoded
// image in `color` reads: the caller refuses an image holding fewer.
std::size_t DdsBytesNeeded(const clKITEXDDS& dds, const stColorData& color, int levels);
