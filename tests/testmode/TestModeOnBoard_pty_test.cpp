// The input and output checks of the test mode on the simulated I/O board on the far
// side of a pseudo-terminal: the board booted as at start, its step on the signal
// thread, the switches, coins and controls read through the program's own input device
// and board records, the lamps sent back to the board.
#include <gtest/gtest.h>

#include <string>

#include "common/io/clHandleSetting.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/jvs/clSystemJ8.h"
#include "testmode/clTestModeSwitch.h"
#include "tests/support/common/BoardConsole.h"
#include "tests/support/testmode/TestModeOnBoard.h"

namespace {

// The board's switch word of player 1 for each switch.
constexpr uint16_t BOARD_SERVICE = 0x4000;
// Each switch is one bit of the word, so switches held together are joined with a bitwise or.
constexpr uint16_t BOARD_SELECT_UP = 0x2000;
constexpr uint16_t BOARD_SELECT_DOWN = 0x1000;
constexpr uint16_t BOARD_ENTER = 0x0200;
constexpr uint16_t BOARD_VIEW_CHANGE = 0x0100;
constexpr uint16_t BOARD_SHIFT_UP = 0x0080;
constexpr uint16_t BOARD_SHIFT_DOWN = 0x0040;

// The calibration the controls are read against for the length of a test; the start
// values the input device begins with come back afterwards.
class ScopedCalibration {
public:
    // The initialiser list reads the present calibration before the body overwrites it. The saved
    // order is the parameter order of set(), on which the destructor relies.
    ScopedCalibration(long centre, long left, long right, long accelRest, long accelFull)
        : m_saved{clHandleSetting::getHandleCenter(), clHandleSetting::getHandleLeftMax(),
                  clHandleSetting::getHandleRightMax(), clHandleSetting::getAccelCenter(),
                  clHandleSetting::getAccelMax()}
    {
        set(centre, left, right, accelRest, accelFull);
    }
    // set() ends by handing the saved calibration to the device, so the START_ values must follow
    // it or they would be overwritten. The brake is put back here too, though the constructor
    // takes no brake values.
    ~ScopedCalibration()
    {
        set(m_saved[0], m_saved[1], m_saved[2], m_saved[3], m_saved[4]);
        clInputDevice::setJammaHandleCenter(clInputDeviceJamma::START_HANDLE_CENTER);
        clInputDevice::setJammaHandleLeftMax(clInputDeviceJamma::START_HANDLE_LEFT_MAX);
        clInputDevice::setJammaHandleRightMax(clInputDeviceJamma::START_HANDLE_RIGHT_MAX);
        clInputDevice::setJammaAccelCenter(clInputDeviceJamma::START_ACCEL_CENTER);
        clInputDevice::setJammaAccelMax(clInputDeviceJamma::START_ACCEL_MAX);
        clInputDevice::setJammaBrakeCenter(clInputDeviceJamma::START_BRAKE_CENTER);
        clInputDevice::setJammaBrakeMax(clInputDeviceJamma::START_BRAKE_MAX);
    }

private:
    static void set(long centre, long left, long right, long accelRest, long accelFull)
    {
        clHandleSetting::setHandleCenter(centre);
        clHandleSetting::setHandleLeftMax(left);
        clHandleSetting::setHandleRightMax(right);
        clHandleSetting::setAccelCenter(accelRest);
        clHandleSetting::setAccelMax(accelFull);
        // This comes last because it passes on the values the setters above have just stored.
        clHandleSetting::setupToDevice();
    }
    long m_saved[5];
};

// The value lines of a row of SWITCH TEST.
std::vector<stTestModeLine> ValueOf(TestModeOnBoard& cabinet, const std::string& label)
{
    return cabinet.harness().linesAfter(label, clTestMode::TEXT_FONT_2);
}

// Steps until the row's first value line reads `text` in `color`.
bool StepUntilValue(TestModeOnBoard& cabinet, const std::string& label, const std::string& text,
                    clTestMode::enTextColor color)
{
    // The row is looked up afresh on every step, as its lines change from frame to frame. A row
    // not yet drawn gives an empty list and counts as not seen. The text must match exactly,
    // padding included.
    return cabinet.stepUntil([&] {
        const std::vector<stTestModeLine> value = ValueOf(cabinet, label);
        return !value.empty() && value[0].text == text && value[0].color == color;
    });
}

}  // namespace

