#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sprite/ImageTables.h"
#include "common/sprite/clSpriteFont.h"

namespace {

clSpriteFont Font(int type, const std::wstring& text, float x = 100.0f, float y = 50.0f, int anchor = 0)
{
    clSpriteFont font;
    font.setFontType(type);
    font.setPosition(x, y);
    font.setDatrums(anchor);
    font.setString(text);
    return font;
}

TEST(SpriteFontTest, SizeAndGlyphPlacementOfALine)
{
    // Two letters of 7 pixels give the width 14. The cell is 15 pixels square, larger than the
    // advance, and starts 2 pixels left of and above the text position: 100 − 2 = 98 and 50 − 2 =
    // 48. The next cell lies one advance further, at 105.
    clSpriteFont font = Font(0, L"AB");
    EXPECT_EQ(font.getWidth(), 14);
    EXPECT_EQ(font.getHeight(), 11);
    const std::vector<clSpriteRectIndexEntry> entries = font.buildEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FLOAT_EQ(entries[0].m_x, 98.0f);
    EXPECT_FLOAT_EQ(entries[0].m_y, 48.0f);
    EXPECT_FLOAT_EQ(entries[1].m_x, 105.0f);
    EXPECT_FLOAT_EQ(entries[1].m_y, 48.0f);
    EXPECT_EQ(entries[0].m_image_id, 22);
    // "A" is glyph 33 of a 68-column grid on a 1024 × 64 image.
    EXPECT_FLOAT_EQ(entries[0].m_texture.point[0].x, 33 * 15.0f / 1024.0f);
    EXPECT_FLOAT_EQ(entries[0].m_texture.point[2].y, 15.0f / 64.0f);
    EXPECT_FLOAT_EQ(entries[0].m_scale_x, 15.0f / 1024.0f);
    EXPECT_EQ(entries[0].m_columns, 68);
}

TEST(SpriteFontTest, AnchorsShiftTheStart)
{
    // "AB" measures 14 × 11. Anchors 0 to 8 run left, centre, right through top, middle and
    // bottom, and half of 11 is cut to 5. Anchors 9 to 13 add 2 pixels to such a shift: 11 gives
    // −14 + 2 = −12 and 12 gives −11 + 2 = −9. Anchor 14 has no shift.
    const struct {
        int anchor;
        float dx;
        float dy;
    } cases[] = {{0, 0, 0},   {1, -7, 0},   {2, -14, 0},     {3, 0, -5},    {4, -7, -5},
                 {5, -14, -5}, {6, 0, -11},  {7, -7, -11},    {8, -14, -11}, {9, 0, 2},
                 {10, 2, 2},   {11, -12, 2}, {12, 2, -9},     {13, -12, -9}, {14, 0, 0}};
    for (const auto& row : cases) {
        clSpriteFont font = Font(0, L"AB", 100.0f, 50.0f, row.anchor);
        float sx = 0.0f;
        float sy = 0.0f;
        float ox = 0.0f;
        float oy = 0.0f;
        font.getStartPosition(&sx, &sy, &ox, &oy);
        EXPECT_FLOAT_EQ(sx, 100.0f + row.dx) << row.anchor;
        EXPECT_FLOAT_EQ(sy, 50.0f + row.dy) << row.anchor;
        EXPECT_FLOAT_EQ(ox, 100.0f);
        EXPECT_FLOAT_EQ(oy, 50.0f);
    }
    Font(0, L"AB").getStartPosition(nullptr, nullptr, nullptr, nullptr);
}

TEST(SpriteFontTest, LinesPitchScaleAndEmptyText)
{
    clSpriteFont lines = Font(0, L"A\nB");
    EXPECT_EQ(lines.getWidth(), 7);
    EXPECT_EQ(lines.getHeight(), 22);
    std::vector<clSpriteRectIndexEntry> entries = lines.buildEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FLOAT_EQ(entries[1].m_x, entries[0].m_x);
    EXPECT_FLOAT_EQ(entries[1].m_y, entries[0].m_y + 11.0f);

    EXPECT_EQ(Font(0, L"AB\n").getHeight(), 11) << "a trailing line feed does not count";
    EXPECT_EQ(Font(0, L"").getWidth(), 0);
    EXPECT_EQ(Font(0, L"").getHeight(), 0);

    clSpriteFont pitched = Font(0, L"AB");
    // The pitch widens the step between glyphs, 105 + 2 = 107, but is left out of getWidth, which
    // stays 14.
    pitched.setPitch(2);
    entries = pitched.buildEntries();
    EXPECT_FLOAT_EQ(entries[1].m_x, 107.0f);
    EXPECT_EQ(pitched.getWidth(), 14);

    clSpriteFont scaled = Font(0, L"AB");
    // The scale also applies to the cell's 2 pixel offset: 100 − 2 × 2 = 96 and 50 − 2 × 3 = 44.
    // The second glyph, 5 pixels right of the position when unscaled, lands at 100 + 5 × 2 = 110.
    scaled.setScale(2.0f, 3.0f);
    entries = scaled.buildEntries();
    EXPECT_FLOAT_EQ(entries[0].m_x, 96.0f) << "scaled about the position";
    EXPECT_FLOAT_EQ(entries[0].m_y, 44.0f);
    EXPECT_FLOAT_EQ(entries[1].m_x, 110.0f);
}

TEST(SpriteFontTest, GlyphsOfTheMappings)
{
    // ASCII glyphs are numbered from the space, so 0x7E is 0x7E − 0x20 = 94, and −1 means no
    // glyph. Codes inside a covered range can lack one too, as 0xFF59 does just below 0xFF5A.
    EXPECT_EQ(font_mapping.glyphOf(0x20), 0);
    EXPECT_EQ(font_mapping.glyphOf(0x7E), 94);
    EXPECT_EQ(font_mapping.glyphOf(0xFF03), 102);
    EXPECT_EQ(font_mapping.glyphOf(0xFF59), -1);
    EXPECT_EQ(font_mapping.glyphOf(0xFF5A), 187);
    EXPECT_EQ(font_mapping.glyphOf(0xFFE5), 192);
    EXPECT_EQ(font_mapping.glyphOf(0x4E00), -1);
    EXPECT_EQ(font_mapping.glyphOf(0x10000), -1);
    // Ideographs are numbered by their place in FontCnIdeographs and not by code: 0x4E09 follows
    // 0x4E00 directly, as 102 after 101. The full-width forms go on after the last ideograph, so
    // changing the table's length moves their numbers.
    EXPECT_EQ(font_cn_mapping.glyphOf(0x4E00), 101);
    EXPECT_EQ(font_cn_mapping.glyphOf(0x4E09), 102);
    EXPECT_EQ(font_cn_mapping.glyphOf(FontCnIdeographs[FONT_CN_IDEOGRAPH_COUNT - 1]), 428);
    EXPECT_EQ(font_cn_mapping.glyphOf(0xFF01), 429);
    EXPECT_EQ(font_cn_mapping.glyphOf(0xFFE5), 520);
    EXPECT_EQ(font_name_mapping.glyphOf(0xFF5E), 97);
    EXPECT_EQ(font_ranking_mapping.glyphOf(0xFFE5), 98);
    EXPECT_EQ(font_name_mapping.glyphOf(L'A'), -1);
    for (int i = 1; i < FONT_CN_IDEOGRAPH_COUNT; ++i) {
        ASSERT_LT(FontCnIdeographs[i - 1], FontCnIdeographs[i]) << "ascending";
    }
}

TEST(SpriteFontTest, CharactersWithoutGlyphAdvanceAndDrawNothing)
{
    clSpriteFont chinese = Font(1, std::wstring(1, wchar_t(0x4E00)));
    std::vector<clSpriteRectIndexEntry> entries = chinese.buildEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_image_id, 23);
    int image = 0;
    teRect<clPoint2f> rect{};
    clSpriteFont::getUVData(&image, &rect, wchar_t(0x4E00), FONT_16);
    EXPECT_EQ(image, 23);
    EXPECT_FLOAT_EQ(rect.topLeft.x, 50 * 20.0f / 1024.0f) << "glyph 101 is column 50 of row 1";
    EXPECT_FLOAT_EQ(rect.topLeft.y, 20.0f / 256.0f);

