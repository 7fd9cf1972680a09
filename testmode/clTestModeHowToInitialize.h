#pragma once

#include "testmode/clTestModeScreen.h"

// HOW TO I/F INITIALIZE: tells the operator the shortcut to the control calibration
// (SERVICE held while TEST is switched on), shows the cabinet link's state and this
// cabinet's number, and leads to I/F INITIALIZE or back to I/O TEST.
class clTestModeHowToInitialize final : public clTestModeScreen {
public:
    enum emRow { ROW_INITIALIZE, ROW_EXIT, ROW_NUM };

    explicit clTestModeHowToInitialize(clTestMode* owner);
    void update() override;

    int getCursor() const { return m_cursor; }

private:
    void drawItemLine_(const stTestModeItem& item, float y) const override;

    int m_cursor = ROW_EXIT;
};
