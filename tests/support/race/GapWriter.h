#pragma once

#include <string>
#include <vector>

#include "race/stLineSegment.h"

// Gap files ("data/coll/gap_*.bin" below a fixture root): as many little-endian float
// records x1, z1, x2, z2 as the course's table holds.

// The bytes of a gap file holding `segments`.
std::vector<unsigned char> BuildGapFile(const std::vector<stLineSegment>& segments);

// Synthetic segments for a course, as many as its table holds. The highway's second
// segment and the factory's row of 34 across z -3538..-3438 (x from 1997.05 down to
// -2305.901) are the courses' own; the others lie beside them.
std::vector<stLineSegment> SyntheticGaps(int course);

// Writes the course's gap file with `segments`; returns its full path.
std::string WriteGapFile(const std::string& root, int course, const std::vector<stLineSegment>& segments);

// Writes the synthetic gap file of every course that has gaps.
void WriteGapFiles(const std::string& root);

// The synthetic gap files written below the working folder `root` for the object's life,
// read by the gap table at its next use whatever an earlier test of the process had it
// read, and forgotten again afterwards, so that a later test reads its own (or none).
class ScopedGapFiles {
public:
    explicit ScopedGapFiles(const std::string& root);
    ~ScopedGapFiles();
    ScopedGapFiles(const ScopedGapFiles&) = delete;
    ScopedGapFiles& operator=(const ScopedGapFiles&) = delete;
};
