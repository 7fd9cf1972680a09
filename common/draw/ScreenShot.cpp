/*
 * Reads pictures back from OpenGL and writes them to disk as BMP files or raw RGB. SavePixelsBMP
 * takes bytes straight from the read buffer, while SaveBufferBMP fetches whole float textures,
 * cuts out the wanted block and converts it through FloatToByte. Both assemble the complete file
 * in memory with BuildBMP before WriteFile opens the path. SavePixels adds no header and is the
 * one saver that reports whether the write succeeded. Sizes refused by ValidArea end a save before
 * any pixel is read.
 */
#include "common/draw/ScreenShot.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/file/WholeFile.h"
#include "common/gl/glpack.h"
#include "common/lua/clConfig.h"

namespace {

// The pixels start after the 14-byte file header and the 12-byte core header: 14 + 12 = 26.
constexpr int HEADER_BYTES = 26;
constexpr int INFO_HEADER_BYTES = 12;

// BMP fields are little-endian, so the low byte goes first: 1360 (0x0550) is stored as 0x50, 0x05.
// Put32 relies on this by sending its low half first.
void Put16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

void WriteFile(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// The upper bound is what the header's 16-bit width and height fields can hold.
bool ValidArea(int w, int h) { return w > 0 && h > 0 && w <= 0xffff && h <= 0xffff; }

}  // namespace

int ScreenShotRate() { return std::clamp(clConfig::getScreenShotRate(), 1, MAX_SCREEN_SHOT_RATE); }

std::vector<uint8_t> BuildBMP(int w, int h, const std::vector<uint8_t>& bgr)
{
    std::vector<uint8_t> out;
    const uint32_t pixelBytes = 3u * static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
    out.reserve(HEADER_BYTES + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, HEADER_BYTES + pixelBytes);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, HEADER_BYTES);
    Put32(out, INFO_HEADER_BYTES);
    Put16(out, static_cast<unsigned>(w));
    Put16(out, static_cast<unsigned>(h));
    Put16(out, 1);
    Put16(out, 24);
    // Surplus input is cut off here and missing input is filled with zeros by the resize, so the
    // length always matches the size written in the header.
    out.insert(out.end(), bgr.begin(), bgr.begin() + std::min<size_t>(bgr.size(), pixelBytes));
    out.resize(HEADER_BYTES + pixelBytes, 0);
    return out;
}

uint8_t FloatToByte(float value)
{
    const float scaled = value * 255.0f;
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 and
    // never reaches the cast. In range, 0.5 gives 127.5 and is truncated to 127.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    if (scaled > 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(scaled);
}

void SavePixelsBMP(const char* path, int x, int y, int w, int h)
{
    if (!ValidArea(w, h)) {
        return;
    }
    std::vector<uint8_t> bgr(3u * w * h);
    glFinish();
    // With OpenGL's default alignment of 4, rows whose 3 × w bytes are not a multiple of 4 would
    // be padded, and the read would run past the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_BGR, GL_UNSIGNED_BYTE, bgr.data());
    WriteFile(path, BuildBMP(w, h, bgr));
}

// Every caller saves from the origin: the block is the target's w × h lower-left corner.
void SaveBufferBMP(const char* colourPath, const char* depthPath, int, int, int w, int h)
{
    std::cout << "SaveBufferBMP" << std::endl;
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame == nullptr || !ValidArea(w, h)) {
        return;
    }
    clFrameBufferObject* target = frame->getScreenShotBuffer();
    // The texture holds the target's whole picture; never read more than it has.
    if (w > target->getWidth() || h > target->getHeight()) {
        return;
    }
    const GLuint colourTexture = target->getTexture();
    // At rate 1 the depth comes from the frame's own buffer instead of the target. Either texture
    // has to fit the depth array, which is sized from the target.
    const GLuint depthTexture =
        ScreenShotRate() >= 2 ? target->getDepthTexture() : frame->getBuffer()->getBackDepthTexture();
    // glGetTexImage copies a whole texture level, so these arrays follow the target's size and not
    // w × h.
    const size_t pixels = static_cast<size_t>(target->getWidth()) * target->getHeight();
    std::vector<float> colour(3 * pixels);
    std::vector<float> depth(pixels);
    glFinish();
    GLint remembered = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &remembered);
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glpackBindTexture(GL_TEXTURE_2D, colourTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, colour.data());
    glFinish();
    glpackBindTexture(GL_TEXTURE_2D, depthTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glFinish();
    glpackBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(remembered));

    std::vector<uint8_t> colourBytes(3u * w * h);
    std::vector<uint8_t> depthBytes(3u * w * h);
    const int stride = target->getWidth();
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            // The source index steps by the target's width and the destination by w: with stride 4
            // and w 2, row 1 column 1 reads pixel 5 and writes from byte 9.
            const size_t from = static_cast<size_t>(row) * stride + column;
            const size_t to = 3 * (static_cast<size_t>(row) * w + column);
            // The texture was read as red, green, blue and BMP wants blue first, hence the
            // reversed channel offsets.
            colourBytes[to + 0] = FloatToByte(colour[3 * from + 2]);
            colourBytes[to + 1] = FloatToByte(colour[3 * from + 1]);
            colourBytes[to + 2] = FloatToByte(colour[3 * from + 0]);
            depthBytes[to + 0] = depthBytes[to + 1] = depthBytes[to + 2] = FloatToByte(depth[from]);
        }
    }
    WriteFile(colourPath, BuildBMP(w, h, colourBytes));
    WriteFile(depthPath, BuildBMP(w, h, depthBytes));
}

bool SavePixels(const char* path, int x, int y, int w, int h)
{
    if (!ValidArea(w, h)) {
        return false;
    }
    std::string rgb(3u * w * h, '\0');
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return WriteWholeFile(path, rgb);
}
