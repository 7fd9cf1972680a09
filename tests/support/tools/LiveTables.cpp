#include "tests/support/tools/LiveTables.h"

#include <cstddef>

LiveTables::LiveTables()
{
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        m_records[i] = *nsCarData::CarStatusCarDataList[i];
    }
}

LiveTables::~LiveTables()
{
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        *nsCarData::CarStatusCarDataList[i] = m_records[i];
    }
}

const _st_car_status_& LiveTables::before(int course, int bike) const
{
    return m_records[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)];
}
