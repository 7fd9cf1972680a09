#pragma once

#include <cstddef>
#include <string>

#include "common/util/clDate.h"
#include "testmode/clTestMode.h"
#include "testmode/enTestModeId.h"

class clTestModeConfirm;

// One line of a screen's table: a row id (0 or more: the cursor position that chooses
// it; negative: a fixed line whose meaning the screen gives), its x, its row number
// (y = 40 + 30 × row) and its text.
struct stTestModeItem {
    int id;
    float x;
    int row;
    const char* text;
};

// An editable value's factory default and range.
struct stTestModeRange {
    int defaultValue;
    int minimum;
    int maximum;
};

// The base of every test-mode screen. A screen is made by the frame when its id is
// requested and runs one `update` a frame, in which it reads the frame's input flags,
// changes what it edits (saving each change at once) and queues its lines. Opening a
// screen reads the game's date, which is never left past 2099: such a date becomes
// 2000-01-01 00:00:00 and the clock offset that gives it is saved.
//
// The helpers here are the parts every screen shares: the 60-frame blink of the cursor
// row, a cursor or value stepped with or without wrapping, the colours of the cursor row
// and of values, the date and link texts and the time and ratio texts of the counters.
class clTestModeScreen {
public:
    static constexpr float CENTER = 680.0f;
    static constexpr float HEAD_X = 500.0f;
    static constexpr float VAL_X = 770.0f;
    static constexpr float BK_HEAD_X = 455.0f;
    static constexpr float BK_VAL_X = 770.0f;
    static constexpr float BK_RATIO_X = 890.0f;
    static constexpr float YES_NO_X = 830.0f;
    static constexpr float BASE_Y = 40.0f;
    static constexpr int BLINK_ON = 30;
    static constexpr int BLINK_OFF = 30;
    static constexpr long TIME_LIMIT = 359999999L;
    static constexpr long COUNT_MAX = 999999L;
    static constexpr int LAST_YEAR = 2099;
    // The row of the link line under the title.
    static constexpr int LINK_ROW = 2;

    clTestModeScreen(clTestMode* owner, enTestModeId id);
    virtual ~clTestModeScreen() = default;
    clTestModeScreen(const clTestModeScreen&) = delete;
    clTestModeScreen& operator=(const clTestModeScreen&) = delete;

    // One frame of the screen.
    virtual void update() = 0;

    enTestModeId getId() const { return m_id; }
    const clDate& getNow() const { return m_now; }

    // Hours (five places, blank-padded), minutes and seconds: "    1:02:05"; from
    // 359,999,999 s on "99999:59:59".
    static std::string getTimeString(long seconds);
    // `part` of `whole` as a percentage with one decimal: "33.3%"; "---.-%" when part
    // exceeds whole, "0.0%" for nothing of nothing, never "100.0%" short of the whole.
    static std::string getRatioString(long part, long whole, bool unused);
    // At most 999999.
    static long getCountValue(long value);
    // The game's date: the system time plus the stored clock offset. A date past 2099
    // becomes 2000-01-01 00:00:00, and the offset that gives it is stored and saved.
    static clDate GameDate();
    // "2010/01/01 FRI 00:00:00".
    static std::string DateText(const clDate& date);
    // The link line for a link state: −1 "LINK NG", 0 "LINK OFF", n "LINK ON n".
    static std::string LinkText(int state);
    // A number of one digit gets a leading blank: " 2", "12".
    static std::string PaddedNumber(int value);
    // `value` stepped by `delta`; past an end it wraps to the other end, or stays at the
    // end when `wrap` is off.
    static int StepValue(int value, int delta, int minimum, int maximum, bool wrap);

    // 1 while SELECT moves the cursor; each screen gives its other values.
    int m_cursor_mode = 1;

protected:
    // This frame's SELECT as a value step: +1 for UP, -1 for DOWN, 0 for neither.
    int selectStep_() const { return m_owner->m_select_up ? 1 : (m_owner->m_select_down ? -1 : 0); }
    void updateBlink_() { m_blink = (m_blink + 1) % (BLINK_ON + BLINK_OFF); }
    void restartBlink_() { m_blink = 0; }
    bool isBlinkOn_() const { return m_blink < BLINK_ON; }
    // Steps the cursor within lowest..highest, wrapping; the blink restarts on a move.
    void moveCursor_(int& cursor, int delta, int lowest, int highest);
    // Steps `value` by one within `range`, wrapping; true (and the blink restarted) when
    // it changed.
    bool stepInRange_(int& value, const stTestModeRange& range, bool up);
    // SELECT on a list of rows: DOWN moves the cursor down a row and UP up one, wrapping
    // within lowest..highest; false when neither acted this frame.
    bool selectRow_(int& cursor, int lowest, int highest);
    // SELECT on a screen that asks before an initialisation: while asking it swaps the
    // answer, while the work runs nothing; otherwise the cursor moves (wrapping within
    // lowest..highest) and a shown result goes away. The blink restarts unless the
    // work runs.
    void selectAsked_(clTestModeConfirm& confirm, int& cursor, int delta, int lowest, int highest);
    // The cursor row: red while `steady` or in the blink's on half, else white.
    clTestMode::enTextColor cursorColor_(bool steady) const;
    // A value: green at its default, red otherwise; white in the blink's off half while
    // it is being edited.
    clTestMode::enTextColor valueColor_(bool atDefault, bool editing) const;
    static float rowY_(int row);
    // Queues an item's text at its x and row.
    void drawItem_(const stTestModeItem& item, clTestMode::enTextFont font, clTestMode::enTextColor color,
                   clTestMode::enTextJust just) const;
    // Queues a selectable row: the cursor row in its colour (`steady` red, else blinking),
    // with a "?" and red while `asking`; the other rows white.
    void drawRow_(const stTestModeItem& item, int cursor, bool steady, bool asking) const;
    // Queues the fixed lines every screen shares: −1 titles and help (font 1, white,
    // centred) and −2 the coloured word of the legend (green for the default, red for
    // "on"); false for any other row.
    bool drawFixedItem_(const stTestModeItem& item, clTestMode::enTextColor legend = clTestMode::COLOR_GREEN) const;
    // Queues a table's lines in order: the fixed lines every screen shares here, every
    // other one through drawItemLine_ at its row's y.
    template <std::size_t N>
    void drawTable_(const stTestModeItem (&items)[N], clTestMode::enTextColor legend = clTestMode::COLOR_GREEN) const
    {
        for (const stTestModeItem& item : items) {
            if (!drawFixedItem_(item, legend)) {
                drawItemLine_(item, rowY_(item.row));
            }
        }
    }
    // Queues one line of the screen's table (and what goes beside it).
    virtual void drawItemLine_(const stTestModeItem&, float) const {}
    // Asks the owner for screen `id`.
    void request_(enTestModeId id) const { m_owner->m_request_id = id; }
    // Takes the cabinet link's state while the link exists; without it the state stays.
    void refreshLink_();
    // Queues the link line on row 2; with the cabinet number, "LINK AS PCB ID n" on row 3.
    void drawLinkLine_() const;
    void drawLinkLines_() const;

    clTestMode* m_owner;
    clDate m_now;
    int m_blink = 0;
    // −1 on an address conflict of this cabinet, else the seats connected; 0 without the link.
    int m_link_state = 0;

private:
    enTestModeId m_id;
};
