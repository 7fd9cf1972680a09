/*
 * Checks the clock setting page, which edits a date in separate fields and turns it into an offset
 * from the system clock. A ClockSetting fixture stores the offset for a wanted date and then opens
 * the page, so a test can start at any moment in the calendar. Some tests change a field directly
 * through adjustValue; the others press buttons as a user would. An edit stays on the page until
 * the SET row is entered, and the offset in the settings is what shows whether that happened.
 */
#include "testmode/clTestModeClockSetting.h"

#include <gtest/gtest.h>

#include <string>

#include "common/io/clInputBits.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using emField = clTestModeClockSetting::emField;

// The clock offset that makes the game's date the one given, by the harness's clock.
int64_t OffsetFor(int year, int month, int day, int hour, int minute)
{
    // Both dates become epoch seconds, and their signed difference is the offset: 00:00 against a
    // clock at 09:00 gives -32400. The system time is read during the call, so the harness that
    // provides the clock must already exist.
    clDate target;
    target.setDate(year, month, day, hour, minute, 0);
    clDate system;
    system.setSystemTime();
    return static_cast<int64_t>(target.getEpochTime()) - static_cast<int64_t>(system.getEpochTime());
}

// CLOCK SETTING on a harness of its own, opened at the game date given.
class ClockSetting {
public:
    ClockSetting(int year, int month, int day, int hour, int minute)
    {
        // Stored before the page is reached, because the page takes its fields from the game date
        // as it opens.
        m_harness.settings().m_clock_offset = OffsetFor(year, month, day, hour, minute);
        m_opened = m_harness.reach(TEST_MODE_CLOCK_SETTING);
    }
    bool opened() const { return m_opened; }
    TestModeHarness& harness() { return m_harness; }
    // The cast to a reference throws std::bad_cast when another screen is showing, so this and the
    // methods built on it are for use only while the page is open.
    clTestModeClockSetting& clock() { return dynamic_cast<clTestModeClockSetting&>(*m_harness.frame().getScreen()); }
    // Steps down until the row is reached. Edit mode has to be off: there the same button changes
    // the value, the cursor stays put and the loop would not end.
    void moveTo(int row)
    {
        while (clock().getCursor() != row) {
            m_harness.tap(SELECT_DOWN);
        }
    }
    // The fields in enum order, parted by single spaces, with the year counted from 2000: "15 6 15
    // 12 30" for 2015/06/15 12:30.
    std::string values()
    {
        std::string text;
        for (int field = 0; field < clTestModeClockSetting::FIELD_NUM; ++field) {
            text += (field > 0 ? " " : "") + std::to_string(clock().getValue(static_cast<emField>(field)));
        }
        return text;
    }

private:
    TestModeHarness m_harness{TEST_MODE_CLOCK_SETTING};
    bool m_opened;
};

}  // namespace

TEST(ClockSetting, FieldsCarryLikeTheCalendarAndTheYearWrapsTo2000)
{
    struct Case {
        int year, month, day, hour, minute;
        int delta;
        emField field;
        const char* values;  // year − 2000, month, day, hour, minute
    };
    // Minutes and days carry into the larger fields, so a minute before 2010/01/01 00:00 is
    // 2009/12/31 23:59. A month or year step keeps the day where it can and otherwise takes the
    // month's last: 31 January goes to 28 February, and 29 February 2012 to 28 February 2013. Past
    // 2099 the year returns to 2000.
    const Case cases[] = {
        {2010, 1, 1, 10, 59, 1, emField::FIELD_MINUTE, "10 1 1 11 0"},
        {2010, 1, 1, 0, 0, -1, emField::FIELD_MINUTE, "9 12 31 23 59"},
        {2012, 3, 1, 8, 0, -1, emField::FIELD_DAY, "12 2 29 8 0"},
        {2011, 3, 1, 8, 0, -1, emField::FIELD_DAY, "11 2 28 8 0"},
        {2099, 12, 31, 8, 0, 1, emField::FIELD_DAY, "0 1 1 8 0"},
        {2099, 6, 15, 8, 0, 1, emField::FIELD_YEAR, "0 6 15 8 0"},
        {2012, 2, 29, 8, 0, 1, emField::FIELD_YEAR, "13 2 28 8 0"},
        {2011, 1, 31, 8, 0, 1, emField::FIELD_MONTH, "11 2 28 8 0"},
    };
    for (const Case& c : cases) {
        ClockSetting screen(c.year, c.month, c.day, c.hour, c.minute);
        ASSERT_TRUE(screen.opened());
        screen.clock().adjustValue(c.delta, c.field);
        EXPECT_EQ(screen.values(), c.values) << c.year << "-" << c.month << "-" << c.day << " field " << c.field;
    }
}