TEST(TestModeOnBoard, SwitchTestReadsTheBoardsSwitchesAndLeavesOnSelectUpWithEnter)
{
    TestModeOnBoard cabinet(TEST_MODE_SWITCH);
    ASSERT_TRUE(cabinet.isReady());
    ASSERT_TRUE(cabinet.stepUntilShown("SWITCH TEST"));
    struct Case {
        uint16_t word;
        const char* label;
    };
    const Case cases[] = {
        {BOARD_SERVICE, "SERVICE"},         {BOARD_ENTER, "ENTER"},
        {BOARD_SHIFT_UP, "SHIFT UP"},       {BOARD_SHIFT_DOWN, "SHIFT DOWN"},
        {BOARD_VIEW_CHANGE, "VIEW CHANGE"},
    };
    // One switch is held at a time and seen to go back to OFF, so a switch that stays on fails
    // under its own label. ENTER is among them and the screen stays open, which shows that ENTER
    // alone does not leave it.
    for (const Case& c : cases) {
        cabinet.setSwitches(c.word);
        EXPECT_TRUE(StepUntilValue(cabinet, c.label, "ON", clTestMode::COLOR_RED)) << c.label;
        cabinet.setSwitches(0);
        EXPECT_TRUE(StepUntilValue(cabinet, c.label, "OFF", clTestMode::COLOR_WHITE)) << c.label;
    }
    cabinet.setSwitches(BOARD_SELECT_UP);
    // With one direction held the row is two lines laid over each other: a white one with a gap
    // where the held side belongs, and a second one holding ON. For SELECT DOWN that second line
    // is padded by four blanks, the width of "OFF/".
    EXPECT_TRUE(StepUntilValue(cabinet, "SELECT(UP/DOWN)", "   /OFF", clTestMode::COLOR_WHITE));
    EXPECT_EQ(ValueOf(cabinet, "SELECT(UP/DOWN)").at(1).text, "ON");
    cabinet.setSwitches(BOARD_SELECT_DOWN);
    EXPECT_TRUE(StepUntilValue(cabinet, "SELECT(UP/DOWN)", "OFF/", clTestMode::COLOR_WHITE));
    EXPECT_EQ(ValueOf(cabinet, "SELECT(UP/DOWN)").at(1).text, "    ON");
    cabinet.setSwitches(0);
    // With neither held, both states are back in a single line.
    EXPECT_TRUE(StepUntilValue(cabinet, "SELECT(UP/DOWN)", "OFF/OFF", clTestMode::COLOR_WHITE));

    // Both bits go out in one word, so the screen sees SELECT UP held together with ENTER.
    cabinet.setSwitches(BOARD_SELECT_UP | BOARD_ENTER);
    EXPECT_TRUE(cabinet.stepUntilShown("I/O TEST"));
    cabinet.setSwitches(0);
}

