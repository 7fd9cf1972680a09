/*
 * Checks the lamp test from the switches to the output bytes of the board record. ENTER opens a
 * row for editing and closes it again; in between SELECT changes the row's value instead of moving
 * the cursor. The tests therefore keep these presses in pairs, and compare the value shown on the
 * row with the bits actually written.
 */
#include "testmode/clTestModeLamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/io/clInputBits.h"
#include "common/jvs/j8jvio.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;

// The general outputs the lamp image writes into the board's game-side record.
struct stLampBytes {
    // Holds the VIEW CHANGE lamp in bit 0x80.
    uint8_t view;
    // Holds the other lamps: 0x10 muffler white, 0x20 muffler blue, 0x80 tail A and 0x40 tail B.
    uint8_t others;
    // Lets one EXPECT_EQ compare both bytes, so a lamp lit by mistake in the other byte fails the
    // test too.
    bool operator==(const stLampBytes&) const = default;
};
stLampBytes LampBytes() { return {j8jvio[1].gout[0], j8jvio[1].gout[1]}; }

class LampTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_harness.reach(TEST_MODE_LAMP)); }
    const clTestModeLamp& screen() { return dynamic_cast<const clTestModeLamp&>(*m_harness.frame().getScreen()); }
    // The value queued right after a row's label.
    stTestModeLine valueOf(const std::string& label) const
    {
        const std::vector<stTestModeLine> after = m_harness.linesAfter(label, clTestMode::TEXT_FONT_3);
        // A label that is not on the screen gives a default line, so the comparison in the test
        // fails instead of reading past the end.
        return after.empty() ? stTestModeLine{} : after.front();
    }

    TestModeHarness m_harness{TEST_MODE_LAMP};
};

}  // namespace

TEST_F(LampTest, TheMufflerWalksOffWhiteBlueOffLightingOneColourAtATime)
{
    EXPECT_EQ(screen().getCursor(), clTestModeLamp::ROW_EXIT);
    EXPECT_EQ(LampBytes(), (stLampBytes{0, 0}));
    m_harness.tap(SELECT_UP);
    EXPECT_EQ(screen().getCursor(), clTestModeLamp::ROW_MUFFLER);
    m_harness.tap(ENTER);
    struct Step {
        const char* text;
        uint8_t others;
    };
    // Starts from OFF, so three taps walk the whole ring. The two colour bits are not lit together
    // at any stop.
    for (const Step& step : {Step{"WHITE", 0x10}, Step{"BLUE", 0x20}, Step{"OFF", 0x00}}) {
        m_harness.tap(SELECT_UP);
        EXPECT_EQ(valueOf("MUFFLER LAMP").text, step.text);
        EXPECT_EQ(LampBytes(), (stLampBytes{0, step.others})) << step.text;
    }
    m_harness.tap(SELECT_DOWN);
    EXPECT_EQ(valueOf("MUFFLER LAMP").text, "BLUE") << "down from OFF wraps to the last";
    EXPECT_EQ(screen().getCursor(), clTestModeLamp::ROW_MUFFLER) << "SELECT edits, not moves, while editing";
}

TEST_F(LampTest, EachOtherRowSwitchesItsOneLampOnAndOff)
{
    struct Case {
        int row;
        const char* label;
        stLampBytes lit;
    };
    const Case cases[] = {
        {clTestModeLamp::ROW_VIEW_CHANGE, "VIEW CHANGE", {0x80, 0}},
        {clTestModeLamp::ROW_TAIL_A, "TAIL LAMP A(4LED)", {0, 0x80}},
        {clTestModeLamp::ROW_TAIL_B, "TAIL LAMP B(5LED)", {0, 0x40}},
    };
    for (const Case& c : cases) {
        // The first case starts from EXIT, the later ones from the row the case before ended on.
        while (screen().getCursor() != c.row) {
            m_harness.tap(SELECT_DOWN);
        }
        m_harness.tap(ENTER);
        m_harness.tap(SELECT_UP);
        EXPECT_EQ(valueOf(c.label).text, "ON") << c.label;
        EXPECT_EQ(LampBytes(), c.lit) << c.label;
        m_harness.tap(SELECT_UP);
        EXPECT_EQ(valueOf(c.label).text, "OFF") << c.label;
        EXPECT_EQ(LampBytes(), (stLampBytes{0, 0})) << c.label;
        // Closes the edit. Left open, SELECT would go on switching this lamp and the loop above
        // would not reach the next row.
        m_harness.tap(ENTER);
    }
    EXPECT_EQ(j8jvio[1].adout[1], 0) << "the lamp test sets no brightness";
}

TEST_F(LampTest, AnEditedRowIsSteadyRedWithItsValueBlinkingAndAfterwardsALitValueIsRed)
{
    m_harness.tap(SELECT_UP);
    m_harness.tap(ENTER);
    m_harness.tap(SELECT_UP);
    std::vector<clTestMode::enTextColor> labels;
    std::vector<clTestMode::enTextColor> values;
    // Sixty frames hold one whole blink, 30 red and 30 white, so the counts come out the same
    // whichever phase the loop starts in.
    for (int frame = 0; frame < 60; ++frame) {
        m_harness.step();
        labels.push_back(m_harness.colorOf("MUFFLER LAMP"));
        values.push_back(valueOf("MUFFLER LAMP").color);
    }
    for (std::size_t frame = 0; frame < labels.size(); ++frame) {
        EXPECT_EQ(labels[frame], clTestMode::COLOR_RED) << frame;
    }
    EXPECT_EQ(std::count(values.begin(), values.end(), clTestMode::COLOR_RED), 30);
    EXPECT_EQ(std::count(values.begin(), values.end(), clTestMode::COLOR_WHITE), 30);

    // Ends the edit, after which red no longer means blinking but marks a value that differs from
    // OFF.
    m_harness.tap(ENTER);
    EXPECT_EQ(valueOf("MUFFLER LAMP"), (stTestModeLine{"WHITE", clTestMode::TEXT_FONT_3, 770.0f, 400.0f,
                                                       clTestMode::COLOR_RED, clTestMode::JUST_LEFT}));
    EXPECT_EQ(valueOf("VIEW CHANGE").color, clTestMode::COLOR_WHITE) << "OFF, its default, in white";
    // A line has one colour, so the red word is queued as a line of its own, with blanks around it
    // setting its place.
    EXPECT_EQ(m_harness.lines()[2], (stTestModeLine{"    RED ", clTestMode::TEXT_FONT_1, 680.0f, 70.0f,
                                                    clTestMode::COLOR_RED, clTestMode::JUST_CENTER}));
}

TEST_F(LampTest, ExitLeadsBackToTheInputAndOutputMenuWithAllLampsOff)
{
    m_harness.tap(SELECT_UP);
    m_harness.tap(ENTER);
    m_harness.tap(SELECT_UP);
    m_harness.tap(ENTER);
    // Leaving the edit does not put the lamp out. Without this check the zero bytes after EXIT
    // would prove nothing.
    ASSERT_EQ(LampBytes(), (stLampBytes{0, 0x10}));
    m_harness.tap(SELECT_DOWN);
    m_harness.tap(ENTER);
    EXPECT_TRUE(m_harness.reach(TEST_MODE_IO));
    EXPECT_EQ(LampBytes(), (stLampBytes{0, 0}));
}
