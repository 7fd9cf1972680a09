/*
 * The menu input's cursor rhythm and button presses are checked frame by frame on a fake input
 * device. A test sets the lean or the buttons and runs frames; the menu input then answers with a
 * cursor move of -1, 0 or 1 and with the bits it counts as newly pressed. Frame numbers are
 * counted afresh by every call of moves(), so later expectations are relative to the frames
 * already run. The last test makes its own menu inputs to compare the built-in repeat times with
 * those of a script.
 */
#include "common/io/clMenuInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The menu input over a scripted input device, one frame at a time as the frame loop
// runs them: the input device first, then the menu input.
class MenuInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The work folder holds no script, so making the menu input prints a load message, caught
        // here, and the built-in times of 36 and 22 frames apply.
        testing::internal::CaptureStdout();
        menu = clMenuInput::create();
        testing::internal::GetCapturedStdout();
        menu->setEnable(true);
    }
    void TearDown() override { clMenuInput::destroy(); }

    void frame()
    {
        input.update();
        menu->exec();
    }
    // The frames (counted from 0) on which the cursor moved, over `count` frames.
    std::vector<int> moves(int count)
    {
        std::vector<int> frames;
        for (int f = 0; f < count; ++f) {
            frame();
            if (menu->getMoveCursor() != 0) {
                frames.push_back(f);
            }
        }
        return frames;
    }

    TempWorkDir work;
    FakeInputDevice input;
    clMenuInput* menu = nullptr;
};

TEST_F(MenuInputTest, FullLeanMovesOnFrames0_36_60_82_104)
{
    input.setHandle(1.0f);
    // The gaps are 36, 24, 22 and 22 frames: the slow time first, then the approach to the fast
    // time, which holds from there on.
    EXPECT_EQ(moves(110), (std::vector<int>{0, 36, 60, 82, 104}));
    // Asking for no bits is answered with true, even though the cursor did not move on this last
    // frame.
    EXPECT_TRUE(menu->chkSW(0));
}

TEST_F(MenuInputTest, LeanHeldAtLevelOneMovesOnTheSecondFrameThenEvery36)
{
    input.setHandle(-0.34f);
    frame();
    // A slight lean needs a second frame before it moves the cursor, unlike the full lean, which
    // moves on frame 0.
    EXPECT_EQ(menu->getMoveCursor(), 0);
    frame();
    EXPECT_EQ(menu->getMoveCursor(), -1);
    // The move to the left is also reported as a button bit, and the bit for the other side stays
    // clear.
    EXPECT_TRUE(menu->chkSW(0x40000000));
    EXPECT_FALSE(menu->chkSW(0x80000000));
    // Two frames have run already, the move being on the second, so 35 here is 36 frames after it.
    // The gap stays at 36, without the speeding up of the full lean.
    EXPECT_EQ(moves(80), (std::vector<int>{35, 71}));
}

TEST_F(MenuInputTest, ReturningToTheCentreStartsTheRhythmAgain)
{
    input.setHandle(1.0f);
    moves(50);
    input.setHandle(0.0f);
    EXPECT_TRUE(moves(3).empty());
    input.setHandle(1.0f);
    // Were the old rhythm still running, the next move would come after a shorter gap; instead the
    // first move is immediate and the slow gap of 36 follows.
    EXPECT_EQ(moves(40), (std::vector<int>{0, 36}));
}

TEST_F(MenuInputTest, ComingBackFromFullLockKeepsTheRunningCounter)
{
    input.setHandle(1.0f);
    moves(40);  // moved on 0 and 36; 24 frames to the next
    input.setHandle(0.7f);
    // Of the 24 frames to the next move, three have passed at frame 39, so it falls on frame 60,
    // which is 20 in this count. From there the smaller lean gives the slow gap: 20 + 36 = 56.
    EXPECT_EQ(moves(60), (std::vector<int>{20, 56}));
}

TEST_F(MenuInputTest, AButtonHeldWhenEnabledCountsOnlyOnceReleasedAndPressedAgain)
{
    input.press(0x2);
    frame();
    // Enabling again while the button is down marks it as already held, so that the press that
    // opened a menu does not also act inside it.
    menu->setEnable(true);
    frame();
    EXPECT_FALSE(menu->chkSW(0x2));
    input.release(0x2);
    frame();
    // The second press comes from another back-end, which makes no difference to the menu input.
    input.press(0x2, clInputDevice::BACKEND_BOARD);
    frame();
    EXPECT_TRUE(menu->chkSW(0x2));
    frame();
    // Still held, but a press counts on its first frame only.
    EXPECT_FALSE(menu->chkSW(0x2));
}

TEST_F(MenuInputTest, UpAndDownComeFromShiftOrTheStick)
{
    struct Case {
        int pressed;
        unsigned long asked;
    };
    // The stick's bits 0x10000000 and 0x20000000 answer for 0x80 and 0x40; the last case asks for
    // the stick's own bit together with 0x40.
    for (const Case& c : {Case{0x80, 0x80}, Case{0x10000000, 0x80}, Case{0x40, 0x40}, Case{0x20000000, 0x20000040}}) {
        // All bits are released and a frame is run, so that the next case's press is a new one.
        input.release(-1);
        frame();
        input.press(c.pressed);
        frame();
        EXPECT_TRUE(menu->chkSW(c.asked)) << std::hex << c.pressed;
        EXPECT_FALSE(menu->chkSW(0x2)) << std::hex << c.pressed;
    }
}

TEST_F(MenuInputTest, WhileDisabledTheLastResultsStay)
{
    input.setHandle(1.0f);
    frame();
    EXPECT_EQ(menu->getMoveCursor(), 1);
    menu->setEnable(false);
    // Disabling clears the move at once, without a frame. The lean and the press that follow then
    // leave no trace, since exec changes nothing while disabled.
    EXPECT_EQ(menu->getMoveCursor(), 0);
    input.press(0x2);
    frame();
    frame();
    EXPECT_EQ(menu->getMoveCursor(), 0);
    EXPECT_FALSE(menu->chkSW(0x2));
}

TEST(MenuInputScript, TheRepeatTimesComeFromTheScript)
{
    TempWorkDir work;
    {
        testing::internal::CaptureStdout();
        clMenuInput menu;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "clLuaObject::load is failed - data/lua/menu/menu_input.lua\n");
        EXPECT_EQ(menu.getSlowTime(1), 36);
        EXPECT_EQ(menu.getFastTime(1), 22);
    }
    // Written after the first menu input is gone; the next one reads it when it is made. The
    // numbers are the slow and fast times of repeat set 0, then those of set 1.
    WriteMenuInputScript(work.path().string(), 10, 4, 30, 12);
    FakeInputDevice input;
    clMenuInput menu;
    EXPECT_EQ(menu.getSlowTime(0), 10);
    EXPECT_EQ(menu.getFastTime(0), 4);
    EXPECT_EQ(menu.getSlowTime(1), 30);
    menu.setRepeatSet(clMenuInput::REPEAT_NAME_ENTRY);
    menu.setEnable(true);
    input.setHandle(-1.0f);
    std::vector<int> frames;
    for (int f = 0; f < 60; ++f) {
        input.update();
        menu.exec();
        if (menu.getMoveCursor() != 0) {
            frames.push_back(f);
        }
    }
    // The name entry uses the times 30 and 12: the gaps are 30, 13 and 12 frames.
    EXPECT_EQ(frames, (std::vector<int>{0, 30, 43, 55}));
}

}  // namespace
