/*
 * Runs a menu in which the cursor row is also the index into RowScreen, the table of screens to
 * open. The same table is searched backwards at construction, from the screen just left to its
 * row, so both directions stay in step when a row is added.
 */
#include "testmode/clTestModeIO.h"

namespace {

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "I/O TEST"},
    {clTestModeIO::ROW_PCB_CHECK, clTestModeScreen::HEAD_X, 6, "I/O PCB CHECK"},
    {clTestModeIO::ROW_HOW_TO_INITIALIZE, clTestModeScreen::HEAD_X, 7, "HOW TO [I/F INITIALIZE]"},
    {clTestModeIO::ROW_SWITCH, clTestModeScreen::HEAD_X, 8, "SWITCH TEST"},
    {clTestModeIO::ROW_LAMP, clTestModeScreen::HEAD_X, 9, "LAMP TEST"},
    {clTestModeIO::ROW_EXIT, clTestModeScreen::HEAD_X, 11, "EXIT"},
    {-3, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

// The screen each row opens.
const enTestModeId RowScreen[clTestModeIO::ROW_NUM] = {
    TEST_MODE_PCB_CHECK, TEST_MODE_HOW_TO_INITIALIZE, TEST_MODE_SWITCH, TEST_MODE_LAMP, TEST_MODE_TOP,
};

// The row of the check the operator came back from; EXIT for any other screen.
int CursorFor(enTestModeId previous)
{
    // Stops short of EXIT, which is the fallback anyway. Coming from TEST_MODE_SWITCH the match is
    // index 2, ROW_SWITCH.
    for (int row = 0; row < clTestModeIO::ROW_EXIT; ++row) {
        if (RowScreen[row] == previous) {
            return row;
        }
    }
    return clTestModeIO::ROW_EXIT;
}

}  // namespace

clTestModeIO::clTestModeIO(clTestMode* owner)
    : clTestModeScreen(owner, TEST_MODE_IO), m_cursor(CursorFor(owner->m_previous_id))
{
}

void clTestModeIO::update()
{
    updateBlink_();
    // selectRow_() comes first and its success suppresses ENTER. The range 0 to ROW_NUM - 1
    // matches RowScreen, which the cursor indexes unchecked.
    if (!selectRow_(m_cursor, 0, ROW_NUM - 1) && m_owner->m_enter) {
        request_(RowScreen[m_cursor]);
    }
    drawTable_(ItemData);
    refreshLink_();
    drawLinkLines_();
}

void clTestModeIO::drawItemLine_(const stTestModeItem& item, float) const { drawRow_(item, m_cursor, false, false); }
