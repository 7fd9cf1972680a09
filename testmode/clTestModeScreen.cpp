/*
 * Gives the test-mode screens their shared date, number, cursor and drawing helpers. A screen's
 * `update` advances the blink and moves a cursor or value through helpers that end in StepValue
 * and restart the blink on a change, so a row just reached shows red at once. Lines are queued on
 * the owner with a y taken from the row number. The clock offset and cabinet number come from
 * clTestModeManager and the link state from clLinkStatus; either may be absent.
 */
#include "testmode/clTestModeScreen.h"

#include <algorithm>
#include <cstdio>

#include "common/io/clTestModeManager.h"
#include "network/clLinkStatus.h"
#include "testmode/clTestModeConfirm.h"

// m_now is one snapshot of the game's date taken at opening; the base does not advance it
// afterwards.
clTestModeScreen::clTestModeScreen(clTestMode* owner, enTestModeId id) : m_owner(owner), m_now(GameDate()), m_id(id) {}

std::string clTestModeScreen::getTimeString(long seconds)
{
    // The limit is 99999 × 3600 + 3599, the last count whose hours fit five places; a negative
    // count reads as zero.
    const long shown = std::clamp(seconds, 0L, TIME_LIMIT);
    char text[32];
    std::snprintf(text, sizeof text, "%5ld:%02ld:%02ld", shown / 3600, shown / 60 % 60, shown % 60);
    return text;
}

std::string clTestModeScreen::getRatioString(long part, long whole, bool)
{
    // Tested before the zero case, so 5 of 0 gives the dashes while 0 of 0 goes on to "0.0%"; past
    // both tests the divisor is positive.
    if (part > whole) {
        return "---.-%";
    }
    if (whole <= 0) {
        return "0.0%";
    }
    if (part == whole) {
        return "100.0%";
    }
    const float ratio = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
    // Capped because "%.1f" would round 9,996 of 10,000 (99.96) up to "100.0%", which is kept for
    // part equal to whole.
    if (ratio >= 99.9f) {
        return "99.9%";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(ratio));
    return text;
}

long clTestModeScreen::getCountValue(long value) { return std::min(value, COUNT_MAX); }

clDate clTestModeScreen::GameDate()
{
    clDate system;
    system.setSystemTime();
    clTestModeManager* settings = clTestModeManager::getInstance();
    const int64_t offset = settings != nullptr ? settings->m_clock_offset : 0;
    clDate date;
    // Added as signed numbers, since the offset is negative when the game's date runs behind the
    // system's.
    date.setDate(static_cast<unsigned long long>(static_cast<int64_t>(system.getEpochTime()) + offset));
    if (date.getYear() > LAST_YEAR) {
        date.setDate(2000, 1, 1, 0, 0, 0);
        // The new offset is the target less the system time, so later calls give 2000-01-01 plus
        // the seconds passed since. Without settings nothing is stored, and the next call resets
        // the date again.
        if (settings != nullptr) {
            settings->m_clock_offset =
                static_cast<int64_t>(date.getEpochTime()) - static_cast<int64_t>(system.getEpochTime());
            settings->dataDump(clTestModeManager::SCREEN_CLOCK);
        }
    }
    return date;
}

std::string clTestModeScreen::DateText(const clDate& date)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d/%02d/%02d %s %02d:%02d:%02d", date.getYear(), date.getMonth(), date.getDay(),
                  clDate::getShortWeekName(date.getWeek()).c_str(), date.getHour(), date.getMinute(), date.getSecond());
    return text;
}

std::string clTestModeScreen::LinkText(int state)
{
    if (state < 0) {
        return "LINK NG";
    }
    return state == 0 ? "LINK OFF" : "LINK ON " + std::to_string(state);
}

std::string clTestModeScreen::PaddedNumber(int value)
{
    return (value > -10 && value < 10 ? " " : "") + std::to_string(value);
}

int clTestModeScreen::StepValue(int value, int delta, int minimum, int maximum, bool wrap)
{
    // Passing an end lands exactly on an end whatever the overshoot: in 0..15, both 15 + 1 and 14
    // + 5 give 0 when wrapping and 15 when not.
    const int stepped = value + delta;
    if (stepped > maximum) {
        return wrap ? minimum : maximum;
    }
    if (stepped < minimum) {
        return wrap ? maximum : minimum;
    }
    return stepped;
}

void clTestModeScreen::moveCursor_(int& cursor, int delta, int lowest, int highest)
{
    // A cursor outside the range is first brought to the nearer end and then stepped. With a
    // single row a cursor on it stays put and the blink runs on.
    const int moved = StepValue(std::clamp(cursor, lowest, highest), delta, lowest, highest, true);
    if (moved != cursor) {
        cursor = moved;
        restartBlink_();
    }
}

