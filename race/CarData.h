#pragma once

#include <array>
#include <cstdint>

// The car-status record of a player-type bike: what the physics body, its engine, the
// burning turn and the hit check read of one bike on one course, and the version of the
// record set. Ghost files carry that version, so a recorded run is replayed only with
// the records it was driven with. Only the burning-turn levels and the version are
// declared yet; the handling, drawing, crash, engine and hit words that come before
// them in the record join them with the physics that reads them.
struct _st_car_status_ {
    // Burning-turn levels the bike has (1..3) and the charge points each level needs; a
    // level beyond `bt_level` holds 0.
    int32_t bt_level = 0;
    int32_t tpoint_1 = 0;
    int32_t tpoint_2 = 0;
    int32_t tpoint_3 = 0;
    // The last word of the record: the version of the whole record set.
    int32_t data_version;
};

// The compiled-in car-status records: one per course and bike for the races, one per
// bike for the demo race, the tutorial and time attack. Courses in the course order
// (HIGHWAY .. FACTORY), bikes in the bike order (naked .. motard).
namespace nsCarData {

constexpr int COURSE_NUM = 5;
constexpr int BIKE_NUM = 5;
// The version every record of this set carries.
constexpr int32_t DATA_VERSION = 0;

using tCourseTable = std::array<const _st_car_status_*, COURSE_NUM * BIKE_NUM>;
using tBikeTable = std::array<const _st_car_status_*, BIKE_NUM>;

// Indexed by course × 5 + bike.
extern const tCourseTable CarStatusCarDataList;
// Indexed by bike.
extern const tBikeTable CarStatusCarDataListDemo;
extern const tBikeTable CarStatusCarDataListTutorial;
extern const tBikeTable CarStatusCarDataListTimeAttack;

}  // namespace nsCarData
