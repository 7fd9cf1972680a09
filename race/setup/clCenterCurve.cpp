/*
 * Tells whether a point number lies in one of a course's listed ranges. Each query picks a table
 * by course through Ranges and hands it to checkCenter; no state is kept.
 */
#include "race/setup/clCenterCurve.h"

#include <algorithm>

#include "race/clWorkSpace.h"

namespace {

using stRange = clCenterCurve::stRange;
using tTable = std::span<const stRange>;

// clang-format off
constexpr stRange CURVE_0[] = {{16, 39}, {47, 87}, {106, 128}, {148, 173}, {176, 196}, {214, 238}};
// Both ends of a range belong to it: {24, 46} takes in 24 and 46 but not 47.
constexpr stRange CURVE_1[] = {{24, 46}, {52, 66}, {100, 110}, {153, 162}, {214, 222}};
constexpr stRange CURVE_2[] = {{43, 54}, {60, 70}, {91, 100}, {134, 148}};
constexpr stRange CURVE_3[] = {{43, 56}, {63, 90}, {114, 129}, {140, 155}, {160, 169}, {220, 240}, {244, 255},
                               {265, 275}};
constexpr stRange CURVE_4[] = {{3, 7}, {11, 27}, {37, 44}, {54, 67}, {80, 87}, {114, 127}, {173, 176}, {183, 187},
                               {199, 205}};
constexpr stRange STRAIGHT_1[] = {{42, 46}, {60, 70}, {106, 111}, {156, 160}, {177, 182}, {229, 230}};
// clang-format on

constexpr tTable CURVE[clEffCourseType::NUM] = {CURVE_0, CURVE_1, CURVE_2, CURVE_3, CURVE_4};
// Only the first course pulls to the centre, in its curves.
constexpr tTable CENTER_PULL[clEffCourseType::NUM] = {CURVE_0, {}, {}, {}, {}};
// These ranges may overlap the curves: point 45 on course 1 counts as both curve and straight.
constexpr tTable STRAIGHT[clEffCourseType::NUM] = {{}, STRAIGHT_1, {}, {}, {}};

// Course -1 means the work space's course, or 0 without a work space. Any other course outside the
// tables gives an empty table.
tTable Ranges(const tTable (&tables)[clEffCourseType::NUM], int course)
{
    if (course == -1) {
        const clWorkSpace* ws = clWorkSpace::getInstance();
        course = ws != nullptr ? ws->getCourse().getIndex() : 0;
    }
    return course >= 0 && course < clEffCourseType::NUM ? tables[course] : tTable{};
}

}  // namespace

bool clCenterCurve::check(int point, int course) { return checkCenter(point, Ranges(CURVE, course)); }

// Shares its table with check, so an edit to the curves changes both.
bool clCenterCurve::drift(int point, int course) { return checkCenter(point, Ranges(CURVE, course)); }

bool clCenterCurve::cpull(int point, int course) { return checkCenter(point, Ranges(CENTER_PULL, course)); }

bool clCenterCurve::straight(int point, int course) { return checkCenter(point, Ranges(STRAIGHT, course)); }

bool clCenterCurve::checkCenter(int point, std::span<const stRange> table)
{
    // An empty table gives false. The ranges need no sorting, since each may be tried.
    return std::any_of(table.begin(), table.end(),
                       [point](const stRange& range) { return point >= range.from && point <= range.to; });
}
