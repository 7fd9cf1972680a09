#pragma once

#include <string>

#include "common/draw/clFont.h"
#include "tests/support/common/Picture.h"

// The developers' font (`clFont`: the printable ASCII characters, five pixels wide and
// seven high), for writing readable text into fixture pictures and reading drawn text.
constexpr int PIXEL_FONT_WIDTH = clFont::GLYPH_W;
constexpr int PIXEL_FONT_HEIGHT = clFont::GLYPH_H;

// Whether pixel (column, row) of character `c` is set; false for characters the font
// lacks and for the space.
bool PixelFontBit(char c, int column, int row);

// The character whose font pixels are exactly those of the 5 × 7 grid `lit` says are set
// (`lit(column, row)`), allowing `tolerance` pixels to differ; 0 when none is that close.
// The space is never returned: an empty grid reads as 0.
template <class tLit>
char PixelCharOf(tLit lit, int tolerance = 0);

// Draws `c` stretched over the box of `width` × `height` pixels at (x, y), nearest
// pixel, in `colour`.
void DrawPixelChar(stPicture& picture, int x, int y, int width, int height, char c, stPicture::tRGBA colour);

// Draws `text` at (x, y), each font pixel `scale` × `scale` pixels, characters one
// font pixel apart.
void DrawPixelText(stPicture& picture, int x, int y, const std::string& text, int scale, stPicture::tRGBA colour);

// The width and height DrawPixelText covers.
int PixelTextWidth(const std::string& text, int scale);
inline int PixelTextHeight(int scale) { return PIXEL_FONT_HEIGHT * scale; }

template <class tLit>
char PixelCharOf(tLit lit, int tolerance)
{
    bool bits[PIXEL_FONT_HEIGHT][PIXEL_FONT_WIDTH];
    for (int row = 0; row < PIXEL_FONT_HEIGHT; ++row) {
        for (int column = 0; column < PIXEL_FONT_WIDTH; ++column) {
            bits[row][column] = lit(column, row);
        }
    }
    char best = 0;
    int bestMisses = tolerance + 1;
    for (char c = 0x21; c < 0x7F; ++c) {
        int misses = 0;
        for (int row = 0; row < PIXEL_FONT_HEIGHT; ++row) {
            for (int column = 0; column < PIXEL_FONT_WIDTH; ++column) {
                misses += PixelFontBit(c, column, row) != bits[row][column] ? 1 : 0;
            }
        }
        if (misses < bestMisses) {
            best = c;
            bestMisses = misses;
        }
    }
    return best;
}
