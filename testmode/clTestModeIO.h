#pragma once

#include "testmode/clTestModeScreen.h"

// I/O TEST: the menu of the cabinet's input and output checks (the board check, how to
// calibrate the controls, the switch test and the lamp test) with the cabinet link's
// state. The cursor comes back on the check the operator returns from, else on EXIT.
class clTestModeIO final : public clTestModeScreen {
public:
    enum emRow { ROW_PCB_CHECK, ROW_HOW_TO_INITIALIZE, ROW_SWITCH, ROW_LAMP, ROW_EXIT, ROW_NUM };

    explicit clTestModeIO(clTestMode* owner);
    void update() override;

    int getCursor() const { return m_cursor; }

private:
    void drawItemLine_(const stTestModeItem& item, float y) const override;

    int m_cursor;
};
