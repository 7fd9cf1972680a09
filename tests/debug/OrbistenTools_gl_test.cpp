// The race test menu with the game's own rows, starting a recording tool in the frame
// loop on the tools' data tree.
#include <gtest/gtest.h>

#include "common/seq/clSeqControl.h"
#include "debug/clSeqDebugOrbisten.h"
#include "tests/debug/RaceTreeTest.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tools/clSeqLineMake.h"

namespace {

constexpr int STICK_DOWN = 0x20000000;
constexpr int DECIDE = 0x2;
constexpr int LEAVE = 0x100;
constexpr int LINE_MAKE_ROW = 19;
// The first stick press falls on this frame; the presses after it are two frames apart.
constexpr int OPENING = 11;
constexpr int SHOT_FRAME = 60;

void MenuEntry(clFiberManager& manager) { seqDebugOrbisten(manager); }

using OrbistenToolsTest = RaceTreeTest;

TEST_F(OrbistenToolsTest, TheLineMakeRowRidesTheLineMakerOnTheTreesCourseAndItsLeavingEndsTheMenu)
{
    FakeClock clock;
    // Declared before control, so it is destroyed after it.
    const stSeqCreatorTable creators = table(SEQ_ID_DEBUG_ORBISTEN, &MenuEntry);
    clSeqControl control(creators, clock);
    control.selectFirst(SEQ_ID_DEBUG_ORBISTEN);
    FakeInputDevice& input = m_harness->input();
    stPicture shot;
    stPicture lower;
    int frame = 0;
    control.setDrawnFrameHook([&] {
        // Lets go of the previous frame's keys, so a press lasts one frame and the next one counts
        // as new.
        input.release(~0);
        if (frame == SHOT_FRAME) {
            shot = ReadDrawnRegion(0, 0, 1360, 768);
            lower = ReadDrawnRegion(0, 384, 1360, 384);
        }
        // Nineteen presses, on frames 11, 13 and so on to 47, move from row 0 to row 19. The
        // decision follows on frame 49, and the accelerator is held from frame 50.
        if (frame >= OPENING && frame < OPENING + 2 * LINE_MAKE_ROW && (frame - OPENING) % 2 == 0) {
            input.press(STICK_DOWN);
        } else if (frame == OPENING + 2 * LINE_MAKE_ROW) {
            input.press(DECIDE);
        } else if (frame > OPENING + 2 * LINE_MAKE_ROW) {
            input.setAccel(0.6f);
        }
        if (frame == SHOT_FRAME + 1) {
            input.press(LEAVE);
        } else if (frame > SHOT_FRAME + 40) {
            // Ends the loop from frame 101 even if the leaving key did nothing; l_switched then
            // stays -1 and the expectation below fails instead of the test hanging.
            control.change(SEQ_ID_MAX);
        }
        frame += 1;
    });
    control.run();
    input.setAccel(0.0f);
    EXPECT_EQ(l_switched, SEQ_ID_TOP) << "the line maker leaves for the top menu";
    ASSERT_EQ(shot.width, 1360);
    EXPECT_TRUE(KeepShot(shot, "orbisten_line_make.png"));
    // The course drawn: the lower half far from one colour.
    const int dark = CountPixels(lower, [](const auto& p) { return p[0] + p[1] + p[2] < 24; });
    // A pixel counts as dark when its three channels add up to less than 24 of 765; fewer than
    // 261120 of the lower half's 522240 pixels may be so.
    EXPECT_LT(dark, 1360 * 384 / 2);
}

}  // namespace
