/*
 * Exercises the point-in-section queries of clCenterCurve, which take a point and a course number
 * and answer from ranges that include both ends. The tests go from fixed courses, to the course
 * taken from a live clWorkSpace, to a table passed in by the caller.
 */
#include "race/setup/clCenterCurve.h"

#include <gtest/gtest.h>

#include "race/clWorkSpace.h"

TEST(CenterCurveTest, APointIsInASectionFromItsFirstToItsLastPoint)
{
    using tTest = bool (*)(int, int);
    struct stCase {
        const char* name;
        tTest test;
        int point;
        int course;
        bool inside;
    };
    // Rows pair a point just inside a section with its neighbour outside: on course 0, 39 is in
    // and 40 is out. Course -2 matches nothing, unlike -1, which selects the work space's course.
    const stCase cases[] = {
        {"check", clCenterCurve::check, 39, 0, true},           {"check", clCenterCurve::check, 40, 0, false},
        {"check", clCenterCurve::check, 16, 0, true},           {"check", clCenterCurve::check, 15, 0, false},
        {"check", clCenterCurve::check, 275, 3, true},          {"check", clCenterCurve::check, 276, 3, false},
        {"check", clCenterCurve::check, 205, 4, true},          {"drift", clCenterCurve::drift, 60, 2, true},
        {"drift", clCenterCurve::drift, 59, 2, false},          {"cpull", clCenterCurve::cpull, 20, 0, true},
        {"cpull", clCenterCurve::cpull, 20, 1, false},          {"cpull", clCenterCurve::cpull, 50, 2, false},
        {"straight", clCenterCurve::straight, 42, 1, true},     {"straight", clCenterCurve::straight, 230, 1, true},
        {"straight", clCenterCurve::straight, 231, 1, false},   {"straight", clCenterCurve::straight, 42, 0, false},
        {"no such course", clCenterCurve::check, 20, 5, false}, {"no such course", clCenterCurve::check, 20, -2, false},
    };
    for (const stCase& c : cases) {
        EXPECT_EQ(c.test(c.point, c.course), c.inside) << c.name << ' ' << c.point << " on " << c.course;
    }
}

TEST(CenterCurveTest, CourseMinusOneIsTheWorkSpaceCourse)
{
    // Point 40 lies in a curve on course 1 but not on course 0, which stands in without a
    // work space.
    EXPECT_FALSE(clCenterCurve::check(40, -1));
    EXPECT_TRUE(clCenterCurve::check(39, -1));
    // Must come after the two checks above, which need no work space to exist.
    clWorkSpace ws;
    ws.setCourse(1);
    EXPECT_TRUE(clCenterCurve::check(40, -1));
    // Point 20 is in a cpull section on course 0 only, so false shows the course switched.
    EXPECT_FALSE(clCenterCurve::cpull(20, -1));
    // With the course left out, 42 is judged on course 1; on course 0 it would be false.
    EXPECT_TRUE(clCenterCurve::straight(42));
}

TEST(CenterCurveTest, CheckCenterTestsAGivenTable)
{
    // {9, 9} is a section of a single point, so 9 is inside and 10 is not.
    const clCenterCurve::stRange table[] = {{3, 5}, {9, 9}};
    EXPECT_FALSE(clCenterCurve::checkCenter(2, table));
    EXPECT_TRUE(clCenterCurve::checkCenter(3, table));
    EXPECT_TRUE(clCenterCurve::checkCenter(9, table));
    EXPECT_FALSE(clCenterCurve::checkCenter(10, table));
    // An empty table contains no point.
    EXPECT_FALSE(clCenterCurve::checkCenter(0, {}));
}
