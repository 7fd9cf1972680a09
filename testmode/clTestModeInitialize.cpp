/*
 * Takes seven control readings one after another and turns them into a stored calibration. m_step
 * is the open step: update() copies its live reading into m_values on VIEW CHANGE and opens the
 * next one, and at STEP_DONE the button leads to the switch test instead. store_() builds the full
 * set from m_values, or from m_old for a control that lacksRange_() rejects. m_old is raw while
 * m_values and m_live are in units of UNIT, so the two must not be mixed without storedValue_().
 */
#include "testmode/clTestModeInitialize.h"

#include <string>

#include "common/io/clHandleCalibration.h"
#include "common/io/clHandleSetting.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/jvs/clSystemJ8.h"
#include "common/system/clLog.h"

namespace {

constexpr unsigned char LAMP_BIT = 0x80;

enum emControl { CONTROL_STEER, CONTROL_ACCEL, CONTROL_BRAKE, CONTROL_NUM };

// One step: its label, the calibration point it takes, what the operator is to do, and
// the control it belongs to.
struct stStep {
    const char* label;
    clHandleCalibration::emPoint point;
    const char* instruction;
    emControl control;
};

// The position here is the step number used by m_step, m_old, m_values, the ids in ItemData and
// the ranges in Controls; a change of order has to be carried through all of them. The
// calibration's own order is reached only through `point`.
const stStep Steps[clTestModeInitialize::STEP_NUM] = {
    {"STEER CENTER", clHandleCalibration::HANDLE_CENTER, "* Keep the bike fully upright         *", CONTROL_STEER},
    {"STEER RIGHT", clHandleCalibration::HANDLE_RIGHT_MAX, "* Bank the bike fully to the right    *", CONTROL_STEER},
    {"STEER LEFT", clHandleCalibration::HANDLE_LEFT_MAX, "* Bank the bike fully to the left     *", CONTROL_STEER},
    {"ACCEL OFF", clHandleCalibration::ACCEL_CENTER, "* Release the accelerator             *", CONTROL_ACCEL},
    {"ACCEL ON", clHandleCalibration::ACCEL_MAX, "* Turn the accelerator fully          *", CONTROL_ACCEL},
    {"BRAKE OFF", clHandleCalibration::BRAKE_CENTER, "* Release the brake lever             *", CONTROL_BRAKE},
    {"BRAKE ON", clHandleCalibration::BRAKE_MAX, "* Firmly grip the brake lever         *", CONTROL_BRAKE},
};

// Each control's steps: the first is its centre or rest, the others its ends.
struct stControl {
    int first;
    int last;
    const char* warning;
};

// First and last step of each control, both inclusive: steering owns steps 0 to 2.
const stControl Controls[CONTROL_NUM] = {
    {0, 2, "STEER NOT CHANGED : NO RANGE"},
    {3, 4, "ACCEL NOT CHANGED : NO RANGE"},
    {5, 6, "BRAKE NOT CHANGED : NO RANGE"},
};

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "I/F INITIALIZE"},
    {0, clTestModeScreen::HEAD_X, 7, Steps[0].label},
    {1, clTestModeScreen::HEAD_X, 8, Steps[1].label},
    {2, clTestModeScreen::HEAD_X, 9, Steps[2].label},
    {3, clTestModeScreen::HEAD_X, 10, Steps[3].label},
    {4, clTestModeScreen::HEAD_X, 11, Steps[4].label},
    {5, clTestModeScreen::HEAD_X, 12, Steps[5].label},
    {6, clTestModeScreen::HEAD_X, 13, Steps[6].label},
    {clTestModeInitialize::STEP_DONE, clTestModeScreen::HEAD_X, 15, "GO TO [SWITCH TEST]"},
};

constexpr const char* BOX_EDGE = "***************************************";
constexpr const char* BOX_PRESS = "*  and press the View Change button.  *";
// Four lines from row 2 fill rows 2 to 5, clear of the first step label on row 7.
constexpr int BOX_ROW = 2;
constexpr int WARNING_ROW = 17;
constexpr const char* SAVE_FAILED = "SAVE NG : USED UNTIL POWER OFF";

int Reading(int step)
{
    // The fraction is dropped: a raw reading of 1000 becomes 15.
    return static_cast<int>(clHandleCalibration::reading(Steps[step].point) / clTestModeInitialize::UNIT);
}

// Blank-padded to three places below 100: "  9", " 42", "512".
std::string ValueText(int value)
{
    // Only digits count, so a minus sign widens the text by one: -42 gives " -42".
    const bool twoDigits = value >= -99 && value <= 99;
    const bool oneDigit = value >= -9 && value <= 9;
    return std::string(twoDigits ? " " : "") + (oneDigit ? " " : "") + std::to_string(value);
}

}  // namespace

