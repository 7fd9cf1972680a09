/*
 * Paints white textures whose shape lies in the alpha channel alone, each from a formula in
 * distance and angle that AlphaPicture evaluates per pixel and clamps.
 */
#include "tests/support/effect/ScreenEffectTextureWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tests/support/common/DdsWriter.h"

namespace {

constexpr int SIZE = 128;
constexpr float PI = 3.14159265f;

}  // namespace

stPicture AlphaPicture(const std::function<float(float, float)>& alpha)
{
    stPicture picture(SIZE, SIZE);
    const float half = SIZE * 0.5f;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // Sampling at pixel centres keeps the picture symmetric: columns 0 and 127 give -0.992
            // and 0.992.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float a = std::clamp(alpha(std::sqrt(dx * dx + dy * dy), std::atan2(dy, dx)), 0.0f, 1.0f);
            picture.set(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255.0f)});
        }
    }
    return picture;
}

namespace {

// `count` streaks around the middle, fading in from 0.45 of the way to the edge.
stPicture LinePicture(int count)
{
    return AlphaPicture([count](float radius, float angle) {
        // The absolute sine peaks `count` times per turn, and the power of 40 thins each peak to a
        // streak. Inside radius 0.45 the product is zero or negative and clamps to clear.
        const float streak = std::pow(std::fabs(std::sin(angle * static_cast<float>(count) * 0.5f)), 40.0f);
        return streak * (radius - 0.45f) * 1.2f;
    });
}

}  // namespace

void WriteScreenEffectTextures(const std::filesystem::path& root)
{
    const std::string base = root.string();
    WriteSpriteDds(base, "data/texture/ef_C_Line01.dds", LinePicture(24));
    WriteSpriteDds(base, "data/texture/ef_C_Line02.dds", LinePicture(40));
    // The ring peaks at alpha 0.8 halfway out and fades to 0 at the middle and the rim.
    WriteSpriteDds(base, "data/texture/ef_bt_flc04.dds", AlphaPicture([](float radius, float) {
                       return std::sin(std::clamp(radius, 0.0f, 1.0f) * PI) * 0.8f;
                   }));
}
