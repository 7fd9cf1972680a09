/*
 * Checks the I/O TEST menu and the link lines it shares with the screens opened from it. The
 * harness taps switches, while the cursor is read from the screen object and the colours and
 * places from the queued lines, so that state and picture are compared separately. For the link
 * lines a StandInLink takes the place of the real link, and it has to exist before the harness
 * opens a screen.
 */
#include "testmode/clTestModeIO.h"

#include <gtest/gtest.h>

#include <string>

#include "common/io/clInputBits.h"
#include "network/clLinkStatus.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;

// Indexed by the menu's row numbers, so the order here must follow the row constants; the texts
// serve both to look up a row's colour and to name it in failures.
const char* const Rows[clTestModeIO::ROW_NUM] = {"I/O PCB CHECK", "HOW TO [I/F INITIALIZE]", "SWITCH TEST", "LAMP TEST",
                                                 "EXIT"};

// Call it after reach() has succeeded: the cast is to a reference and throws std::bad_cast when
// another screen is open.
const clTestModeIO& Menu(TestModeHarness& harness)
{
    return dynamic_cast<const clTestModeIO&>(*harness.frame().getScreen());
}

// The cabinet link's state as a linked cabinet reports it.
class StandInLink final : public clLinkStatus {
public:
    StandInLink(int error, int seats) : m_error(error), m_seats(seats) {}
    int getErrorID() const override { return m_error; }
    int getConnectCount() const override { return m_seats; }

private:
    int m_error;
    int m_seats;
    // Constructing the object is all a test does to make the screens see the link. Being declared
    // last, this member is set up after the two values the getters return and is destroyed before
    // them.
    teSingletonRegistration<clLinkStatus> m_registration{this};
};

}  // namespace

TEST(TestModeIO, OpenedFromTheMenuTheCursorStandsOnExitAndSelectWrapsIt)
{
    TestModeHarness harness(TEST_MODE_IO);
    ASSERT_TRUE(harness.reach(TEST_MODE_IO));
    EXPECT_EQ(Menu(harness).getCursor(), clTestModeIO::ROW_EXIT);
    EXPECT_EQ(harness.colorOf("EXIT"), clTestMode::COLOR_RED);
    harness.tap(SELECT_DOWN);
    EXPECT_EQ(Menu(harness).getCursor(), clTestModeIO::ROW_PCB_CHECK);
    EXPECT_EQ(harness.colorOf("I/O PCB CHECK"), clTestMode::COLOR_RED);
    EXPECT_EQ(harness.colorOf("EXIT"), clTestMode::COLOR_WHITE);
    // Two taps up from the first row: the first wraps to EXIT, the second reaches LAMP TEST.
    harness.tap(SELECT_UP);
    harness.tap(SELECT_UP);
    EXPECT_EQ(Menu(harness).getCursor(), clTestModeIO::ROW_LAMP);
    harness.tap(SELECT_DOWN);
    harness.tap(ENTER);
    EXPECT_TRUE(harness.reach(TEST_MODE_TOP)) << "EXIT leads back to the menu";
}

TEST(TestModeIO, EachRowOpensItsCheckAndTheCursorComesBackToIt)
{
    const enTestModeId opened[clTestModeIO::ROW_EXIT] = {TEST_MODE_PCB_CHECK, TEST_MODE_HOW_TO_INITIALIZE,
                                                         TEST_MODE_SWITCH, TEST_MODE_LAMP};
    for (int row = 0; row < clTestModeIO::ROW_EXIT; ++row) {
        TestModeHarness harness(TEST_MODE_IO);
        ASSERT_TRUE(harness.reach(TEST_MODE_IO));
        // Takes row + 1 taps, because the cursor starts on EXIT and the first tap down wraps to
        // row 0; row 2 needs three.
        for (int i = 0; i <= row; ++i) {
            harness.tap(SELECT_DOWN);
        }
        harness.tap(ENTER);
        ASSERT_TRUE(harness.reach(opened[row])) << Rows[row];
        // Goes back by a direct request instead of through the opened screen's own exit, so the
        // test does not depend on how each of the four screens is left.
        harness.frame().m_request_id = TEST_MODE_IO;
        harness.step();
        ASSERT_TRUE(harness.reach(TEST_MODE_IO)) << Rows[row];
        // A freshly opened menu would stand on EXIT, so finding the cursor on this row shows that
        // it follows the screen just left.
        EXPECT_EQ(Menu(harness).getCursor(), row) << Rows[row];
        EXPECT_EQ(harness.colorOf(Rows[row]), clTestMode::COLOR_RED) << Rows[row];
    }
}

