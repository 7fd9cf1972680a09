#pragma once

#include <cstdint>

// Whether a cabinet's records have shown one thing long enough to be taken as lasting:
// `CONFIRMING_RECORDS` fresh records of the cabinet in a row must show it. Records come
// in no frame order a datagram cannot upset, and one record of a seat read every frame
// is weighed once (by its frame stamp), so a stale record that newer ones contradict, or
// one read again and again by a cabinet that draws few frames a second, never makes a
// mark on its own.
class clRecordStreak {
public:
    static constexpr int CONFIRMING_RECORDS = 3;

    // Weighs the record stamped `frame`: true once it and the fresh records before it
    // showed the thing (`shows`) CONFIRMING_RECORDS times in a row.
    bool weigh(uint32_t frame, bool shows);
    void reset() { *this = clRecordStreak{}; }

private:
    bool m_weighed = false;
    uint32_t m_frame = 0;
    int m_count = 0;
};
