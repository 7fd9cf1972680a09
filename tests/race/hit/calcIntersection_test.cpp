/*
 * Checks calcIntersection and isSegmentCross on the same segments, a-b and c-d, seen from above in
 * x and z. A plain miss returns false and zeroes the output; a crossing whose determinant comes
 * out zero also returns false, but prints an error and leaves the output as it was.
 */
#include "race/hit/calcIntersection.h"

#include <gtest/gtest.h>

#include <string>

// Found by argument lookup, so in the vector's own (global) namespace.
static std::ostream& operator<<(std::ostream& out, const stVector3& v)
{
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

// Compares without tolerance, so the expected points must be values the float arithmetic reaches
// exactly.
static bool operator==(const stVector3& a, const stVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(CalcIntersectionTest, GivesTheCrossingInPlanViewOrZeroWhenTheSegmentsDoNotCross)
{
    struct stCase {
        const char* name;
        stVector3 a, b, c, d;
        bool crosses;
        stVector3 out;
    };
    // Off-centre crosses a quarter of the way along both segments (2 of 8, 1 of 4). In "short of
    // each other" c and d lie on opposite sides of line a-b, but a and b are both on one side of
    // c-d, so both segments need the side test.
    const stCase cases[] = {
        {"cross", {0, 0, 0}, {10, 0, 10}, {0, 0, 10}, {10, 0, 0}, true, {5, 0, 5}},
        {"heights are ignored", {0, 7, 0}, {10, -3, 10}, {0, 2, 10}, {10, 9, 0}, true, {5, 0, 5}},
        {"off-centre", {0, 0, 0}, {8, 0, 0}, {2, 0, -1}, {2, 0, 3}, true, {2, 0, 0}},
        {"an end touching the other segment", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 0, 5}, true, {5, 0, 0}},
        {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 0, 5}, {10, 0, 5}, false, {0, 0, 0}},
        {"on one line", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, false, {0, 0, 0}},
        {"short of each other", {0, 0, 0}, {4, 0, 0}, {5, 0, -1}, {5, 0, 1}, false, {0, 0, 0}},
        {"both ends on one side", {0, 0, 0}, {10, 0, 0}, {5, 0, 1}, {6, 0, 4}, false, {0, 0, 0}},
    };
    for (const stCase& c : cases) {
        stVector3 out = {99, 99, 99};
        EXPECT_EQ(calcIntersection(&c.a, &c.b, &c.c, &c.d, &out), c.crosses) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_EQ(isSegmentCross(&c.a, &c.b, &c.c, &c.d), c.crosses) << c.name;
    }
}

// Nearly parallel segments whose crossing the side tests see but whose determinant
// rounds to zero in single precision.
TEST(CalcIntersectionTest, ACrossingWithoutDeterminantIsReportedAndLeavesTheOutputAlone)
{
    // The direction of c-d is (6, 3), so the true determinant is 31268300 * 3 - 15634149 * 6 = 6.
    // Floats of that size are 8 apart and both products round to 93804896, leaving 0.
    const stVector3 a = {0.0f, 0.0f, 0.0f};
    const stVector3 b = {31268300.0f, 0.0f, 15634149.0f};
    const stVector3 c = {31268298.0f, 0.0f, 15634148.0f};
    const stVector3 d = {31268304.0f, 0.0f, 15634151.0f};
    ASSERT_TRUE(isSegmentCross(&a, &b, &c, &d));
    stVector3 out = {7, 7, 7};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(calcIntersection(&a, &b, &c, &d, &out));
    const std::string rule(51, '!');
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              rule + "\n!!!! ERROR : zero denominator@calcIntersection\n!!!! VALUE : 0\n" + rule + "\n");
    EXPECT_EQ(out, (stVector3{7, 7, 7}));
}
