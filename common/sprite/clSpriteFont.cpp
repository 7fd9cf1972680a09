/*
 * Lays out text as one textured quad per visible character and hands the quads to a sprite
 * manager. Setting the text or the font measures the block again, because the anchor offset is
 * worked out from that size. On drawing, buildEntries walks the characters from the anchored
 * start, looks up each glyph's cell in the font's page images and fills an entry whose vertices
 * are computed later, when the manager registers it. Spaces and characters without a glyph move
 * the pen but make no entry.
 */
#include "common/sprite/clSpriteFont.h"

#include <algorithm>

#include "common/sprite/ImageTables.h"
#include "common/sprite/clSpriteManager.h"

namespace {

constexpr wchar_t LINE_FEED = 10;
constexpr wchar_t IDEOGRAPHIC_SPACE = 0x3000;

// The anchor's offset from the position for a text of W × H.
void AnchorOffset(int anchor, int w, int h, const stFontData& font, int& dx, int& dy)
{
    const int cellX = (font.cellWidth - font.line) / 2;
    const int cellY = (font.cellHeight - font.line) / 2;
    // Anchors 0 to 8 run row by row from top-left to bottom-right; for a text of 100 × 20, anchor
    // 4 gives (−50, −10). Anchor 9 centres the text on one cell placed at the position, and 10 to
    // 13 are the four corners with the cell margin added.
    switch (anchor) {
    case 1: dx = -(w / 2); dy = 0; break;
    case 2: dx = -w; dy = 0; break;
    case 3: dx = 0; dy = -(h / 2); break;
    case 4: dx = -(w / 2); dy = -(h / 2); break;
    case 5: dx = -w; dy = -(h / 2); break;
    case 6: dx = 0; dy = -h; break;
    case 7: dx = -(w / 2); dy = -h; break;
    case 8: dx = -w; dy = -h; break;
    case 9: dx = (font.cellWidth - w) / 2; dy = (font.cellHeight - h) / 2; break;
    case 10: dx = cellX; dy = cellY; break;
    case 11: dx = cellX - w; dy = cellY; break;
    case 12: dx = cellX; dy = cellY - h; break;
    case 13: dx = cellX - w; dy = cellY - h; break;
    default: dx = 0; dy = 0; break;
    }
}

int Advance(const stFontData& font, unsigned code) { return code <= 127 ? font.narrow : font.line; }

// The glyph of a character on a valid cell, −1 for none.
int GlyphOf(const stFontData& font, unsigned code)
{
    // Larger codes are turned away before the mapping is asked.
    if (code > 0xFFFF) {
        return -1;
    }
    const int glyph = font.mapping->glyphOf(code);
    // The glyph must be below the font's count and its page must exist, since CellOf indexes the
    // page images without a check of its own.
    return glyph >= 0 && glyph < font.glyphs && glyph / font.cellsPerPage < font.pageCount ? glyph : -1;
}

// The glyph a character draws, −1 for none: spaces keep their cells but draw nothing.
int DrawnGlyph(const stFontData& font, unsigned code)
{
    if (code == 0 || code == 0x20 || code == IDEOGRAPHIC_SPACE) {
        return -1;
    }
    return GlyphOf(font, code);
}

struct stCell {
    int image;
    int column;
    int row;
    float uStep;
    float vStep;
};

stCell CellOf(const stFontData& font, int glyph)
{
    // With 100 cells per page in 10 columns, glyph 130 is index 30 on page 1, which is column 0 of
    // row 3.
    const int index = glyph % font.cellsPerPage;
    stCell cell{font.images[glyph / font.cellsPerPage], index % font.columns, index / font.columns, 0.0f, 0.0f};
    const float* real = ImageFileList[cell.image].realSize;
    // An image without a real size keeps steps of zero, which avoids a division by zero and gives
    // an empty rectangle.
    if (real[0] > 0.0f && real[1] > 0.0f) {
        cell.uStep = static_cast<float>(font.cellWidth) / real[0];
        cell.vStep = static_cast<float>(font.cellHeight) / real[1];
    }
    return cell;
}

}  // namespace

clSpriteFont::clSpriteFont(clSpriteManager* manager) : m_manager(manager) {}

void clSpriteFont::setFontType(int font)
{
    m_font = font >= 0 && font < FONT_MAX ? font : 0;
    // The size depends on the font's advances, so it is measured again for the text already set.
    updateSize_();
}

