#pragma once

#include <span>

// The course sections of the centre line as ranges of its point indices (both ends
// included): curves, drift sections (the curves again), centre-pull sections and
// straights. Course -1 means the work space's course (course 0 without one); a course
// outside 0..4 has no sections.
class clCenterCurve {
public:
    struct stRange {
        int from;
        int to;
    };

    static bool check(int point, int course = -1);
    static bool drift(int point, int course = -1);
    static bool cpull(int point, int course = -1);
    static bool straight(int point, int course = -1);
    // True when the point lies within one of the table's ranges.
    static bool checkCenter(int point, std::span<const stRange> table);
};
