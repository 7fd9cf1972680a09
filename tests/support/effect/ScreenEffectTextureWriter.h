#pragma once

#include <filesystem>
#include <functional>

#include "tests/support/common/Picture.h"

// The screen effects' textures under `root`: the two speed-line textures (thin white
// streaks radiating toward the edges, clear in the middle, the second denser) and the
// burning-turn burst's ring.
void WriteScreenEffectTextures(const std::filesystem::path& root);

// A white 128 × 128 picture whose alpha is `alpha` of the pixel's distance from the
// middle (0 at the middle, 1 at the edge's middle) and its angle, clamped into 0..1.
stPicture AlphaPicture(const std::function<float(float, float)>& alpha);