void clSpriteFont::setPosition(float x, float y)
{
    m_x = x;
    m_y = y;
}

void clSpriteFont::setScale(float x, float y)
{
    m_scale_x = x;
    m_scale_y = y;
}

void clSpriteFont::setFontPosition(float a, float b)
{
    // Uses the line height of the font selected now; a later setFontType does not move the text.
    const float line = static_cast<float>(font_().line);
    setPosition(line * a, line * b);
}

void clSpriteFont::setModulateColor(float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    std::copy(colour, colour + 4, m_modulate);
}

void clSpriteFont::setOffsetColor(float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    std::copy(colour, colour + 4, m_offset);
}

void clSpriteFont::setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa)
{
    setModulateColor(mr / 256.0f, mg / 256.0f, mb / 256.0f, ma / 256.0f);
    setOffsetColor(ar / 256.0f, ag / 256.0f, ab / 256.0f, aa / 256.0f);
}

void clSpriteFont::setString(const std::wstring& text, bool fullWidth)
{
    m_text = text;
    if (fullWidth) {
        for (wchar_t& c : m_text) {
            // wchar_t is signed on some platforms, so the lower bound keeps a negative value from
            // indexing the table.
            if (c >= 0 && c < 128) {
                c = asc2zen[static_cast<std::size_t>(c)];
            }
        }
    }
    updateSize_();
}

void clSpriteFont::setString(const std::string& text, bool fullWidth) { setString(decodeUtf8(text), fullWidth); }

// Decodes with a small state machine: a lead byte sets the number of bytes still expected and each
// continuation byte adds six bits. E3 81 82 starts with value 3 and two pending bytes, then
// becomes 0xC1 and finally 0x3042. A sequence cut short by ASCII, a new lead byte or the end of
// the input yields nothing.
std::wstring clSpriteFont::decodeUtf8(const std::string& bytes)
{
    std::wstring out;
    unsigned value = 0;
    int pending = 0;  // continuation bytes still expected
    for (char ch : bytes) {
        const unsigned byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            pending = 0;
            out.push_back(static_cast<wchar_t>(byte));
        } else if ((byte & 0xC0) == 0x80) {
            // A continuation byte with no lead before it becomes a zero character, which draws
            // nothing.
            if (pending == 0) {
                out.push_back(0);
                continue;
            }
            value = (value << 6) | (byte & 0x3F);
            if (--pending == 0) {
                out.push_back(static_cast<wchar_t>(value));
            }
        } else if (byte >= 0xFE) {
            if (pending == 0) {
                out.push_back(0);
            }
        } else {
            // A lead byte: its count of leading ones gives the sequence's length.
            int length = 2;
            while (length < 6 && (byte & (0x80u >> length)) != 0) {
                ++length;
            }
            pending = length - 1;
            value = byte & (0x7Fu >> length);
        }
    }
    return out;
}

void clSpriteFont::updateSize_()
{
    const stFontData& font = font_();
    m_width = 0;
    m_height = 0;
    int lineWidth = 0;
    int height = font.line;
    for (wchar_t c : m_text) {
        const unsigned code = static_cast<unsigned>(c);
        if (c == LINE_FEED) {
            lineWidth = 0;
            height += font.line;
            continue;
        }
        // Control codes add no width, though they still count towards the height of their line.
        if (code > 31) {
            lineWidth += Advance(font, code);
        }
        m_width = std::max(m_width, lineWidth);
        // The height is taken over only when a character follows, so a trailing line feed does not
        // make the block taller. With a narrow advance of 16 and a line of 32, "AB", a line feed
        // and "C" measure 32 × 64.
        m_height = std::max(m_height, height);
    }
}

void clSpriteFont::getStartPosition(float* startX, float* startY, float* originX, float* originY) const
{
    int dx = 0;
    int dy = 0;
    AnchorOffset(m_anchor, m_width, m_height, font_(), dx, dy);
    if (startX != nullptr) {
        *startX = m_x + static_cast<float>(dx);
    }
    if (startY != nullptr) {
        *startY = m_y + static_cast<float>(dy);
    }
    if (originX != nullptr) {
        *originX = m_x;
    }
    if (originY != nullptr) {
        *originY = m_y;
    }
}

