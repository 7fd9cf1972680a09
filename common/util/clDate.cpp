/*
 * Holds a calendar date and time and converts it to and from seconds since 1970, a digit string
 * and eight packed bytes. The setters that fill the whole date finish with calcWeek_, so the
 * weekday follows from the other fields and is not stored in the packed form. The conversions know
 * no time zone: setSystemTime adds its nine hours before calling setDate, and getEpochTime does
 * not take them off again. SetHardwareClock passes the digit string to shell commands.
 */
#include "common/util/clDate.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "common/system/clAppSystem.h"

namespace {

const int MonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
const char* const ShortWeekNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const uint64_t SECONDS_PER_DAY = 86400;
const int EPOCH_YEAR = 1970;
const int NINE_HOURS = 32400;

// A missing character or one that is not a digit counts as 0, so "1x" read as two digits gives 10.
int DigitValue(const std::string& text, size_t at)
{
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        return 0;
    }
    return text[at] - '0';
}

int DigitsValue(const std::string& text, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value * 10 + DigitValue(text, at + i);
    }
    return value;
}

}  // namespace

bool clDate::isLeapYear(tYear year)
{
    const int y = year;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked.
int clDate::getMonthDays(tMonth month, bool leap) { return MonthDays[leap ? 1 : 0][month - 1]; }

std::string clDate::getShortWeekName(tWeekday weekday) { return ShortWeekNames[weekday]; }

// Adds up whole years, then whole months, then days: 1 March 1972 is 730 + 60 + 0 = 790 days.
// Years before 1970 give 0.
uint64_t clDate::getEpochTime() const
{
    if (m_year < EPOCH_YEAR) {
        return 0;
    }
    uint64_t days = 0;
    for (int year = EPOCH_YEAR; year < m_year; ++year) {
        days += isLeapYear(year) ? 366 : 365;
    }
    const bool leap = isLeapYear(m_year);
    for (int month = 1; month < m_month; ++month) {
        days += getMonthDays(month, leap);
    }
    days += m_day - 1;
    return days * SECONDS_PER_DAY + m_hour * 3600 + m_minute * 60 + m_second;
}

// Takes month lengths off the day count until the rest fits: 59 days lose 31 for January and 28
// for February, leaving 0, which is 1 March 1970.
void clDate::setDate(unsigned long long seconds)
{
    unsigned long long days = seconds / SECONDS_PER_DAY;
    const unsigned long long rest = seconds - days * SECONDS_PER_DAY;
    int year = EPOCH_YEAR;
    int month = 1;
    // The walk stops at December 9999, the last month a date can hold; the day is clamped.
    for (;;) {
        const unsigned long long length = getMonthDays(month, isLeapYear(year));
        if (days < length || (year == 9999 && month == 12)) {
            break;
        }
        days -= length;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    m_year = year;
    m_month = month;
    m_day = static_cast<int>(std::min<unsigned long long>(days + 1, 31));
    const int hour = static_cast<int>(rest / 3600);
    m_hour = hour;
    m_minute = static_cast<int>((rest - hour * 3600) / 60);
    m_second = static_cast<int>(rest % 60);
    m_week = calcWeek_();
}

// A day past the end of the month becomes its last day, so 31 February 2023 is stored as the 28th.
// The month must be 1 to 12 for the length lookup.
void clDate::setDate(int year, int month, int day, int hour, int minute, int second)
{
    m_year = year;
    m_month = month;
    const int length = getMonthDays(m_month, isLeapYear(m_year));
    m_day = day > length ? length : day;
    m_hour = hour;
    m_minute = minute;
    m_second = second;
    m_week = calcWeek_();
}

// Reads the layout toDateString writes, month, day, hour, minute, year: "031514302024" is 15 March
// 2024, 14:30. The text has no seconds, so they become 0. A text that is too short leaves the date
// unchanged.
bool clDate::setStringTime(const std::string& text)
{
    if (text.size() < 11) {
        return false;
    }
    m_month = DigitsValue(text, 0, 2);
    m_day = DigitsValue(text, 2, 2);
    m_hour = DigitsValue(text, 4, 2);
    m_minute = DigitsValue(text, 6, 2);
    m_year = DigitsValue(text, 8, 4);
    m_second = 0;
    m_week = calcWeek_();
    return true;
}

namespace {

long long RealSystemClock()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return now.tv_sec;
}

long long (*l_system_clock)() = &RealSystemClock;

}  // namespace

// The clock is shared by all dates; null brings the real one back.
void clDate::setSystemClock(long long (*now)()) { l_system_clock = now != nullptr ? now : &RealSystemClock; }

// The real clock counts in UTC, so the fields show UTC+9 whatever zone the machine is set to.
void clDate::setSystemTime() { setDate(static_cast<unsigned long long>(l_system_clock()) + NINE_HOURS); }

std::string clDate::toDateString() const
{
    char text[32];
    std::snprintf(text, sizeof(text), "%02d%02d%02d%02d%04d", int(m_month), int(m_day), int(m_hour),
                  int(m_minute), int(m_year));
    return text;
}

std::string clDate::toString() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "%d/%d/%d %d:%d:%d", int(m_year), int(m_month), int(m_day), int(m_hour),
                  int(m_minute), int(m_second));
    return text;
}

