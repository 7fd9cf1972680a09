#pragma once

#include <string>

#include "tests/support/common/Picture.h"

// A small bitmap font of the printable ASCII characters, five pixels wide and seven
// high, for writing readable text into fixture pictures.
constexpr int PIXEL_FONT_WIDTH = 5;
constexpr int PIXEL_FONT_HEIGHT = 7;

// Whether pixel (column, row) of character `c` is set; false for characters the font
// lacks and for the space.
bool PixelFontBit(char c, int column, int row);

// Draws `c` stretched over the box of `width` × `height` pixels at (x, y), nearest
// pixel, in `colour`.
void DrawPixelChar(stPicture& picture, int x, int y, int width, int height, char c, stPicture::tRGBA colour);

// Draws `text` at (x, y), each font pixel `scale` × `scale` pixels, characters one
// font pixel apart.
void DrawPixelText(stPicture& picture, int x, int y, const std::string& text, int scale, stPicture::tRGBA colour);

// The width and height DrawPixelText covers.
int PixelTextWidth(const std::string& text, int scale);
inline int PixelTextHeight(int scale) { return PIXEL_FONT_HEIGHT * scale; }