TEST(ClockSetting, TheConsoleShowsTheOffsetAndTheYearValueBesideTheClocksYear)
{
    ConsolePage console(8);
    ClockSetting screen(2015, 6, 15, 12, 30);
    ASSERT_TRUE(screen.opened());
    const long long offset = OffsetFor(2015, 6, 15, 12, 30);
    TestModeHarness& harness = screen.harness();
    harness.step();
    EXPECT_EQ(console.line(1, 1), "DELTA[" + std::to_string(offset) + "]");
    EXPECT_EQ(console.line(2, 1), "YEAR[15]cl[2015]");
    // The year edited runs ahead of the clock's until SET.
    screen.moveTo(emField::FIELD_YEAR);
    // ENTER starts the edit and one press up makes the year 16; the clock's own year and the
    // offset stay as they were.
    harness.tap(ENTER);
    harness.tap(nsInputBit::SELECT_UP);
    EXPECT_EQ(console.line(2, 1), "YEAR[16]cl[2015]");
    EXPECT_EQ(console.line(1, 1), "DELTA[" + std::to_string(offset) + "]");
}

TEST(ClockSetting, ExitWithoutSetKeepsTheOffset)
{
    ClockSetting screen(2015, 6, 15, 12, 30);
    ASSERT_TRUE(screen.opened());
    TestModeHarness& harness = screen.harness();
    const int64_t before = harness.settings().m_clock_offset;
    screen.moveTo(emField::FIELD_HOUR);
    // A full edit of the hour: ENTER starts it, one press down lowers 12 to 11, and the second
    // ENTER ends it so that the cursor can move again.
    harness.tap(ENTER);
    harness.tap(SELECT_DOWN);
    harness.tap(ENTER);
    screen.moveTo(clTestModeClockSetting::ROW_EXIT);
    harness.tap(ENTER);
    ASSERT_TRUE(harness.reach(TEST_MODE_OTHERS));
    EXPECT_EQ(harness.settings().m_clock_offset, before);
    // Zeroed first, so that the value found after loading must come from the file and not from
    // memory.
    harness.settings().m_clock_offset = 0;
    harness.settings().dataLoad(clTestModeManager::SCREEN_CLOCK);
    EXPECT_EQ(harness.settings().m_clock_offset, before);
}

TEST(ClockSetting, SetMakesTheEditedDateTheGamesAsOthersShowsIt)
{
    // The harness's clock reads 2010/01/01 09:00 without an offset.
    ClockSetting screen(2010, 1, 1, 9, 0);
    ASSERT_TRUE(screen.opened());
    TestModeHarness& harness = screen.harness();
    EXPECT_EQ(harness.colorOf("09"), clTestMode::COLOR_GREEN);
    screen.moveTo(emField::FIELD_HOUR);
    harness.tap(ENTER);
    // Nine presses take the hour from 9 down to 0 without passing midnight, so the date stays the
    // same.
    for (int i = 0; i < 9; ++i) {
        harness.tap(SELECT_DOWN);
    }
    harness.tap(ENTER);
    EXPECT_EQ(harness.colorOf("00"), clTestMode::COLOR_RED);
    screen.moveTo(clTestModeClockSetting::ROW_SET);
    harness.tap(ENTER);
    // SET alone changes the offset, before the page is left: nine hours back is -32400 seconds.
    EXPECT_EQ(harness.settings().m_clock_offset, -9 * 3600);
    screen.moveTo(clTestModeClockSetting::ROW_EXIT);
    harness.tap(ENTER);
    ASSERT_TRUE(harness.reach(TEST_MODE_OTHERS));
    EXPECT_NE(harness.find("2010/01/01 FRI 00:00:00"), nullptr);
    EXPECT_EQ(harness.colorOf("CLOCK SETTING"), clTestMode::COLOR_RED);
}
