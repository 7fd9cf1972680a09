/*
 * Turns a drawn frame back into lines of text. The probed sprites are narrowed to the upright ones
 * cut from the font's pages and sorted into reading order; each is then sampled from the picture
 * and matched to a character. Line breaks and order come from the sprites' positions, the
 * characters from the picture's pixels.
 */
#include "tests/support/common/DrawnGlyphs.h"

#include <algorithm>
#include <cmath>

#include "tests/support/common/FontImageWriter.h"
#include "tests/support/common/PixelFont.h"

namespace {

// A letter's pixel is white in the font's page; drawn, it stays light.
constexpr int LIT = 160;
// Font pixels a letter read from the screen may miss: the glyph is scaled.
constexpr int SCREEN_TOLERANCE = 2;
// A code of the full-width forms: its letter fills the line-wide slot.
constexpr unsigned FULL_WIDTH = 0xFF21;

bool IsPageOf(const stFontData& font, int image)
{
    return std::find(font.images, font.images + font.pageCount, image) != font.images + font.pageCount;
}

char ReadGlyph(const stPicture& picture, const stProbedSprite& sprite, const stFontData& font)
{
    const stCellBox box = GlyphLetterBox(font, FULL_WIDTH);
    // Screen pixels per cell pixel on each axis, so a stretched glyph is still sampled in the
    // right places.
    const float sx = sprite.width / static_cast<float>(font.cellWidth);
    const float sy = sprite.height / static_cast<float>(font.cellHeight);
    bool any = false;
    const auto lit = [&](int column, int row) {
        // The half step aims at the middle of a font pixel: with a box at x 3, 10 wide, and a font
        // 5 columns wide, column 0 samples cell x 4.
        const float cx = static_cast<float>(box.x) + (static_cast<float>(column) + 0.5f) * box.width / PIXEL_FONT_WIDTH;
        const float cy = static_cast<float>(box.y) + (static_cast<float>(row) + 0.5f) * box.height / PIXEL_FONT_HEIGHT;
        const int px = static_cast<int>(sprite.x + cx * sx);
        const int py = static_cast<int>(sprite.y + cy * sy);
        // A sample off the picture counts as dark, so a glyph cut by the screen's edge loses those
        // pixels.
        if (!picture.contains(px, py)) {
            return false;
        }
        const stPicture::tRGBA pixel = picture.at(px, py);
        // The weakest channel decides, so a pure red pixel (255, 0, 0) is dark.
        const bool on = std::min({pixel[0], pixel[1], pixel[2]}) >= LIT;
        any = any || on;
        return on;
    };
    const char c = PixelCharOf(lit, SCREEN_TOLERANCE);
    // `any` is set while the match samples the picture, so it has a meaning only after PixelCharOf
    // returns.
    return c != 0 ? c : any ? '?' : ' ';
}

}  // namespace

std::vector<std::string> ReadDrawnGlyphs(const stPicture& picture, const std::vector<stProbedSprite>& sprites,
                                         FONT_ID fontId)
{
    const stFontData& font = font_table[fontId];
    std::vector<const stProbedSprite*> glyphs;
    for (const stProbedSprite& sprite : sprites) {
        if (IsPageOf(font, sprite.image) && std::fabs(sprite.rotation) < 1e-4f) {
            glyphs.push_back(&sprite);
        }
    }
    // Tops are compared rounded: 10.2 and 10.4 share a line and sort by their left edges.
    std::sort(glyphs.begin(), glyphs.end(), [](const stProbedSprite* a, const stProbedSprite* b) {
        return std::lround(a->y) != std::lround(b->y) ? a->y < b->y : a->x < b->x;
    });
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        if (k == 0 || std::lround(glyphs[k]->y) != std::lround(glyphs[k - 1]->y)) {
            lines.emplace_back();
        }
        lines.back() += ReadGlyph(picture, *glyphs[k], font);
    }
    return lines;
}
