/*
 * Builds the lookup data that turns a character code into a glyph number and describes the cell
 * layout and page images of each font. The range lists feed clFontMapping, which unrolls them into
 * a directory and blocks of glyph numbers; font_table then ties each font to one of the mappings.
 * The numbers in the ranges and the glyph counts in font_table must agree. asc2zen widens ASCII
 * codes, which the name and ranking mappings do not cover.
 */
#include "common/sprite/SpriteFontTables.h"

#include <array>

namespace {

// With the 2048 directory entries of clFontMapping this covers 2048 × 32 = 65536 codes, U+0000 to
// U+FFFF; a change to one needs a change to the other.
constexpr int BLOCK_SIZE = 32;

// The glyphs every general font shares after ASCII.
const std::vector<clFontMapping::stRange> SymbolRanges = {
    {0x00D7, 0x00D7, 95}, {0x00F7, 0x00F7, 96}, {0x2019, 0x2019, 97},
    {0x201D, 0x201D, 98}, {0x3000, 0x3000, 99}, {0x30FB, 0x30FB, 100},
};

std::vector<clFontMapping::stRange> GeneralRanges()
{
    std::vector<clFontMapping::stRange> ranges = {{0x0020, 0x007E, 0}};
    ranges.insert(ranges.end(), SymbolRanges.begin(), SymbolRanges.end());
    // Glyph numbers run on without a gap: 0xFF08 to 0xFF58 is 81 codes and takes 106 to 186, so
    // the next range starts at 187. The last, 192, makes the 193 glyphs given in font_table.
    const std::vector<clFontMapping::stRange> fullWidth = {
        {0xFF01, 0xFF01, 101}, {0xFF03, 0xFF06, 102}, {0xFF08, 0xFF58, 106},
        {0xFF5A, 0xFF5E, 187}, {0xFFE5, 0xFFE5, 192},
    };
    ranges.insert(ranges.end(), fullWidth.begin(), fullWidth.end());
    return ranges;
}

std::vector<clFontMapping::stRange> ChineseRanges()
{
    std::vector<clFontMapping::stRange> ranges = {{0x0020, 0x007E, 0}};
    ranges.insert(ranges.end(), SymbolRanges.begin(), SymbolRanges.end());
    for (int i = 0; i < FONT_CN_IDEOGRAPH_COUNT; ++i) {
        ranges.push_back({FontCnIdeographs[i], FontCnIdeographs[i], 101 + i});
    }
    // The ideographs take 101 to 428, so these numbers are those of GeneralRanges plus
    // FONT_CN_IDEOGRAPH_COUNT, as in 101 + 328 = 429; a new ideograph shifts them all, and the 521
    // in font_table.
    const std::vector<clFontMapping::stRange> fullWidth = {
        {0xFF01, 0xFF01, 429}, {0xFF03, 0xFF06, 430}, {0xFF08, 0xFF58, 434},
        {0xFF5A, 0xFF5E, 515}, {0xFFE5, 0xFFE5, 520},
    };
    ranges.insert(ranges.end(), fullWidth.begin(), fullWidth.end());
    return ranges;
}

// The name and ranking fonts: full-width forms only.
std::vector<clFontMapping::stRange> NameRanges()
{
    return {
        {0x00D7, 0x00D7, 0}, {0x00F7, 0x00F7, 1}, {0x2019, 0x2019, 2}, {0x201D, 0x201D, 3},
        {0x3000, 0x3000, 4}, {0x30FB, 0x30FB, 5}, {0xFF01, 0xFF01, 6}, {0xFF03, 0xFF06, 7},
        {0xFF08, 0xFF5E, 11}, {0xFFE5, 0xFFE5, 98},
    };
}

const int Font11Images[] = {22};
const int Font16Images[] = {23};
const int Font16BImages[] = {45};
const int Font16IImages[] = {46};
const int Font16BlackImages[] = {422};
const int Font20Images[] = {24};
const int Font28Images[] = {25};
const int Font28BlackImages[] = {423};
const int FontNameLImages[] = {328, 424, 425, 426, 427, 428, 429};
const int FontNameSLightImages[] = {752};
const int FontNameSDarkImages[] = {646};
const int FontNameSStageImages[] = {753};
const int FontRankingLLAImages[] = {754, 941};
const int FontRankingLLBImages[] = {755, 942};
const int FontRankingLAImages[] = {647};
const int FontRankingLBImages[] = {648};
const int FontRankingMAImages[] = {649};
const int FontRankingMBImages[] = {650};
const int FontRankingSAImages[] = {651};
const int FontRankingSBImages[] = {652};

template <int N>
constexpr int Pages(const int (&)[N])
{
    return N;
}

}  // namespace

// The first 2048 entries are the directory, −1 for a block with no glyphs; a block is appended
// when a code first needs it. In font_mapping, 0x41 has directory entry 2 and offset 1, falls in
// block 1, and so stores glyph 33 at 2048 + 32 + 1 = 2081. Codes must not exceed 0xFFFF, and where
// ranges overlap the later one wins.
clFontMapping::clFontMapping(const std::vector<stRange>& ranges) : m_table(BLOCK_COUNT, -1)
{
    for (const stRange& range : ranges) {
        for (unsigned code = range.first; code <= range.last; ++code) {
            int block = m_table[code / BLOCK_SIZE];
            if (block < 0) {
                block = static_cast<int>((m_table.size() - BLOCK_COUNT) / BLOCK_SIZE);
                m_table[code / BLOCK_SIZE] = static_cast<int16_t>(block);
                m_table.insert(m_table.end(), BLOCK_SIZE, -1);
            }
            const std::size_t at = BLOCK_COUNT + static_cast<std::size_t>(block) * BLOCK_SIZE + code % BLOCK_SIZE;
            m_table[at] = static_cast<int16_t>(range.glyph + static_cast<int>(code - range.first));
        }
    }
}

