#pragma once

#include "race/ranking/clClearRankingData.h"
#include "testmode/clTestModeConfirm.h"
#include "testmode/clTestModeScreen.h"

// OTHERS: the program's version, the game's running date and time, the way to CLOCK
// SETTING, and BACKUP MEMORY INITIALIZE, which (asked first) puts the bookkeeping, the
// operator settings but the clock, the control calibration, the volumes and every
// course's time-attack ranking and ghost back to their factory state. It says
// "COMPLETE!" only when every one of those writes succeeded.
class clTestModeOthers final : public clTestModeScreen {
public:
    enum emRow { ROW_CLOCK_SETTING, ROW_BACKUP_INITIALIZE, ROW_EXIT };

    explicit clTestModeOthers(clTestMode* owner);
    // Waits for a clearing still running.
    ~clTestModeOthers() override;
    void update() override;

    int getCursor() const { return m_cursor; }

private:
    void enter_();
    // Puts everything back; true when every write succeeded (the rankings' clearing
    // reports later).
    bool initialize_();
    void drawItemLine_(const stTestModeItem& item, float y) const override;

    int m_cursor;
    bool m_init_ok = true;
    clClearRankingData m_clear;
    clTestModeConfirm m_confirm{m_cursor_mode};
};
