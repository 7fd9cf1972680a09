#pragma once

#include <span>

#include "race/stLineSegment.h"

// The gap segments of the courses: constant lines across the road (joints and gratings)
// that the bike physics and the rivals test movements against. Their coordinates are
// course data that come with the course models: each course that has gaps reads them
// from its own file under "data/coll/", a run of little-endian float records x1, z1, x2,
// z2, exactly as many as the course's table fixes.
class clGap {
public:
    // Whether the movement from (x0, z0) to (x1, z1) crosses (or touches) a gap segment of
    // the work space's course.
    static bool check(float x0, float z0, float x1, float z1);

    // The course's gap file and the number of segments it holds; null and 0 for a course
    // without gaps.
    static const char* getFileName(int course);
    static int getCount(int course);
    // The course's segments, read from its file on first use and kept for the run; empty
    // for a course without gaps, or when its file is missing or holds another number of
    // segments (reported once).
    static std::span<const stLineSegment> getSegments(int course);
    // Drops the segments read so far: each course reads its file again at its next use.
    static void forget();
};
