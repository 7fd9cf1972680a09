/*
 * Reads the known texts of a frame's sprites back from its pixels. SpriteOf turns a probed sprite
 * into an id, ReadDrawnTexts keeps the upright sprites whose id has a text, and ReadOne finds each
 * plate on the screen and reads it. The results are sorted by plate and joined into lines. The
 * expected text serves only for its length and the plate's box; the characters come from the
 * picture.
 */
#include "tests/support/common/DrawnText.h"

#include <algorithm>
#include <cmath>

#include "common/sprite/ImageTables.h"

namespace {

// Font pixels a character read from the screen may miss: the picture is scaled.
constexpr int SCREEN_TOLERANCE = 2;

struct stDrawnText {
    float left;
    float top;
    float right;
    float height;
    std::string read;
};

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// Where a text sprite's plate lies on the screen, and what it reads there.
stDrawnText ReadOne(const stPicture& picture, const stProbedSprite& sprite, int id, const std::string& text,
                    const tSpriteTexts& texts)
{
    const stCellBox cell = CellOfSprite(id);
    const stCellBox plate = VisibleBoxOfSprite(id, texts);
    const float sx = sprite.width / static_cast<float>(cell.width);
    const float sy = sprite.height / static_cast<float>(cell.height);
    // The reader takes a whole-pixel box, while the plate's edges returned below stay unrounded
    // for the gap test.
    const stCellBox drawn{static_cast<int>(std::lround(sprite.x)), static_cast<int>(std::lround(sprite.y)),
                          static_cast<int>(std::lround(sprite.width)), static_cast<int>(std::lround(sprite.height))};
    // The plate is given in cell pixels: at x 10 and 40 wide, in a sprite at x 100 drawn at scale
    // 2, it spans 120 to 200.
    return {sprite.x + static_cast<float>(plate.x) * sx, sprite.y + static_cast<float>(plate.y) * sy,
            sprite.x + static_cast<float>(plate.x + plate.width) * sx, static_cast<float>(plate.height) * sy,
            ReadSpriteText(picture, drawn, id, static_cast<int>(text.size()), SCREEN_TOLERANCE)};
}

}  // namespace

int SpriteOf(const stProbedSprite& sprite)
{
    // Tested before the table, so a sprite showing its whole image gets the image id even if a row
    // holds the same full rectangle.
    if (Near(sprite.uvLeft, 0.0f) && Near(sprite.uvTop, 0.0f) && Near(sprite.uvRight, 1.0f) &&
        Near(sprite.uvBottom, 1.0f)) {
        return sprite.image;
    }
    // Rows 0 and 1 are never matched; of several equal rows the first wins.
    for (int row = 2; row < IMAGE_UV_COUNT; ++row) {
        const stImageUVData& uv = ImageUVList[row];
        if (uv.image == sprite.image && Near(uv.left, sprite.uvLeft) && Near(uv.top, sprite.uvTop) &&
            Near(uv.right, sprite.uvRight) && Near(uv.bottom, sprite.uvBottom)) {
            return -row;
        }
    }
    return 0;
}

std::vector<std::string> ReadDrawnTexts(const stPicture& picture, const std::vector<stProbedSprite>& sprites,
                                        const tSpriteTexts& texts)
{
    std::vector<stDrawnText> drawn;
    for (const stProbedSprite& sprite : sprites) {
        const int id = SpriteOf(sprite);
        const auto found = texts.find(id);
        // Id 0 means no sprite, so it is skipped even if `texts` has an entry for it.
        if (id != 0 && found != texts.end() && !found->second.empty() && Near(sprite.rotation, 0.0f)) {
            drawn.push_back(ReadOne(picture, sprite, id, found->second, texts));
        }
    }
    std::sort(drawn.begin(), drawn.end(), [](const stDrawnText& a, const stDrawnText& b) {
        return std::lround(a.top) != std::lround(b.top) ? a.top < b.top : a.left < b.left;
    });
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const bool sameLine = k > 0 && std::lround(drawn[k].top) == std::lround(drawn[k - 1].top);
        if (!sameLine) {
            // With a height of 20, a gap of 12 adds a space and one of exactly 10 does not;
            // overlapping plates give a negative gap and no space.
            lines.emplace_back();
        } else if (drawn[k].left - drawn[k - 1].right > 0.5f * drawn[k].height) {
            lines.back() += ' ';
        }
        lines.back() += drawn[k].read;
    }
    return lines;
}