// The board console's lines (tests/support/board_console) work every switch the test
// mode reads, through the board: each switch held ("on") and let go ("off") shows in
// SWITCH TEST, SELECT UP with ENTER leaves it, and TEST turned off ends the test mode.
TEST(TestModeOnBoard, TheBoardConsolesLinesWorkEverySwitchOfTheTestMode)
{
    TestModeOnBoard cabinet(TEST_MODE_SWITCH);
    ASSERT_TRUE(cabinet.isReady());
    // The console works on the cabinet's own board, so its lines take the same way to the screen
    // as setSwitches() does in the test above.
    BoardConsole console(cabinet.board());
    ASSERT_EQ(console.work("test on"), BoardConsole::enLine::Worked);
    ASSERT_TRUE(cabinet.stepUntilShown("SWITCH TEST"));
    struct Case {
        const char* control;
        const char* label;
    };
    // "start" and "view" are two console names that both show on the VIEW CHANGE row.
    const Case cases[] = {
        {"service", "SERVICE"},      {"enter", "ENTER"},       {"shiftup", "SHIFT UP"},
        {"shiftdown", "SHIFT DOWN"}, {"start", "VIEW CHANGE"}, {"view", "VIEW CHANGE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console.work(std::string(c.control) + " on"), BoardConsole::enLine::Worked) << c.control;
        EXPECT_TRUE(StepUntilValue(cabinet, c.label, "ON", clTestMode::COLOR_RED)) << c.control;
        EXPECT_EQ(console.work(std::string(c.control) + " off"), BoardConsole::enLine::Worked) << c.control;
        EXPECT_TRUE(StepUntilValue(cabinet, c.label, "OFF", clTestMode::COLOR_WHITE)) << c.control;
    }
    console.work("down on");
    EXPECT_TRUE(StepUntilValue(cabinet, "SELECT(UP/DOWN)", "OFF/", clTestMode::COLOR_WHITE));
    console.work("down off");
    // The lines differ in what is wrong: an unknown control, a word as the coin amount, a control
    // with no value, and a state that is neither on nor off.
    for (const char* unknown : {"jump on", "coin many", "steer", "service soon"}) {
        EXPECT_EQ(console.work(unknown), BoardConsole::enLine::Unknown) << unknown;
    }

    // A console line works one control, so SELECT UP is put on first and is still held when ENTER
    // arrives.
    console.work("up on");
    console.work("enter on");
    EXPECT_TRUE(cabinet.stepUntilShown("I/O TEST"));
    console.work("up off");
    console.work("enter off");
    console.work("test off");
    EXPECT_TRUE(cabinet.stepUntil([&] { return !cabinet.isRunning(); })) << "TEST off ends the test mode";
    // Quit has a result of its own, which lets the caller tell it from a line that worked a
    // control.
    EXPECT_EQ(console.work("quit"), BoardConsole::enLine::Quit);
}

// The first case passes a thousand coins and the second starts near the top of the counter. The
// screen's count must be the coins added, whatever the counter stood at when it opened.
TEST(TestModeOnBoard, SwitchTestCountsTheCoinsPutInSinceItOpenedAcrossTheCountersWrap)
{
    struct Case {
        uint16_t atOpening;
        int coinsIn;
        const char* shown;
    };
    for (const Case& c : {Case{37, 1005, "  5"}, Case{16380, 11, " 11"}}) {
        TestModeOnBoard cabinet(TEST_MODE_SWITCH);
        // The starting value goes in before the screen opens, so that it serves as the base and is
        // not counted as new coins. It must not be 0, because the wait below takes a non-zero
        // counter as the sign that the board has been read.
        cabinet.board().setCoin(0, 0, c.atOpening);
        ASSERT_TRUE(cabinet.isReady());
        // The board's counter read before the screen opens: it counts from there.
        ASSERT_TRUE(cabinet.handOverUntil([] { return j8jvio[1].coin[0].coin != 0; })) << c.atOpening;
        ASSERT_TRUE(cabinet.stepUntilShown("SWITCH TEST"));
        // The modulo keeps the sum within the counter's range, so the new reading may be lower
        // than the one at opening.
        const auto counter = static_cast<uint16_t>((c.atOpening + c.coinsIn) % clTestModeSwitch::COIN_RANGE);
        cabinet.board().setCoin(0, 0, counter);
        EXPECT_TRUE(StepUntilValue(cabinet, "COIN", c.shown, clTestMode::COLOR_WHITE)) << c.atOpening;
        // The row shows only the last three digits, so 1005 coins read as "  5"; the full count is
        // therefore checked on the screen object. The cast to a reference throws if another screen
        // is open.
        EXPECT_EQ(dynamic_cast<const clTestModeSwitch&>(*cabinet.harness().frame().getScreen()).getCoinCount(),
                  c.coinsIn)
            << c.atOpening;
    }
}

TEST(TestModeOnBoard, SwitchTestReadsTheThrottleAndTheSteeringAgainstTheirCalibration)
{
    // Declared before the cabinet and so destroyed after it: the calibration stays in force until
    // the cabinet is gone.
    ScopedCalibration calibration(30000, 4000, 56000, 5900, 60000);
    TestModeOnBoard cabinet(TEST_MODE_SWITCH);
    ASSERT_TRUE(cabinet.isReady());
    // Input 0 is the steering and input 1 the throttle; both start exactly at their calibrated
    // rest, which has to read as 0.
    cabinet.board().setAnalogue(0, 30000);
    cabinet.board().setAnalogue(1, 5900);
    EXPECT_TRUE(StepUntilValue(cabinet, "ACCEL", "   0", clTestMode::COLOR_WHITE));
    const std::vector<stTestModeLine> rest = ValueOf(cabinet, "ACCEL");
    // No step runs between the wait and this reading, so these are the lines of the frame that
    // matched. The size is asserted because both entries are used below.
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[1], (stTestModeLine{"MIN", clTestMode::TEXT_FONT_2, 860.0f, 370.0f, clTestMode::COLOR_GREEN,
                                       clTestMode::JUST_LEFT}));
    EXPECT_FLOAT_EQ(rest[0].x, 755.0f);
    // The reading is 1000 above rest, and in units of 64 that is 15 with the remainder dropped.
    cabinet.board().setAnalogue(1, 6900);
    EXPECT_TRUE(StepUntilValue(cabinet, "ACCEL", " +15", clTestMode::COLOR_WHITE));

    // Forty whole units left of the centre: 30000 - 2560 = 27440, shown as -40.
    cabinet.board().setAnalogue(0, 30000 - 40 * 64);
    EXPECT_TRUE(StepUntilValue(cabinet, "STEER", " -40", clTestMode::COLOR_WHITE));
    EXPECT_EQ(ValueOf(cabinet, "STEER").size(), 1u) << "no word between the centre and the end";
    // This is still 2000 short of the calibrated left end at 4000, so the word has to appear
    // before the end itself is reached. The wait looks at the second line, which StepUntilValue
    // does not read.
    cabinet.board().setAnalogue(0, 6000);
    EXPECT_TRUE(cabinet.stepUntil([&] {
        const std::vector<stTestModeLine> value = ValueOf(cabinet, "STEER");
        return value.size() == 2 && value[1].text == "LEFT OK";
    }));
}