// From the lowest bit up: year 14 bits, month 4, day 5, hour 5, minute 6, second 6, 40 in all.
// Shifting the bytes out lowest first makes their order independent of the machine.
clDate::stData clDate::getPackingData() const
{
    const uint64_t packed = static_cast<uint64_t>(m_year) | static_cast<uint64_t>(m_month) << 14 |
                            static_cast<uint64_t>(m_day) << 18 | static_cast<uint64_t>(m_hour) << 23 |
                            static_cast<uint64_t>(m_minute) << 28 | static_cast<uint64_t>(m_second) << 34;
    stData data;
    for (int i = 0; i < 8; ++i) {
        data.m_bytes[i] = static_cast<uint8_t>(packed >> (8 * i));
    }
    return data;
}

void clDate::setPackingData(stData data)
{
    uint64_t packed = 0;
    for (int i = 0; i < 8; ++i) {
        packed |= static_cast<uint64_t>(data.m_bytes[i]) << (8 * i);
    }
    // Shifts and masks must match the field widths in getPackingData.
    m_year = static_cast<int>(packed & 0x3FFF);
    m_month = static_cast<int>((packed >> 14) & 0xF);
    m_day = static_cast<int>((packed >> 18) & 0x1F);
    m_hour = static_cast<int>((packed >> 23) & 0x1F);
    m_minute = static_cast<int>((packed >> 28) & 0x3F);
    m_second = static_cast<int>((packed >> 34) & 0x3F);
    m_week = calcWeek_();
}

// Zeller's congruence with Sunday as 0.
int clDate::calcWeek_()
{
    int m = m_month;
    int y = m_year;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    const int j = y / 100;
    const int k = y - 100 * j;
    // For 1 March 2024: 24 + 1 + 6 + 5 - 40 + 10 = 6, and (6 + 6) % 7 = 5, a Friday.
    const int s = k + m_day + k / 4 + j / 4 - 2 * j + (26 * (m + 1)) / 10;
    // The sum can be negative and its remainder as low as -6; adding 6 keeps the index from going
    // below 0 as well as moving Sunday to 0.
    return ((s % 7) + 6) % 7;
}

// Sets the system time first, because hwclock --systohc then copies that time to the hardware
// clock. The commands are printed even when there is no clAppSystem to run them, which gives
// false.
bool SetHardwareClock(const clDate& date)
{
    const std::string commands =
        "su -c 'date " + date.toDateString() + "'\n" + "su -c 'hwclock --systohc'\n";
    std::cout << commands;
    clAppSystem* shell = clAppSystem::getInstance();
    if (shell == nullptr) {
        return false;
    }
    return shell->system(commands.c_str()) == 0;
}