void clSpriteFont::getUVData(int* image, teRect<clPoint2f>* rect, wchar_t c, FONT_ID fontId)
{
    if (fontId < 0 || fontId >= FONT_MAX) {
        return;
    }
    const stFontData& font = font_table[fontId];
    // Uses GlyphOf rather than DrawnGlyph, so a space that has a glyph reports its cell here
    // although drawing skips it.
    const int glyph = GlyphOf(font, static_cast<unsigned>(c));
    if (glyph < 0) {
        return;
    }
    const stCell cell = CellOf(font, glyph);
    if (image != nullptr) {
        *image = cell.image;
    }
    if (rect != nullptr) {
        rect->topLeft = {cell.column * cell.uStep, cell.row * cell.vStep};
        rect->bottomRight = {(cell.column + 1) * cell.uStep, (cell.row + 1) * cell.vStep};
    }
}

const std::vector<clSpriteRectIndexEntry>& clSpriteFont::buildEntries() const
{
    const stFontData& font = font_();
    std::vector<clSpriteRectIndexEntry>& entries = m_entries;
    entries.clear();
    float startX = 0.0f;
    float startY = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    getStartPosition(&startX, &startY, &originX, &originY);
    // Centres the glyph cell on the line box: a cell wider than the line starts half the excess
    // further left.
    const float lineStart = startX + static_cast<float>((font.line - font.cellWidth) / 2);
    float x = lineStart;
    float y = startY + static_cast<float>((font.line - font.cellHeight) / 2);
    for (wchar_t c : m_text) {
        const unsigned code = static_cast<unsigned>(c);
        if (c == LINE_FEED) {
            x = lineStart;
            y += static_cast<float>(font.line);
            continue;
        }
        const int glyph = DrawnGlyph(font, code);
        if (glyph >= 0) {
            const stCell cell = CellOf(font, glyph);
            clSpriteRectIndexEntry entry;
            entry.m_image_id = cell.image;
            entry.m_mask_image_id = -1;
            entry.m_blend_mode = -1;
            const float left = cell.column * cell.uStep;
            const float top = cell.row * cell.vStep;
            const float right = (cell.column + 1) * cell.uStep;
            const float bottom = (cell.row + 1) * cell.vStep;
            entry.m_texture.point[0] = {left, top};
            entry.m_texture.point[1] = {right, top};
            entry.m_texture.point[2] = {right, bottom};
            entry.m_texture.point[3] = {left, bottom};
            // Scales the pen's distance from the position, not from the anchored start. With
            // origin 100, pen 132 and scale 2 the character goes to 164.
            entry.m_x = originX + (x - originX) * m_scale_x;
            entry.m_y = originY + (y - originY) * m_scale_y;
            entry.m_z = m_z;
            entry.m_sort_key = m_z;
            // applyUser multiplies by the size of the whole page image, so the step reduces it to
            // one cell: 1/32 of a 1024-pixel page is 32 pixels.
            entry.m_scale_x = m_scale_x * cell.uStep;
            entry.m_scale_y = m_scale_y * cell.vStep;
            std::copy(m_modulate, m_modulate + 4, entry.m_modulate);
            std::copy(m_offset, m_offset + 4, entry.m_offset);
            entry.m_columns = font.columns;
            entry.m_rows = font.rows;
            entry.m_cell_width = static_cast<float>(font.cellWidth);
            entry.m_cell_height = static_cast<float>(font.cellHeight);
            entry.m_u_step = cell.uStep;
            entry.m_v_step = cell.vStep;
            entries.push_back(entry);
        }
        // Runs for undrawn characters too, which is how spaces keep their place.
        x += static_cast<float>(m_pitch + Advance(font, code));
    }
    return entries;
}

void clSpriteFont::draw()
{
    clSpriteManager* manager = SpriteManagerOrDefault(m_manager);
    if (manager == nullptr) {
        return;
    }
    // The entries must be rebuilt for each draw: registering marks them as applied, and an applied
    // entry keeps its old vertices.
    buildEntries();
    for (clSpriteRectIndexEntry& entry : m_entries) {
        // The result is ignored, so characters are dropped when the manager is not registering or
        // has no free packet.
        manager->entry(entry);
    }
}

void clSpriteFontCluster::draw()
{
    for (auto& font : m_fonts) {
        font.second.draw();
    }
}
