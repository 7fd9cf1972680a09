/*
 * Walks the test mode's top menu: the cursor and its wrap, the screen behind each row, the
 * blinking of the cursor row and the places of the lines. A harness made without a screen id shows
 * this menu after one step. Row names and expected screens are kept in tables in menu order, so a
 * cursor position is also the index into them.
 */
#include "testmode/clTestModeTop.h"

#include <gtest/gtest.h>

#include "common/io/clInputBits.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

// The order has to match the menu's. A row added to ROW_NUM without a name here would leave a null
// pointer at the end.
const char* const Rows[clTestModeTop::ROW_NUM] = {"COIN OPTIONS", "GAME OPTIONS", "I/O TEST", "MONITOR TEST",
                                                  "SOUND TEST",   "BOOKKEEPING",  "OTHERS"};

const clTestModeTop& Top(TestModeHarness& harness)
{
    return dynamic_cast<const clTestModeTop&>(*harness.frame().getScreen());
}

}  // namespace

TEST(TestModeTop, SelectDownWalksTheSevenRowsAndWrapsTheCursorRowTurningRed)
{
    TestModeHarness harness;
    harness.step();
    EXPECT_EQ(Top(harness).getCursor(), 0);
    // The seventh press gives 7 % 7 = 0, the wrap to the first row. At two frames a tap, the first
    // step and seven taps make 15 frames, so the cursor row is still in its red phase whenever it
    // is checked.
    for (int step = 1; step <= clTestModeTop::ROW_NUM; ++step) {
        harness.tap(nsInputBit::SELECT_DOWN);
        const int row = step % clTestModeTop::ROW_NUM;
        EXPECT_EQ(Top(harness).getCursor(), row) << step;
        EXPECT_EQ(harness.colorOf(Rows[row]), clTestMode::COLOR_RED) << step;
        EXPECT_EQ(harness.colorOf(Rows[(row + 1) % clTestModeTop::ROW_NUM]), clTestMode::COLOR_WHITE) << step;
    }
    harness.tap(nsInputBit::SELECT_UP);
    EXPECT_EQ(Top(harness).getCursor(), clTestModeTop::ROW_NUM - 1);
}

TEST(TestModeTop, EachRowOpensItsScreenAndTheCursorComesBackToIt)
{
    // Indexed like Rows: entry 5, BOOKKEEPING, opens TEST_MODE_BOOKKEEPING_11.
    const enTestModeId opened[clTestModeTop::ROW_NUM] = {
        TEST_MODE_COIN,  TEST_MODE_GAME,           TEST_MODE_IO,     TEST_MODE_MONITOR,
        TEST_MODE_SOUND, TEST_MODE_BOOKKEEPING_11, TEST_MODE_OTHERS,
    };
    for (int row = 0; row < clTestModeTop::ROW_NUM; ++row) {
        TestModeHarness harness;
        harness.step();
        for (int i = 0; i < row; ++i) {
            harness.tap(nsInputBit::SELECT_DOWN);
        }
        // A value other than 0, to show that opening BOOKKEEPING sets the step back to 0 while the
        // other rows leave the 5 alone.
        harness.frame().m_bookkeeping_step = 5;
        harness.tap(nsInputBit::ENTER);
        ASSERT_TRUE(harness.reach(opened[row])) << Rows[row];
        EXPECT_EQ(harness.frame().m_bookkeeping_step, row == 5 ? 0 : 5) << Rows[row];
        // Asks for the menu directly instead of using the opened screen's own exit, so one way
        // back serves all seven rows.
        harness.frame().m_request_id = TEST_MODE_TOP;
        harness.step();
        ASSERT_TRUE(harness.reach(TEST_MODE_TOP)) << Rows[row];
        EXPECT_EQ(Top(harness).getCursor(), row) << Rows[row];
        EXPECT_EQ(harness.colorOf(Rows[row]), clTestMode::COLOR_RED) << Rows[row];
    }
}

TEST(TestModeTop, TheCursorRowBlinksRedThirtyFramesAndWhiteThirty)
{
    TestModeHarness harness;
    std::vector<clTestMode::enTextColor> colors;
    // 120 frames cover two full periods of 60.
    for (int frame = 0; frame < 120; ++frame) {
        harness.step();
        colors.push_back(harness.colorOf("COIN OPTIONS"));
    }
    // The blink counter stands at 1 after the first frame.
    for (int frame = 0; frame < 120; ++frame) {
        // Frame 0 is count 1, so the first red run is one frame short: frames 0 to 28 are red, 29
        // to 58 white, and frame 59, count 60, is red again.
        const bool red = (frame + 1) % 60 < 30;
        EXPECT_EQ(colors[static_cast<std::size_t>(frame)], red ? clTestMode::COLOR_RED : clTestMode::COLOR_WHITE)
            << frame;
    }
}

TEST(TestModeTop, TheMenuLinesLieWhereTheOperatorReadsThem)
{
    TestModeHarness harness;
    harness.step();
    const std::vector<stTestModeLine> lines = harness.lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], (stTestModeLine{"MENU", clTestMode::TEXT_FONT_1, 680.0f, 40.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_CENTER}));
    EXPECT_EQ(lines[1], (stTestModeLine{"COIN OPTIONS", clTestMode::TEXT_FONT_3, 500.0f, 100.0f, clTestMode::COLOR_RED,
                                        clTestMode::JUST_LEFT}));
    EXPECT_EQ(lines[7], (stTestModeLine{"OTHERS", clTestMode::TEXT_FONT_3, 500.0f, 280.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_LEFT}));
    EXPECT_EQ(lines[9], (stTestModeLine{"SELECT SW : CHOOSE  ENTER SW : ENTER", clTestMode::TEXT_FONT_1, 680.0f, 670.0f,
                                        clTestMode::COLOR_WHITE, clTestMode::JUST_CENTER}));
}
