/*
 * Checks the switch test screen in two ways. Switches are held on the harness and, after a step,
 * the text drawn behind their label is read; lever and steering values are passed straight to the
 * screen's drawing methods, which queue a line and return a state. A single line has one colour,
 * so mixed colours are made of two texts laid over each other. SELECT UP and ENTER together leave
 * the screen, so a test must release them before it opens the screen again.
 */
#include "testmode/clTestModeSwitch.h"

#include <gtest/gtest.h>

#include <string>

#include "common/io/clInputBits.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;

// SWITCH TEST on a harness of its own, the operator's switches on the joystick.
class SwitchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_harness.reach(TEST_MODE_SWITCH)); }
    // Not const, because the lever and steering tests call methods that queue lines on the screen.
    clTestModeSwitch& screen() { return dynamic_cast<clTestModeSwitch&>(*m_harness.frame().getScreen()); }
    // Labels are drawn in TEXT_FONT_1 and their values in TEXT_FONT_2, so the font picks out the
    // value lines that follow the label.
    std::vector<stTestModeLine> valueOf(const std::string& label) const
    {
        return m_harness.linesAfter(label, clTestMode::TEXT_FONT_2);
    }
    // The last line queued: what a reading just queued.
    stTestModeLine lastLine() const { return m_harness.lines().back(); }

    TestModeHarness m_harness{TEST_MODE_SWITCH};
};

}  // namespace

TEST_F(SwitchTest, EachSwitchReadsOnInRedWhileHeldAndOffInWhite)
{
    struct Case {
        uint32_t bit;
        const char* label;
    };
    const Case cases[] = {
        {nsInputBit::SERVICE, "SERVICE"},         {ENTER, "ENTER"},
        {nsInputBit::SHIFT_UP, "SHIFT UP"},       {nsInputBit::SHIFT_DOWN, "SHIFT DOWN"},
        {nsInputBit::VIEW_CHANGE, "VIEW CHANGE"},
    };
    for (const Case& c : cases) {
        m_harness.hold(c.bit);
        m_harness.step();
        std::vector<stTestModeLine> value = valueOf(c.label);
        ASSERT_EQ(value.size(), 1u) << c.label;
        // The height is taken from the line itself, so this compares everything but the row.
        EXPECT_EQ(value[0], (stTestModeLine{"ON", clTestMode::TEXT_FONT_2, 770.0f, value[0].y, clTestMode::COLOR_RED,
                                            clTestMode::JUST_LEFT}))
            << c.label;
        // Released before the next case, and stepped once more because the text changes with the
        // next drawn frame.
        m_harness.release(c.bit);
        m_harness.step();
        value = valueOf(c.label);
        ASSERT_EQ(value.size(), 1u) << c.label;
        EXPECT_EQ(value[0].text, "OFF") << c.label;
        EXPECT_EQ(value[0].color, clTestMode::COLOR_WHITE) << c.label;
    }
    EXPECT_EQ(valueOf("TEST")[0].text, "ON") << "the test mode runs while TEST is on";
    EXPECT_EQ(valueOf("TEST")[0].color, clTestMode::COLOR_RED);
}

TEST_F(SwitchTest, SelectReadsUpOrDownAroundTheSlashInTheFourthColumn)
{
    struct Case {
        uint32_t held;
        const char* white;
        const char* red;
    };
    // Both texts start at the same x. For SELECT UP the white text leaves three blanks before the
    // slash and ON falls there; for SELECT DOWN four blanks move ON past "OFF/". With nothing held
    // a single white line is enough, and the empty red text says that no second one is expected.
    for (const Case& c :
         {Case{SELECT_UP, "   /OFF", "ON"}, Case{SELECT_DOWN, "OFF/", "    ON"}, Case{0, "OFF/OFF", ""}}) {
        m_harness.hold(c.held);
        m_harness.step();
        const std::vector<stTestModeLine> value = valueOf("SELECT(UP/DOWN)");
        ASSERT_EQ(value.size(), c.red[0] != '\0' ? 2u : 1u) << c.white;
        EXPECT_EQ(value[0].text, c.white);
        EXPECT_EQ(value[0].color, clTestMode::COLOR_WHITE) << c.white;
        if (value.size() == 2) {
            EXPECT_EQ(value[1].text, c.red);
            EXPECT_EQ(value[1].color, clTestMode::COLOR_RED) << c.white;
            EXPECT_FLOAT_EQ(value[1].x, value[0].x) << c.white;
        }
        m_harness.release(c.held);
    }
}

