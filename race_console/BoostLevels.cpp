/*
 * Reads a bike's burning-turn thresholds from its car-status record and sorts a charge into the
 * band they mark out.
 */
#include "race_console/BoostLevels.h"

#include <algorithm>

#include "race/CarData.h"
#include "race/clWorkSpace.h"

stBoostLevels ReadBoostLevels(const _st_car_status_* record, emBikeID bike)
{
    if (record == nullptr && bike >= 0 && bike < nsCarData::BIKE_NUM) {
        const int course = std::clamp(clWorkSpace::getCurrentCourse(), 0, nsCarData::COURSE_NUM - 1);
        // The list runs course by course, with one record per bike in each.
        record = nsCarData::CarStatusCarDataList[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)];
    }
    stBoostLevels levels;
    if (record != nullptr) {
        levels.levelMax = std::clamp(record->bt_level, 1, 3);
        levels.thr[1] = record->tpoint_1;
        levels.thr[2] = record->tpoint_2;
        levels.thr[3] = record->tpoint_3;
    }
    return levels;
}

int BoostBand(const stBoostLevels& levels, int points)
{
    // Thresholds 0, 100, 200, 300 and 150 points stop at index 2, band 1; 4 means all are reached
    // and is capped below.
    int band = 4;
    for (int i = 0; i < 4; ++i) {
        if (levels.thr[i] > points) {
            band = std::max(0, i - 1);
            break;
        }
    }
    return std::min(band, levels.levelMax);
}
