/*
 * Runs the test mode frame by frame through a harness and checks how held select inputs repeat,
 * when the mode ends, how one screen follows another and what the drawing list takes. Each step()
 * runs one frame and returns false when the mode ends; flags and lines are then read back from
 * frame(). The text tests call static functions with tables of inputs and expected strings, and
 * only the date test among them needs a harness.
 */
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/io/clInputBits.h"
#include "common/jvs/clSystemJ8.h"
#include "testmode/clTestModeScreen.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;

// The frames of a 100-frame hold on which the frame's flag was set.
std::vector<int> ActingFrames(TestModeHarness& harness, uint32_t held, bool clTestMode::*flag)
{
    std::vector<int> acting;
    harness.hold(held);
    for (int frame = 0; frame < 100; ++frame) {
        harness.step();
        if (harness.frame().*flag) {
            acting.push_back(frame);
        }
    }
    harness.release(held);
    return acting;
}

// The board's flag for the length of a test.
class ScopedBoard {
public:
    ScopedBoard() { clSystemJ8::sm_jamma_flag = true; }
    // Sets false whatever the flag was before, so two of these must not overlap.
    ~ScopedBoard() { clSystemJ8::sm_jamma_flag = false; }
};

}  // namespace

TEST(TestModeFrame, AHeldSelectActsOnItsFirstFrameThen59FramesLaterThenEvery20)
{
    struct Case {
        uint32_t held;
        bool clTestMode::*flag;
        const char* name;
    };
    for (const Case& c :
         {Case{SELECT_UP, &clTestMode::m_select_up, "up"}, Case{SELECT_DOWN, &clTestMode::m_select_down, "down"},
          Case{SELECT_UP | SELECT_DOWN, &clTestMode::m_select_up, "both"}}) {
        TestModeHarness harness;
        // The mode's own first frame, so index 0 below is the first frame of the hold. The 100
        // frames just reach the third repeat: 59, 79, 99.
        harness.step();
        EXPECT_EQ(ActingFrames(harness, c.held, c.flag), (std::vector<int>{0, 59, 79, 99})) << c.name;
    }
}

TEST(TestModeFrame, UpWithDownHeldNeverActsAsDown)
{
    TestModeHarness harness;
    harness.step();
    EXPECT_TRUE(ActingFrames(harness, SELECT_UP | SELECT_DOWN, &clTestMode::m_select_down).empty());
}

TEST(TestModeFrame, WithTheBoardTheModeEndsWhenTestIsReleasedWithTheJoystickOnANewPress)
{
    {
        // Stands before the harness so that the flag is on when the harness is built; the end of
        // the block turns it off for the joystick half.
        ScopedBoard board;
        TestModeHarness harness;
        harness.hold(nsInputBit::TEST);
        EXPECT_TRUE(harness.step());
        EXPECT_TRUE(harness.step());
        harness.release(nsInputBit::TEST);
        EXPECT_FALSE(harness.step());
    }
    TestModeHarness harness;
    EXPECT_TRUE(harness.step());
    EXPECT_FALSE(harness.tap(nsInputBit::TEST));
}

TEST(TestModeFrame, AnotherFirstScreenFollowsOneFrameOfTheMenu)
{
    TestModeHarness harness(TEST_MODE_INITIALIZE);
    harness.step();
    EXPECT_NE(harness.find("MENU"), nullptr);
    EXPECT_EQ(harness.frame().m_previous_id, TEST_MODE_TOP);
    harness.step();
    // The frame between the two screens lists no lines at all.
    EXPECT_EQ(harness.frame().getLineCount(), 0);
    harness.step();
    EXPECT_NE(harness.find("I/F INITIALIZE"), nullptr);
}

TEST(TestModeFrame, TheLineListAndTheTextPoolRefuseWhatDoesNotFit)
{
    TestModeHarness harness;
    clTestMode& frame = harness.open();
    for (int i = 0; i < clTestMode::DRAW_LINE_MAX; ++i) {
        EXPECT_TRUE(frame.setDrawText(clTestMode::TEXT_FONT_3, "x", 0.0f, 0.0f)) << i;
    }
    EXPECT_FALSE(frame.setDrawText(clTestMode::TEXT_FONT_3, "x", 0.0f, 0.0f));
    EXPECT_EQ(frame.getLineCount(), clTestMode::DRAW_LINE_MAX);

    // A new frame empties the full list; otherwise the texts below would be refused for want of a
    // line, not of pool space.
    harness.step();
    const int before = frame.getLineCount();
    // The menu's lines take part of the pool; fill it to 1000 bytes used.
    int used = 0;
    for (int i = 0; i < before; ++i) {
        used += static_cast<int>(std::string(frame.getLine(i).text).size()) + 1;
    }
    // Each text takes its length plus a terminator: with 200 bytes used by the menu, 799 letters
    // and a terminator make 1000. The menu must use fewer than 1000 bytes, or the negative length
    // would be cast to a huge size.
    const std::string filler(static_cast<std::size_t>(1000 - used - 1), 'f');
    EXPECT_TRUE(frame.setDrawText(clTestMode::TEXT_FONT_3, filler.c_str(), 0.0f, 0.0f));
    // 23 letters and a terminator would make 1024 bytes and are refused; 21 make 1022 and fit, so
    // the refusal used up no space.
    EXPECT_FALSE(frame.setDrawText(clTestMode::TEXT_FONT_3, std::string(23, 'l').c_str(), 0.0f, 0.0f));
    EXPECT_TRUE(frame.setDrawText(clTestMode::TEXT_FONT_3, std::string(21, 's').c_str(), 0.0f, 0.0f));
    EXPECT_EQ(frame.getLineCount(), before + 2);
    EXPECT_EQ(std::string(frame.getLine(before + 1).text), std::string(21, 's'));
}

