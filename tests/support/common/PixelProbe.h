#pragma once

#include <array>

#include "tests/support/common/Picture.h"

class clFrameBufferObject;

// Reads back what was drawn: a region of the window's framebuffer or of a render
// target, x and y counted in pixels from the top-left corner, as a picture whose top row
// is the region's top. Needs a current GL context; leaves the bound framebuffer as it was.
stPicture ReadScreenRegion(int x, int y, int width, int height);
stPicture ReadTargetRegion(const clFrameBufferObject& target, int x, int y, int width, int height);
// From what is being drawn into now: the bound render target, else the window.
stPicture ReadDrawnRegion(int x, int y, int width, int height);

// Whether `pixel` is lit from `paint` (red, green, blue, alpha): bright enough (its
// channels sum to 60 or more) and of the paint's hue, whatever the light's strength: its
// share of each channel differs from the paint's by at most `tolerance` in all.
bool IsOfPaint(const stPicture::tRGBA& pixel, const std::array<float, 4>& paint, float tolerance);

// The mean of the picture's red, green and blue values, 0..255: how bright it is.
double MeanLevel(const stPicture& picture);

// The number of pixels in `picture` for which `test(rgba)` holds.
template <class tTest>
int CountPixels(const stPicture& picture, tTest test)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            count += test(picture.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}
