/*
 * Copies the global race tables into members on construction and writes them back on destruction,
 * so a change made between the two does not outlive the object. Gears and curve points lie in two
 * flat lists with no index of their own, so both passes must walk records, gears and points in the
 * same order. Single values are reached through two pointer lists, and jumps through the get and
 * set calls of clJump.
 */
#include "tests/support/tools/LiveTables.h"

#include <cstddef>

#include "race/clBikeChaseCamera.h"
#include "race/clBurningTurn.h"

namespace {

// The DEF_ values the make-status sheet sets.
int* const INT_VALUES[] = {&DEF_BT_FIRE_WAIT,           &DEF_BT_DASH_WAIT,         &DEF_BT_POINT_MAX,
                           &DEF_CORRECT_WALLHIT_ACTIVE, &DEF_CORRECT_CPULL_ACTIVE, &DEF_DRIFT_SC_HANDLE_ACTIVE,
                           &DEF_JUMP_CAMERA_LENGTH,     &DEF_JUMP_CAMERA_SHAPED,   &DEF_WIPE_FLASH_TIME,
                           &DEF_WIPE_WIPE_TIME,         &DEF_WIPE_MUTEKI_TIME};
// An entry added here is saved and restored with no other change, since both loops walk this list
// and pair the values by position.
float* const FLOAT_VALUES[] = {&DEF_BT_START_SPEED,
                               &DEF_BT_STOP_SPEED,
                               &DEF_CORRECT_WALLHIT_LENGTH,
                               &DEF_CORRECT_WALLHIT_CANCEL,
                               &DEF_CORRECT_WALLHIT_HANDLE_NEAR,
                               &DEF_CORRECT_WALLHIT_NEAR_POWER,
                               &DEF_CORRECT_WALLHIT_NEAR_MAX,
                               &DEF_CORRECT_CPULL_SPEED,
                               &DEF_CORRECT_CPULL_POWER,
                               &DEF_JUMP_SPEED,
                               &DEF_JUMP_CLENG,
                               &DEF_JUMP_CLENG_UP,
                               &DEF_JUMP_CLENG_DOWN,
                               &DEF_JUMP_CSHA,
                               &DEF_JUMP_CSHA_UP,
                               &DEF_JUMP_UP_SPEED,
                               &DEF_JUMP_UP_SPEED_MIN,
                               &DEF_JUMP_UP_SPEED_DELETE,
                               &DEF_JUMP_HANDLE,
                               &DEF_WIPE_ALPHA};

}  // namespace

LiveTables::LiveTables()
{
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        // This copies only the record's pointer to its gears, and a gear in turn only points at
        // its curve, so both are copied out separately below.
        m_records[i] = *nsCarData::CarStatusCarDataList[i];
        for (int g = 0; g < m_records[i].engine_num; ++g) {
            const stEngine1& gear = m_records[i].engine_status[g];
            m_gears.push_back(gear);
            m_points.insert(m_points.end(), gear.curve, gear.curve + gear.count);
        }
    }
    m_handleBrake = handle_brake;
    m_centerHandles = ch_list;
    m_wheelies = wheelie_data;
    for (const int* value : INT_VALUES) {
        m_ints.push_back(*value);
    }
    for (const float* value : FLOAT_VALUES) {
        m_floats.push_back(*value);
    }
    for (int course = 0; course < nsCarData::COURSE_NUM; ++course) {
        m_jumps.emplace_back();
        std::pair<stLineSegment, stJumpParam> jump;
        // getJump answering false ends the course's list, so a course without jumps keeps an empty
        // list and the course index still fits.
        for (int i = 0; clJump::getJump(course, i, &jump.first, &jump.second); ++i) {
            m_jumps.back().push_back(jump);
        }
    }
}

// The course engines are writable copies (the converter patches them), so putting them
// back writes through the records' own pointers.
LiveTables::~LiveTables()
{
    // These run on across records: after a first record of six gears, the second one starts at
    // gear 6.
    std::size_t gearAt = 0;
    std::size_t pointAt = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        *nsCarData::CarStatusCarDataList[i] = m_records[i];
        stEngine1* gears = const_cast<stEngine1*>(m_records[i].engine_status);
        for (int g = 0; g < m_records[i].engine_num; ++g) {
            // The gear goes back before its points, so that the curve pointer and count used below
            // are the saved ones.
            gears[g] = m_gears[gearAt++];
            stCurve* points = const_cast<stCurve*>(gears[g].curve);
            for (int p = 0; p < gears[g].count; ++p) {
                points[p] = m_points[pointAt++];
            }
        }
    }
    handle_brake = m_handleBrake;
    ch_list = m_centerHandles;
    wheelie_data = m_wheelies;
    for (std::size_t i = 0; i < m_ints.size(); ++i) {
        *INT_VALUES[i] = m_ints[i];
    }
    for (std::size_t i = 0; i < m_floats.size(); ++i) {
        *FLOAT_VALUES[i] = m_floats[i];
    }
    for (std::size_t course = 0; course < m_jumps.size(); ++course) {
        for (std::size_t i = 0; i < m_jumps[course].size(); ++i) {
            clJump::setLine(static_cast<int>(course), static_cast<int>(i), m_jumps[course][i].first);
            clJump::setParam(static_cast<int>(course), static_cast<int>(i), m_jumps[course][i].second);
        }
    }
}

const _st_car_status_& LiveTables::before(int course, int bike) const
{
    // Records lie course by course: with five bikes each, course 2 and bike 3 give index 13. The
    // index is not checked, and the record's engine_status still points at the live gears.
    return m_records[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)];
}