TEST(TestModeIO, TheMenuLinesLieWhereTheOperatorReadsThem)
{
    TestModeHarness harness(TEST_MODE_IO);
    ASSERT_TRUE(harness.reach(TEST_MODE_IO));
    const std::vector<stTestModeLine> lines = harness.lines();
    // Lines come in the order they were queued: the title, the five rows, the line at index 6, the
    // switch help and the two link lines make ten.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], (stTestModeLine{"I/O TEST", clTestMode::TEXT_FONT_1, 680.0f, 40.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_CENTER}));
    EXPECT_EQ(lines[1], (stTestModeLine{"I/O PCB CHECK", clTestMode::TEXT_FONT_3, 500.0f, 220.0f,
                                        clTestMode::COLOR_WHITE, clTestMode::JUST_LEFT}));
    // EXIT is four rows below the first one, which gives a row pitch of (370 - 220) / 4 = 37.5 for
    // TEXT_FONT_3, against 30 for the link lines.
    EXPECT_EQ(lines[5], (stTestModeLine{"EXIT", clTestMode::TEXT_FONT_3, 500.0f, 370.0f, clTestMode::COLOR_RED,
                                        clTestMode::JUST_LEFT}));
    EXPECT_EQ(lines[6], (stTestModeLine{"", clTestMode::TEXT_FONT_3, 680.0f, 640.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_LEFT}));
    EXPECT_EQ(lines[7].text, "SELECT SW : CHOOSE  ENTER SW : ENTER");
    EXPECT_EQ(lines[8], (stTestModeLine{"LINK OFF", clTestMode::TEXT_FONT_2, 680.0f, 100.0f, clTestMode::COLOR_WHITE,
                                        clTestMode::JUST_CENTER}));
    EXPECT_EQ(lines[9], (stTestModeLine{"LINK AS PCB ID 1", clTestMode::TEXT_FONT_2, 680.0f, 130.0f,
                                        clTestMode::COLOR_WHITE, clTestMode::JUST_CENTER}));
}

TEST(TestModeIO, TheInputAndOutputScreensShowTheLinkAndTheCabinetNumberUnderTheTitle)
{
    struct Case {
        int error;
        int seats;
        bool linked;
        const char* line;
    };
    // No link at all and a link with no seats both read LINK OFF. An error wins over the count:
    // the address conflict shows LINK NG although 2 seats are connected.
    const Case cases[] = {
        {0, 0, false, "LINK OFF"},
        {0, 3, true, "LINK ON 3"},
        {0, 0, true, "LINK OFF"},
        {clLinkStatus::ERROR_ADDRESS_CONFLICT, 2, true, "LINK NG"},
    };
    for (enTestModeId id :
         {TEST_MODE_IO, TEST_MODE_SWITCH, TEST_MODE_PCB_CHECK, TEST_MODE_LAMP, TEST_MODE_HOW_TO_INITIALIZE}) {
        for (const Case& c : cases) {
            // Declared before the harness so that the link is there when the screen opens and, as
            // locals are destroyed in reverse order, outlives the harness.
            std::unique_ptr<StandInLink> link = c.linked ? std::make_unique<StandInLink>(c.error, c.seats) : nullptr;
            TestModeHarness harness(id);
            harness.settings().m_pcb_id = 2;
            ASSERT_TRUE(harness.reach(id)) << id;
            const clTestMode::stDrawData* line = harness.find(c.line);
            ASSERT_NE(line, nullptr) << id << " " << c.line;
            EXPECT_FLOAT_EQ(line->y, 100.0f) << id << " " << c.line;
            const clTestMode::stDrawData* cabinet = harness.find("LINK AS PCB ID 2");
            ASSERT_NE(cabinet, nullptr) << id << " " << c.line;
            EXPECT_FLOAT_EQ(cabinet->y, 130.0f) << id;
            EXPECT_EQ(cabinet->just, clTestMode::JUST_CENTER) << id;
            EXPECT_EQ(cabinet->font, clTestMode::TEXT_FONT_2) << id;
        }
    }
}
