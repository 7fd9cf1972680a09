// The built game started on the synthetic data tree with the cabinet's I/O board,
// looked at as a player would: the game flow's first screen (a placeholder showing its
// name) is on the screen, with the credit display that the flow switches on for the
// attract loop, and the cabinet's lamps blink as the tree's sheet says.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "common/io/clJVLamp.h"
#include "common/seq/seqDummy.h"
#include "common/sprite/SpriteFontTables.h"
#include "tests/support/common/BoardLamps.h"
#include "tests/support/common/DataTree.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/SimulatedPlayer.h"

namespace {

// The tree's attract pattern in its lit frames: the bits of the two tail lamps and the
// two mufflers, and their brightness in the nibbles the cabinet wires them to; the VIEW
// lamp dark without a credit.
stLampOutputs AttractLampsLit()
{
    const auto bright = [](int id) { return static_cast<uint16_t>(TREE_ATTRACT_LAMP_BRIGHT[id]); };
    return {0, 0x80 | 0x40 | 0x20 | 0x10,
            static_cast<uint16_t>(bright(clJVLamp::TAIL2) << 12 | bright(clJVLamp::TAIL) << 8 |
                                  bright(clJVLamp::MUFFLER_BLUE) << 4 | bright(clJVLamp::MUFFLER_WHITE))};
}

bool Lit(const stPicture& picture, int x, int y)
{
    const stPicture::tRGBA pixel = picture.at(x, y);
    return pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160;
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

TEST(GameOnDataTree, TheGameShowsItsFirstScreensPlaceholderTheCreditDisplayAndTheAttractLamps)
{
    SimulatedJvsBoard board(SimulatedJvsBoard::cabinetConfig());
    ProgramProcess program([&](const std::filesystem::path& folder) {
        WriteCommonDataTree(folder);
        WriteBoardConfig(folder, board.portPath());
    });
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame()) << program.describe();
    // "seqMakerLogo" in FONT_16, centred on the placeholder's text position: twelve
    // narrow characters, each a letter of about 6 × 14 pixels.
    const stFontData& font = font_table[FONT_16];
    const int textWidth = 12 * font.narrow;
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
    // A fresh cabinet's save folders are empty: the boot restored them from the factory
    // copies, and the error list at the right edge says so.
    EXPECT_EQ(LitPixels(screen, 0, 0, 900, top - 10), 0) << "nothing else above the text";
    EXPECT_GT(LitPixels(screen, 900, 120, 1360, 200), 0) << "the backup error";

    EXPECT_GT(LitPixels(screen, TREE_CREDIT_X, TREE_CREDIT_Y, TREE_CREDIT_X + TREE_CREDIT_WIDTH, TREE_CREDIT_Y + 28), 0)
        << "the credit display is on";

    // The attract loop blinks the lamps: lit as the sheet says, then dark again.
    const bool lit = program.waitUntil([&] { return LampOutputs(board) == AttractLampsLit(); });
    EXPECT_TRUE(lit) << "the attract pattern's lit frames reached the board";
    const bool dark = program.waitUntil([&] { return LampOutputs(board) == stLampOutputs{}; });
    EXPECT_TRUE(dark) << "and its dark frames after them";
}

}  // namespace
