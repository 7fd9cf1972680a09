/*
 * Lets the operator edit the game's date field by field while keeping it only as an offset in
 * seconds from the system clock. The constructor takes the offset over from the settings; each
 * update first recomputes the date from it, then handles a SELECT step or else ENTER, then draws.
 * m_edited decides who owns m_values: while it is false followClock_ overwrites them, and from the
 * first adjustValue on they hold still until set_ turns them into a new offset. m_cursor_mode
 * tells whether SELECT moves the cursor (1) or changes the field under it (0).
 */
#include "testmode/clTestModeClockSetting.h"

#include <cstdio>

#include "common/draw/clConsole.h"
#include "common/io/clTestModeManager.h"

namespace {

using tManager = clTestModeManager;

// Negative like the ids of the plain texts, so the cursor cannot reach the line, yet distinct so
// that drawItemLine_ can add the running date beside it.
enum emLine { LINE_CLOCK = -3 };

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "CLOCK SETTING"},
    {-2, clTestModeScreen::CENTER, 1, "            GREEN "},
    {-1, clTestModeScreen::CENTER, 1, "[DEFAULT IN      ]"},
    {LINE_CLOCK, clTestModeScreen::HEAD_X, 4, "CLOCK"},
    {clTestModeClockSetting::FIELD_YEAR, clTestModeScreen::HEAD_X, 6, "     YEAR"},
    {clTestModeClockSetting::FIELD_MONTH, clTestModeScreen::HEAD_X, 7, "     MONTH"},
    {clTestModeClockSetting::FIELD_DAY, clTestModeScreen::HEAD_X, 8, "     DAY"},
    {clTestModeClockSetting::FIELD_HOUR, clTestModeScreen::HEAD_X, 9, "     HOUR"},
    {clTestModeClockSetting::FIELD_MINUTE, clTestModeScreen::HEAD_X, 10, "     MINUTE"},
    {clTestModeClockSetting::ROW_SET, clTestModeScreen::HEAD_X, 12, "     SET"},
    {clTestModeClockSetting::ROW_EXIT, clTestModeScreen::HEAD_X, 19, "EXIT"},
    {-4, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

// Each field's range; the day's end is the month's length.
const int FieldMin[clTestModeClockSetting::FIELD_NUM] = {0, 1, 1, 0, 0};
const int FieldMax[clTestModeClockSetting::FIELD_NUM] = {99, 12, 31, 23, 59};
// The field a carry goes to; -1 for none (the year wraps on its own).
const int CarryField[clTestModeClockSetting::FIELD_NUM] = {
    -1, clTestModeClockSetting::FIELD_YEAR, clTestModeClockSetting::FIELD_MONTH, clTestModeClockSetting::FIELD_DAY,
    clTestModeClockSetting::FIELD_HOUR};

constexpr float YEAR_SUFFIX_STEP = 60.0f;
// Where the developers' console shows the screen's offset and its year.
constexpr int CONSOLE_PAGE = 8;
constexpr int CONSOLE_COLUMN = 1;
constexpr int CONSOLE_DELTA_LINE = 1;
constexpr int CONSOLE_YEAR_LINE = 2;

}  // namespace

clTestModeClockSetting::clTestModeClockSetting(clTestMode* owner) : clTestModeScreen(owner, TEST_MODE_CLOCK_SETTING)
{
    if (const tManager* settings = tManager::getInstance()) {
        m_offset = settings->m_clock_offset;
    }
}

clTestModeClockSetting::~clTestModeClockSetting()
{
    // An edit that was not SET is dropped here, as only m_offset is written. This also keeps the
    // offset that followClock_ changes when the year wraps, which is not stored at that moment.
    if (tManager* settings = tManager::getInstance()) {
        settings->m_clock_offset = m_offset;
        settings->dataDump(tManager::SCREEN_CLOCK);
    }
}

int64_t clTestModeClockSetting::SystemSeconds()
{
    clDate system;
    system.setSystemTime();
    return static_cast<int64_t>(system.getEpochTime());
}

void clTestModeClockSetting::update()
{
    updateBlink_();
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, CONSOLE_DELTA_LINE, "DELTA[%lld]", static_cast<long long>(m_offset));
    followClock_();
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, CONSOLE_YEAR_LINE, "YEAR[%d]cl[%d]", m_values[FIELD_YEAR],
                     m_now.getYear());
    if (const int step = selectStep_()) {
        select_(step);
    } else if (m_owner->m_enter) {
        enter_();
    }
    drawTable_(ItemData);
}

