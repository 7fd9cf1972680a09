#pragma once

#include <string>

#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/Picture.h"

// Writes the DDS file of image `id` of the image table under `root`, at the path the
// table names; returns the full path.
std::string WriteImageFile(const std::string& root, int id, const stDdsFixture& fixture);
// The same with the pixels of a picture (see WriteSpriteDds).
std::string WriteImagePicture(const std::string& root, int id, const stPicture& picture);

// A picture in the real size of image `id` that names it: its file name in white on a
// field (by default dark grey) with a light frame; an image the image UV table cuts into
// cells names each cell in a frame of its own (see SpritePicture).
inline constexpr stPicture::tRGBA LABEL_FIELD{48, 48, 56, 255};
// A clear field: only the frame and the name show, over whatever lies under the picture.
inline constexpr stPicture::tRGBA CLEAR_LABEL_FIELD{0, 0, 0, 0};
stPicture LabelledPicture(int id, stPicture::tRGBA field = LABEL_FIELD);

// One row of the screen correction table.
struct stCorrectionRow {
    float brightness = 0.0f;
    float contrast = 0.0f;
    float gamma = 1.0f;
};

// Writes "data/lua/effect/screen_effect.lua" under `root`, answering its three
// correction functions from the six rows, and with the tree's speed-blur rates and glow
// (SCREEN_EFFECT_TREE_SCRIPT) after them.
void WriteScreenEffectScript(const std::string& root, const stCorrectionRow (&rows)[6]);

// The tree's blur rates (blur from 100 km/h, capped at 0.5 and at 0.9 in a slipstream or
// burning turn) and glow: on, a gentle bloom at exposure 1 and no contrast, the bloom a
// little stronger from course point 1000 on; the attract set brighter, a stronger bloom
// at TREE_ATTRACT_EXPOSURE; lamp trails that keep 0.8 (normal) and 0.92 (long) of
// themselves a frame.
inline constexpr float TREE_EXPOSURE = 1.0f;
inline constexpr float TREE_ATTRACT_EXPOSURE = 1.25f;
extern const char* const SCREEN_EFFECT_TREE_SCRIPT;
