// DDS texture headers and the sizes of their pixels: the header decoded as the texture
// loader decodes it, then, for an image the loader accepts, every pixel byte the upload
// would hand to GL is read, so that a size check letting a short image through shows
// as a read past the buffer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <cstring>
#include <memory>

#include "common/gl/clKITEXDDS.h"
#include "common/gl/clMMTEXCTRL.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exactly-sized copy, so that the sanitizer sees a read past its end.
    const auto image = std::make_unique<unsigned char[]>(size);
    if (size != 0) {
        std::memcpy(image.get(), data, size);
    }
    clKITEXDDS dds(image.get(), size);
    if (!dds.getPic_() || dds.m_format < 0 || dds.m_format >= COLOR_DATA_COUNT) {
        return 0;
    }
    const stColorData& color = ColorDataList[dds.m_format];
    // The loader uploads at most MAX_LEVELS levels, or one when screenshots thin them.
    for (const int levels : {1, std::min(dds.m_mipmap, clMMTEXCTRL::MAX_LEVELS)}) {
        const std::size_t needed = DdsBytesNeeded(dds, color, levels);
        if (needed > dds.m_size - clKITEXDDS::HEADER_SIZE) {
            continue;
        }
        volatile unsigned sum = 0;
        for (std::size_t i = 0; i < needed; ++i) {
            sum = sum + dds.m_image[clKITEXDDS::HEADER_SIZE + i];
        }
    }
    return 0;
}
