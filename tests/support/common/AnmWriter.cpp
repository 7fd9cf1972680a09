/*
 * Serialises animation fixtures into the binary layout of an animation file and writes them under
 * a test root. ScaledPart and NumberedFrames make the frames, BuildAnm turns them into bytes, and
 * WriteAnmFile stores these at the path the program's table gives for the id. Numbers are stored
 * as 32-bit little-endian words whatever the host's byte order.
 */
#include "tests/support/common/AnmWriter.h"

#include <cstdint>
#include <cstring>

#include "common/sprite/AnmFile.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

void PutInt(std::string& out, int32_t value)
{
    // Shifting the unsigned form keeps negative values well defined: -2 is written as FE FF FF FF.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
}

void PutFloat(std::string& out, float value)
{
    int32_t bits;
    // Copies the bit pattern instead of converting the value: 1.0f is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    PutInt(out, bits);
}

}  // namespace

std::string BuildAnm(const std::vector<tAnmFixtureFrame>& frames)
{
    std::string out;
    PutInt(out, static_cast<int32_t>(frames.size()));
    PutInt(out, 0);
    // Frame entries hold the index of their first part, counted in parts and not bytes. Frames of
    // 1, 3 and 2 parts give (0, 1), (1, 3) and (4, 2).
    int first = 0;
    for (const tAnmFixtureFrame& frame : frames) {
        PutInt(out, first);
        PutInt(out, static_cast<int32_t>(frame.size()));
        first += static_cast<int>(frame.size());
    }
    // Parts follow in the same frame order, or the indices above would point at the wrong ones. A
    // part takes 16 words, 64 bytes: image, six placement floats, four multiply, four add and
    // blend.
    for (const tAnmFixtureFrame& frame : frames) {
        for (const stAnmFixturePart& part : frame) {
            PutInt(out, part.image);
            for (float value : {part.a, part.b, part.c, part.d, part.tx, part.ty}) {
                PutFloat(out, value);
            }
            for (int value : part.multiply) {
                PutInt(out, value);
            }
            for (int value : part.add) {
                PutInt(out, value);
            }
            PutInt(out, part.blend);
        }
    }
    return out;
}

stAnmFixturePart ScaledPart(int image, float x, float y, float scale)
{
    stAnmFixturePart part;
    part.image = image;
    // b and c keep their default 0, so the part is scaled evenly without rotation or skew.
    part.a = part.d = scale;
    part.tx = x;
    part.ty = y;
    return part;
}

std::vector<tAnmFixtureFrame> NumberedFrames(int count, int firstImage)
{
    std::vector<tAnmFixtureFrame> frames(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        stAnmFixturePart part;
        part.image = firstImage + i;
        frames[static_cast<std::size_t>(i)].push_back(part);
    }
    return frames;
}

std::vector<tAnmFixtureFrame> NumberedFrames(int count, int firstImage, const std::vector<int>& replaced)
{
    constexpr float PART_SPACING = 40.0f;
    std::vector<tAnmFixtureFrame> frames = NumberedFrames(count, firstImage);
    for (tAnmFixtureFrame& frame : frames) {
        // The numbered part stays first at x = 0; three replaced images land at 40, 80 and 120.
        float x = PART_SPACING;
        for (int image : replaced) {
            stAnmFixturePart part;
            part.image = image;
            part.tx = x;
            frame.push_back(part);
            x += PART_SPACING;
        }
    }
    return frames;
}

std::string WriteAnmFile(const std::string& root, int id, const std::string& bytes)
{
    const std::string path = sprite_anime_data_file[id];
    WriteDataFile(root, path, bytes);
    return path;
}
