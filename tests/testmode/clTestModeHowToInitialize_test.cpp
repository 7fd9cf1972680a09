/*
 * Checks the page that explains how to start the calibration: what it prints and where its cursor
 * leads. A TestModeHarness opens the page, presses switches and hands back the queued text lines,
 * whose font, place and colour are compared with the expected ones. A fresh harness is built for
 * each cursor case, since ENTER leaves the page.
 */
#include "testmode/clTestModeHowToInitialize.h"

#include <gtest/gtest.h>

#include "common/io/clInputBits.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;

TEST(HowToInitialize, ShowsTheShortcutTheLinkAndTheCabinetNumber)
{
    TestModeHarness harness(TEST_MODE_HOW_TO_INITIALIZE);
    // Set before the page opens, and to 2, so that the line shown can be told from the PCB ID 1
    // seen where no number is set.
    harness.settings().m_pcb_id = 2;
    ASSERT_TRUE(harness.reach(TEST_MODE_HOW_TO_INITIALIZE));
    const float rowStep = 30.0f;
    struct Case {
        const char* text;
        clTestMode::enTextFont font;
        int row;
    };
    for (const Case& c :
         {Case{"HOW TO I/F INITIALIZE", clTestMode::TEXT_FONT_1, 0}, Case{"LINK OFF", clTestMode::TEXT_FONT_2, 2},
          Case{"LINK AS PCB ID 2", clTestMode::TEXT_FONT_2, 3},
          Case{"* I/F INITIALIZE : ANOTHER WAY  *", clTestMode::TEXT_FONT_1, 7},
          Case{"*  HOLDING SERVICE SW           *", clTestMode::TEXT_FONT_1, 9},
          Case{"*   AND SLIDE ON TEST SW        *", clTestMode::TEXT_FONT_1, 10},
          Case{"SELECT SW : CHOOSE  ENTER SW : ENTER", clTestMode::TEXT_FONT_1, 21}}) {
        const clTestMode::stDrawData* line = harness.find(c.text);
        ASSERT_NE(line, nullptr) << c.text;
        EXPECT_EQ(line->font, c.font) << c.text;
        EXPECT_EQ(line->x, clTestModeScreen::CENTER) << c.text;
        // Rows count down from BASE_Y, so row 3 lies 3 * 30 = 90 below it.
        EXPECT_EQ(line->y, clTestModeScreen::BASE_Y + rowStep * static_cast<float>(c.row)) << c.text;
        EXPECT_EQ(line->just, clTestMode::JUST_CENTER) << c.text;
        EXPECT_EQ(ColorOf(*line), clTestMode::COLOR_WHITE) << c.text;
    }
}

TEST(HowToInitialize, TheCursorStartsOnExitAndLeadsToTheCalibrationOrBackToIoTest)
{
    struct Case {
        std::vector<uint32_t> taps;
        const char* chosen;
        enTestModeId opens;
    };
    // With two rows the cursor wraps both ways: one tap up from EXIT lands where one tap down
    // does, and a second tap up returns to EXIT.
    for (const Case& c :
         {Case{{}, "EXIT", TEST_MODE_IO}, Case{{SELECT_DOWN}, "GO TO [I/F INITIALIZE]", TEST_MODE_INITIALIZE},
          Case{{SELECT_UP}, "GO TO [I/F INITIALIZE]", TEST_MODE_INITIALIZE},
          Case{{SELECT_UP, SELECT_UP}, "EXIT", TEST_MODE_IO}}) {
        TestModeHarness harness(TEST_MODE_HOW_TO_INITIALIZE);
        ASSERT_TRUE(harness.reach(TEST_MODE_HOW_TO_INITIALIZE));
        for (const uint32_t bits : c.taps) {
            harness.tap(bits);
        }
        EXPECT_EQ(harness.colorOf(c.chosen), clTestMode::COLOR_RED) << c.chosen;
        EXPECT_EQ(harness.find(c.chosen)->x, clTestModeScreen::HEAD_X);
        // The chosen row blinks, so 30 frames after being seen red it is white. ENTER is then
        // pressed in the white half and must work all the same.
        harness.steps(30);
        EXPECT_EQ(harness.colorOf(c.chosen), clTestMode::COLOR_WHITE) << c.chosen;
        harness.tap(ENTER);
        EXPECT_TRUE(harness.reach(c.opens)) << c.chosen;
    }
}

}  // namespace
