#pragma once

#include "testmode/clTestModeScreen.h"

// The test mode's top menu ("MENU"): seven rows that open the other screens, the cursor
// standing on the row of the screen the operator came back from, and, when the test
// mode was entered with credits in the machine, how many were deleted.
class clTestModeTop final : public clTestModeScreen {
public:
    static constexpr int ROW_NUM = 7;

    explicit clTestModeTop(clTestMode* owner);
    void update() override;

    int getCursor() const { return m_cursor; }

private:
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawDeleted_(const stTestModeItem& item, float y) const;

    int m_cursor;
    int m_deleted_coin = 0;
    int m_deleted_service = 0;
};
