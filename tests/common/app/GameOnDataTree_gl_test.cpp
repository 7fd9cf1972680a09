// The built game started on the synthetic data tree with the cabinet's I/O board,
// looked at as a player would: the game flow's first screen (the maker's logo, which
// has no picture in this tree) is on, with the credit display that the flow switches on
// for the attract loop, and the cabinet's lamps blink as the tree's sheet says.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/io/clJVLamp.h"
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

TEST(GameOnDataTree, TheGameShowsItsFirstScreenTheCreditDisplayAndTheAttractLamps)
{
    SimulatedJvsBoard board(SimulatedJvsBoard::cabinetConfig());
    const ProgramProcess::tPrepare prepare = [&](const std::filesystem::path& folder) {
        WriteCommonDataTree(folder);
        WriteBoardConfig(folder, board.portPath());
    };
    const std::unique_ptr<ProgramProcess> started = StartTheGame<ProgramProcess>(prepare);
    ProgramProcess& program = *started;
    ASSERT_TRUE(program.gameStarted()) << program.describe();
    EXPECT_TRUE(program.waitUntil([&] { return program.outputHas("[Create Thread : seqMakerLogo]"); }))
        << "the flow's first screen";
    // The maker's logo has no picture in this tree: between its fades, with the screen
    // clear, only the overlays show. Its fades cover the screen, overlays and all, which a
    // loaded machine may draw for a while. A fresh cabinet's save folders are empty: the
    // boot restored them from the factory copies, and the error list at the right edge
    // says so.
    // The window is read a few times a second, for as long as the program works on.
    stPicture screen;
    auto lastLook = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const bool clear = program.waitUntil([&] {
        if (std::chrono::steady_clock::now() - lastLook < std::chrono::milliseconds(250)) {
            return false;
        }
        lastLook = std::chrono::steady_clock::now();
        screen = WindowPicture(program.pid());
        return screen.width == 1360 && screen.height == 768 && LitPixels(screen, 0, 0, 900, 600) == 0 &&
               LitPixels(screen, 900, 120, 1360, 200) > 0;
    });
    ASSERT_EQ(screen.width, 1360);
    ASSERT_EQ(screen.height, 768);
    ASSERT_TRUE(clear) << "the logo screen between its fades, the backup error on it";

    EXPECT_GT(LitPixels(screen, TREE_CREDIT_X, TREE_CREDIT_Y, TREE_CREDIT_X + TREE_CREDIT_WIDTH, TREE_CREDIT_Y + 28), 0)
        << "the credit display is on";

    // The attract loop blinks the lamps: lit as the sheet says, then dark again.
    const bool lit = program.waitUntil([&] { return LampOutputs(board) == AttractLampsLit(); });
    EXPECT_TRUE(lit) << "the attract pattern's lit frames reached the board";
    const bool dark = program.waitUntil([&] { return LampOutputs(board) == stLampOutputs{}; });
    EXPECT_TRUE(dark) << "and its dark frames after them";
}

}  // namespace
