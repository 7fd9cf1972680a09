/*
 * Runs the top menu from two tables that share row numbers 0 to 6: ItemData places the labels and
 * RowScreen names the screen behind each row. The cursor starts from the owner's previous screen,
 * and each update moves it or takes ENTER before the table is drawn, so a move shows in the same
 * frame.
 */
#include "testmode/clTestModeTop.h"

#include <iterator>
#include <string>

#include "common/io/clTestModeManager.h"

namespace {

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "MENU"},
    {0, clTestModeScreen::HEAD_X, 2, "COIN OPTIONS"},
    {1, clTestModeScreen::HEAD_X, 3, "GAME OPTIONS"},
    {2, clTestModeScreen::HEAD_X, 4, "I/O TEST"},
    {3, clTestModeScreen::HEAD_X, 5, "MONITOR TEST"},
    {4, clTestModeScreen::HEAD_X, 6, "SOUND TEST"},
    {5, clTestModeScreen::HEAD_X, 7, "BOOKKEEPING"},
    {6, clTestModeScreen::HEAD_X, 8, "OTHERS"},
    {-3, clTestModeScreen::CENTER, 13, "DELETED COIN(S):SERVICE(S):"},
    {-4, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

// The screen each row opens.
const enTestModeId RowScreen[clTestModeTop::ROW_NUM] = {
    TEST_MODE_COIN,  TEST_MODE_GAME,           TEST_MODE_IO,     TEST_MODE_MONITOR,
    TEST_MODE_SOUND, TEST_MODE_BOOKKEEPING_11, TEST_MODE_OTHERS,
};

// The row of the screen the operator came back from; the first row for any other.
int CursorFor(enTestModeId previous)
{
    // Bookkeeping spans a range of ids but has one row, so the whole range maps to row 5.
    // RowScreen holds just the first id; the loop below would miss the others and return 0.
    if (previous >= TEST_MODE_BOOKKEEPING_11 && previous <= TEST_MODE_BOOKKEEPING_24) {
        return 5;
    }
    for (int row = 1; row < clTestModeTop::ROW_NUM; ++row) {
        if (RowScreen[row] == previous) {
            return row;
        }
    }
    return 0;
}

}  // namespace

clTestModeTop::clTestModeTop(clTestMode* owner)
    : clTestModeScreen(owner, TEST_MODE_TOP), m_cursor(CursorFor(owner->m_previous_id))
{
    if (const clTestModeManager* settings = clTestModeManager::getInstance()) {
        m_deleted_coin = settings->m_deleted_coin;
        m_deleted_service = settings->m_deleted_service;
    }
}

void clTestModeTop::update()
{
    updateBlink_();
    // ENTER counts only in a frame where selectRow_ returns false, so the row opened is the one
    // the cursor already stood on.
    if (!selectRow_(m_cursor, 0, ROW_NUM - 1) && m_owner->m_enter) {
        request_(RowScreen[m_cursor]);
        if (RowScreen[m_cursor] == TEST_MODE_BOOKKEEPING_11) {
            m_owner->m_bookkeeping_step = 0;
        }
    }
    drawTable_(ItemData);
}

void clTestModeTop::drawItemLine_(const stTestModeItem& item, float y) const
{
    if (item.id == -3) {
        drawDeleted_(item, y);
    } else {
        drawRow_(item, m_cursor, false, false);
    }
}

void clTestModeTop::drawDeleted_(const stTestModeItem& item, float y) const
{
    // One count above zero is enough to show both: 3 coins and 0 services give "DELETED COIN(S): 3
    // SERVICE(S): 0 ". The coins go in after the first colon, so the label must keep one there.
    if (m_deleted_coin < 1 && m_deleted_service < 1) {
        return;
    }
    std::string text = item.text;
    text.insert(text.find(':') + 1, " " + std::to_string(m_deleted_coin) + " ");
    text += " " + std::to_string(m_deleted_service) + " ";
    m_owner->setDrawText(clTestMode::TEXT_FONT_1, text.c_str(), item.x, y, clTestMode::COLOR_WHITE,
                         clTestMode::JUST_CENTER);
}
