/*
 * Shows the present state of the cabinet's switches, coin counter, steering and pedals. There is
 * no cursor: each frame `update` tests the exit chord, refreshes the coin count, walks the table
 * and adds the link lines. The table hands each input's line to drawItemLine_, which draws the
 * name and lets drawValue_ read that input on the spot, so a reading is as fresh as the frame.
 * Analogue rows show a signed number and, at the ends of travel or the steering centre, a green
 * word.
 */
#include "testmode/clTestModeSwitch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/io/clCoin.h"
#include "common/io/clHandleSetting.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"

namespace {

// These ids tie a table line to its case in drawValue_. The order on screen comes from the row
// numbers in ItemData instead, where STEER stands above ACCEL.
enum emRow {
    ROW_COIN = 0,
    ROW_SERVICE = 1,
    ROW_TEST = 2,
    ROW_SELECT = 3,
    ROW_ENTER = 4,
    ROW_ACCEL = 5,
    ROW_BRAKE = 6,
    ROW_STEER = 7,
    ROW_SHIFT_UP = 8,
    ROW_SHIFT_DOWN = 9,
    ROW_VIEW_CHANGE = 10,
};

// The two texts on row 1 are eight characters each and centred, so RED, drawn in the legend's
// colour, falls into the gap of the white one.
const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "SWITCH TEST"},
    {-1, clTestModeScreen::CENTER, 1, "[ON:   ]"},
    {-2, clTestModeScreen::CENTER, 1, "    RED "},
    {ROW_COIN, clTestModeScreen::HEAD_X, 5, "COIN"},
    {ROW_SERVICE, clTestModeScreen::HEAD_X, 6, "SERVICE"},
    {ROW_TEST, clTestModeScreen::HEAD_X, 7, "TEST"},
    {ROW_SELECT, clTestModeScreen::HEAD_X, 8, "SELECT(UP/DOWN)"},
    {ROW_ENTER, clTestModeScreen::HEAD_X, 9, "ENTER"},
    {ROW_STEER, clTestModeScreen::HEAD_X, 10, "STEER"},
    {ROW_ACCEL, clTestModeScreen::HEAD_X, 11, "ACCEL"},
    {ROW_BRAKE, clTestModeScreen::HEAD_X, 12, "BRAKE"},
    {ROW_SHIFT_UP, clTestModeScreen::HEAD_X, 13, "SHIFT UP"},
    {ROW_SHIFT_DOWN, clTestModeScreen::HEAD_X, 14, "SHIFT DOWN"},
    {ROW_VIEW_CHANGE, clTestModeScreen::HEAD_X, 16, "VIEW CHANGE"},
    {-1, clTestModeScreen::CENTER, 21, "UP SELECT SW + ENTER SW:EXIT"},
};

constexpr int BOARD_NODE = 1;
// Analogue inputs of the board: steering, throttle, brake.
constexpr int STEER_INPUT = 0;
constexpr int ACCEL_INPUT = 1;
constexpr int BRAKE_INPUT = 2;
// A count from 1,000 on shows its last three places.
constexpr int COIN_SHOWN = 1000;
// The share of a control's travel that counts as its end.
constexpr float END_SHARE = 0.1f;
// Steering within this many units of the centre stands at the centre.
constexpr int CENTRE_UNITS = 30;

// Asks for the held state rather than a fresh press, so a row reads ON for as long as its switch
// is down; without an input device everything reads as released.
bool Held(uint32_t bit)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getButton(static_cast<int>(bit), clInputDevice::BACKEND_ALL);
}

float RawInput(int channel) { return static_cast<float>(j8jvio[BOARD_NODE].analogue_in[channel]); }

// The green word beside a lever's reading.
const char* LeverWord(int state)
{
    switch (state) {
    case clTestModeSwitch::LEVER_MIN:
        return "MIN";
    case clTestModeSwitch::LEVER_MAX:
        return "MAX";
    default:
        return nullptr;
    }
}

const char* SteerWord(int state)
{
    switch (state) {
    case clTestModeSwitch::STEER_CENTER:
        return "CENTER OK";
    case clTestModeSwitch::STEER_LEFT:
        return "LEFT OK";
    case clTestModeSwitch::STEER_RIGHT:
        return "RIGHT OK";
    default:
        return nullptr;
    }
}

}  // namespace

