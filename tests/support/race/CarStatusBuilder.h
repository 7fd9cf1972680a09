#pragma once

#include <cstdint>
#include <vector>

#include "race/CarData.h"

// A car-status record for a test: a copy of a compiled-in record (the naked bike on
// HIGHWAY unless told otherwise) with its own engine table and curves, of which any word
// or gear row can be set. `get` hands out the record with its table in place; it stays
// valid while the builder lives and is not changed again.
class clCarStatusBuilder {
public:
    explicit clCarStatusBuilder(const _st_car_status_& from = *nsCarData::CarStatusCarDataList[0]);

    // Words 0..172 and 175 of the record, by their number, as a float or as an int.
    // Words 173 and 174, the engine table and its gear count, follow the gear rows below
    // when `get` is called.
    clCarStatusBuilder& word(int index, float value);
    clCarStatusBuilder& wordInt(int index, int32_t value);
    float getWord(int index) const;
    int32_t getWordInt(int index) const;

    // The burning-turn levels and the charge points of levels 1..3 (0 for a level beyond
    // `levelMax`, as the records hold it).
    clCarStatusBuilder& boost(int levelMax, int t1, int t2 = 0, int t3 = 0)
    {
        m_record.bt_level = levelMax;
        m_record.tpoint_1 = t1;
        m_record.tpoint_2 = t2;
        m_record.tpoint_3 = t3;
        return *this;
    }

    // The record itself, for fields set by name.
    _st_car_status_& record() { return m_record; }

    // Gear rows: the table keeps `count` rows (new rows copy the last one, curve included).
    clCarStatusBuilder& gears(int count);
    stEngine1& gear(int index) { return m_rows.at(static_cast<std::size_t>(index)); }
    clCarStatusBuilder& curve(int gear, const std::vector<stCurve>& points);
    const std::vector<stCurve>& getCurve(int gear) const { return m_curves.at(static_cast<std::size_t>(gear)); }

    const _st_car_status_* get();

private:
    unsigned char* wordAt_(int index);
    const unsigned char* wordAt_(int index) const;

    _st_car_status_ m_record;
    std::vector<stEngine1> m_rows;
    std::vector<std::vector<stCurve>> m_curves;
};