TEST(TestModeOnBoard, BoardCheckShowsConnectOkInGreenAndTheBoardsIdentification)
{
    TestModeOnBoard cabinet(TEST_MODE_PCB_CHECK);
    ASSERT_TRUE(cabinet.isReady());
    // The leading blanks are part of the line's text and are needed for the match.
    ASSERT_TRUE(cabinet.stepUntilShown("          CONNECT OK"));
    EXPECT_EQ(cabinet.harness().colorOf("          CONNECT OK"), clTestMode::COLOR_GREEN);
    const std::string id = clSystemJ8::getPCBReport(clSystemJ8::REPORT_BOARD_ID);
    EXPECT_NE(id.find("IOB-100"), std::string::npos) << id;
    // The line is looked up by at most the first 99 characters of the identification; a shorter
    // one is used whole.
    const clTestMode::stDrawData* line = cabinet.harness().find(id.substr(0, 99));
    ASSERT_NE(line, nullptr) << id;
    EXPECT_FLOAT_EQ(line->y, 310.0f);
    EXPECT_EQ(line->just, clTestMode::JUST_CENTER);
}

TEST(TestModeOnBoard, LampTestLightsTheBoardsLampsAndTestOffPutsThemOut)
{
    TestModeOnBoard cabinet(TEST_MODE_LAMP);
    ASSERT_TRUE(cabinet.isReady());
    ASSERT_TRUE(cabinet.stepUntilShown("LAMP TEST"));
    SimulatedJvsBoard& board = cabinet.board();
    // Builds a condition for the waits below. The byte and value are captured by copy because the
    // condition outlives this call. The size is checked first, since the board may not yet hold
    // that many output bytes.
    auto sent = [&board](int byte, uint8_t value) {
        return [&board, byte, value] {
            const std::vector<uint8_t> outputs = board.generalOutputs();
            return outputs.size() > static_cast<std::size_t>(byte) && outputs[static_cast<std::size_t>(byte)] == value;
        };
    };
    // SELECT UP and then ENTER open the muffler row, after which each further SELECT UP changes
    // the lamp's state instead of the row.
    ASSERT_TRUE(cabinet.tap(BOARD_SELECT_UP, nsInputBit::SELECT_UP));
    ASSERT_TRUE(cabinet.tap(BOARD_ENTER, nsInputBit::ENTER));
    struct Step {
        const char* shown;
        uint8_t muffler;
    };
    // White and blue each have their own bit in the second output byte, and OFF clears both. The
    // screen text and the byte received by the board are both checked, so a state that is shown
    // but not sent fails.
    for (const Step& step : {Step{"WHITE", 0x10}, Step{"BLUE", 0x20}, Step{"OFF", 0x00}}) {
        ASSERT_TRUE(cabinet.tap(BOARD_SELECT_UP, nsInputBit::SELECT_UP)) << step.shown;
        EXPECT_EQ(cabinet.harness().linesAfter("MUFFLER LAMP", clTestMode::TEXT_FONT_3).at(0).text, step.shown);
        EXPECT_TRUE(cabinet.stepUntil(sent(1, step.muffler))) << step.shown;
    }
    // ENTER gives the row up again, two steps down reach VIEW CHANGE, and the next ENTER opens it.
    ASSERT_TRUE(cabinet.tap(BOARD_ENTER, nsInputBit::ENTER));
    ASSERT_TRUE(cabinet.tap(BOARD_SELECT_DOWN, nsInputBit::SELECT_DOWN));
    ASSERT_TRUE(cabinet.tap(BOARD_SELECT_DOWN, nsInputBit::SELECT_DOWN));
    ASSERT_TRUE(cabinet.tap(BOARD_ENTER, nsInputBit::ENTER));
    ASSERT_TRUE(cabinet.tap(BOARD_SELECT_UP, nsInputBit::SELECT_UP));
    EXPECT_EQ(cabinet.harness().linesAfter("VIEW CHANGE", clTestMode::TEXT_FONT_3).at(0).text, "ON");
    // This lamp is the top bit of the first output byte, apart from the muffler's bits.
    EXPECT_TRUE(cabinet.stepUntil(sent(0, 0x80))) << "the VIEW CHANGE lamp";

    board.setSystemByte(0);
    EXPECT_TRUE(cabinet.stepUntil([&] { return !cabinet.isRunning(); })) << "TEST off ends the test mode";
    // The VIEW CHANGE lamp was left lit on purpose, so the zero byte awaited next shows that
    // ending the test mode puts it out. The wait uses handOverUntil because the test mode is no
    // longer running.
    cabinet.harness().close();
    EXPECT_TRUE(cabinet.handOverUntil(sent(0, 0x00)));
    EXPECT_EQ(board.generalOutputs().at(1), 0x00);
}
