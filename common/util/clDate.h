#pragma once

#include <cstdint>
#include <string>

#include "common/util/teBound.h"

// A calendar date and time with clamped fields, counted in seconds since 1970-01-01
// 00:00:00 with every day 86,400 seconds long. The weekday counts from 0 = Sunday.
class clDate {
public:
    using tYear = teBound<int, 0, 9999, 2008>;
    using tMonth = teBound<int, 1, 12, 1>;
    using tDay = teBound<int, 1, 31, 1>;
    using tHour = teBound<int, 0, 23, 0>;
    using tMinute = teBound<int, 0, 59, 0>;
    using tSecond = teBound<int, 0, 60, 0>;
    using tWeekday = teBound<int, 0, 6, 0>;

    // The packed form: bits 0-13 year, 14-17 month, 18-22 day, 23-27 hour,
    // 28-33 minute, 34-39 second, read as one little-endian 64-bit value.
    struct stData {
        uint8_t m_bytes[8];
    };

    clDate() = default;

    static bool isLeapYear(tYear year);
    static int getMonthDays(tMonth month, bool leap);
    static std::string getShortWeekName(tWeekday weekday);

    uint64_t getEpochTime() const;
    void setDate(unsigned long long seconds);
    void setTime(unsigned long long seconds) { setDate(seconds); }
    void setDate(int year, int month, int day, int hour, int minute, int second);
    // Reads MMDDhhmmYYYY; false (and no change) for a text under 11 characters.
    bool setStringTime(const std::string& text);
    // The system clock plus nine hours.
    void setSystemTime();
    // Replaces the system clock that setSystemTime reads (seconds since the epoch); null
    // restores the real one. For tests.
    static void setSystemClock(long long (*now)());
    std::string toDateString() const;
    std::string toString() const;
    stData getPackingData() const;
    void setPackingData(stData data);
    int calcWeek_();

    int getYear() const { return m_year; }
    int getMonth() const { return m_month; }
    int getDay() const { return m_day; }
    int getHour() const { return m_hour; }
    int getMinute() const { return m_minute; }
    int getSecond() const { return m_second; }
    int getWeek() const { return m_week; }

private:
    tYear m_year;
    tMonth m_month;
    tDay m_day;
    tHour m_hour;
    tMinute m_minute;
    tSecond m_second;
    tWeekday m_week;
};

// Sets the system clock to `date` and copies it to the hardware clock, through the shell
// service; true when the shell reported success.
bool SetHardwareClock(const clDate& date);
