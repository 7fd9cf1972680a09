#pragma once

#include <filesystem>

// The synthetic data tree of the common layer: stand-ins for the art and data files the
// program reads, written under `root` at the very paths it reads them, so that the game
// started there shows everything built so far. The program's own data (shaders, the
// factory saves) is not part of it: LinkProgramData adds that. Each later issue adds the
// files its objects read (a layer above composes its own tree on this one).
//
// Written: the page images of every sprite font, with readable ASCII letters; the other
// images of the resident scenes (25, 62, 65), naming themselves, and the fader's black
// and white masks; the credit display's animation and its digit and label images; the
// textures the sequence controller preloads; the cabinet lamps' sheet, a pattern for
// every state the game puts them in; the monitor test's gradation, crosshatch and white
// field.
void WriteCommonDataTree(const std::filesystem::path& root);

// The monitor test's patterns, each at its image's size in the image table (the screen's):
// image 33 a gradation of grey, red, green and blue bands from dark on the left to full
// on the right, image 6 a white crosshatch on black with a line on every edge, and image
// 54 a white field.
void WriteMonitorPatterns(const std::filesystem::path& root);

// The tree's lamps in the attract loop: the tail lamps and the mufflers blink together,
// lit for TREE_ATTRACT_LAMP_FRAMES frames and dark as long, each at the brightness
// TREE_ATTRACT_LAMP_BRIGHT gives by lamp id; the VIEW lamp (id 0) stays dark until a
// credit is there and the flow asks for its own pattern.
constexpr int TREE_ATTRACT_LAMP_FRAMES = 30;
constexpr int TREE_ATTRACT_LAMP_BRIGHT[5] = {0, 15, 11, 7, 3};

// Where the tree's credit display draws: one line with the label "CREDIT", the three
// digit places of the credits, a slash and the three places of the cost (the free-play
// row shows "FREE PLAY" instead). The figures are drawn in the pixel font at
// TREE_CREDIT_SCALE, one place TREE_CREDIT_PLACE pixels wide.
constexpr int TREE_CREDIT_SCALE = 4;
constexpr int TREE_CREDIT_PLACE = 6 * TREE_CREDIT_SCALE;
constexpr int TREE_CREDIT_LABEL = 6 * TREE_CREDIT_PLACE;  // "CREDIT" and a gap
constexpr int TREE_CREDIT_WIDTH = TREE_CREDIT_LABEL + 7 * TREE_CREDIT_PLACE;
constexpr int TREE_CREDIT_X = (1360 - TREE_CREDIT_WIDTH) / 2;
constexpr int TREE_CREDIT_Y = 768 - 52;
// The left edge of digit place `place` (0..2 the credits, 3..5 the cost).
constexpr int TreeCreditPlaceX(int place)
{
    return TREE_CREDIT_X + TREE_CREDIT_LABEL + (place < 3 ? place : place + 1) * TREE_CREDIT_PLACE;
}
