/*
 * Edits five game settings and runs the ranking clear behind a question. m_cursor_mode is the
 * shared state: the screen uses it for editing and moving the cursor, and m_confirm carries on in
 * the same field through asking, running and done. update passes one switch press to select_ or
 * enter_, then polls m_clear so that a finished clear is drawn in the same frame, then draws the
 * table and the link line. A changed value goes through adjustValue, which saves at once and, for
 * the PCB ID or the operation type, also resets the link and battle state.
 */
#include "testmode/clTestModeGame.h"

#include <string>

#include "common/io/clTestModeManager.h"
#include "network/clBattle.h"
#include "network/clNetwork.h"

namespace {

using tManager = clTestModeManager;

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "GAME OPTIONS"},
    {-2, clTestModeScreen::CENTER, 1, "            GREEN "},
    {-1, clTestModeScreen::CENTER, 1, "[DEFAULT IN      ]"},
    {clTestModeGame::ROW_PCB_ID, clTestModeScreen::HEAD_X, 4, "PCB ID"},
    {clTestModeGame::ROW_OPERATION_TYPE, clTestModeScreen::HEAD_X, 5, "OPERATION TYPE"},
    {clTestModeGame::ROW_DIFFICULTY, clTestModeScreen::HEAD_X, 7, "SINGLE DIFFICULTY"},
    {clTestModeGame::ROW_VERSUS_LAP, clTestModeScreen::HEAD_X, 8, "VERSUS LAP"},
    {clTestModeGame::ROW_SELECT_TIME, clTestModeScreen::HEAD_X, 9, "SELECT TIME"},
    {clTestModeGame::ROW_RANKING_INITIALIZE, clTestModeScreen::HEAD_X, 11, "RANKING INITIALIZE"},
    {clTestModeGame::ROW_EXIT, clTestModeScreen::HEAD_X, 13, "EXIT"},
    {-3, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

const stTestModeRange AdjustData[clTestModeGame::VALUE_NUM] = {
    {tManager::DEFAULT_PCB_ID, tManager::PCB_ID_MIN, tManager::PCB_ID_MAX},
    {tManager::DEFAULT_IS_BATTLE ? 1 : 0, 0, 1},
    {tManager::DEFAULT_GAME_DIFFICULTY, 0, tManager::GAME_DIFFICULTY_MAX},
    {tManager::DEFAULT_LAP, tManager::LAP_MIN, tManager::LAP_MAX},
    {tManager::DEFAULT_SELECT_TIME, 0, tManager::SELECT_TIME_MAX},
};

// The texts of the named values, where each row's start in the list and how many it
// has; -1 for a row shown as its number.
const char* const NumList[] = {"SINGLE", "MULTI", "", "EASY", "NORMAL", "HARD", "SHORT", "MEDIUM", "LONG"};
// Difficulty 1, for example, is entry 3 + 1, NORMAL, and select time 2 is entry 6 + 2, LONG.
const int NumListStart[clTestModeGame::VALUE_NUM] = {-1, 0, 3, -1, 6};
// Must agree with the maxima in AdjustData: a value at or past its row's count is drawn as an
// empty text.
const int NumListCount[clTestModeGame::VALUE_NUM] = {0, 2, 3, 0, 3};

}  // namespace

clTestModeGame::clTestModeGame(clTestMode* owner) : clTestModeScreen(owner, TEST_MODE_GAME)
{
    if (const tManager* settings = tManager::getInstance()) {
        settings->isNormalLoad(tManager::SCREEN_GAME);
        m_values[ROW_PCB_ID] = settings->m_pcb_id;
        m_values[ROW_OPERATION_TYPE] = settings->m_is_battle ? 1 : 0;
        m_values[ROW_DIFFICULTY] = settings->m_game_difficulty;
        m_values[ROW_VERSUS_LAP] = settings->m_lap;
        m_values[ROW_SELECT_TIME] = settings->m_select_time;
    }
}

clTestModeGame::~clTestModeGame()
{
    save_();
    // The clear is waited for so that m_clear is not destroyed while its work still runs.
    m_clear.wait();
}

void clTestModeGame::update()
{
    updateBlink_();
    if (m_owner->m_select_down) {
        select_(1);
    } else if (m_owner->m_select_up) {
        select_(-1);
    } else if (m_owner->m_enter) {
        enter_();
    }
    if (m_confirm.isRunning() && m_clear.isDone()) {
        m_confirm.finish(m_clear.isSucceeded());
    }
    drawTable_(ItemData);
    refreshLink_();
    drawLinkLine_();
}

