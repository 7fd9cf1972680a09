/*
 * Checks the calibration screen from the raw board readings to the stored values. The tests write
 * readings into the board record, step the harness so that the screen picks them up, and press
 * VIEW CHANGE to take them. The results are then read from the calibration getters, the save file
 * and the input device. All these are process-wide, so the fixture sets them before a test and
 * puts them back afterwards, and the board flag must be set before the screen opens.
 */
#include "testmode/clTestModeInitialize.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/io/clHandleSetting.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/ScopedCalibration.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::TEST;
using nsInputBit::VIEW_CHANGE;

using tGetter = long (*)();
// Listed in step order, the same order as the entries of a tCalibration, so one step number
// indexes the getters, the readings and StepInput alike.
const tGetter Getters[] = {clHandleSetting::getHandleCenter,  clHandleSetting::getHandleRightMax,
                           clHandleSetting::getHandleLeftMax, clHandleSetting::getAccelCenter,
                           clHandleSetting::getAccelMax,      clHandleSetting::getBrakeCenter,
                           clHandleSetting::getBrakeMax};
// The board input each step reads.
const int StepInput[] = {0, 0, 0, 1, 1, 2, 2};

// Not multiples of 64, so that a value stored anew shows.
const tCalibration OldValues = {30001, 50001, 5001, 6001, 60001, 27501, 40001};

// I/F INITIALIZE in the harness with the board's game-side record written by the test,
// the calibration at OldValues; the process's calibration and board state are put back
// afterwards.
class CalibrationScreen : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed, so ScopedCalibration already exists when
    // the old values are put in place.
    void SetUp() override
    {
        SetCalibration(OldValues);
        std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
    }
    void TearDown() override
    {
        // The harness is closed first, while the board flag and record are still as the test left
        // them; clearing them under an open screen would change what it reads.
        harness.close();
        clSystemJ8::sm_jamma_flag = false;
        std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
    }

    // Opens the screen with the board in use (TEST held, as a cabinet's switch is).
    void openOnBoard()
    {
        // Has to come before the screen opens: with the flag off it opens on STEP_DONE and takes
        // no readings.
        clSystemJ8::sm_jamma_flag = true;
        harness.hold(TEST);
        ASSERT_TRUE(harness.reach(TEST_MODE_INITIALIZE));
    }
    // Seven steps share three inputs, so a reading set for step 1 replaces the one set for step 0.
    // Each reading must therefore be taken before the next is set.
    static void setReading(int step, uint16_t raw) { j8jvio[1].analogue_in[StepInput[step]] = raw; }
    // Sets the open step's control to `raw` for a frame and takes it with VIEW CHANGE.
    void take(int step, uint16_t raw)
    {
        setReading(step, raw);
        // Gives the screen a frame with the new reading before the press.
        harness.step();
        harness.tap(VIEW_CHANGE);
    }
    // Null when another screen is open, so use it while I/F INITIALIZE is up.
    const clTestModeInitialize* screen()
    {
        return dynamic_cast<const clTestModeInitialize*>(harness.frame().getScreen());
    }
    // The value shown on step `step`'s row, or null.
    const stTestModeLine* valueOf(int step)
    {
        // Kept in a member because the returned pointer points into it; the next call of valueOf()
        // makes an earlier pointer invalid.
        m_lines = harness.lines();
        // The values start on row 7, so step 0 is on row 7 and step 6 on row 13.
        const float y = clTestMode::getStringY(clTestMode::TEXT_FONT_3, clTestModeScreen::BASE_Y, 7 + step);
        for (const stTestModeLine& line : m_lines) {
            if (line.x == clTestModeScreen::VAL_X && line.y == y) {
                return &line;
            }
        }
        return nullptr;
    }
    std::string savedFile() const { return ReadSavePayload(harness.root(), 0, clHandleSetting::LUA_FILE_NAME); }

    // Declared before the harness and so destroyed after it: whatever the harness still does to
    // the calibration at its end comes before the restore.
    ScopedCalibration calibration;
    TestModeHarness harness{TEST_MODE_INITIALIZE};

private:
    std::vector<stTestModeLine> m_lines;
};

