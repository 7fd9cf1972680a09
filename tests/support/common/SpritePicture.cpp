#include "tests/support/common/SpritePicture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "common/sprite/ImageTables.h"
#include "tests/support/common/PixelFont.h"

namespace {

// Rows 0 and 1 of the UV table are placeholders.
constexpr int FIRST_UV_ROW = 2;
constexpr stPicture::tRGBA WHITE{255, 255, 255, 255};
constexpr stPicture::tRGBA CLEAR{0, 0, 0, 0};
constexpr stPicture::tRGBA PLATE{20, 20, 28, 255};
constexpr stPicture::tRGBA FRAME{160, 160, 160, 255};
// A pixel read as lit: all three channels at least this bright.
constexpr int LIT = 160;

int Round(float value) { return static_cast<int>(std::lround(value)); }

bool Inside(const stCellBox& inner, const stCellBox& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height &&
           (inner.width < outer.width || inner.height < outer.height);
}

// The rows that cut image `id`, a smaller cell inside another after it, so that drawn in
// this order each shows whole.
std::vector<int> RowsOfImage(int id)
{
    std::vector<int> rows;
    for (int row = FIRST_UV_ROW; row < IMAGE_UV_COUNT; ++row) {
        if (ImageUVList[row].image == id) {
            rows.push_back(row);
        }
    }
    std::stable_partition(rows.begin(), rows.end(), [&](int row) {
        return std::none_of(rows.begin(), rows.end(),
                            [&](int other) { return Inside(CellOfSprite(-row), CellOfSprite(-other)); });
    });
    return rows;
}

// The width in font pixels of a text of `length` characters (at least one).
int TextUnits(int length) { return (PIXEL_FONT_WIDTH + 1) * std::max(length, 1) - 1; }

// The place of a text of `length` characters in the pixel font inside a box of
// `width` × `height`: its top-left corner and the pixels a font pixel (0: it does not fit).
struct stTextLayout {
    int x = 0;
    int y = 0;
    int scale = 0;
};

stTextLayout LayoutText(int width, int height, int length)
{
    const int units = TextUnits(length);
    // A font pixel of plate round the text on every side.
    const int scale = std::min(static_cast<int>(static_cast<float>(height) * TEXT_HEIGHT_SHARE) / PIXEL_FONT_HEIGHT,
                               width / (units + 2));
    if (scale < 1) {
        return {};
    }
    return {(width - units * scale) / 2, (height - PIXEL_FONT_HEIGHT * scale) / 2, scale};
}

// The dark plate under a text of `length` characters laid out in `box`: a font pixel
// wider than the text on every side; of no size when the text does not fit.
stCellBox PlateOf(const stCellBox& box, const stTextLayout& layout, int length)
{
    const int s = layout.scale;
    return {box.x + layout.x - s, box.y + layout.y - s, (TextUnits(length) + 2) * s, (PIXEL_FONT_HEIGHT + 2) * s};
}

// `name` and its parts after each underscore, longest first.
std::vector<std::string> ShortNames(const std::string& name)
{
    std::vector<std::string> names = {name};
    for (std::size_t at = name.find('_'); at != std::string::npos; at = name.find('_', at + 1)) {
        names.push_back(name.substr(at + 1));
    }
    return names;
}

// The widest of the strips of `cell` left, right, above and below `inner`, which lies
// inside it, in the cell's pixels.
stCellBox WidestStripBeside(const stCellBox& cell, const stCellBox& inner)
{
    const int left = inner.x - cell.x;
    const int right = cell.x + cell.width - (inner.x + inner.width);
    const int above = inner.y - cell.y;
    const int below = cell.y + cell.height - (inner.y + inner.height);
    const stCellBox strips[4] = {{0, 0, left, cell.height},
                                 {cell.width - right, 0, right, cell.height},
                                 {0, 0, cell.width, above},
                                 {0, cell.height - below, cell.width, below}};
    return *std::max_element(std::begin(strips), std::end(strips), [](const stCellBox& a, const stCellBox& b) {
        return a.width * a.height < b.width * b.height;
    });
}

void DrawSprite(stPicture& picture, int sprite, const tSpriteTexts& texts, const std::string& name)
{
    const stCellBox cell = CellOfSprite(sprite);
    stCellBox text = TextBoxOfSprite(sprite);
    text.x += cell.x;
    text.y += cell.y;
    const auto found = texts.find(sprite);
    if (found == texts.end()) {
        DrawNamedCell(picture, text, name);
        return;
    }
    // The plate gives a text its ground: the rest of the cell lets what lies under show.
    picture.fillRect(cell.x, cell.y, cell.width, cell.height, CLEAR);
    DrawCellText(picture, text, found->second);
}

}  // namespace

bool IsCutIntoCells(int id)
{
    return std::any_of(ImageUVList + FIRST_UV_ROW, ImageUVList + IMAGE_UV_COUNT,
                       [id](const stImageUVData& row) { return row.image == id; });
}

int ImageOfSprite(int sprite) { return sprite < 0 ? ImageUVList[-sprite].image : sprite; }