int clFontMapping::glyphOf(unsigned code) const
{
    // Larger codes would index past the directory into the glyph blocks.
    if (code > 0xFFFF) {
        return -1;
    }
    const int block = m_table[code / BLOCK_SIZE];
    if (block < 0) {
        return -1;
    }
    return m_table[BLOCK_COUNT + static_cast<std::size_t>(block) * BLOCK_SIZE + code % BLOCK_SIZE];
}

// The mappings are built at start-up in the order written, so SymbolRanges must stay above them;
// initialisers in other source files may run earlier and cannot rely on them.
const clFontMapping font_mapping(GeneralRanges());
const clFontMapping font_cn_mapping(ChineseRanges());
const clFontMapping font_name_mapping(NameRanges());
const clFontMapping font_ranking_mapping(NameRanges());

// Rows stand in FONT_ID order. cellsPerPage is columns × rows, and the pages must hold all the
// glyphs: the 99 of FONT_NAME_L at 5 × 3 = 15 a page need 7 images.
const stFontData font_table[FONT_MAX] = {
    {193, 7, 11, 15, 15, 68, 68, 4624, Font11Images, Pages(Font11Images), &font_mapping},
    {521, 8, 16, 20, 20, 51, 51, 2601, Font16Images, Pages(Font16Images), &font_cn_mapping},
    {193, 8, 16, 20, 20, 51, 51, 2601, Font16BImages, Pages(Font16BImages), &font_mapping},
    {193, 8, 16, 20, 20, 51, 51, 2601, Font16IImages, Pages(Font16IImages), &font_mapping},
    {193, 8, 16, 20, 20, 51, 51, 2601, Font16BlackImages, Pages(Font16BlackImages), &font_mapping},
    {193, 12, 20, 30, 30, 34, 34, 1156, Font20Images, Pages(Font20Images), &font_mapping},
    {193, 16, 28, 32, 32, 32, 32, 1024, Font28Images, Pages(Font28Images), &font_mapping},
    {193, 16, 28, 32, 32, 32, 32, 1024, Font28BlackImages, Pages(Font28BlackImages), &font_mapping},
    {99, 200, 264, 200, 264, 5, 3, 15, FontNameLImages, Pages(FontNameLImages), &font_name_mapping},
    {99, 48, 48, 48, 48, 21, 21, 441, FontNameSLightImages, Pages(FontNameSLightImages), &font_name_mapping},
    {99, 48, 48, 48, 48, 21, 21, 441, FontNameSDarkImages, Pages(FontNameSDarkImages), &font_name_mapping},
    {99, 48, 48, 48, 48, 21, 21, 441, FontNameSStageImages, Pages(FontNameSStageImages), &font_name_mapping},
    {99, 100, 132, 100, 132, 10, 7, 70, FontRankingLLAImages, Pages(FontRankingLLAImages), &font_ranking_mapping},
    {99, 100, 132, 100, 132, 10, 7, 70, FontRankingLLBImages, Pages(FontRankingLLBImages), &font_ranking_mapping},
    {99, 80, 104, 80, 104, 12, 9, 108, FontRankingLAImages, Pages(FontRankingLAImages), &font_ranking_mapping},
    {99, 80, 104, 80, 104, 12, 9, 108, FontRankingLBImages, Pages(FontRankingLBImages), &font_ranking_mapping},
    {99, 60, 80, 60, 80, 17, 12, 204, FontRankingMAImages, Pages(FontRankingMAImages), &font_ranking_mapping},
    {99, 60, 80, 60, 80, 17, 12, 204, FontRankingMBImages, Pages(FontRankingMBImages), &font_ranking_mapping},
    {99, 60, 80, 60, 80, 17, 12, 204, FontRankingSAImages, Pages(FontRankingSAImages), &font_ranking_mapping},
    {99, 60, 80, 60, 80, 17, 12, 204, FontRankingSBImages, Pages(FontRankingSBImages), &font_ranking_mapping},
};

namespace {

constexpr std::array<wchar_t, 128> BuildAsc2Zen()
{
    std::array<wchar_t, 128> table{};
    for (int code = 0; code < 128; ++code) {
        table[code] = static_cast<wchar_t>(code);
    }
    table[0x20] = 0x3000;
    // Full-width forms lie 0xFEE0 above ASCII: 'A', 0x41, becomes 0xFF21. Codes below 0x20, such
    // as a line feed, keep their own value.
    for (int code = 0x21; code <= 0x7D; ++code) {
        table[code] = static_cast<wchar_t>(code + 0xFEE0);
    }
    // These entries replace values set by the loops, so they must follow them; the mappings above
    // have glyphs at 0x201D and 0x2019, not at 0xFF02 and 0xFF07.
    table[0x22] = 0x201D;
    table[0x27] = 0x2019;
    table[0x2D] = 0x2015;
    table[0x7E] = 0xFFE3;
    table[0x7F] = 0x3000;
    return table;
}

}  // namespace

const std::array<wchar_t, 128> asc2zen = BuildAsc2Zen();
