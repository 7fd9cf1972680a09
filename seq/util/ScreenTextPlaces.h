#pragma once

#include "common/sprite/clSpriteEntry.h"

// Where the plain text screens (notice, network check) put their lines: font 6, the
// title centred at the top, the remaining seconds at the lower right.
namespace nsScreenText {

constexpr int TEXT_FONT = 6;
// Text anchors (`clSpriteFont::setDatrums`).
constexpr int MIDDLE_LEFT = 3;
constexpr int CENTRE = 4;
constexpr int MIDDLE_RIGHT = 5;
constexpr float CENTRE_X = DRAW_2D_SCREEN_W / 2;
constexpr float TITLE_Y = 50.0f;
// 99 % of the width and 80 % of the height, in whole pixels.
constexpr float COUNT_X = static_cast<float>(DRAW_2D_SCREEN_W * 99 / 100);
constexpr float COUNT_Y = static_cast<float>(DRAW_2D_SCREEN_H * 80 / 100);

}  // namespace nsScreenText
