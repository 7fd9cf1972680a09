#pragma once

#include "common/io/clJVLamp.h"
#include "testmode/clTestModeScreen.h"

// LAMP TEST: the operator switches each cabinet lamp by hand (the VIEW CHANGE button
// lamp, the two tail lamps, the muffler lamp white or blue), ENTER on a row starting and
// ending its editing. The screen drives the lamps through a lamp image of its own, sent
// to the board every frame; every visit starts with all lamps off and they all go off
// when the screen closes.
class clTestModeLamp final : public clTestModeScreen {
public:
    enum emRow { ROW_VIEW_CHANGE, ROW_TAIL_A, ROW_TAIL_B, ROW_MUFFLER, ROW_EXIT, VALUE_NUM = ROW_EXIT };
    // The muffler row's values.
    enum emMuffler { MUFFLER_OFF, MUFFLER_WHITE, MUFFLER_BLUE };

    explicit clTestModeLamp(clTestMode* owner);
    void update() override;

    int getCursor() const { return m_cursor; }
    int getValue(int row) const { return m_values[row]; }
    // Steps the cursor row's value by one, wrapped, and switches its lamps.
    void adjustValue(bool up);
    // Queues the value text of table row `row`; nothing for a row without a lamp.
    void setDrawValueMask(clTestMode::enTextFont font, int row) const;

private:
    void enter_();
    void switchLamps_(int row);
    void drawItemLine_(const stTestModeItem& item, float y) const override;

    clJVLamp m_lamp;
    int m_cursor = ROW_EXIT;
    int m_values[VALUE_NUM] = {};
};