TEST_F(CalibrationScreen, SevenPressesStoreTheReadingsInUnitsOf64AndTheEighthOpensSwitchTest)
{
    openOnBoard();
    // This lamp bit stays lit as long as the screen waits for VIEW CHANGE, the finished step
    // included, and is out once SWITCH TEST has opened.
    EXPECT_EQ(harness.input().getLamp() & 0x80, 0x80);
    EXPECT_NE(harness.find("* Keep the bike fully upright         *"), nullptr);
    const tCalibration readings = {30000, 55000, 4000, 5900, 60000, 27500, 40000};
    for (int step = 0; step < clTestModeInitialize::STEP_NUM; ++step) {
        ASSERT_EQ(screen()->getStep(), step);
        setReading(step, static_cast<uint16_t>(readings[step]));
        harness.step();
        const stTestModeLine* shown = valueOf(step);
        ASSERT_NE(shown, nullptr) << step;
        const std::string units = std::to_string(readings[step] / 64);
        // One blank is enough for these readings, as the smallest still has two digits: 4000 / 64
        // = 62 is shown as a blank and 62, while 30000 / 64 = 468 needs none.
        EXPECT_EQ(shown->text, std::string(units.size() < 3 ? 1 : 0, ' ') + units) << step;
        EXPECT_EQ(shown->color, clTestMode::COLOR_RED) << step;
        harness.tap(VIEW_CHANGE);
    }
    EXPECT_EQ(screen()->getStep(), clTestModeInitialize::STEP_DONE);
    EXPECT_EQ(harness.find("***************************************"), nullptr);
    EXPECT_NE(harness.find("GO TO [SWITCH TEST]"), nullptr);
    EXPECT_EQ(harness.input().getLamp() & 0x80, 0x80);
    harness.tap(VIEW_CHANGE);
    ASSERT_TRUE(harness.reach(TEST_MODE_SWITCH));
    EXPECT_EQ(harness.input().getLamp() & 0x80, 0);
    for (int step = 0; step < clTestModeInitialize::STEP_NUM; ++step) {
        // Integer division drops the remainder: 30000 becomes 468 * 64 = 29952 and 55000 becomes
        // 859 * 64 = 54976.
        EXPECT_EQ(Getters[step](), readings[step] / 64 * 64) << step;
    }
    EXPECT_NE(savedFile().find("HANDLE_CENTER = 29952\n"), std::string::npos) << savedFile();
    // The input device holds its own copy of the centre, which must follow the calibration.
    EXPECT_EQ(clInputDeviceJamma::sm_handle_center, 29952);
}

TEST_F(CalibrationScreen, AReadingIsShownInUnitsOf64BlankPaddedToThreePlaces)
{
    openOnBoard();
    struct Case {
        uint16_t raw;
        const char* shown;
    };
    // Covers the ends of the 16-bit range and each width: 600 / 64 is cut to 9 and gets two
    // blanks, while 1023 runs to four places without being cut.
    for (const Case& c : {Case{65535, "1023"}, Case{600, "  9"}, Case{640, " 10"}, Case{6400, "100"}, Case{0, "  0"}}) {
        setReading(0, c.raw);
        harness.step();
        const stTestModeLine* shown = valueOf(0);
        ASSERT_NE(shown, nullptr) << c.raw;
        EXPECT_EQ(shown->text, c.shown) << c.raw;
    }
    // Step 1 is not open yet, so its row shows the old value, 50001 / 64 = 781, and is not red.
    EXPECT_EQ(valueOf(1)->text, std::to_string(OldValues[1] / 64));
    EXPECT_EQ(valueOf(1)->color, clTestMode::COLOR_WHITE);
}

// Only steps VIEW CHANGE took are stored: the throttle released, open when TEST goes
// off with the grip turned, keeps its old value (cut to units of 64) like the steps
// not reached.
TEST_F(CalibrationScreen, TestOffAtStepThreeStoresOnlyTheStepsTaken)
{
    openOnBoard();
    take(0, 32000);
    take(1, 60000);
    take(2, 3000);
    // Set and shown for a frame but not taken; had it been stored, the released throttle would
    // read 65000 / 64 * 64 = 64960.
    setReading(3, 65000);
    harness.step();
    harness.release(TEST);
    // Releasing TEST ends the test mode, which the harness reports as false.
    EXPECT_FALSE(harness.step());
    harness.close();
    // The first three come from the readings, 32000 being a whole 500 units already. The other
    // four are the old values cut down, such as 6001 to 93 * 64 = 5952.
    const tCalibration expected = {32000,           60000 / 64 * 64, 3000 / 64 * 64, 6001 / 64 * 64,
                                   60001 / 64 * 64, 27501 / 64 * 64, 40001 / 64 * 64};
    EXPECT_EQ(ReadCalibration(), expected);
    EXPECT_NE(savedFile().find("ACCEL_CENTER = 5952\n"), std::string::npos) << savedFile();
}

