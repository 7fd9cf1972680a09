/*
 * Checks the sprite tables as pure data, without GL or image files: names, sizes, scenes and
 * opacity in ImageFileList, the font pages that refer to it, and the atlas rectangles in
 * ImageUVList. Other data refers to these rows by index, so an inserted, dropped or swapped row
 * would silently show the wrong picture. Chosen rows are therefore compared with literal values,
 * while loops over whole tables check the general rules and the totals.
 */
#include "common/sprite/ImageTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/sprite/SpriteFontTables.h"

namespace {

// Cuts the folder and the extension off a row's path: "data/sprite/us/resource/bike.dds" has 32
// characters, and without 24 in front and 4 behind "bike" remains. The row must have a file name,
// since a std::string cannot be built from null.
std::string NameOf(int id)
{
    const std::string path = ImageFileList[id].fileName;
    const std::string root = "data/sprite/us/resource/";
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a prefix test.
    EXPECT_EQ(path.rfind(root, 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".dds") << path;
    return path.substr(root.size(), path.size() - root.size() - 4);
}

TEST(ImageFileList, NamesMatchTheImageSetAtBothEndsAndTheMiddle)
{
    // Many entries are neighbours, such as 11 and 12 or 415 and 416, so a table shifted by one row
    // fails here. Spelling counts too: row 708 has two zeros in "b00st", row 709 has letters.
    const std::pair<int, const char*> rows[] = {
        {2, "aa"}, {3, "bike"}, {11, "ame_00"}, {12, "ame_01"}, {22, "font_11"}, {25, "font_28"},
        {45, "font_16_B"}, {54, "Full_white"}, {56, "atr_coin_0"}, {65, "atr_coin_9"}, {67, "black_mask"},
        {78, "cutin_am00"}, {79, "cutin_am01"}, {90, "cutin_am12"}, {101, "cutin_bs10"}, {102, "cutin_nk00"},
        {297, "white_mask"}, {347, "teki_icon00"}, {415, "cons_z_lap_l3"}, {416, "cons_z_lap_l4"},
        {472, "console_pack_1"}, {475, "console_pack_4"}, {708, "cons_burn_b00st_1"}, {709, "cons_burn_boost_2"},
        {799, "sp_title_title_01"}, {800, "sp_title_title_bl"}, {899, "cons_result_logo_am"},
        {900, "cons_result_logo_bs"}, {999, "font_ranking_s_16_a"}, {1000, "font_ranking_s_16_b"},
        {1213, "cons_meter_ss_taco_28"}, {1214, "cons_win_ticket_mes_1"}, {1300, "font_name_s_stage_b_9"},
        {1392, "sel_bottom_push_button"}, {1405, "sel_stage_clear_mask_9"}, {1477, "console_pack_6_hyousiki"},
        {1497, "sel_stage_clear_mask_10"}, {1599, "cons_z_result_transmission"},
        {1651, "console_pack_6_hyousiki_tempre"}, {1652, "sel_ranking_title_name_daisi_00"},
        {1653, "sel_ranking_title_name_daisi_01"}, {1655, "sel_ranking_title_stage_factory"},
        {1656, "sel_ranking_title_stage_mountain"},
    };
    for (const auto& [id, name] : rows) {
        EXPECT_EQ(NameOf(id), name) << id;
    }
}

TEST(ImageFileList, HasTwoEmptyRecordsAndAFileForEveryOther)
{
    for (int id : {0, 1}) {
        EXPECT_EQ(ImageFileList[id].fileName, nullptr);
        EXPECT_EQ(ImageFileList[id].scene, 0);
        EXPECT_EQ(ImageFileList[id].size[0], 0.0f);
    }
    int files = 0;
    for (int id = 2; id < IMAGE_FILE_COUNT; ++id) {
        const auto& record = ImageFileList[id];
        // A null name ends the test at once, while the other checks let the loop go on to report
        // further rows.
        ASSERT_NE(record.fileName, nullptr) << id;
        files += 1;
        // Scene 0 is left to the two empty records, so an image with a file must belong to a scene
        // from 1 to 66.
        EXPECT_GE(record.scene, 1) << id;
        EXPECT_LE(record.scene, 66) << id;
        EXPECT_EQ(record.normalizeSize[0], 1.0f);
        EXPECT_EQ(record.normalizeSize[1], 1.0f);
        EXPECT_EQ(record.realSize[0], record.size[0]);
        EXPECT_EQ(record.realSize[1], record.size[1]);
    }
    EXPECT_EQ(IMAGE_FILE_COUNT, 1657);
    // The total less the two empty records: 1657 - 2 = 1655.
    EXPECT_EQ(files, 1655);
}

TEST(ImageFileList, OnlyTheListedImagesAreOpaque)
{
    const int opaque[] = {10, 54, 55, 67, 297, 404, 623, 624, 653, 654, 1496};
    int count = 0;
    for (int id = 2; id < IMAGE_FILE_COUNT; ++id) {
        count += ImageFileList[id].alpha ? 0 : 1;
    }
    // The list has eleven different ids; with exactly eleven opaque rows in the table and all the
    // listed ones opaque, no other row can be.
    EXPECT_EQ(count, 11);
    for (int id : opaque) {
        EXPECT_FALSE(ImageFileList[id].alpha) << id;
    }
}

TEST(ImageFileList, TellingRowsHaveTheirSizesAndScenes)
{
    struct Row {
        int id;
        float w, h;
        int scene;
    };
    // Row 473 is the telling one among the four console packs: it belongs to scene 5, its
    // neighbours to scene 54.
    const Row rows[] = {{2, 1366, 768, 32}, {22, 1024, 64, 25}, {23, 1024, 256, 25}, {45, 1024, 128, 25},
                        {54, 1360, 768, 64}, {67, 64, 64, 62}, {297, 1024, 512, 62}, {347, 256, 640, 54},
                        {472, 1024, 1024, 54}, {473, 1024, 1024, 5}, {474, 1024, 1024, 54},
                        {475, 512, 512, 54}, {1477, 384, 1536, 54}, {1656, 392, 80, 49}};
    for (const Row& row : rows) {
        EXPECT_EQ(ImageFileList[row.id].size[0], row.w) << row.id;
        EXPECT_EQ(ImageFileList[row.id].size[1], row.h) << row.id;
        EXPECT_EQ(ImageFileList[row.id].scene, row.scene) << row.id;
    }
}

// A glyph whose cell reaches past its page's picture would show a piece of another
// glyph, the texture wrapping round.
TEST(ImageFileList, EveryFontsPagesHoldTheCellsOfAllItsGlyphs)
{
    for (int id = 0; id < FONT_MAX; ++id) {
        const stFontData& font = font_table[id];
        // Collecting the glyphs instead of failing on the first lets one run name all the bad ones
        // of a font.
        std::set<int> outside;
        for (int glyph = 0; glyph < font.glyphs; ++glyph) {
            // Glyphs fill a page row by row, then go on to the next page. With 100 cells on a page
            // and 10 columns, glyph 123 would be cell 23 of page 1, in column 3 and row 2.
            const int cell = glyph % font.cellsPerPage;
            const float* page = ImageFileList[font.images[glyph / font.cellsPerPage]].realSize;
            // Adding one gives the far edge of the cell, so column 3 needs four cell widths. A
            // cell may end exactly on the border of the picture.
            if ((cell % font.columns + 1) * font.cellWidth > page[0] ||
                (cell / font.columns + 1) * font.cellHeight > page[1]) {
                outside.insert(glyph);
            }
        }
        EXPECT_EQ(outside, std::set<int>{}) << "font " << id;
    }
}

TEST(ImageFileList, ResidentScenesHoldExactlyTheirMembers)
{
    const std::pair<int, int> sceneCounts[] = {{25, 28}, {26, 3}, {11, 16},
                                               {62, 5}, {65, 4}, {12, 6}};
    for (const auto& [scene, expected] : sceneCounts) {
        int count = 0;
        for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
            count += ImageFileList[id].scene == scene ? 1 : 0;
        }
        EXPECT_EQ(count, expected) << scene;
    }
    // Five ids against a count of five fix the membership of scene 62 completely; the four ids
    // below do the same for scene 65. The other scenes are checked by count alone.
    for (int id : {5, 10, 67, 130, 297}) {
        EXPECT_EQ(ImageFileList[id].scene, 62) << id;
    }
    for (int id : {1348, 1349, 1560, 1561}) {
        EXPECT_EQ(ImageFileList[id].scene, 65) << id;
    }
}

TEST(ImageUVList, GivenRowsMatchAndEveryRowCutsItsAtlas)
{
    const stImageUVData placeholder{0, 0, 0, 1, 1, 1, 1, 0, 0};
    // Edges are fractions of the atlas. In the first row, on a 1024 × 1024 image, x runs from 420
    // to 452 and y from 752 to 828, giving a width of 32 / 1024 = 0.03125.
    const stImageUVData given[] = {
        {472, 0.41015625f, 0.734375f, 0.44140625f, 0.80859375f, 0.03125f, 0.07421875f, 0.5f, 0.5f},
        {472, 0.00390625f, 0.00390625f, 0.0078125f, 0.0078125f, 0.00390625f, 0.00390625f, 0.5f, 0.5f},
        {1477, 0.5f, 0.875f, 1, 1, 0.5f, 0.125f, 0.5f, 0.5f},
    };
    const int givenRows[] = {2, 8, 237};
    // Exact comparison works because these values are sums of powers of two, which a float holds
    // without rounding.
    auto same = [](const stImageUVData& a, const stImageUVData& b) {
        return a.image == b.image && a.left == b.left && a.top == b.top && a.right == b.right &&
               a.bottom == b.bottom && a.width == b.width && a.height == b.height && a.pivotX == b.pivotX &&
               a.pivotY == b.pivotY;
    };
    EXPECT_TRUE(same(ImageUVList[0], placeholder));
    EXPECT_TRUE(same(ImageUVList[1], placeholder));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(same(ImageUVList[givenRows[i]], given[i])) << givenRows[i];
    }
    // Pairs of last row and image. `row` is not reset between them, so the ranges join up: 2 to
    // 118 cut image 472, 119 to 154 cut 473, and so on up to 237.
    const std::pair<int, int> atlases[] = {{118, 472}, {154, 473}, {162, 474}, {213, 475}, {222, 347}, {237, 1477}};
    int row = 2;
    for (const auto& [last, image] : atlases) {
        for (; row <= last; ++row) {
            const stImageUVData& uv = ImageUVList[row];
            EXPECT_EQ(uv.image, image) << row;
            EXPECT_GE(uv.left, 0.0f);
            EXPECT_LE(uv.right, 1.0f);
            EXPECT_GT(uv.width, 0.0f);
            EXPECT_FLOAT_EQ(uv.width, uv.right - uv.left);
            EXPECT_FLOAT_EQ(uv.height, uv.bottom - uv.top);
            EXPECT_EQ(uv.pivotX, 0.5f);
        }
    }
    EXPECT_EQ(IMAGE_UV_COUNT, 238);
}

}  // namespace
