// The built game started on the synthetic data tree, looked at as a player would: the
// placeholder screen's name and the credit display's digits are on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/seq/clCreditDisplay.h"
#include "common/seq/seqDummy.h"
#include "common/sprite/SpriteFontTables.h"
#include "tests/support/common/DataTree.h"
#include "tests/support/common/PixelFont.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SimulatedPlayer.h"

namespace {

bool Lit(const stPicture& picture, int x, int y)
{
    const stPicture::tRGBA pixel = picture.at(x, y);
    return pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160;
}

// Whether the window shows `c` at (x, y) drawn at `scale` as DrawPixelText draws it:
// every pixel at the centre of a set font pixel is lit, every one of an unset one dark.
bool ShowsChar(const stPicture& picture, int x, int y, char c, int scale)
{
    for (int row = 0; row < PIXEL_FONT_HEIGHT; ++row) {
        for (int column = 0; column < PIXEL_FONT_WIDTH; ++column) {
            const int px = x + column * scale + scale / 2;
            const int py = y + row * scale + scale / 2;
            if (Lit(picture, px, py) != PixelFontBit(c, column, row)) {
                return false;
            }
        }
    }
    return true;
}

int LitPixels(const stPicture& picture, int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            lit += Lit(picture, x, y) ? 1 : 0;
        }
    }
    return lit;
}

TEST(GameOnDataTree, TheGameShowsThePlaceholderNameAndTheCreditDigits)
{
    ProgramProcess program([](const std::filesystem::path& folder) { WriteCommonDataTree(folder); });
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame());
    // "seqMain" in FONT_16, centred on the placeholder's text position: seven narrow
    // characters, each a letter of about 6 × 14 pixels.
    const stFontData& font = font_table[FONT_16];
    const int textWidth = 7 * font.narrow;
    const int left = static_cast<int>(clSeqDummyThread::TEXT_X) - textWidth / 2;
    const int top = static_cast<int>(clSeqDummyThread::TEXT_Y) - font.line / 2;
    // The placeholder fades in over its first frames, which a loaded machine may draw late.
    stPicture screen;
    int textLit = 0;
    for (int look = 0; look < 20 && textLit <= 100; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        screen = WindowPicture(program.pid());
        ASSERT_EQ(screen.width, 1360);
        ASSERT_EQ(screen.height, 768);
        textLit = LitPixels(screen, left, top, left + textWidth, top + font.line);
    }
    EXPECT_GT(textLit, 100) << "the letters are drawn";
    EXPECT_LT(textLit, textWidth * font.line / 2) << "as letters, not as filled cells";
    EXPECT_EQ(LitPixels(screen, 0, 0, 1360, top - 10), 0) << "nothing else above the text";

    // The credits (none yet) and the cost: the ones places show 0, the others are blank.
    EXPECT_TRUE(ShowsChar(screen, TreeCreditPlaceX(2), TREE_CREDIT_Y, '0', TREE_CREDIT_SCALE));
    EXPECT_TRUE(ShowsChar(screen, TreeCreditPlaceX(5), TREE_CREDIT_Y, '0', TREE_CREDIT_SCALE));
    EXPECT_EQ(LitPixels(screen, TreeCreditPlaceX(0), TREE_CREDIT_Y, TreeCreditPlaceX(2), TREE_CREDIT_Y + 28), 0);
    EXPECT_TRUE(ShowsChar(screen, TREE_CREDIT_X, TREE_CREDIT_Y, 'C', TREE_CREDIT_SCALE)) << "the label";
}

}  // namespace