void clTestModeGame::select_(int delta)
{
    // Here +1 stands for SELECT DOWN, the next row, so the sign is turned round for a value: UP
    // raises it.
    if (m_cursor_mode == clTestModeConfirm::MODE_EDIT) {
        adjustValue(delta < 0);
        restartBlink_();
    } else {
        selectAsked_(m_confirm, m_cursor, delta, ROW_PCB_ID, ROW_EXIT);
    }
}

void clTestModeGame::enter_()
{
    // Tested first so that ENTER on a shown result only returns to the cursor; otherwise it would
    // fall through to the ranking row and ask again.
    if (m_cursor_mode == clTestModeConfirm::MODE_EDIT || m_cursor_mode == clTestModeConfirm::MODE_DONE) {
        m_cursor_mode = clTestModeConfirm::MODE_CURSOR;
    } else if (m_confirm.isRunning()) {
        return;
    } else if (m_cursor == ROW_RANKING_INITIALIZE) {
        // ask() starts at NO, so a clear takes ENTER, a SELECT to YES and ENTER again. decide()
        // has already set the running mode when start() is called, and update looks for the end of
        // the work only in that mode.
        if (!m_confirm.isAsking()) {
            m_confirm.ask();
        } else if (m_confirm.decide()) {
            m_clear.start();
        }
    } else if (m_cursor == ROW_EXIT) {
        request_(TEST_MODE_TOP);
    } else {
        m_cursor_mode = clTestModeConfirm::MODE_EDIT;
    }
}

void clTestModeGame::adjustValue(bool up)
{
    if (m_cursor < 0 || m_cursor >= VALUE_NUM) {
        return;
    }
    const bool changed = stepInRange_(m_values[m_cursor], AdjustData[m_cursor], up);
    // Only a real change reaches reseat_, as that clears the battle state; the save below runs
    // either way.
    if (changed && (m_cursor == ROW_PCB_ID || m_cursor == ROW_OPERATION_TYPE)) {
        reseat_();
    }
    save_();
}

// The link takes the new seat and on/off state at its next update; the battle state
// starts over in its test state on the new seat.
void clTestModeGame::reseat_() const
{
    // PCB IDs count from 1 and seats from 0: PCB ID 3 is seat 2.
    const int seat = m_values[ROW_PCB_ID] - 1;
    if (clNetwork* link = clNetwork::getInstance()) {
        link->resetRequest(seat, true, m_values[ROW_OPERATION_TYPE] == 1);
    }
    if (clBattle* battle = clBattle::getInstance()) {
        // Cleared first, so that the clear cannot undo the test mode and seat set after it.
        battle->clear();
        battle->setTestMode(true);
        battle->setPCBID(seat);
    }
}

void clTestModeGame::save_() const
{
    tManager* settings = tManager::getInstance();
    if (settings == nullptr) {
        return;
    }
    settings->m_pcb_id = m_values[ROW_PCB_ID];
    settings->m_is_battle = m_values[ROW_OPERATION_TYPE] == 1;
    settings->m_game_difficulty = m_values[ROW_DIFFICULTY];
    settings->m_lap = m_values[ROW_VERSUS_LAP];
    settings->m_select_time = m_values[ROW_SELECT_TIME];
    settings->dataDump(tManager::SCREEN_GAME);
}

void clTestModeGame::drawItemLine_(const stTestModeItem& item, float y) const
{
    const bool steady = m_cursor_mode == clTestModeConfirm::MODE_EDIT || m_confirm.isRunning();
    drawRow_(item, m_cursor, steady, m_confirm.isAsking());
    if (item.id == ROW_RANKING_INITIALIZE) {
        // Passing the height of one row puts YES on row 12, which the table leaves empty between
        // this row and EXIT.
        m_confirm.draw(*m_owner, YES_NO_X, y, rowY_(1) - rowY_(0), isBlinkOn_());
    }
    drawValue_(item.id, y);
}

void clTestModeGame::drawValue_(int row, float y) const
{
    if (row < 0 || row >= VALUE_NUM) {
        return;
    }
    const int value = m_values[row];
    const clTestMode::enTextColor color =
        valueColor_(value == AdjustData[row].defaultValue, m_cursor_mode == 0 && m_cursor == row);
    std::string text = std::to_string(value);
    if (NumListStart[row] >= 0) {
        // A stored value outside the list shows nothing; the first change brings it back.
        const bool listed = value >= 0 && value < NumListCount[row];
        text = listed ? NumList[NumListStart[row] + value] : "";
    }
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, text.c_str(), VAL_X, y, color);
}
