#pragma once

#include <cstdint>

#include "testmode/clTestModeScreen.h"

// CLOCK SETTING: the game's date and time by year (2000..2099), month, day, hour and
// minute. The values follow the running clock until the operator changes one; SET makes
// the edited date the game's from that moment by storing its difference from the system
// clock as the clock offset (the system clock itself is never changed). Leaving without
// SET keeps the offset the screen opened with.
class clTestModeClockSetting final : public clTestModeScreen {
public:
    enum emField { FIELD_YEAR, FIELD_MONTH, FIELD_DAY, FIELD_HOUR, FIELD_MINUTE, FIELD_NUM };
    enum emRow { ROW_SET = FIELD_NUM, ROW_EXIT };
    static constexpr float CLOCK_X = 710.0f;
    static constexpr int FIRST_YEAR = 2000;

    explicit clTestModeClockSetting(clTestMode* owner);
    // Stores the screen's offset and writes the clock file.
    ~clTestModeClockSetting() override;
    void update() override;

    int getCursor() const { return m_cursor; }
    int getValue(emField field) const { return m_values[field]; }
    int64_t getOffset() const { return m_offset; }
    // Steps one field by `delta` (±1) with the calendar's carries; the year wraps from
    // 2099 to 2000 without a carry. Other fields do nothing.
    void adjustValue(int delta, int field);

private:
    static int64_t SystemSeconds();
    int monthDays_() const;
    void clampDay_();
    void followClock_();
    void select_(int delta);
    void enter_();
    void set_();
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawValue_(int field, float y) const;

    int m_cursor = ROW_EXIT;
    int64_t m_offset = 0;
    bool m_edited = false;
    int m_values[FIELD_NUM] = {1, 1, 1, 0, 0};
};
