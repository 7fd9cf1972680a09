/*
 * Reads rendered pixels back from OpenGL into pictures with the top row first, and judges their
 * brightness and hue. The public readers differ only in which framebuffer and surface height they
 * hand to one shared routine, which turns GL's bottom-left origin into a top-left one. The judging
 * functions work on the resulting pictures alone and need no GL context.
 */
#include "tests/support/common/PixelProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/fbo.h"
#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "tests/support/common/RasterDiscard.h"

namespace {

// Reads from the framebuffer `name` (0 the window), `surfaceHeight` pixels high.
stPicture ReadRegion(GLuint name, int surfaceHeight, int x, int y, int width, int height)
{
    // A frame drawn without rasterising left the last rasterised frame's pixels: a check
    // reading them would judge a picture that was never drawn.
    if (IsRasterDiscarded()) {
        std::fputs("read-back of a frame drawn without rasterising\n", stderr);
        std::abort();
    }
    // Remembered so that the caller's drawing goes on into the same framebuffer after the read.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, name);
    stPicture picture(width, height);
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    // Rows must arrive without padding, since the copy below steps through them by exactly width *
    // 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL wants the region's bottom edge counted from the surface's bottom: on a surface 768 high,
    // y = 10 and height = 20 start at 768 - 10 - 20 = 738.
    glReadPixels(x, surfaceHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(bound));
    // GL's rows run from the bottom up.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(stride * (height - 1 - row)), stride,
                    picture.rgba.begin() + static_cast<std::ptrdiff_t>(stride * row));
    }
    return picture;
}

}  // namespace

double MeanLevel(const stPicture& picture)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        // Alpha is left out, hence the divisor of three values a pixel below.
        sum += picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2];
    }
    return sum / (3.0 * static_cast<double>(picture.width) * picture.height);
}

stPicture ReadScreenRegion(int x, int y, int width, int height) { return ReadRegion(0, SCREEN_H, x, y, width, height); }

stPicture ReadTargetRegion(const clFrameBufferObject& target, int x, int y, int width, int height)
{
    return ReadRegion(target.getFrameBuffer(), target.getHeight(), x, y, width, height);
}

stPicture ReadDrawnRegion(int x, int y, int width, int height)
{
    const clFrameBufferObject* current = clFrameBufferObject::getCurrent();
    return current != nullptr ? ReadTargetRegion(*current, x, y, width, height) : ReadScreenRegion(x, y, width, height);
}

bool IsOfPaint(const stPicture::tRGBA& pixel, const std::array<float, 4>& paint, float tolerance)
{
    const float sum = static_cast<float>(pixel[0] + pixel[1] + pixel[2]);
    // Besides dropping pixels too dark to have a reliable hue, this keeps the division by the sum
    // below away from zero.
    if (sum < 60.0f) {
        return false;
    }
    const float paintSum = paint[0] + paint[1] + paint[2];
    float off = 0.0f;
    for (std::size_t c = 0; c < 3; ++c) {
        // Comparing shares of the sum cancels the light's strength: paint (1, 0.5, 0) and pixel
        // (100, 50, 0) both have shares 0.667, 0.333 and 0, so they differ by 0. A black paint has
        // no shares (0 / 0 is NaN) and matches nothing.
        off += std::fabs(static_cast<float>(pixel[c]) / sum - paint[c] / paintSum);
    }
    return off <= tolerance;
}
