#pragma once

#include <string>

// The time-attack part of a ranking record: the course (0..4), the time in milliseconds
// and the burning turns used in the run (0..99). Records order by time, fastest first.
class clRankingContainerTA {
public:
    using tKey = float;
    // The largest time a record file can hold (23 bits).
    static constexpr int TIME_MAX = 8388607;
    static constexpr int BURNING_DASH_MAX = 99;

    int getCourse() const { return m_course; }
    void setCourse(int course) { m_course = course; }
    int getTime() const { return m_time; }
    // Stores trunc(seconds × 1000), the product taken exactly.
    void setTime(float seconds);
    void setTimeMs(int milliseconds) { m_time = milliseconds; }
    int getBurningDash() const { return m_burning_dash; }
    // Clamped to 0..99.
    void setBurningDash(int count);

    // The sort key: the float nearest to the time in seconds.
    tKey getKey() const;
    static tKey toKey(float seconds) { return seconds; }
    // True when a result with key `a` ranks ahead of one with key `b`.
    static bool isAhead(tKey a, tKey b) { return a < b; }

protected:
    // What the record's file name holds before its id: the course and a minus sign.
    std::string getFileName_() const;
    void setDefault_();
    // The limits a record read from a file is brought within.
    void clampRead_();

    template <class VISITOR>
    void apply_(VISITOR& visitor)
    {
        applyFields_(visitor, *this);
    }
    template <class VISITOR>
    void apply_(VISITOR& visitor) const
    {
        applyFields_(visitor, *this);
    }

private:
    template <class VISITOR, class SELF>
    static void applyFields_(VISITOR& visitor, SELF& self)
    {
        visitor.field("course_", 3, self.m_course);
        visitor.field("time_", 23, self.m_time);
        visitor.field("burning_dash_", 7, self.m_burning_dash);
    }

    int m_course = 0;
    int m_time = 0;
    int m_burning_dash = 0;
};
