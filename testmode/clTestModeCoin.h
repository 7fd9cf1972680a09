#pragma once

#include "testmode/clTestModeScreen.h"

// COIN OPTIONS: the coins a credit costs to start and to continue, and free play. The
// continue cost never exceeds the start cost; with free play on the costs are grey and
// cannot be chosen. Every change is saved to the coin file at once, and again on leaving.
class clTestModeCoin final : public clTestModeScreen {
public:
    enum emRow { ROW_GAME_COST, ROW_CONTINUE_COST, ROW_FREE_PLAY, ROW_EXIT, VALUE_NUM = ROW_EXIT };

    explicit clTestModeCoin(clTestMode* owner);
    ~clTestModeCoin() override;
    void update() override;

    int getCursor() const { return m_cursor; }
    int getValue(emRow row) const { return m_values[row]; }
    // Steps the cursor row's value by one, wrapped into its range, and saves.
    void adjustValue(bool up);

private:
    bool isFreePlay_() const { return m_values[ROW_FREE_PLAY] != 0; }
    void save_() const;
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawValue_(int row, float y) const;

    int m_cursor = ROW_EXIT;
    int m_values[VALUE_NUM] = {};
};
