/*
 * Draws a boxed hint above a two-row menu. Each frame update() first moves the cursor or requests
 * the next screen, then queues the table and the cabinet link's lines. The id of a table line
 * picks its look in drawItemLine_(), and only the ids from emRow take part in the menu.
 */
#include "testmode/clTestModeHowToInitialize.h"

namespace {

// Negative, so neither can equal a cursor row (0 or 1), and different from the -1 of the title and
// help lines.
enum emLine { LINE_BOX = -3, LINE_EMPTY = -4 };

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "HOW TO I/F INITIALIZE"},
    {LINE_BOX, clTestModeScreen::CENTER, 6, "*********************************"},
    {LINE_BOX, clTestModeScreen::CENTER, 7, "* I/F INITIALIZE : ANOTHER WAY  *"},
    {LINE_BOX, clTestModeScreen::CENTER, 8, "*                               *"},
    {LINE_BOX, clTestModeScreen::CENTER, 9, "*  HOLDING SERVICE SW           *"},
    {LINE_BOX, clTestModeScreen::CENTER, 10, "*   AND SLIDE ON TEST SW        *"},
    {LINE_BOX, clTestModeScreen::CENTER, 11, "*********************************"},
    {clTestModeHowToInitialize::ROW_INITIALIZE, clTestModeScreen::HEAD_X, 13, "GO TO [I/F INITIALIZE]"},
    {clTestModeHowToInitialize::ROW_EXIT, clTestModeScreen::HEAD_X, 14, "EXIT"},
    {LINE_EMPTY, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

}  // namespace

clTestModeHowToInitialize::clTestModeHowToInitialize(clTestMode* owner)
    : clTestModeScreen(owner, TEST_MODE_HOW_TO_INITIALIZE)
{
}

void clTestModeHowToInitialize::update()
{
    updateBlink_();
    if (m_owner->m_select_down || m_owner->m_select_up) {
        // ENTER is read only in a frame without SELECT: with both pressed the cursor moves and no
        // screen opens.
        moveCursor_(m_cursor, -selectStep_(), 0, ROW_NUM - 1);
    } else if (m_owner->m_enter) {
        // EXIT goes one level up to I/O TEST, not to the top menu.
        request_(m_cursor == ROW_INITIALIZE ? TEST_MODE_INITIALIZE : TEST_MODE_IO);
    }
    drawTable_(ItemData);
    refreshLink_();
    drawLinkLines_();
}

void clTestModeHowToInitialize::drawItemLine_(const stTestModeItem& item, float) const
{
    if (item.id == LINE_BOX) {
        drawItem_(item, clTestMode::TEXT_FONT_1, clTestMode::COLOR_WHITE, clTestMode::JUST_CENTER);
    } else if (item.id == LINE_EMPTY) {
        drawItem_(item, clTestMode::TEXT_FONT_3, clTestMode::COLOR_WHITE, clTestMode::JUST_LEFT);
    } else {
        drawRow_(item, m_cursor, false, false);
    }
}