clTestModeInitialize::clTestModeInitialize(clTestMode* owner)
    : clTestModeScreen(owner, TEST_MODE_INITIALIZE), m_step(clSystemJ8::sm_jamma_flag ? 0 : STEP_DONE)
{
    const clHandleCalibration::tValues stored = clHandleCalibration::stored();
    for (int step = 0; step < STEP_NUM; ++step) {
        m_old[step] = stored[Steps[step].point];
        // The raw value is kept beside the reduced one because the reduction loses up to 63
        // counts, and a rejected control must get its exact old value back.
        m_values[step] = static_cast<int>(m_old[step] / UNIT);
    }
    if (clInputDevice* input = clInputDevice::getInstance()) {
        input->setLamp(LAMP_BIT);
    }
    // STEP_DONE is one past the end of Steps, so no reading may be asked for there.
    if (m_step < STEP_DONE) {
        m_live = Reading(m_step);
    }
}

clTestModeInitialize::~clTestModeInitialize()
{
    if (clInputDevice* input = clInputDevice::getInstance()) {
        input->clrLamp(LAMP_BIT);
    }
    // Runs even if the seventh step has stored already, and covers a screen closed half-way.
    // Nothing can be drawn any more, so a failure goes to the log.
    if (!store_()) {
        Log() << "I/F INITIALIZE : " << SAVE_FAILED << " (" << clHandleSetting::LUA_FILE_NAME << ")\n";
    }
}

void clTestModeInitialize::update()
{
    updateBlink_();
    const clInputDevice* input = clInputDevice::getInstance();
    if (input != nullptr && input->getTrigger(static_cast<int>(nsInputBit::VIEW_CHANGE), clInputDevice::BACKEND_ALL)) {
        if (m_step == STEP_DONE) {
            request_(TEST_MODE_SWITCH);
        } else {
            // m_live still holds the reading from the previous frame, the one last drawn, so the
            // operator gets the number that was on the screen.
            m_values[m_step] = m_live;
            m_step += 1;
            // Counted apart from m_step, which starts at STEP_DONE without the board: m_taken then
            // stays 0 and no range warning appears.
            m_taken += 1;
            if (m_step == STEP_DONE) {
                m_saved = store_();
            }
        }
    }
    // Read after the step may have changed, so the newly opened row shows its own control in this
    // same frame.
    if (m_step < STEP_DONE) {
        m_live = Reading(m_step);
    }
    drawTable_(ItemData);
    if (m_step < STEP_DONE) {
        drawInstruction_();
    }
    drawWarnings_();
}

bool clTestModeInitialize::lacksRange_(int control) const
{
    const stControl& c = Controls[control];
    // Each end is compared with the control's first step, in reduced units: raw 1930 and 1980 both
    // become 30 and count as equal. One equal end is enough. Steps not yet taken enter with their
    // old values, which is why drawWarnings_() checks m_taken itself.
    for (int step = c.first + 1; step <= c.last; ++step) {
        if (m_values[step] == m_values[c.first]) {
            return true;
        }
    }
    return false;
}

long clTestModeInitialize::storedValue_(int step, bool ranged) const
{
    // Going through the units rounds even a step that was not taken: an old raw 1000 is stored as
    // 15 * 64 = 960. Only a control without range keeps 1000.
    return ranged ? static_cast<long>(m_values[step]) * UNIT : m_old[step];
}

bool clTestModeInitialize::store_() const
{
    clHandleCalibration::tValues values{};
    for (int step = 0; step < STEP_NUM; ++step) {
        // The range is judged per control, so one flat end sends all of that control's steps back
        // to their old values, not just the flat one.
        values[Steps[step].point] = storedValue_(step, !lacksRange_(Steps[step].control));
    }
    return clHandleCalibration::store(values);
}

void clTestModeInitialize::drawItemLine_(const stTestModeItem& item, float y) const
{
    // The open step serves as the cursor; at STEP_DONE that is the row leading to the switch test.
    drawRow_(item, m_step, false, false);
    // That last row has id 7 and no entry in m_values.
    if (item.id >= STEP_NUM) {
        return;
    }
    const bool current = item.id == m_step;
    const int value = current ? m_live : m_values[item.id];
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, ValueText(value).c_str(), VAL_X, y,
                         current ? clTestMode::COLOR_RED : clTestMode::COLOR_WHITE);
}

void clTestModeInitialize::drawInstruction_() const
{
    const char* const lines[] = {BOX_EDGE, Steps[m_step].instruction, BOX_PRESS, BOX_EDGE};
    int row = BOX_ROW;
    for (const char* line : lines) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_1, line, CENTER, rowY_(row), clTestMode::JUST_CENTER);
        row += 1;
    }
}

void clTestModeInitialize::drawWarnings_() const
{
    int row = WARNING_ROW;
    for (int control = 0; control < CONTROL_NUM; ++control) {
        // A warning waits until the control's last step is taken: steering ends at step 2, so it
        // needs m_taken to be at least 3.
        if (m_taken > Controls[control].last && lacksRange_(control)) {
            m_owner->setDrawText(clTestMode::TEXT_FONT_3, Controls[control].warning, CENTER, rowY_(row),
                                 clTestMode::COLOR_RED, clTestMode::JUST_CENTER);
            row += 1;
        }
    }
    // Takes the next free row: after two range warnings on rows 17 and 18 it stands on row 19.
    if (!m_saved) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_3, SAVE_FAILED, CENTER, rowY_(row), clTestMode::COLOR_RED,
                             clTestMode::JUST_CENTER);
    }
}
