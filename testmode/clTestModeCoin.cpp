/*
 * Edits three values held in m_values, the two costs and the free play switch, and keeps the
 * settings in step with them. The constructor copies them in; in update a SELECT step either moves
 * the cursor or goes to adjustValue, which holds the continue cost within the game cost and ends
 * in save_. ENTER switches between moving and editing, or leaves on EXIT. Free play feeds back
 * into the controls: it narrows the cursor's range and greys the cost rows.
 */
#include "testmode/clTestModeCoin.h"

#include "common/io/clTestModeManager.h"

namespace {

using tManager = clTestModeManager;

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "COIN OPTIONS"},
    {-2, clTestModeScreen::CENTER, 1, "            GREEN "},
    {-1, clTestModeScreen::CENTER, 1, "[DEFAULT IN      ]"},
    {clTestModeCoin::ROW_GAME_COST, clTestModeScreen::HEAD_X, 3, "GAME COST"},
    {clTestModeCoin::ROW_CONTINUE_COST, clTestModeScreen::HEAD_X, 4, "CONTINUE COST"},
    {clTestModeCoin::ROW_FREE_PLAY, clTestModeScreen::HEAD_X, 6, "FREE PLAY"},
    {clTestModeCoin::ROW_EXIT, clTestModeScreen::HEAD_X, 8, "EXIT"},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

// Indexed by row, as default, minimum, maximum. The continue cost's maximum here is not used for
// stepping: adjustValue puts the current game cost in its place.
const stTestModeRange AdjustData[clTestModeCoin::VALUE_NUM] = {
    {tManager::DEFAULT_GAME_COST, tManager::GAME_COST_MIN, tManager::GAME_COST_MAX},
    {tManager::DEFAULT_CONTINUE_COST, tManager::GAME_COST_MIN, tManager::GAME_COST_MAX},
    {tManager::DEFAULT_FREE_PLAY ? 1 : 0, 0, 1},
};

constexpr float FREE_PLAY_X = clTestModeScreen::VAL_X - 24.0f;

}  // namespace

clTestModeCoin::clTestModeCoin(clTestMode* owner) : clTestModeScreen(owner, TEST_MODE_COIN)
{
    if (const tManager* settings = tManager::getInstance()) {
        settings->isNormalLoad(tManager::SCREEN_COIN);
        m_values[ROW_GAME_COST] = settings->m_game_cost;
        m_values[ROW_CONTINUE_COST] = settings->m_continue_cost;
        m_values[ROW_FREE_PLAY] = settings->m_free_play ? 1 : 0;
    }
}

clTestModeCoin::~clTestModeCoin() { save_(); }

void clTestModeCoin::update()
{
    updateBlink_();
    // Free play can change only while the cursor is on its own row, so raising the lower end here
    // never leaves the cursor on a cost row.
    const int lowest = isFreePlay_() ? ROW_FREE_PLAY : ROW_GAME_COST;
    const bool editing = m_cursor_mode == 0;
    if (const int step = selectStep_()) {
        if (editing) {
            adjustValue(step > 0);
        } else {
            moveCursor_(m_cursor, -step, lowest, ROW_EXIT);
        }
    } else if (m_owner->m_enter) {
        if (editing) {
            m_cursor_mode = 1;
        } else if (m_cursor == ROW_EXIT) {
            request_(TEST_MODE_TOP);
        } else {
            m_cursor_mode = 0;
        }
    }
    drawTable_(ItemData);
}

void clTestModeCoin::adjustValue(bool up)
{
    if (m_cursor < 0 || m_cursor >= VALUE_NUM) {
        return;
    }
    const stTestModeRange& range = AdjustData[m_cursor];
    const int maximum = m_cursor == ROW_CONTINUE_COST ? m_values[ROW_GAME_COST] : range.maximum;
    // The step wraps, so with a game cost of 3 a continue cost of 3 raised once goes to the
    // minimum, not to 4.
    const int stepped = StepValue(m_values[m_cursor], up ? 1 : -1, range.minimum, maximum, true);
    if (stepped != m_values[m_cursor]) {
        m_values[m_cursor] = stepped;
        restartBlink_();
    }
    // Lowering the game cost pulls the continue cost down with it: 3 and 3 become 2 and 2. Raising
    // it leaves the continue cost where it is, and a free play change touches neither.
    if (m_cursor != ROW_FREE_PLAY && m_values[ROW_GAME_COST] < m_values[ROW_CONTINUE_COST]) {
        m_values[ROW_CONTINUE_COST] = m_values[ROW_GAME_COST];
    }
    save_();
}

void clTestModeCoin::save_() const
{
    tManager* settings = tManager::getInstance();
    if (settings == nullptr) {
        return;
    }
    settings->m_game_cost = m_values[ROW_GAME_COST];
    settings->m_continue_cost = m_values[ROW_CONTINUE_COST];
    settings->m_free_play = isFreePlay_();
    settings->dataDump(tManager::SCREEN_COIN);
}

void clTestModeCoin::drawItemLine_(const stTestModeItem& item, float y) const
{
    const bool grey = isFreePlay_() && item.id < ROW_FREE_PLAY;
    clTestMode::enTextColor color = grey ? clTestMode::COLOR_GREY : clTestMode::COLOR_WHITE;
    if (item.id == m_cursor) {
        color = cursorColor_(m_cursor_mode == 0);
    }
    drawItem_(item, clTestMode::TEXT_FONT_3, color, clTestMode::JUST_LEFT);
    drawValue_(item.id, y);
}

void clTestModeCoin::drawValue_(int row, float y) const
{
    if (row < 0 || row >= VALUE_NUM) {
        return;
    }
    const int value = m_values[row];
    const clTestMode::enTextColor color =
        valueColor_(value == AdjustData[row].defaultValue, m_cursor_mode == 0 && m_cursor == row);
    const clTestMode::enTextFont font = clTestMode::TEXT_FONT_3;
    if (row == ROW_FREE_PLAY) {
        m_owner->setDrawText(font, value != 0 ? "ON" : "OFF", FREE_PLAY_X, y, color);
        return;
    }
    const bool grey = isFreePlay_();
    // Right-justified so that the number ends at VAL_X, the x at which the words after it are
    // placed.
    m_owner->setDrawText(font, PaddedNumber(value).c_str(), VAL_X, y, grey ? clTestMode::COLOR_GREY : color,
                         clTestMode::JUST_RIGHT);
    m_owner->setDrawText(font, "COIN(S) 1CREDIT", VAL_X, y, grey ? clTestMode::COLOR_GREY : clTestMode::COLOR_WHITE);
}
