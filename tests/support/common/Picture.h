#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// A 32-bit picture, top row first, four bytes (red, green, blue, alpha) a pixel.
struct stPicture {
    using tRGBA = std::array<uint8_t, 4>;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    stPicture() = default;
    stPicture(int w, int h, tRGBA fill = {0, 0, 0, 0}) : width(w), height(h)
    {
        rgba.reserve(static_cast<std::size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i) {
            rgba.insert(rgba.end(), fill.begin(), fill.end());
        }
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Pixels outside the picture are left alone.
    void set(int x, int y, tRGBA colour)
    {
        if (contains(x, y)) {
            const std::size_t at = 4 * (static_cast<std::size_t>(y) * width + x);
            std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    tRGBA at(int x, int y) const
    {
        const std::size_t at = 4 * (static_cast<std::size_t>(y) * width + x);
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
    void fillRect(int x0, int y0, int w, int h, tRGBA colour)
    {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                set(x, y, colour);
            }
        }
    }
};
