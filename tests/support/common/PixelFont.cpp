/*
 * Draws text into a picture by asking the font, for each pixel of a character's box, which font
 * pixel it falls on; unset pixels leave the picture's content showing through.
 */
#include "tests/support/common/PixelFont.h"

bool PixelFontBit(char c, int column, int row) { return clFont::hasPixel(c, column, row); }

void DrawPixelChar(stPicture& picture, int x, int y, int width, int height, char c, stPicture::tRGBA colour)
{
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // Scales by integer division: in a box 10 wide, px 0 and 1 read column 0, and px 8 and
            // 9 column 4.
            if (PixelFontBit(c, px * PIXEL_FONT_WIDTH / width, py * PIXEL_FONT_HEIGHT / height)) {
                picture.set(x + px, y + py, colour);
            }
        }
    }
}

void DrawPixelText(stPicture& picture, int x, int y, const std::string& text, int scale, stPicture::tRGBA colour)
{
    for (char c : text) {
        DrawPixelChar(picture, x, y, PIXEL_FONT_WIDTH * scale, PIXEL_FONT_HEIGHT * scale, c, colour);
        x += (PIXEL_FONT_WIDTH + 1) * scale;
    }
}

int PixelTextWidth(const std::string& text, int scale)
{
    // The last character's trailing gap is taken off: "AB" at scale 2 is 2 * 6 * 2 - 2 = 22
    // pixels.
    return text.empty() ? 0 : static_cast<int>(text.size()) * (PIXEL_FONT_WIDTH + 1) * scale - scale;
}