stCellBox CellOfSprite(int sprite)
{
    const float* size = ImageFileList[ImageOfSprite(sprite)].realSize;
    if (sprite >= 0) {
        return {0, 0, Round(size[0]), Round(size[1])};
    }
    const stImageUVData& row = ImageUVList[-sprite];
    const int left = Round(row.left * size[0]);
    const int top = Round(row.top * size[1]);
    return {left, top, Round(row.right * size[0]) - left, Round(row.bottom * size[1]) - top};
}

stCellBox TextBoxOfSprite(int sprite)
{
    const stCellBox cell = CellOfSprite(sprite);
    stCellBox text{0, 0, cell.width, cell.height};
    for (int other : sprite < 0 ? RowsOfImage(ImageOfSprite(sprite)) : std::vector<int>{}) {
        const stCellBox inner = CellOfSprite(-other);
        if (Inside(inner, cell)) {
            text = WidestStripBeside(cell, inner);
        }
    }
    return text;
}

stCellBox VisibleBoxOfSprite(int sprite, const tSpriteTexts& texts)
{
    const stCellBox cell = CellOfSprite(sprite);
    const auto found = texts.find(sprite);
    const stCellBox text = TextBoxOfSprite(sprite);
    const int length = found != texts.end() ? static_cast<int>(found->second.size()) : 0;
    const stTextLayout layout = LayoutText(text.width, text.height, length);
    if (found == texts.end() || layout.scale == 0) {
        return {0, 0, cell.width, cell.height};
    }
    return PlateOf(text, layout, length);
}

stPicture SpritePicture(int id, const tSpriteTexts& texts, stPicture::tRGBA field)
{
    const stCellBox whole = CellOfSprite(id);
    stPicture picture(whole.width, whole.height, field);
    if (!IsCutIntoCells(id)) {
        DrawSprite(picture, id, texts, std::filesystem::path(ImageFileList[id].fileName).stem().string());
        return picture;
    }
    for (int row : RowsOfImage(id)) {
        DrawSprite(picture, -row, texts, "uv_" + std::to_string(row));
    }
    return picture;
}

void DrawCellText(stPicture& picture, const stCellBox& box, const std::string& text)
{
    const int length = static_cast<int>(text.size());
    const stTextLayout layout = LayoutText(box.width, box.height, length);
    if (layout.scale == 0 || text.empty()) {
        return;
    }
    const stCellBox plate = PlateOf(box, layout, length);
    picture.fillRect(plate.x, plate.y, plate.width, plate.height, PLATE);
    DrawPixelText(picture, box.x + layout.x, box.y + layout.y, text, layout.scale, WHITE);
}

void DrawNamedCell(stPicture& picture, const stCellBox& box, const std::string& name)
{
    const int thickness = std::min(box.width, box.height) >= 16 ? 2 : 1;
    picture.fillRect(box.x, box.y, box.width, thickness, FRAME);
    picture.fillRect(box.x, box.y + box.height - thickness, box.width, thickness, FRAME);
    picture.fillRect(box.x, box.y, thickness, box.height, FRAME);
    picture.fillRect(box.x + box.width - thickness, box.y, thickness, box.height, FRAME);
    for (const std::string& shown : ShortNames(name)) {
        for (int scale = 4; scale >= 1; scale /= 2) {
            if (!shown.empty() && PixelTextWidth(shown, scale) + 8 * scale <= box.width &&
                PixelTextHeight(scale) + 8 * scale <= box.height) {
                DrawPixelText(picture, box.x + 4 * scale, box.y + 4 * scale, shown, scale, WHITE);
                return;
            }
        }
    }
}

std::string ReadSpriteText(const stPicture& picture, const stCellBox& drawn, int sprite, int length, int tolerance)
{
    const stCellBox cell = CellOfSprite(sprite);
    const stCellBox text = TextBoxOfSprite(sprite);
    const stTextLayout layout = LayoutText(text.width, text.height, length);
    const float sx = static_cast<float>(drawn.width) / static_cast<float>(cell.width);
    const float sy = static_cast<float>(drawn.height) / static_cast<float>(cell.height);
    std::string read;
    for (int k = 0; k < length; ++k) {
        // The centre of font pixel (column, row) of character k, in the cell's pixels.
        const auto lit = [&](int column, int row) {
            const float cx = static_cast<float>(text.x + layout.x) +
                             (static_cast<float>((PIXEL_FONT_WIDTH + 1) * k + column) + 0.5f) * layout.scale;
            const float cy = static_cast<float>(text.y + layout.y) + (static_cast<float>(row) + 0.5f) * layout.scale;
            const int px = drawn.x + static_cast<int>(cx * sx);
            const int py = drawn.y + static_cast<int>(cy * sy);
            if (!picture.contains(px, py)) {
                return false;
            }
            const stPicture::tRGBA pixel = picture.at(px, py);
            return std::min({pixel[0], pixel[1], pixel[2]}) >= LIT && pixel[3] >= LIT;
        };
        const char c = layout.scale > 0 ? PixelCharOf(lit, tolerance) : 0;
        read.push_back(c != 0 ? c : '?');
    }
    return read;
}
