#include "tests/support/common/FontImageWriter.h"

#include <algorithm>
#include <vector>

#include "common/sprite/ImageTables.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/PixelFont.h"

namespace {

constexpr stPicture::tRGBA WHITE = {255, 255, 255, 255};

// The code point each glyph index of a font shows (the first one mapped to it), 0 when
// none is.
std::vector<unsigned> GlyphCodes(const stFontData& font)
{
    std::vector<unsigned> codes(static_cast<std::size_t>(font.glyphs), 0);
    for (unsigned code = 0xFFFF; code > 0; --code) {
        const int glyph = font.mapping->glyphOf(code);
        if (glyph >= 0 && glyph < font.glyphs) {
            codes[static_cast<std::size_t>(glyph)] = code;
        }
    }
    return codes;
}

// The ASCII character a code point shows as a letter (full-width forms as their
// ASCII one, the closing quotes that mark a record's minutes and seconds as ' and "),
// 0 when it has none.
char LetterOf(unsigned code)
{
    if (code >= 0xFF01 && code <= 0xFF5E) {
        code -= 0xFEE0;
    }
    if (code == 0x2019 || code == 0x201D) {
        return code == 0x2019 ? '\'' : '"';
    }
    return code > 0x20 && code < 0x7F ? static_cast<char>(code) : 0;
}

void DrawBox(stPicture& picture, int left, int top, const stFontData& font)
{
    picture.fillRect(left + 1, top + 1, font.cellWidth - 2, font.cellHeight - 2, WHITE);
}

void DrawLetter(stPicture& picture, int left, int top, const stFontData& font, unsigned code, char letter)
{
    const stCellBox box = GlyphLetterBox(font, code);
    DrawPixelChar(picture, left + box.x, top + box.y, box.width, box.height, letter, WHITE);
}

}  // namespace

// The part of the cell the sprite font advances over, less a margin: the cell is drawn
// centred on a line-sized square, and a narrow (ASCII) code advances less.
stCellBox GlyphLetterBox(const stFontData& font, unsigned code)
{
    const int slotX = -((font.line - font.cellWidth) / 2);
    const int slotY = -((font.line - font.cellHeight) / 2);
    const int slotWidth = code <= 0x7F ? font.narrow : font.line;
    const int x0 = std::max(0, slotX);
    const int y0 = std::max(0, slotY);
    const int x1 = std::min(font.cellWidth, slotX + slotWidth);
    const int y1 = std::min(font.cellHeight, slotY + font.line);
    const int margin = std::max(1, std::min(x1 - x0, y1 - y0) / 8);
    return {x0 + margin, y0 + margin, x1 - x0 - 2 * margin, y1 - y0 - 2 * margin};
}

void WriteFontImages(const std::string& root, FONT_ID fontId, enGlyphStyle style)
{
    const stFontData& font = font_table[fontId];
    const std::vector<unsigned> codes = GlyphCodes(font);
    for (int page = 0; page < font.pageCount; ++page) {
        const clImageResourceManager::stFileData& image = ImageFileList[font.images[page]];
        stPicture picture(static_cast<int>(image.realSize[0]), static_cast<int>(image.realSize[1]));
        for (int cell = 0; cell < font.cellsPerPage; ++cell) {
            const int glyph = page * font.cellsPerPage + cell;
            const int left = (cell % font.columns) * font.cellWidth;
            const int top = (cell / font.columns) * font.cellHeight;
            if (glyph >= font.glyphs || cell / font.columns >= font.rows) {
                break;
            }
            const unsigned code = codes[static_cast<std::size_t>(glyph)];
            const char letter = LetterOf(code);
            if (style == enGlyphStyle::Box) {
                DrawBox(picture, left, top, font);
            } else if (letter != 0) {
                DrawLetter(picture, left, top, font, code, letter);
            } else if (code != 0x20 && code != 0x3000) {
                DrawBox(picture, left, top, font);
            }
        }
        WriteSpriteDds(root, image.fileName, picture);
    }
}