// A first count here takes the starting value at opening, if the board gives a valid reading, so
// coins put in before the first `update` are included.
clTestModeSwitch::clTestModeSwitch(clTestMode* owner) : clTestModeScreen(owner, TEST_MODE_SWITCH) { countCoins_(); }

void clTestModeSwitch::update()
{
    // SELECT UP and ENTER must be down in the same frame, since each alone is something to test.
    // The request does not cut the frame short; its lines are still queued.
    if (Held(nsInputBit::SELECT_UP) && Held(nsInputBit::ENTER)) {
        request_(TEST_MODE_IO);
    }
    countCoins_();
    drawTable_(ItemData, clTestMode::COLOR_RED);
    refreshLink_();
    drawLinkLines_();
}

// A frame without a valid reading (the board adjusting its counter) keeps the count.
void clTestModeSwitch::countCoins_()
{
    const int counter = clCoin::getDeviceCoin(0);
    if (counter < 0) {
        return;
    }
    // The first valid reading becomes the zero point, so the row shows coins since the screen
    // opened and not the board's own total.
    if (m_coin_start < 0) {
        m_coin_start = counter;
    }
    // Adding the range and taking the remainder again keeps the count positive after the counter
    // rolls over: with a start of COIN_RANGE − 2 and a reading of 1, the difference 3 − COIN_RANGE
    // becomes 3.
    m_coin_count = ((counter - m_coin_start) % COIN_RANGE + COIN_RANGE) % COIN_RANGE;
}

void clTestModeSwitch::drawItemLine_(const stTestModeItem& item, float y) const
{
    drawItem_(item, clTestMode::TEXT_FONT_1, clTestMode::COLOR_WHITE, clTestMode::JUST_LEFT);
    drawValue_(item.id, y);
}

void clTestModeSwitch::drawValue_(int row, float y) const
{
    switch (row) {
    case ROW_COIN: {
        char text[16];
        // The remainder keeps the text to three places: 1,005 coins show as 5 with two blanks
        // before it.
        std::snprintf(text, sizeof text, "%3d", m_coin_count < COIN_SHOWN ? m_coin_count : m_coin_count % COIN_SHOWN);
        m_owner->setDrawText(clTestMode::TEXT_FONT_2, text, VAL_X, y);
        break;
    }
    case ROW_SERVICE:
        setDrawValueBool(Held(nsInputBit::SERVICE), y);
        break;
    case ROW_TEST:
        setDrawValueBool(true, y);
        break;
    case ROW_SELECT:
        drawSelect_(y);
        break;
    case ROW_ENTER:
        setDrawValueBool(Held(nsInputBit::ENTER), y);
        break;
    case ROW_STEER: {
        const int state = setDrawValueSignedFloat(RawInput(STEER_INPUT),
                                                  static_cast<float>(clInputDevice::getHandleNormalizeLeftMax()),
                                                  static_cast<float>(clHandleSetting::getHandleCenter()),
                                                  static_cast<float>(clInputDevice::getHandleNormalizeRightMax()), y);
        drawWord_(SteerWord(state), y);
        break;
    }
    case ROW_ACCEL:
        drawLever_(ACCEL_INPUT, clHandleSetting::getAccelCenter(), clHandleSetting::getAccelMax(), y);
        break;
    case ROW_BRAKE:
        drawLever_(BRAKE_INPUT, clHandleSetting::getBrakeCenter(), clHandleSetting::getBrakeMax(), y);
        break;
    case ROW_SHIFT_UP:
        setDrawValueBool(Held(nsInputBit::SHIFT_UP), y);
        break;
    case ROW_SHIFT_DOWN:
        setDrawValueBool(Held(nsInputBit::SHIFT_DOWN), y);
        break;
    case ROW_VIEW_CHANGE:
        setDrawValueBool(Held(nsInputBit::VIEW_CHANGE), y);
        break;
    default:
        break;
    }
}

void clTestModeSwitch::drawLever_(int input, long rest, long full, float y) const
{
    const int state = setDrawValueAbsFloat(RawInput(input), static_cast<float>(rest), static_cast<float>(full), y);
    drawWord_(LeverWord(state), y);
}

