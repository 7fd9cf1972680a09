/*
 * Checks clDate, the clamping teBound type and SetHardwareClock. A date is set from fields, epoch
 * seconds, a digit string, packed bytes or the system clock, then read back field by field or in
 * another of these forms. Fields out of range are pulled to the nearest valid value instead of
 * being refused. Weekdays count from 0 for Sunday.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "common/util/clDate.h"
#include "tests/support/common/FakeShell.h"

namespace {

// Compares all seven values. A caller with no interest in the weekday passes the date's own
// getWeek(), which makes that last check hold by itself.
void ExpectDate(const clDate& date, int year, int month, int day, int hour, int minute, int second, int week)
{
    EXPECT_EQ(date.getYear(), year);
    EXPECT_EQ(date.getMonth(), month);
    EXPECT_EQ(date.getDay(), day);
    EXPECT_EQ(date.getHour(), hour);
    EXPECT_EQ(date.getMinute(), minute);
    EXPECT_EQ(date.getSecond(), second);
    EXPECT_EQ(date.getWeek(), week);
}

}  // namespace

TEST(BoundTest, ClampsEveryAssignment)
{
    teBound<int, 1, 12, 1> month;
    EXPECT_EQ(month, 1);
    month = 0;
    EXPECT_EQ(month, 1);
    month = 13;
    EXPECT_EQ(month, 12);
    month = 5;
    EXPECT_EQ(month, 5);
}

TEST(DateTest, DefaultAndEpoch)
{
    clDate date;
    // A new date reports weekday 0, although 2008/1/1 is a Tuesday; setting the same day from
    // seconds below gives 2.
    ExpectDate(date, 2008, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(date.getEpochTime(), 1199145600u);
    // One second before 1970 would be -1, which the unsigned result cannot hold; it stops at 0.
    date.setDate(1969, 12, 31, 23, 59, 59);
    EXPECT_EQ(date.getEpochTime(), 0u);
    date.setDate(1199145600ULL);
    ExpectDate(date, 2008, 1, 1, 0, 0, 0, 2);
    date.setDate(0ULL);
    ExpectDate(date, 1970, 1, 1, 0, 0, 0, 4);
    date.setTime(1234567890ULL);
    ExpectDate(date, 2009, 2, 13, 23, 31, 30, 5);
    EXPECT_EQ(date.getEpochTime(), 1234567890u);
}

TEST(DateTest, SecondsBeyondTheLastYearStopAt9999)
{
    clDate date;
    date.setDate(~0ULL);
    EXPECT_EQ(date.getYear(), 9999);
    EXPECT_EQ(date.getMonth(), 12);
    EXPECT_EQ(date.getDay(), 31);
}

TEST(DateTest, SetDateClampsEachField)
{
    clDate date;
    date.setDate(2009, 2, 30, 25, 61, 70);
    // The day is limited by the month's own length, 28 here and 29 in 2008, and the weekday
    // belongs to the clamped day. Second 60 is within range, so 70 becomes 60 and not 59.
    ExpectDate(date, 2009, 2, 28, 23, 59, 60, 6);
    date.setDate(2008, 2, 30, 0, 0, 0);
    EXPECT_EQ(date.getDay(), 29);
}

TEST(DateTest, StringForms)
{
    clDate date;
    // The digits are month, day, hour and minute in pairs, then a four-digit year: 02 12 17 10
    // 2009.
    EXPECT_TRUE(date.setStringTime("021217102009"));
    ExpectDate(date, 2009, 2, 12, 17, 10, 0, 4);
    EXPECT_EQ(clDate::getShortWeekName(date.getWeek()), "THU");
    EXPECT_EQ(date.toDateString(), "021217102009");
    date.setDate(2008, 1, 5, 9, 3, 7);
    EXPECT_EQ(date.toString(), "2008/1/5 9:3:7");
    EXPECT_FALSE(date.setStringTime("0212171020"));
    EXPECT_EQ(date.getDay(), 5) << "a short text changes nothing";
    EXPECT_TRUE(date.setStringTime("02121710200"));
    EXPECT_EQ(date.getYear(), 2000) << "three year digits followed by 0";
    // Characters that are not digits count as 0, then each field is clamped: month 99 becomes 12,
    // day "x9" is 9, hour 99 becomes 23, minute 99 becomes 59 and year "99zz" is 9900.
    EXPECT_TRUE(date.setStringTime("99x9999999zz"));
    ExpectDate(date, 9900, 12, 9, 23, 59, 0, date.getWeek());
}

TEST(DateTest, WeekdaysAndLeapYears)
{
    const struct {
        // 1900 has no 29 February, being divisible by 100 but not by 400, so 1 March 1900 catches
        // a plain every-fourth-year rule.
        int year, month, day, week;
    } cases[] = {
        {2008, 1, 1, 2}, {2000, 2, 29, 2}, {1900, 3, 1, 4}, {1, 1, 1, 1}, {9999, 12, 31, 5}, {2024, 12, 25, 3},
    };
    for (const auto& c : cases) {
        clDate date;
        date.setDate(c.year, c.month, c.day, 0, 0, 0);
        EXPECT_EQ(date.getWeek(), c.week) << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_TRUE(clDate::isLeapYear(2000));
    EXPECT_FALSE(clDate::isLeapYear(1900));
    EXPECT_TRUE(clDate::isLeapYear(2008));
    EXPECT_EQ(clDate::getMonthDays(2, true), 29);
    EXPECT_EQ(clDate::getMonthDays(4, false), 30);
}

TEST(DateTest, PackedFormRoundTripsAndClamps)
{
    clDate date;
    date.setDate(2009, 2, 12, 17, 10, 23);
    const clDate::stData data = date.getPackingData();
    // The year starts at bit 0, the month at 14, the day at 18, the hour at 23, the minute at 28
    // and the second at 34, stored lowest byte first. The weekday is not packed; the copy works it
    // out again.
    const uint64_t expected = 2009ULL | 2ULL << 14 | 12ULL << 18 | 17ULL << 23 | 10ULL << 28 | 23ULL << 34;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(data.m_bytes[i], static_cast<uint8_t>(expected >> (8 * i)));
    }
    clDate copy;
    copy.setPackingData(data);
    EXPECT_EQ(copy.toString(), date.toString());
    EXPECT_EQ(copy.getWeek(), 4);
    clDate::stData wild{};
    for (uint8_t& byte : wild.m_bytes) {
        byte = 0xFF;
    }
    copy.setPackingData(wild);
    ExpectDate(copy, 9999, 12, 31, 23, 59, 60, copy.getWeek());
}

TEST(DateTest, SystemTimeIsNineHoursAhead)
{
    // time() reads a coarser clock that can lag the one the date reads by a tick.
    const auto seconds = [] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
    };
    clDate date;
    // 32400 seconds are nine hours. Reading the clock before and after brackets the date's own
    // reading, so a second passing in between does not fail the test.
    const uint64_t before = seconds() + 32400;
    date.setSystemTime();
    const uint64_t after = seconds() + 32400;
    EXPECT_GE(date.getEpochTime(), before);
    EXPECT_LE(date.getEpochTime(), after);
}

TEST(DateTest, SetHardwareClockRunsBothCommandsAtOnce)
{
    clAppSystem::create();
    FakeShell recorder;
    clDate date;
    date.setStringTime("021217102009");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(SetHardwareClock(date));
    const std::string commands = "su -c 'date 021217102009'\nsu -c 'hwclock --systohc'\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), commands);
    // One recorded entry holding both lines shows that the two commands went to the shell in a
    // single call.
    EXPECT_EQ(recorder.entries(), std::vector<std::string>{commands});
    clAppSystem::destroy();
}