    for (wchar_t missing : {wchar_t(0x4E00), wchar_t(0x0418)}) {
        // The braces matter: they build a string of these two characters, where parentheses would
        // take the first as a repeat count.
        clSpriteFont font = Font(0, std::wstring{missing, L'A'});
        entries = font.buildEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_FLOAT_EQ(entries[0].m_x, 98.0f + 11.0f) << "advanced by the line height";
        // The −5 is a marker: for a character without a glyph getUVData must leave the output as
        // it was.
        image = -5;
        clSpriteFont::getUVData(&image, nullptr, missing, FONT_11);
        EXPECT_EQ(image, -5);
    }
    clSpriteFont spaces = Font(0, std::wstring{L' ', wchar_t(0x3000), L'\0', L'A'});
    entries = spaces.buildEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FLOAT_EQ(entries[0].m_x, 98.0f + 7.0f + 11.0f + 7.0f);
}

// Spaces are never drawn, but their glyphs have cells that callers look up: the name
// markers place their plates by the cell of the ideographic space.
TEST(SpriteFontTest, ASpaceWithAGlyphGivesItsCell)
{
    const struct {
        wchar_t c;
        FONT_ID font;
        int image;
        int column;
    } cases[] = {{wchar_t(0x3000), FONT_NAME_S_STAGE, 753, 4}, {L' ', FONT_11, 22, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        int image = 0;
        teRect<clPoint2f> rect{};
        clSpriteFont::getUVData(&image, &rect, c.c, c.font);
        EXPECT_EQ(image, c.image);
        const stFontData& font = font_table[c.font];
        const float us = static_cast<float>(font.cellWidth) / ImageFileList[c.image].realSize[0];
        const float vs = static_cast<float>(font.cellHeight) / ImageFileList[c.image].realSize[1];
        EXPECT_FLOAT_EQ(rect.topLeft.x, c.column * us);
        EXPECT_FLOAT_EQ(rect.topLeft.y, 0.0f);
        EXPECT_FLOAT_EQ(rect.bottomRight.x, (c.column + 1) * us);
        EXPECT_FLOAT_EQ(rect.bottomRight.y, vs);
    }
    int image = -5;
    clSpriteFont::getUVData(&image, nullptr, L'\0', FONT_11);
    EXPECT_EQ(image, -5) << "the character 0 has no glyph";
}

TEST(SpriteFontTest, NameFontPagesAndFontSelection)
{
    int image = 0;
    teRect<clPoint2f> rect{};
    // Glyph 20 of font 8 is U+FF11: page 1, cell 5 = column 0 of row 1.
    clSpriteFont::getUVData(&image, &rect, wchar_t(0xFF08 + 9), FONT_NAME_L);
    EXPECT_EQ(image, 424);
    const float* real = ImageFileList[424].realSize;
    EXPECT_FLOAT_EQ(rect.topLeft.x, 0.0f);
    EXPECT_FLOAT_EQ(rect.topLeft.y, 264.0f / real[1]);
    EXPECT_FLOAT_EQ(rect.bottomRight.x, 200.0f / real[0]);

    clSpriteFont font;
    font.setFontType(25);
    EXPECT_EQ(font.getFontType(), 0);
    font.setFontType(6);
    // The font position counts in character cells. At 28 pixels per cell for type 6, (2, 3)
    // becomes (56, 84).
    font.setFontPosition(2.0f, 3.0f);
    float x = 0.0f;
    float y = 0.0f;
    font.getStartPosition(nullptr, nullptr, &x, &y);
    EXPECT_FLOAT_EQ(x, 56.0f);
    EXPECT_FLOAT_EQ(y, 84.0f);
}

TEST(SpriteFontTest, Utf8Decoding)
{
    // A stray continuation byte, 0xFE or 0xFF gives the character 0. A sequence cut short by a
    // letter, a new lead byte or the end of the text is dropped without a trace, but a 0xFE inside
    // a sequence is skipped and the sequence goes on. U+1F600 is expected as one element, which
    // needs a wchar_t wider than 16 bits. "\x81" and "A" are separate literals because A would
    // otherwise be read as another hex digit.
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"\xE3\x81\x82", std::wstring(1, wchar_t(0x3042))},
        {"A\xC3\xA9", std::wstring{L'A', wchar_t(0xE9)}},
        {"\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600))},
        {"\x80Z", std::wstring{L'\0', L'Z'}},
        {"\xFE\xFF", std::wstring{L'\0', L'\0'}},
        {"\xE3\x81" "A", std::wstring(1, L'A')},
        {"\xE3\xC3\xA9", std::wstring(1, wchar_t(0xE9))},
        {"\xE3\xFE\x81\x82", std::wstring(1, wchar_t(0x3042))},
        {"\xE3\x81", std::wstring()},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(clSpriteFont::decodeUtf8(row.bytes), row.text);
    }
    clSpriteFont font;
    font.setString(std::string("\xE3\x81\x82"));
    EXPECT_EQ(font.getString(), std::wstring(1, wchar_t(0x3042)));
}

