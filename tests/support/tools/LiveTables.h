#pragma once

#include <array>
#include <vector>

#include "race/CarData.h"
#include "race/PlayerCarTuning.h"
#include "race/clBikeModel.h"
#include "race/clJump.h"

// Keeps the live course records, their gears and torque curves, the handling tables and
// DEF_ values of the make-status sheet and the course jumps as they are and puts them
// back when it goes, so a test that runs the design-sheet converter leaves the tables
// the next test reads untouched.
class LiveTables {
public:
    LiveTables();
    ~LiveTables();
    LiveTables(const LiveTables&) = delete;
    LiveTables& operator=(const LiveTables&) = delete;

    // The record of a course and bike as the tables held it before.
    const _st_car_status_& before(int course, int bike) const;

private:
    std::array<_st_car_status_, nsCarData::COURSE_NUM * nsCarData::BIKE_NUM> m_records;
    std::vector<stEngine1> m_gears;
    std::vector<stCurve> m_points;
    std::array<stHandleBrake, 5> m_handleBrake;
    std::array<stCenterHandle, 5> m_centerHandles;
    std::array<stWheelieData, 5> m_wheelies;
    std::vector<int> m_ints;
    std::vector<float> m_floats;
    std::vector<std::vector<std::pair<stLineSegment, stJumpParam>>> m_jumps;
};
