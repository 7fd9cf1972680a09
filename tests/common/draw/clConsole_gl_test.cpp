/*
 * Draws the console over a grey window and reads the pixels back to see that the text is legible,
 * stays in its cells and is missing when it should be. Grey counts as neither white nor black, so
 * white pixels are glyphs and black ones their shadow. ReadText anchors on the first lit pixels of
 * a band and lets PixelCharOf name the shape in each following cell.
 */
#include "common/draw/clConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/draw/clFont.h"
#include "common/gl/glpack.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PixelFont.h"
#include "tests/support/common/PixelProbe.h"

namespace {

// With cells of 8 × 12 pixels, column 3 starts at x = 24 and row 5 at y = 60.
constexpr int CELL_W = 8;
constexpr int CELL_H = 12;
constexpr int TEXT_COLUMN = 3;
constexpr int ALWAYS_ROW = 5;
constexpr int SELECTED_ROW = 20;
const std::string ALWAYS_TEXT = "MENU ROW";

// Exact matches, so a pixel blended with the grey behind it counts as neither colour.
bool IsWhite(const stPicture::tRGBA& p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
bool IsBlack(const stPicture::tRGBA& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

class ConsoleDrawTest : public GLTestContext {
protected:
    // The console drawn over a grey window; the band of one grid row read back.
    static void DrawOverGrey()
    {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        clConsole::Draw();
    }
    static stPicture Band(int row) { return ReadScreenRegion(0, row * CELL_H, 1360, CELL_H); }

    ConsolePage m_page{1};
};

// The text a band shows from its first lit pixel on, one glyph a cell.
std::string ReadText(const stPicture& band, int length)
{
    // The search starts past the far edges. In a band without white both values stay there, and
    // the bounds test below then reports every pixel as unlit. Anchoring on lit pixels expects the
    // first glyph to reach the left edge of its cell.
    int left = band.width;
    int top = band.height;
    for (int y = 0; y < band.height; ++y) {
        for (int x = 0; x < band.width; ++x) {
            if (IsWhite(band.at(x, y))) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    std::string text;
    for (int i = 0; i < length; ++i) {
        const int originX = left + i * CELL_W;
        const char c = PixelCharOf([&](int column, int row) {
            const int x = originX + column;
            const int y = top + row;
            return x < band.width && y < band.height && IsWhite(band.at(x, y));
        });
        // A result of 0 becomes a space, which is what the gap in "MENU ROW" has to give for the
        // texts to compare equal.
        text += c == 0 ? ' ' : c;
    }
    return text;
}

}  // namespace

TEST_F(ConsoleDrawTest, PageElevenIsDrawnLegiblyInItsCellsAndTheSelectedPageIsNot)
{
    // The font has to exist while the console draws; the next test shows that nothing appears
    // without one.
    clGlobalFont font;
    clConsole::Print(clConsole::ALWAYS_PAGE, TEXT_COLUMN, ALWAYS_ROW, "%s", ALWAYS_TEXT.c_str());
    clConsole::Print(1, TEXT_COLUMN, SELECTED_ROW, "PAGE ONE");
    // The depth test and the matrix records are noted before drawing and compared at the end, so
    // state that Draw changes and does not restore is noticed.
    glEnable(GL_DEPTH_TEST);
    const auto records = GLViewMatrixRecords();
    DrawOverGrey();

    const stPicture always = Band(ALWAYS_ROW);
    const int white = CountPixels(always, IsWhite);
    EXPECT_GT(white, 7 * 8) << "seven glyphs of at least eight pixels";
    EXPECT_GT(CountPixels(always, IsBlack), white / 2) << "the shadow";
    const int textLeft = TEXT_COLUMN * CELL_W;
    const int textWidth = static_cast<int>(ALWAYS_TEXT.size()) * CELL_W;
    // The text covers x = 24 to 87. No white may appear left of it or in the 400 pixels to its
    // right.
    EXPECT_EQ(CountPixels(ReadScreenRegion(0, ALWAYS_ROW * CELL_H, textLeft, CELL_H), IsWhite), 0);
    EXPECT_EQ(CountPixels(ReadScreenRegion(textLeft + textWidth, ALWAYS_ROW * CELL_H, 400, CELL_H), IsWhite), 0);
    EXPECT_EQ(ReadText(always, static_cast<int>(ALWAYS_TEXT.size())), ALWAYS_TEXT);

    const stPicture selected = Band(SELECTED_ROW);
    // Page 1's text was printed in this row, yet neither its glyphs nor a shadow may show.
    EXPECT_EQ(CountPixels(selected, IsWhite) + CountPixels(selected, IsBlack), 0);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GLViewMatrixRecords(), records);
    EXPECT_EQ(GetGLUseProgram(), 0u);
}

TEST_F(ConsoleDrawTest, NothingIsDrawnWithoutTheProcessWideFontOrAfterAClear)
{
    clConsole::Print(clConsole::ALWAYS_PAGE, TEXT_COLUMN, ALWAYS_ROW, "%s", ALWAYS_TEXT.c_str());
    DrawOverGrey();
    EXPECT_EQ(CountPixels(Band(ALWAYS_ROW), IsWhite), 0) << "no font";

    // With the font in place the empty band below can be put down to Clear alone.
    clGlobalFont font;
    clConsole::Clear();
    DrawOverGrey();
    EXPECT_EQ(CountPixels(Band(ALWAYS_ROW), IsWhite), 0) << "cleared";
}
