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
    stPicture(int w, int h, tRGBA fill = {0, 0, 0, 0}) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4)
    {
        fillRect(0, 0, w, h, fill);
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
    // Clipped to the picture. The whole-picture fills of the large data trees' stand-in
    // images run under the sanitizers: one row is made and copied, not set pixel by pixel.
    void fillRect(int x0, int y0, int w, int h, tRGBA colour)
    {
        const int left = std::max(x0, 0);
        const int right = std::min(x0 + w, width);
        if (left >= right) {
            return;
        }
        std::vector<uint8_t> row;
        row.reserve(static_cast<std::size_t>(right - left) * 4);
        for (int x = left; x < right; ++x) {
            row.insert(row.end(), colour.begin(), colour.end());
        }
        for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y) {
            std::copy(row.begin(), row.end(),
                      rgba.begin() + static_cast<std::ptrdiff_t>(4 * (static_cast<std::size_t>(y) * width + left)));
        }
    }
};