// A control whose steps were taken without moving it has no range: it keeps its old
// values whole and the screen says so; a control with a range is stored.
TEST_F(CalibrationScreen, AControlTakenWithoutMovingKeepsItsOldValuesAndTheScreenSaysSo)
{
    struct Case {
        tCalibration readings;
        tCalibration stored;
        std::vector<std::string> warnings;
    };
    // In the second case the steering did move to the right, but left and centre fall into the
    // same unit (30010 / 64 and 30000 / 64 are both 468). One missing side is enough to keep all
    // three old steering values, uncut, while throttle and brake are stored.
    const Case cases[] = {
        {{30000, 30000, 30000, 6000, 6000, 27500, 27500},
         OldValues,
         {"STEER NOT CHANGED : NO RANGE", "ACCEL NOT CHANGED : NO RANGE", "BRAKE NOT CHANGED : NO RANGE"}},
        {{30000, 50000, 30010, 6000, 60000, 27500, 40000},
         {30001, 50001, 5001, 5952, 59968, 27456, 40000},
         {"STEER NOT CHANGED : NO RANGE"}},
    };
    for (const Case& c : cases) {
        // The case before has stored its own values and left SWITCH TEST open, so both are reset.
        SetCalibration(OldValues);
        harness.close();
        openOnBoard();
        for (int step = 0; step < clTestModeInitialize::STEP_NUM; ++step) {
            take(step, static_cast<uint16_t>(c.readings[step]));
        }
        // Warnings fill rows from 17 on without gaps, so a lone warning also stands on row 17.
        int row = 17;
        for (const std::string& warning : c.warnings) {
            const clTestMode::stDrawData* line = harness.find(warning);
            ASSERT_NE(line, nullptr) << warning;
            EXPECT_EQ(ColorOf(*line), clTestMode::COLOR_RED) << warning;
            EXPECT_EQ(line->y, clTestMode::getStringY(clTestMode::TEXT_FONT_3, clTestModeScreen::BASE_Y, row++));
        }
        // Sixteen lines are there in any case; the count shows that no warning beyond the expected
        // ones was added.
        EXPECT_EQ(harness.frame().getLineCount(), 1 + 8 + 7 + static_cast<int>(c.warnings.size()));
        harness.tap(VIEW_CHANGE);
        ASSERT_TRUE(harness.reach(TEST_MODE_SWITCH));
        EXPECT_EQ(ReadCalibration(), c.stored) << c.warnings.size();
    }
}

TEST_F(CalibrationScreen, WithoutTheBoardItOpensOnSwitchTestAndWritesTheValuesBackInUnitsOf64)
{
    // 100 is one whole unit and a remainder, so writing it back leaves 64 even though nothing was
    // measured.
    clHandleSetting::setHandleCenter(100);
    ASSERT_TRUE(harness.reach(TEST_MODE_INITIALIZE));
    EXPECT_EQ(screen()->getStep(), clTestModeInitialize::STEP_DONE);
    EXPECT_EQ(harness.colorOf("GO TO [SWITCH TEST]"), clTestMode::COLOR_RED);
    EXPECT_EQ(harness.find("***************************************"), nullptr);
    EXPECT_EQ(valueOf(0)->text, "  1");
    EXPECT_EQ(valueOf(0)->color, clTestMode::COLOR_WHITE);
    harness.tap(VIEW_CHANGE);
    ASSERT_TRUE(harness.reach(TEST_MODE_SWITCH));
    EXPECT_EQ(clHandleSetting::getHandleCenter(), 64);
    EXPECT_NE(savedFile().find("HANDLE_CENTER = 64\n"), std::string::npos) << savedFile();
}

TEST_F(CalibrationScreen, ACalibrationThatCannotBeSavedIsSaidSoAndStillUsed)
{
    // A plain file in place of the folder keeps anything from being created below it. Both save
    // folders are blocked, so neither can take the file.
    for (const char* folder : {"save0/testmode", "save1/testmode"}) {
        const std::filesystem::path path = std::filesystem::path(harness.root()) / folder;
        std::filesystem::remove_all(path);
        std::ofstream(path) << "not a folder";
    }
    openOnBoard();
    const tCalibration readings = {30000, 55000, 4000, 5900, 60000, 27500, 40000};
    for (int step = 0; step < clTestModeInitialize::STEP_NUM; ++step) {
        take(step, static_cast<uint16_t>(readings[step]));
    }
    // Seen after the seventh press, without an eighth: saving is tried, and the new values are put
    // to use, as soon as the last step is taken.
    EXPECT_EQ(harness.colorOf("SAVE NG : USED UNTIL POWER OFF"), clTestMode::COLOR_RED);
    EXPECT_EQ(clInputDeviceJamma::sm_handle_center, 29952);
}

}  // namespace