TEST_F(SwitchTest, SelectUpAndEnterHeldTogetherLeaveForTheInputAndOutputMenuInEitherOrder)
{
    m_harness.hold(ENTER);
    m_harness.steps(3);
    EXPECT_EQ(m_harness.frame().m_request_id, TEST_MODE_SWITCH) << "ENTER alone stays";
    m_harness.hold(SELECT_UP);
    m_harness.step();
    // The request is made in this frame, but the change of screen comes later.
    EXPECT_NE(m_harness.find("SWITCH TEST"), nullptr) << "the screen still draws its last frame";
    EXPECT_TRUE(m_harness.reach(TEST_MODE_IO));
    // Both have to be up before the screen is opened again, or the pair would count as held and
    // the next check, SELECT UP alone, would mean nothing.
    m_harness.release(ENTER | SELECT_UP);

    m_harness.frame().m_request_id = TEST_MODE_SWITCH;
    m_harness.step();
    ASSERT_TRUE(m_harness.reach(TEST_MODE_SWITCH));
    m_harness.hold(SELECT_UP);
    m_harness.steps(3);
    EXPECT_EQ(m_harness.frame().m_request_id, TEST_MODE_SWITCH) << "SELECT UP alone stays";
    m_harness.hold(ENTER);
    m_harness.step();
    EXPECT_TRUE(m_harness.reach(TEST_MODE_IO));
}

TEST_F(SwitchTest, WithoutTheBoardNoCoinIsCounted)
{
    m_harness.step();
    const std::vector<stTestModeLine> value = valueOf("COIN");
    ASSERT_EQ(value.size(), 1u);
    // The count is padded to three places and stands at the height of the COIN label, 190.
    EXPECT_EQ(value[0], (stTestModeLine{"  0", clTestMode::TEXT_FONT_2, 770.0f, 190.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_LEFT}));
    EXPECT_EQ(screen().getCoinCount(), 0);
}

TEST_F(SwitchTest, ALeverReadsItsTravelAboveRestInUnitsOf64AndNamesItsEnds)
{
    constexpr float REST = 5900.0f;
    constexpr float FULL = 60000.0f;  // a range of 54,100: 845 units, a tenth 5,410 counts
    struct Case {
        float value;
        const char* text;
        int state;
    };
    // The text is the travel above rest divided by 64 and cut off: 1,000 counts are 15.6 units and
    // read +15. Values below rest or beyond full travel are held at the ends, so 100 reads 0 and
    // 65535 reads +845. The plus sign appears as soon as the value is above rest, even at +0. Both
    // limits belong to the end states: 5,410 counts above rest is still LEVER_MIN, 5,411 is
    // LEVER_BETWEEN.
    const Case cases[] = {
        {REST, "   0", clTestModeSwitch::LEVER_MIN},
        {100.0f, "   0", clTestModeSwitch::LEVER_MIN},
        {REST + 50.0f, "  +0", clTestModeSwitch::LEVER_MIN},
        {REST + 1000.0f, " +15", clTestModeSwitch::LEVER_MIN},
        {REST + 5410.0f, " +84", clTestModeSwitch::LEVER_MIN},
        {REST + 5411.0f, " +84", clTestModeSwitch::LEVER_BETWEEN},
        {30000.0f, "+376", clTestModeSwitch::LEVER_BETWEEN},
        {FULL - 5411.0f, "+760", clTestModeSwitch::LEVER_BETWEEN},
        {FULL - 5410.0f, "+760", clTestModeSwitch::LEVER_MAX},
        {FULL, "+845", clTestModeSwitch::LEVER_MAX},
        {65535.0f, "+845", clTestModeSwitch::LEVER_MAX},
    };
    for (const Case& c : cases) {
        // No step in between: the call itself queues the line, so it is the last one. The height
        // passed in, 300, comes back as its y.
        EXPECT_EQ(screen().setDrawValueAbsFloat(c.value, REST, FULL, 300.0f), c.state) << c.value;
        EXPECT_EQ(lastLine(), (stTestModeLine{c.text, clTestMode::TEXT_FONT_2, 755.0f, 300.0f, clTestMode::COLOR_WHITE,
                                              clTestMode::JUST_LEFT}))
            << c.value;
    }
}