// The game's date by the screen's offset; until an edit the values follow it.
void clTestModeClockSetting::followClock_()
{
    const int64_t system = SystemSeconds();
    m_now.setDate(static_cast<unsigned long long>(system + m_offset));
    if (m_edited) {
        return;
    }
    // Past LAST_YEAR the date restarts at 1 January of FIRST_YEAR and the offset moves with it;
    // otherwise the next frame would compute the late year again. While an edit is pending the
    // return above puts this off.
    if (m_now.getYear() > LAST_YEAR) {
        m_now.setDate(FIRST_YEAR, 1, 1, 0, 0, 0);
        m_offset = static_cast<int64_t>(m_now.getEpochTime()) - system;
    }
    const int values[FIELD_NUM] = {m_now.getYear() - FIRST_YEAR, m_now.getMonth(), m_now.getDay(), m_now.getHour(),
                                   m_now.getMinute()};
    for (int field = 0; field < FIELD_NUM; ++field) {
        m_values[field] = values[field];
    }
}

// SELECT DOWN lowers (-1), UP raises (+1); in cursor mode DOWN is the next row.
void clTestModeClockSetting::select_(int delta)
{
    if (m_cursor_mode != 0) {
        moveCursor_(m_cursor, -delta, FIELD_YEAR, ROW_EXIT);
    } else {
        adjustValue(delta, m_cursor);
    }
}

void clTestModeClockSetting::enter_()
{
    if (m_cursor_mode == 0) {
        m_cursor_mode = 1;
    } else if (m_cursor < FIELD_NUM) {
        m_cursor_mode = 0;
    } else if (m_cursor == ROW_SET) {
        set_();
    } else {
        request_(TEST_MODE_OTHERS);
    }
}

void clTestModeClockSetting::set_()
{
    // Without an edit the values are only the running date cut to the minute, so storing them
    // would set the clock back by up to 59 seconds.
    if (!m_edited) {
        return;
    }
    clDate date;
    date.setDate(FIRST_YEAR + m_values[FIELD_YEAR], m_values[FIELD_MONTH], m_values[FIELD_DAY], m_values[FIELD_HOUR],
                 m_values[FIELD_MINUTE], 0);
    // The seconds were set to 0 above, so the minute starts at the press: 12:00 set when the
    // system clock reads 11:58:30 gives an offset of 90.
    m_offset = static_cast<int64_t>(date.getEpochTime()) - SystemSeconds();
    if (tManager* settings = tManager::getInstance()) {
        settings->m_clock_offset = m_offset;
        settings->dataDump(tManager::SCREEN_CLOCK);
    }
    m_edited = false;
}

int clTestModeClockSetting::monthDays_() const
{
    return clDate::getMonthDays(m_values[FIELD_MONTH], clDate::isLeapYear(FIRST_YEAR + m_values[FIELD_YEAR]));
}

void clTestModeClockSetting::clampDay_()
{
    if (m_values[FIELD_DAY] > monthDays_()) {
        m_values[FIELD_DAY] = monthDays_();
    }
}

void clTestModeClockSetting::adjustValue(int delta, int field)
{
    if (field < 0 || field >= FIELD_NUM) {
        return;
    }
    m_edited = true;
    const int maximum = field == FIELD_DAY ? monthDays_() : FieldMax[field];
    int& value = m_values[field];
    value += delta;
    const bool over = value > maximum;
    const bool under = value < FieldMin[field];
    if (over) {
        value = FieldMin[field];
    } else if (under) {
        value = maximum;
    }
    // The same step goes on to the next larger field, which may carry in turn: raising the minute
    // at 23:59 on 31 December 2099 gives minute 0, hour 0, day 1, month 1 and year 0, where
    // CarryField is -1 and the chain stops.
    if ((over || under) && CarryField[field] >= 0) {
        adjustValue(delta, CarryField[field]);
    }
    // The value set above was the length of the month before the carry. Stepping down from 1
    // November first gives 30, then the carry makes it October, so the day is read again as 31.
    if (field == FIELD_DAY && under) {
        m_values[FIELD_DAY] = monthDays_();
    }
    // The new month may be shorter, or the new year not a leap year: 31 January raised by a month
    // becomes 28 February, or 29 in a leap year.
    if (field == FIELD_MONTH || field == FIELD_YEAR) {
        clampDay_();
    }
}

void clTestModeClockSetting::drawItemLine_(const stTestModeItem& item, float y) const
{
    if (item.id >= 0) {
        drawRow_(item, m_cursor, m_cursor_mode == 0, false);
        drawValue_(item.id, y);
        return;
    }
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, item.text, item.x, y);
    if (item.id == LINE_CLOCK) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_3, DateText(m_now).c_str(), CLOCK_X, y);
    }
}

void clTestModeClockSetting::drawValue_(int field, float y) const
{
    if (field < 0 || field >= FIELD_NUM) {
        return;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%02d", m_values[field]);
    // Green while the values follow the clock; red once edited.
    const clTestMode::enTextColor color = valueColor_(!m_edited, m_cursor_mode == 0 && m_cursor == field);
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, text, VAL_X, y, color);
    if (field == FIELD_YEAR) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_3, "+2000", VAL_X + YEAR_SUFFIX_STEP, y);
    }
}