TEST(SpriteFontTest, FullWidthReplacement)
{
    clSpriteFont font;
    // A letter moves up by 0xFEE0, so 0x41 becomes 0xFF21. The quotes, the hyphen and the tilde
    // have replacements of their own outside that rule, 0x7F becomes an ideographic space, and a
    // line feed stays as it is so that lines still break.
    font.setString(std::wstring(L"A \"'-~\x7f"), true);
    EXPECT_EQ(font.getString(), (std::wstring{wchar_t(0xFF21), wchar_t(0x3000), wchar_t(0x201D), wchar_t(0x2019),
                                              wchar_t(0x2015), wchar_t(0xFFE3), wchar_t(0x3000)}));
    font.setString(std::string("a\n"), true);
    EXPECT_EQ(font.getString(), (std::wstring{wchar_t(0xFF41), L'\n'}));
    EXPECT_EQ(asc2zen[0x7D], wchar_t(0xFF5D));
}

TEST(SpriteFontTest, ColoursAsAReplacementObject)
{
    clSpriteFont font = Font(0, L"A");
    clSpriteAnimeReplace& replace = font;
    EXPECT_FALSE(replace.isMatrixType());
    // Four factors come first, then four offsets, with 256 standing for 1.0: 128 gives 0.5, 512
    // gives 2.0 and an offset of 32 gives 0.125. The z value set below ends up as the sort key of
    // the entries.
    replace.setColorTransform(128, 256, 512, 64, 0, 32, 0, 256);
    replace.setPosition(10.0f, 20.0f);
    replace.setZ(0.5f);
    const std::vector<clSpriteRectIndexEntry> entries = font.buildEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FLOAT_EQ(entries[0].m_modulate[0], 0.5f);
    EXPECT_FLOAT_EQ(entries[0].m_modulate[2], 2.0f);
    EXPECT_FLOAT_EQ(entries[0].m_offset[1], 0.125f);
    EXPECT_FLOAT_EQ(entries[0].m_offset[3], 1.0f);
    EXPECT_FLOAT_EQ(entries[0].m_x, 8.0f);
    EXPECT_FLOAT_EQ(entries[0].m_sort_key, 0.5f);
}

TEST(SpriteFontTest, ClusterKeepsFontsByKey)
{
    clSpriteFontCluster cluster;
    cluster[3].setString(std::wstring(L"x"));
    cluster[1];
    EXPECT_EQ(cluster.size(), 2u);
    EXPECT_EQ(cluster[3].getString(), L"x");
    cluster.clear(3);
    EXPECT_EQ(cluster.size(), 1u);
    cluster.clear();
    EXPECT_EQ(cluster.size(), 0u);
}

}  // namespace
