#include "tests/support/FontImageWriter.h"

#include <vector>

#include "common/sprite/ImageTables.h"
#include "tests/support/DdsWriter.h"

namespace {

constexpr std::size_t DDS_HEADER_SIZE = 128;

// True where pixel (x, y) of page `page` lies inside the frame of a cell with a glyph.
bool InGlyph(const stFontData& font, int page, int x, int y)
{
    const int column = x / font.cellWidth;
    const int row = y / font.cellHeight;
    if (column >= font.columns || row >= font.rows) {
        return false;
    }
    const int glyph = page * font.cellsPerPage + row * font.columns + column;
    const int cx = x % font.cellWidth;
    const int cy = y % font.cellHeight;
    return glyph < font.glyphs && cx > 0 && cy > 0 && cx < font.cellWidth - 1 && cy < font.cellHeight - 1;
}

}  // namespace

void WriteFontImages(const std::string& root, FONT_ID fontId)
{
    const stFontData& font = font_table[fontId];
    for (int page = 0; page < font.pageCount; ++page) {
        const clImageResourceManager::stFileData& image = ImageFileList[font.images[page]];
        stDdsFixture fixture;
        fixture.layout = enDdsLayout::RGBA8888;
        fixture.width = static_cast<int>(image.realSize[0]);
        fixture.height = static_cast<int>(image.realSize[1]);
        std::vector<unsigned char> bytes = BuildDds(fixture);
        // The sprite images keep their picture bottom row first, as the sprite lists read them.
        for (int y = 0; y < fixture.height; ++y) {
            const std::size_t fileRow = static_cast<std::size_t>(fixture.height - 1 - y);
            for (int x = 0; x < fixture.width; ++x) {
                const unsigned char value = InGlyph(font, page, x, y) ? 255 : 0;
                unsigned char* pixel = &bytes[DDS_HEADER_SIZE + 4 * (fileRow * fixture.width + x)];
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = value;  // B, G, R, A
            }
        }
        WriteFixtureFile(root, image.fileName, bytes);
    }
}
