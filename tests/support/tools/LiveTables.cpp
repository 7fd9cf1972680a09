#include "tests/support/tools/LiveTables.h"

#include <cstddef>

LiveTables::LiveTables()
{
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        m_records[i] = *nsCarData::CarStatusCarDataList[i];
        for (int g = 0; g < m_records[i].engine_num; ++g) {
            const stEngine1& gear = m_records[i].engine_status[g];
            m_gears.push_back(gear);
            m_points.insert(m_points.end(), gear.curve, gear.curve + gear.count);
        }
    }
}

// The course engines are writable copies (the converter patches them), so putting them
// back writes through the records' own pointers.
LiveTables::~LiveTables()
{
    std::size_t gearAt = 0;
    std::size_t pointAt = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        *nsCarData::CarStatusCarDataList[i] = m_records[i];
        stEngine1* gears = const_cast<stEngine1*>(m_records[i].engine_status);
        for (int g = 0; g < m_records[i].engine_num; ++g) {
            gears[g] = m_gears[gearAt++];
            stCurve* points = const_cast<stCurve*>(gears[g].curve);
            for (int p = 0; p < gears[g].count; ++p) {
                points[p] = m_points[pointAt++];
            }
        }
    }
}

const _st_car_status_& LiveTables::before(int course, int bike) const
{
    return m_records[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)];
}
