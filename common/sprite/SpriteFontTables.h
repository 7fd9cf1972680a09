#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The twenty compiled-in sprite fonts.
enum FONT_ID {
    FONT_11 = 0,
    FONT_16 = 1,  // with the Chinese ideographs
    FONT_16_B = 2,
    FONT_16_I = 3,
    FONT_16_BLACK = 4,
    FONT_20 = 5,
    FONT_28 = 6,
    FONT_28_BLACK = 7,
    FONT_NAME_L = 8,
    FONT_NAME_S_LIGHT = 9,
    FONT_NAME_S_DARK = 10,
    FONT_NAME_S_STAGE = 11,
    FONT_RANKING_LL_A = 12,
    FONT_RANKING_LL_B = 13,
    FONT_RANKING_L_A = 14,
    FONT_RANKING_L_B = 15,
    FONT_RANKING_M_A = 16,
    FONT_RANKING_M_B = 17,
    FONT_RANKING_S_A = 18,
    FONT_RANKING_S_B = 19,
    FONT_MAX = 20,
};

// Where a text lies relative to its position: 0 top-left, 1 top-centre, 2 top-right,
// 3..5 the middle row, 6..8 the bottom row, 9..13 centred on a cell.
enum DATRUMS_ID {
    DATRUMS_TOP_LEFT = 0,
    DATRUMS_TOP_CENTER = 1,
    DATRUMS_TOP_RIGHT = 2,
    DATRUMS_CENTER_LEFT = 3,
    DATRUMS_CENTER = 4,
    DATRUMS_CENTER_RIGHT = 5,
    DATRUMS_BOTTOM_LEFT = 6,
    DATRUMS_BOTTOM_CENTER = 7,
    DATRUMS_BOTTOM_RIGHT = 8,
    DATRUMS_CELL_CENTER = 9,
    DATRUMS_LINE_CELL = 10,
    DATRUMS_LINE_CELL_RIGHT = 11,
    DATRUMS_LINE_CELL_BOTTOM = 12,
    DATRUMS_LINE_CELL_BOTTOM_RIGHT = 13,
};

// A character mapping of two levels: one entry per block of 32 code points naming a
// block of 32 glyph indices (−1: no glyph).
class clFontMapping {
public:
    struct stRange {
        unsigned first;
        unsigned last;
        int glyph;  // glyph of `first`; the range counts up from it
    };

    explicit clFontMapping(const std::vector<stRange>& ranges);
    // The glyph of a code point, −1 when it has none.
    int glyphOf(unsigned code) const;

private:
    static constexpr int BLOCK_COUNT = 2048;
    std::vector<int16_t> m_table;
};

struct stFontData {
    int glyphs;
    int narrow;  // advance after a code up to U+007F
    int line;    // advance after any other code, and the distance between lines
    int cellWidth;
    int cellHeight;
    int columns;
    int rows;
    int cellsPerPage;
    const int* images;  // image id of each page
    int pageCount;
    const clFontMapping* mapping;
};

constexpr int FONT_CN_IDEOGRAPH_COUNT = 328;
extern const unsigned short FontCnIdeographs[FONT_CN_IDEOGRAPH_COUNT];

extern const clFontMapping font_mapping;
extern const clFontMapping font_cn_mapping;
extern const clFontMapping font_name_mapping;
extern const clFontMapping font_ranking_mapping;
extern const stFontData font_table[FONT_MAX];
// The full-width form of each ASCII code.
extern const std::array<wchar_t, 128> asc2zen;