TEST(TestModeFrame, RowsLieThirtyPixelsApartFromFortyForTheTwentyPixelFonts)
{
    struct Case {
        clTestMode::enTextFont font;
        int row;
        float y;
    };
    // The start plus the row times the font's spacing: 40 + 30 × 21 = 670 for TEXT_FONT_3, 22.5 a
    // row for TEXT_FONT_0, 48 for TEXT_FONT_4. TEXT_FONT_NUM stays at the start on row 3.
    for (const Case& c : {Case{clTestMode::TEXT_FONT_3, 21, 670.0f}, Case{clTestMode::TEXT_FONT_1, 1, 70.0f},
                          Case{clTestMode::TEXT_FONT_0, 2, 85.0f}, Case{clTestMode::TEXT_FONT_4, 1, 88.0f},
                          Case{clTestMode::TEXT_FONT_3, 0, 40.0f}, Case{clTestMode::TEXT_FONT_NUM, 3, 40.0f}}) {
        EXPECT_FLOAT_EQ(clTestMode::getStringY(c.font, 40.0f, c.row), c.y) << c.font << " " << c.row;
    }
}

TEST(TestModeScreenText, TimesShowHoursInFivePlacesUpTo99999)
{
    struct Case {
        long seconds;
        const char* text;
    };
    // 359999999 is 99999 × 3600 + 3599, the last time that fits; 400000000 would be 111111 hours
    // and is held at the same text.
    for (const Case& c : {Case{0, "    0:00:00"}, Case{3725, "    1:02:05"}, Case{359999999L, "99999:59:59"},
                          Case{400000000L, "99999:59:59"}}) {
        EXPECT_EQ(clTestModeScreen::getTimeString(c.seconds), c.text) << c.seconds;
    }
}

TEST(TestModeScreenText, RatiosShowOneDecimalAndNeverAWholeShortOfIt)
{
    struct Case {
        long part;
        long whole;
        const char* text;
    };
    // The decimal is cut, not rounded: 9999 of 10000 is 99.99%, which would round to 100.0%. A
    // part above its whole gives dashes, and 0 of 0 gives 0.0%.
    for (const Case& c : {Case{1, 3, "33.3%"}, Case{999, 1000, "99.9%"}, Case{9999, 10000, "99.9%"},
                          Case{5, 4, "---.-%"}, Case{0, 0, "0.0%"}, Case{4, 4, "100.0%"}, Case{0, 7, "0.0%"}}) {
        EXPECT_EQ(clTestModeScreen::getRatioString(c.part, c.whole, false), c.text) << c.part << "/" << c.whole;
    }
    EXPECT_EQ(clTestModeScreen::getCountValue(1000000), 999999);
    EXPECT_EQ(clTestModeScreen::getCountValue(12), 12);
}

TEST(TestModeScreenText, ADatePast2099BecomesTheFirstOf2000AndTheClockFileIsSaved)
{
    TestModeHarness harness;
    clTestModeManager& settings = harness.settings();
    // LL keeps the product in 64 bits: 3153600000 is past the largest 32-bit int.
    settings.m_clock_offset = 100LL * 365 * 24 * 3600;  // 2110
    harness.step();
    const clDate& now = harness.frame().getScreen()->getNow();
    EXPECT_EQ(clTestModeScreen::DateText(now), "2000/01/01 SAT 00:00:00");
    clDate system;
    system.setSystemTime();
    EXPECT_EQ(settings.m_clock_offset,
              static_cast<int64_t>(now.getEpochTime()) - static_cast<int64_t>(system.getEpochTime()));
    // Zeroed in memory so that the offset can come back only from the saved file.
    settings.m_clock_offset = 0;
    settings.dataLoad(clTestModeManager::SCREEN_CLOCK);
    EXPECT_EQ(settings.m_clock_offset,
              static_cast<int64_t>(now.getEpochTime()) - static_cast<int64_t>(system.getEpochTime()));
}

TEST(TestModeScreenText, TheLinkLineNamesAConflictNoPeerOrTheSeatsConnected)
{
    EXPECT_EQ(clTestModeScreen::LinkText(-1), "LINK NG");
    EXPECT_EQ(clTestModeScreen::LinkText(0), "LINK OFF");
    EXPECT_EQ(clTestModeScreen::LinkText(3), "LINK ON 3");
}
