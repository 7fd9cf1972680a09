/*
 * Drives the monitor test screen through a harness that presses the operator's switches, steps
 * frames and collects the queued text lines. ENTER on a pattern row swaps the menu for one
 * picture, a second ENTER brings the menu back on that row, and EXIT leads to the top menu.
 * Pictures are checked through the screen object, text through the harness.
 */
#include "testmode/clTestModeMonitor.h"

#include <gtest/gtest.h>

#include "common/io/clInputBits.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;

// The reference cast throws std::bad_cast when another screen is up, so a test first has to reach
// TEST_MODE_MONITOR.
const clTestModeMonitor& Monitor(TestModeHarness& harness)
{
    return dynamic_cast<const clTestModeMonitor&>(*harness.frame().getScreen());
}

}  // namespace

TEST(TestModeMonitor, EnterOnAPatternShowsItAloneUntilEnterBringsTheMenuBackOnTheSameRow)
{
    // The cursor starts on EXIT and one press wraps it to row 0, so `downs` presses leave it on
    // row downs - 1: three presses give row 2, FULL WHITE.
    struct Case {
        int downs;
        const char* row;
        int image;
    };
    for (const Case& c :
         {Case{1, "GRADATION PATTERN", 33}, Case{2, "CROSSHATCH PATTERN", 6}, Case{3, "FULL WHITE", 54}}) {
        TestModeHarness harness(TEST_MODE_MONITOR);
        ASSERT_TRUE(harness.reach(TEST_MODE_MONITOR));
        EXPECT_EQ(Monitor(harness).getCursor(), clTestModeMonitor::ROW_EXIT);
        for (int i = 0; i < c.downs; ++i) {
            harness.tap(SELECT_DOWN);
        }
        EXPECT_EQ(harness.colorOf(c.row), clTestMode::COLOR_RED) << c.row;
        harness.tap(ENTER);
        EXPECT_EQ(Monitor(harness).getShown(), c.image) << c.row;
        EXPECT_EQ(harness.lines().size(), 0u) << c.row << ": the pattern alone, no text";
        harness.tap(SELECT_DOWN);
        harness.tap(SELECT_UP);
        EXPECT_EQ(Monitor(harness).getCursor(), c.downs - 1) << c.row << ": SELECT does nothing meanwhile";
        // ENTER is held for one step instead of tapped, so the checks see the very frame of the
        // press, before the release.
        harness.hold(ENTER);
        harness.step();
        EXPECT_EQ(Monitor(harness).getShown(), clTestModeMonitor::HIDDEN) << c.row;
        EXPECT_EQ(harness.colorOf(c.row), clTestMode::COLOR_RED) << c.row << ": the menu in the same frame";
        harness.release(ENTER);
    }
}

TEST(TestModeMonitor, ThePatternsLieAtTheTopLeftAndOnlyTheWhiteFieldIsStretched)
{
    TestModeHarness harness(TEST_MODE_MONITOR);
    ASSERT_TRUE(harness.reach(TEST_MODE_MONITOR));
    const int images[] = {33, 6, 54};
    for (int row = 0; row < clTestModeMonitor::PATTERN_NUM; ++row) {
        const clSpriteEntry& pattern = Monitor(harness).getPattern(row);
        EXPECT_EQ(pattern.m_image_id, images[row]);
        EXPECT_FLOAT_EQ(pattern.m_x, 0.0f);
        EXPECT_FLOAT_EQ(pattern.m_y, 0.0f);
        EXPECT_FLOAT_EQ(pattern.m_pivot_x, 0.0f);
        EXPECT_FLOAT_EQ(pattern.m_pivot_y, 0.0f);
        // The white field is widened by half horizontally and keeps its height; the other two
        // patterns keep scale 1 both ways.
        EXPECT_FLOAT_EQ(pattern.m_scale_x, row == clTestModeMonitor::ROW_WHITE ? 1.5f : 1.0f);
        EXPECT_FLOAT_EQ(pattern.m_scale_y, 1.0f);
    }
}

TEST(TestModeMonitor, ExitLeadsBackToTheMenuOnMonitorTest)
{
    TestModeHarness harness(TEST_MODE_MONITOR);
    ASSERT_TRUE(harness.reach(TEST_MODE_MONITOR));
    const std::vector<stTestModeLine> lines = harness.lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], (stTestModeLine{"EXIT", clTestMode::TEXT_FONT_3, 500.0f, 340.0f, clTestMode::COLOR_RED,
                                        clTestMode::JUST_LEFT}));
    EXPECT_EQ(lines[5], (stTestModeLine{"", clTestMode::TEXT_FONT_3, 680.0f, 640.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_LEFT}));
    // No SELECT is needed first, because the screen opens with the cursor on EXIT.
    harness.tap(ENTER);
    ASSERT_TRUE(harness.reach(TEST_MODE_TOP));
    EXPECT_EQ(harness.colorOf("MONITOR TEST"), clTestMode::COLOR_RED);
}
