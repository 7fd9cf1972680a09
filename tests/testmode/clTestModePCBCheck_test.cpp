/*
 * Checks the I/O board screen when no board answers, and the way out of it. The first test
 * compares queued lines by index, so it depends on the order in which the screen draws; the second
 * follows the request id from the check back to the I/O menu.
 */
#include "testmode/clTestModePCBCheck.h"

#include <gtest/gtest.h>

#include "common/io/clInputBits.h"
#include "testmode/clTestModeIO.h"
#include "tests/support/testmode/TestModeHarness.h"

TEST(TestModePCBCheck, WithoutTheBoardItShowsConnectNgInRedAndNoIdentification)
{
    TestModeHarness harness(TEST_MODE_PCB_CHECK);
    ASSERT_TRUE(harness.reach(TEST_MODE_PCB_CHECK));
    const std::vector<stTestModeLine> lines = harness.lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], (stTestModeLine{"EXIT", clTestMode::TEXT_FONT_3, 500.0f, 580.0f, clTestMode::COLOR_RED,
                                        clTestMode::JUST_LEFT}));
    EXPECT_EQ(lines[6], (stTestModeLine{"I/O PCB CHECK : ", clTestMode::TEXT_FONT_3, 500.0f, 190.0f,
                                        clTestMode::COLOR_WHITE, clTestMode::JUST_LEFT}));
    // The leading blanks belong to the compared text: they indent the result under its heading, 30
    // units further down.
    EXPECT_EQ(lines[7], (stTestModeLine{"          CONNECT NG", clTestMode::TEXT_FONT_3, 500.0f, 220.0f,
                                        clTestMode::COLOR_RED, clTestMode::JUST_LEFT}));
    // The last line stays empty but is still queued, so it counts among the nine.
    EXPECT_EQ(lines[8], (stTestModeLine{"", clTestMode::TEXT_FONT_3, 680.0f, 310.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_CENTER}));
}

TEST(TestModePCBCheck, SelectKeepsTheCursorOnExitAndEnterLeadsBackWithTheMenuCursorOnTheCheck)
{
    TestModeHarness harness(TEST_MODE_PCB_CHECK);
    ASSERT_TRUE(harness.reach(TEST_MODE_PCB_CHECK));
    harness.tap(nsInputBit::SELECT_DOWN);
    harness.tap(nsInputBit::SELECT_UP);
    // An unchanged request id shows that neither press asked for another screen.
    EXPECT_EQ(harness.frame().m_request_id, TEST_MODE_PCB_CHECK);
    harness.tap(nsInputBit::ENTER);
    ASSERT_TRUE(harness.reach(TEST_MODE_IO));
    // The I/O menu opens on the row the operator came from, not on its first one.
    EXPECT_EQ(dynamic_cast<const clTestModeIO&>(*harness.frame().getScreen()).getCursor(), clTestModeIO::ROW_PCB_CHECK);
}