TEST_F(SwitchTest, TheSteeringReadsItsSignedDistanceFromTheCentreAndNamesTheEndItStandsAt)
{
    constexpr float CENTRE = 30000.0f;
    struct Case {
        float left;
        float right;
        float value;
        const char* text;
        int state;
    };
    // The last tenth to an end: within 2,600 counts of either end of 4,000 and 56,000.
    const Case cases[] = {
        {4000.0f, 56000.0f, CENTRE, "   0", clTestModeSwitch::STEER_CENTER},
        {4000.0f, 56000.0f, CENTRE + 5 * 64, "  +5", clTestModeSwitch::STEER_CENTER},
        {4000.0f, 56000.0f, CENTRE - 29 * 64, " -29", clTestModeSwitch::STEER_CENTER},
        {4000.0f, 56000.0f, CENTRE - 40 * 64, " -40", clTestModeSwitch::STEER_BETWEEN},
        {4000.0f, 56000.0f, CENTRE - 40 * 64 - 63, " -40", clTestModeSwitch::STEER_BETWEEN},
        {4000.0f, 56000.0f, 6601.0f, "-365", clTestModeSwitch::STEER_BETWEEN},
        {4000.0f, 56000.0f, 6599.0f, "-365", clTestModeSwitch::STEER_LEFT},
        {4000.0f, 56000.0f, 55000.0f, "+390", clTestModeSwitch::STEER_RIGHT},
        {56000.0f, 4000.0f, 6599.0f, "-365", clTestModeSwitch::STEER_RIGHT},
        {56000.0f, 4000.0f, 55000.0f, "+390", clTestModeSwitch::STEER_LEFT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen().setDrawValueSignedFloat(c.value, c.left, CENTRE, c.right, 300.0f), c.state)
            << c.value << " " << c.left;
        EXPECT_EQ(lastLine(), (stTestModeLine{c.text, clTestMode::TEXT_FONT_2, 755.0f, 300.0f, clTestMode::COLOR_WHITE,
                                              clTestMode::JUST_LEFT}))
            << c.value << " " << c.left;
    }
}

TEST_F(SwitchTest, TheLegendReadsOnRedWithRedInRedAndTheLabelsLieInTheirRows)
{
    m_harness.step();
    const std::vector<stTestModeLine> lines = m_harness.lines();
    ASSERT_GE(lines.size(), 4u);
    // Both texts are eight characters long and centred on the same point, so RED falls into the
    // three blanks after the colon.
    EXPECT_EQ(lines[1], (stTestModeLine{"[ON:   ]", clTestMode::TEXT_FONT_1, 680.0f, 70.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_CENTER}));
    EXPECT_EQ(lines[2], (stTestModeLine{"    RED ", clTestMode::TEXT_FONT_1, 680.0f, 70.0f, clTestMode::COLOR_RED,
                                        clTestMode::JUST_CENTER}));
    EXPECT_EQ(lines[3], (stTestModeLine{"COIN", clTestMode::TEXT_FONT_1, 500.0f, 190.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_LEFT}));
    // find returns a null pointer when no line has the text, hence the assertion before y is read.
    const clTestMode::stDrawData* steer = m_harness.find("STEER");
    ASSERT_NE(steer, nullptr);
    EXPECT_FLOAT_EQ(steer->y, 340.0f);
    const clTestMode::stDrawData* view = m_harness.find("VIEW CHANGE");
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->y, 520.0f);
    EXPECT_NE(m_harness.find("UP SELECT SW + ENTER SW:EXIT"), nullptr);
}
