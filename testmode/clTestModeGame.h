#pragma once

#include "race/ranking/clClearRankingData.h"
#include "testmode/clTestModeConfirm.h"
#include "testmode/clTestModeScreen.h"

// GAME OPTIONS: the cabinet number, linked operation, single-race difficulty, versus
// laps and the screens' time-limit set, each saved to the game file at once; the clearing
// of every course's time-attack ranking and ghost (asked first, run on a worker); and the
// state of the cabinet link. A new cabinet number or linked setting re-seats this cabinet
// in the linked battle state at once.
class clTestModeGame final : public clTestModeScreen {
public:
    enum emRow {
        ROW_PCB_ID,
        ROW_OPERATION_TYPE,
        ROW_DIFFICULTY,
        ROW_VERSUS_LAP,
        ROW_SELECT_TIME,
        ROW_RANKING_INITIALIZE,
        ROW_EXIT,
        VALUE_NUM = ROW_RANKING_INITIALIZE,
    };

    explicit clTestModeGame(clTestMode* owner);
    // Saves the values and waits for a clearing still running.
    ~clTestModeGame() override;
    void update() override;

    int getCursor() const { return m_cursor; }
    int getValue(emRow row) const { return m_values[row]; }
    // Steps the cursor row's value by one, wrapped into its range, and saves.
    void adjustValue(bool up);

private:
    void select_(int delta);
    void enter_();
    void save_() const;
    void reseat_() const;
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawValue_(int row, float y) const;

    int m_cursor = ROW_EXIT;
    int m_values[VALUE_NUM] = {};
    clClearRankingData m_clear;
    clTestModeConfirm m_confirm{m_cursor_mode};
};