bool clTestModeScreen::stepInRange_(int& value, const stTestModeRange& range, bool up)
{
    const int stepped = StepValue(value, up ? 1 : -1, range.minimum, range.maximum, true);
    if (stepped == value) {
        return false;
    }
    value = stepped;
    restartBlink_();
    return true;
}

bool clTestModeScreen::selectRow_(int& cursor, int lowest, int highest)
{
    const int step = selectStep_();
    if (step != 0) {
        // Rows are numbered downward while UP is +1 as a value step, so the sign is turned round:
        // UP on row 3 goes to row 2.
        moveCursor_(cursor, -step, lowest, highest);
    }
    return step != 0;
}

void clTestModeScreen::selectAsked_(clTestModeConfirm& confirm, int& cursor, int delta, int lowest, int highest)
{
    if (confirm.isRunning()) {
        return;
    }
    if (confirm.isAsking()) {
        confirm.swap();
    } else {
        moveCursor_(cursor, delta, lowest, highest);
        m_cursor_mode = clTestModeConfirm::MODE_CURSOR;
    }
    restartBlink_();
}

clTestMode::enTextColor clTestModeScreen::cursorColor_(bool steady) const
{
    return steady || isBlinkOn_() ? clTestMode::COLOR_RED : clTestMode::COLOR_WHITE;
}

clTestMode::enTextColor clTestModeScreen::valueColor_(bool atDefault, bool editing) const
{
    if (editing && !isBlinkOn_()) {
        return clTestMode::COLOR_WHITE;
    }
    return atDefault ? clTestMode::COLOR_GREEN : clTestMode::COLOR_RED;
}

// The spacing is that of font 3 even for lines drawn in another font, so titles, rows and link
// lines share one grid.
float clTestModeScreen::rowY_(int row) { return clTestMode::getStringY(clTestMode::TEXT_FONT_3, BASE_Y, row); }

void clTestModeScreen::drawItem_(const stTestModeItem& item, clTestMode::enTextFont font, clTestMode::enTextColor color,
                                 clTestMode::enTextJust just) const
{
    m_owner->setDrawText(font, item.text, item.x, rowY_(item.row), color, just);
}

void clTestModeScreen::drawRow_(const stTestModeItem& item, int cursor, bool steady, bool asking) const
{
    if (item.id == cursor && asking) {
        const std::string asked = std::string(item.text) + "?";
        m_owner->setDrawText(clTestMode::TEXT_FONT_3, asked.c_str(), item.x, rowY_(item.row), clTestMode::COLOR_RED);
        return;
    }
    const clTestMode::enTextColor color = item.id == cursor ? cursorColor_(steady) : clTestMode::COLOR_WHITE;
    drawItem_(item, clTestMode::TEXT_FONT_3, color, clTestMode::JUST_LEFT);
}

bool clTestModeScreen::drawFixedItem_(const stTestModeItem& item, clTestMode::enTextColor legend) const
{
    if (item.id == -1) {
        drawItem_(item, clTestMode::TEXT_FONT_1, clTestMode::COLOR_WHITE, clTestMode::JUST_CENTER);
        return true;
    }
    if (item.id == -2) {
        drawItem_(item, clTestMode::TEXT_FONT_1, legend, clTestMode::JUST_CENTER);
        return true;
    }
    return false;
}

void clTestModeScreen::refreshLink_()
{
    if (const clLinkStatus* link = clLinkStatus::getInstance()) {
        // A conflict hides the seat count, because −1 and the count share one field.
        const bool conflict = link->getErrorID() == clLinkStatus::ERROR_ADDRESS_CONFLICT;
        m_link_state = conflict ? -1 : link->getConnectCount();
    }
}

void clTestModeScreen::drawLinkLine_() const
{
    m_owner->setDrawText(clTestMode::TEXT_FONT_2, LinkText(m_link_state).c_str(), CENTER, rowY_(LINK_ROW),
                         clTestMode::COLOR_WHITE, clTestMode::JUST_CENTER);
}

void clTestModeScreen::drawLinkLines_() const
{
    drawLinkLine_();
    const clTestModeManager* settings = clTestModeManager::getInstance();
    const std::string cabinet = "LINK AS PCB ID " + std::to_string(settings != nullptr ? settings->m_pcb_id : 0);
    m_owner->setDrawText(clTestMode::TEXT_FONT_2, cabinet.c_str(), CENTER, rowY_(LINK_ROW + 1), clTestMode::COLOR_WHITE,
                         clTestMode::JUST_CENTER);
}
