/*
 * Lets the operator edit one value per lamp row and passes each change on to the lamps. m_values
 * holds what is shown; adjustValue() steps it and switchLamps_() carries it into m_lamp, whose
 * update() runs every frame. m_cursor_mode decides what SELECT does: at 0 it edits the cursor row,
 * otherwise it moves the cursor, and ENTER toggles between the two.
 */
#include "testmode/clTestModeLamp.h"

namespace {

// The two texts on row 1 are both eight characters long, so centred over each other RED falls into
// the gap of "[ON:   ]".
const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "LAMP TEST"},
    {-1, clTestModeScreen::CENTER, 1, "[ON:   ]"},
    {-2, clTestModeScreen::CENTER, 1, "    RED "},
    {clTestModeLamp::ROW_VIEW_CHANGE, clTestModeScreen::HEAD_X, 6, "VIEW CHANGE"},
    {clTestModeLamp::ROW_TAIL_A, clTestModeScreen::HEAD_X, 8, "TAIL LAMP A(4LED)"},
    {clTestModeLamp::ROW_TAIL_B, clTestModeScreen::HEAD_X, 10, "TAIL LAMP B(5LED)"},
    {clTestModeLamp::ROW_MUFFLER, clTestModeScreen::HEAD_X, 12, "MUFFLER LAMP"},
    {clTestModeLamp::ROW_EXIT, clTestModeScreen::HEAD_X, 14, "EXIT"},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

// The last number is the highest value of the row; it indexes NumList, so it must stay below the
// three texts held there per row.
const stTestModeRange AdjustData[clTestModeLamp::VALUE_NUM] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 2}};

const char* const NumList[clTestModeLamp::VALUE_NUM][3] = {
    {"OFF", "ON", ""}, {"OFF", "ON", ""}, {"OFF", "ON", ""}, {"OFF", "WHITE", "BLUE"}};

// The one lamp each of the first three rows switches.
const int RowLamp[clTestModeLamp::ROW_MUFFLER] = {clJVLamp::VIEW, clJVLamp::TAIL2, clJVLamp::TAIL};

// The table row that belongs to a row id, null for none.
const stTestModeItem* ItemOfRow(int row)
{
    for (const stTestModeItem& item : ItemData) {
        if (item.id == row) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

clTestModeLamp::clTestModeLamp(clTestMode* owner) : clTestModeScreen(owner, TEST_MODE_LAMP) {}

void clTestModeLamp::update()
{
    updateBlink_();
    // While a row is edited SELECT steps its value instead of moving the cursor.
    const int step = selectStep_();
    // With no SELECT step the chain falls through, so ENTER can still end an edit.
    if (step != 0 && m_cursor_mode == 0) {
        adjustValue(step > 0);
    } else if (!selectRow_(m_cursor, 0, ROW_EXIT) && m_owner->m_enter) {
        enter_();
    }
    // Comes after the input, so a value changed in this frame reaches the lamp image before it is
    // updated.
    m_lamp.update();
    drawTable_(ItemData, clTestMode::COLOR_RED);
    refreshLink_();
    drawLinkLines_();
}

void clTestModeLamp::enter_()
{
    if (m_cursor == ROW_EXIT) {
        request_(TEST_MODE_IO);
    } else {
        m_cursor_mode = m_cursor_mode == 0 ? 1 : 0;
    }
}

void clTestModeLamp::adjustValue(bool up)
{
    // EXIT equals VALUE_NUM and has no value; the method is public and may be called with the
    // cursor there.
    if (m_cursor < 0 || m_cursor >= VALUE_NUM) {
        return;
    }
    stepInRange_(m_values[m_cursor], AdjustData[m_cursor], up);
    switchLamps_(m_cursor);
}

// The muffler lamp shows one colour at a time.
void clTestModeLamp::switchLamps_(int row)
{
    const int value = m_values[row];
    if (row != ROW_MUFFLER) {
        m_lamp.setSwitch(RowLamp[row], value == 1);
    } else if (value == MUFFLER_BLUE) {
        m_lamp.setSwitch(clJVLamp::MUFFLER_BLUE, true);
        m_lamp.setSwitch(clJVLamp::MUFFLER_WHITE, false);
    } else {
        m_lamp.setSwitch(clJVLamp::MUFFLER_BLUE, false);
        // Off and white share this branch: value 0 clears both lamps, value 1 leaves only white
        // on.
        m_lamp.setSwitch(clJVLamp::MUFFLER_WHITE, value == MUFFLER_WHITE);
    }
}

void clTestModeLamp::drawItemLine_(const stTestModeItem& item, float) const
{
    drawRow_(item, m_cursor, m_cursor_mode == 0, false);
    setDrawValueMask(clTestMode::TEXT_FONT_3, item.id);
}

void clTestModeLamp::setDrawValueMask(clTestMode::enTextFont font, int row) const
{
    const stTestModeItem* item = ItemOfRow(row);
    // The range check is needed beside the null check, because ItemOfRow() does find a line for -1
    // (the title) and for EXIT, and neither has a value.
    if (row < 0 || row >= VALUE_NUM || item == nullptr) {
        return;
    }
    const int value = m_values[row];
    const bool edited = row == m_cursor && m_cursor_mode == 0;
    clTestMode::enTextColor color =
        value != AdjustData[row].defaultValue ? clTestMode::COLOR_RED : clTestMode::COLOR_WHITE;
    // While a row is edited the cursor colour replaces the red that marks a value other than the
    // default.
    if (edited) {
        color = cursorColor_(false);
    }
    m_owner->setDrawText(font, NumList[row][value], VAL_X, rowY_(item->row), color);
}
