/*
 * Picks a row of constants by course and by the slot's lap progress, and returns a pointer to its
 * first value. The tables are built at compile time and last for the whole program, so the caller
 * may keep the pointer and must not free it.
 */
#include "race/clBattleRubber.h"

#include <algorithm>
#include <array>

#include "race/clLap.h"
#include "race/clWorkSpace.h"

namespace {

using tRubberRow = std::array<float, clBattleRubber::VALUE_NUM>;
using tRubberTable = std::array<tRubberRow, clBattleRubber::ROW_NUM>;

// Every row of every course holds the same values.
constexpr tRubberRow BR_ROW = {100.0f, 400.0f, 1000.0f, 1200.0f, 1700.0f, 1850.0f, 0.25f, 0.31f, 2.6f,
                               2.6f,   2.6f,   2.6f,    2.6f,    0.6f,    0.55f,   0.4f,  0.5f};

constexpr tRubberTable RubberTable()
{
    tRubberTable table{};
    table.fill(BR_ROW);
    return table;
}

// By course: highway, yukiyama, honmachi, wangan, factory.
constexpr std::array<tRubberTable, clEffCourseType::NUM> br_setting_list = {RubberTable(), RubberTable(), RubberTable(),
                                                                            RubberTable(), RubberTable()};

constexpr int FINAL_ROW = clBattleRubber::ROW_NUM - 1;

int Row(int slot)
{
    const clLap::_stlap* lap = clLap::getStLap(slot);
    if (lap == nullptr) {
        return 0;
    }
    // The last row is kept for the final corner, whatever the lap. Otherwise lap 1 gives row 0,
    // and later laps stop at the row before the last.
    return lap->finalCorner ? FINAL_ROW : std::clamp(lap->lap - 1, 0, FINAL_ROW - 1);
}

}  // namespace

const float* clBattleRubber::getRubber(int slot)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return br_setting_list[0][0].data();
    }
    // The clamp keeps an out-of-range course index inside the table.
    const int course = std::clamp(work->getCourse().getIndex(), 0, clEffCourseType::NUM - 1);
    return br_setting_list[static_cast<std::size_t>(course)][static_cast<std::size_t>(Row(slot))].data();
}
