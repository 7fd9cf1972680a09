/*
 * Decodes key-frame animation data in place: a view holds only a pointer, and its getters read
 * their numbers from the bytes again on each call. check has to pass on the same bytes first,
 * because the getters do not know the data's size. A caller then takes getFrames, getPartCount for
 * a frame, and getPart for the indices below that count.
 */
#include "common/sprite/AnmFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

int32_t ReadInt(const unsigned char* p)
{
    // Widening to unsigned first keeps the shift by 24 defined for bytes of 0x80 and above;
    // joining single bytes works at any alignment and host byte order.
    const uint32_t value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(value);
}

float ReadFloat(const unsigned char* p)
{
    const int32_t bits = ReadInt(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Image numbers are negated to find rows of the UV table: the one number whose negation
// does not fit is not an image and reads as 0, which draws nothing.
int32_t ReadImage(const unsigned char* p)
{
    const int32_t image = ReadInt(p);
    return image == std::numeric_limits<int32_t>::min() ? 0 : image;
}

}  // namespace

clAnmView::emCheck clAnmView::check(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr || size <= HEADER_SIZE) {
        return CHECK_FRAME_COUNT;
    }
    const int32_t frames = ReadInt(bytes);
    if (frames < 1 || frames > MAX_FRAMES) {
        return CHECK_FRAME_COUNT;
    }
    const std::size_t partTable = HEADER_SIZE + FRAME_SIZE * static_cast<std::size_t>(frames);
    if (partTable > size) {
        return CHECK_TABLES;
    }
    // The table start was compared with size above, so the subtraction cannot wrap. With 2 frames
    // and 216 bytes the parts start at 24 and (216 − 24) / 64 = 3 fit: a record (1, 2) passes, (2,
    // 2) does not.
    const std::size_t partCapacity = (size - partTable) / PART_SIZE;
    for (int32_t frame = 0; frame < frames; ++frame) {
        const unsigned char* record = bytes + HEADER_SIZE + FRAME_SIZE * static_cast<std::size_t>(frame);
        const int64_t first = ReadInt(record);
        const int64_t count = ReadInt(record + 4);
        // A frame without parts may carry any first index, since getPartCount gives 0 for it;
        // 64-bit values keep the sum from overflowing.
        if (count > 0 && (first < 0 || static_cast<uint64_t>(first + count) > partCapacity)) {
            return CHECK_TABLES;
        }
    }
    return CHECK_OK;
}

int clAnmView::getFrames() const { return ReadInt(m_data); }

int clAnmView::firstPart_(int frame) const { return ReadInt(m_data + HEADER_SIZE + FRAME_SIZE * frame); }

int clAnmView::getPartCount(int frame) const
{
    if (frame < 0 || frame >= getFrames()) {
        return 0;
    }
    const int count = ReadInt(m_data + HEADER_SIZE + FRAME_SIZE * frame + 4);
    return count > 0 ? count : 0;
}

// Neither argument is tested here: index must lie in 0 to getPartCount(frame) − 1.
stAnmPart clAnmView::getPart(int frame, int index) const
{
    const std::size_t partTable = HEADER_SIZE + FRAME_SIZE * static_cast<std::size_t>(getFrames());
    const unsigned char* p =
        m_data + partTable + PART_SIZE * static_cast<std::size_t>(firstPart_(frame) + index);
    stAnmPart part;
    part.image = ReadImage(p);
    part.a = ReadFloat(p + 4);
    part.b = ReadFloat(p + 8);
    part.c = ReadFloat(p + 12);
    part.d = ReadFloat(p + 16);
    part.tx = ReadFloat(p + 20);
    part.ty = ReadFloat(p + 24);
    for (int i = 0; i < 4; ++i) {
        part.multiply[i] = ReadInt(p + 28 + 4 * i);
        part.add[i] = std::clamp(ReadInt(p + 44 + 4 * i), -MAX_ADD, MAX_ADD);
    }
    part.blend = ReadInt(p + 60);
    return part;
}

int clAnmView::blendMode(int kind)
{
    if (kind == 8) {
        return 1;
    }
    return kind == 9 ? 3 : -1;
}