// The slash stands in the fourth column whichever way SELECT is held; the held side's
// "ON" is a red line over the white one.
void clTestModeSwitch::drawSelect_(float y) const
{
    // UP is tested first, so it is the side shown when both are held.
    if (Held(nsInputBit::SELECT_UP)) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_2, "   /OFF", VAL_X, y);
        m_owner->setDrawText(clTestMode::TEXT_FONT_2, "ON", VAL_X, y, clTestMode::COLOR_RED);
    } else if (Held(nsInputBit::SELECT_DOWN)) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_2, "OFF/", VAL_X, y);
        m_owner->setDrawText(clTestMode::TEXT_FONT_2, "    ON", VAL_X, y, clTestMode::COLOR_RED);
    } else {
        m_owner->setDrawText(clTestMode::TEXT_FONT_2, "OFF/OFF", VAL_X, y);
    }
}

void clTestModeSwitch::setDrawValueBool(bool on, float y) const
{
    m_owner->setDrawText(clTestMode::TEXT_FONT_2, on ? "ON" : "OFF", VAL_X, y,
                         on ? clTestMode::COLOR_RED : clTestMode::COLOR_WHITE);
}

int clTestModeSwitch::setDrawValueAbsFloat(float value, float rest, float full, float y) const
{
    // Expects `full` above `rest`. The number drawn is held between 0 and this range, so a pedal
    // beyond either end shows that end's reading.
    const float range = full - rest;
    int delta = 0;
    if (value >= full) {
        delta = static_cast<int>(range);
    } else if (value > rest) {
        delta = static_cast<int>(value - rest);
    }
    drawReading_(delta / READING_UNIT, delta > 0 ? '+' : ' ', y);
    // The word is judged on the raw value: with rest 100 and full 1,100 a tenth of the travel is
    // 100, so MIN shows up to 200, MAX from 1,000 on, and no word between.
    if (value <= rest + END_SHARE * range) {
        return LEVER_MIN;
    }
    return value >= full - END_SHARE * range ? LEVER_MAX : LEVER_BETWEEN;
}

int clTestModeSwitch::setDrawValueSignedFloat(float value, float leftEnd, float centre, float rightEnd, float y) const
{
    const int shown = static_cast<int>((value - centre) / static_cast<float>(READING_UNIT));
    drawReading_(shown, shown > 0 ? '+' : (shown < 0 ? '-' : ' '), y);
    // The left end may be the higher number, so the tests run on low and high and this flag names
    // the side: with left 1,000, centre 500 and right 0, a value of 40 lies below 50 and reads as
    // right.
    const bool leftLow = leftEnd <= rightEnd;
    const float low = std::min(leftEnd, rightEnd);
    const float high = std::max(leftEnd, rightEnd);
    // Each side takes a tenth of its own distance to the centre, which suits a centre that is not
    // midway: with low 0, centre 400 and high 1,000 the marks are 40 and 940.
    if (value < low + END_SHARE * (centre - low)) {
        return leftLow ? STEER_LEFT : STEER_RIGHT;
    }
    if (value > high - END_SHARE * (high - centre)) {
        return leftLow ? STEER_RIGHT : STEER_LEFT;
    }
    // Reached only away from both ends, and judged in the units shown: a reading of 29 to either
    // side is still the centre, 30 is not.
    return std::abs(shown) < CENTRE_UNITS ? STEER_CENTER : STEER_BETWEEN;
}

// Two blanks before a reading of one place, one before two places, then the sign.
void clTestModeSwitch::drawReading_(int units, char sign, float y) const
{
    // The sign comes separately, so the digits are taken from the magnitude. Up to 999 the text
    // keeps four columns: "  +5", " +42", "+512".
    const int magnitude = std::abs(units);
    const std::string pad = magnitude <= 9 ? "  " : (magnitude <= 99 ? " " : "");
    const std::string text = pad + sign + std::to_string(magnitude);
    m_owner->setDrawText(clTestMode::TEXT_FONT_2, text.c_str(), READING_X, y);
}

void clTestModeSwitch::drawWord_(const char* word, float y) const
{
    // Null stands for a position between the marked ones, which gets no word.
    if (word != nullptr) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_2, word, MARGIN_DISP_X, y, clTestMode::COLOR_GREEN);
    }
}
