/*
 * Builds six straight lines of evenly spaced points at compile time and lends them to one holder
 * at a time. A caller claims them with create, reads them through getLineData under the same id
 * and gives them up with destroy; all three work on the one id in l_holder. The points are
 * constant tables, so a pointer once handed out stays valid after destroy.
 */
#include "common/util/clLine.h"

#include <array>

namespace {

constexpr int NO_HOLDER = -1;
constexpr float POINT_SPACING = 130.0f;

int l_holder = NO_HOLDER;

// A line of N points on the ground, POINT_SPACING apart along z, offset sideways by x.
template <int N>
constexpr std::array<clLine::stPoint, N> MakeLine(float x)
{
    std::array<clLine::stPoint, N> points{};
    for (int i = 0; i < N; ++i) {
        // Point 2 of direct_1, for example, is (20, 0, 260).
        points[i] = clLine::stPoint{x, 0.0f, POINT_SPACING * static_cast<float>(i)};
    }
    return points;
}

constexpr auto direct_0 = MakeLine<268>(0.0f);
constexpr auto direct_1 = MakeLine<240>(20.0f);
constexpr auto direct_2 = MakeLine<312>(40.0f);
constexpr auto direct_3 = MakeLine<256>(60.0f);
constexpr auto direct_4 = MakeLine<256>(80.0f);
constexpr auto direct_lap = MakeLine<249>(100.0f);

struct stLineTable {
    const clLine::stPoint* points;
    int count;
};

// getLineData indexes this by LINE_TYPE, so the rows must keep the enum's order.
constexpr stLineTable LineTables[clLine::LINE_TYPE_NUM] = {
    {direct_0.data(), static_cast<int>(direct_0.size())},
    {direct_1.data(), static_cast<int>(direct_1.size())},
    {direct_2.data(), static_cast<int>(direct_2.size())},
    {direct_3.data(), static_cast<int>(direct_3.size())},
    {direct_4.data(), static_cast<int>(direct_4.size())},
    {direct_lap.data(), static_cast<int>(direct_lap.size())},
};

}  // namespace

bool clLine::create(int id)
{
    // A second claim fails even for the same id until destroy has run.
    if (l_holder != NO_HOLDER) {
        return false;
    }
    l_holder = id;
    return true;
}

bool clLine::destroy()
{
    if (l_holder == NO_HOLDER) {
        return false;
    }
    l_holder = NO_HOLDER;
    return true;
}

const clLine::stPoint* clLine::getLineData(int id, LINE_TYPE type, int* count)
{
    // A refusal leaves *count untouched.
    if (l_holder == NO_HOLDER || id != l_holder || type < 0 || type >= LINE_TYPE_NUM) {
        return nullptr;
    }
    if (count != nullptr) {
        const stLineTable& table = LineTables[type];
        *count = table.count;
    }
    return LineTables[type].points;
}
