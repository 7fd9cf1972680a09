/*
 * Checks which jump, if any, a straight movement on the ground crosses on the current course. The
 * course is not passed to the lookup: a test sets it on a live work space, and ExpectJump then
 * compares the answer with the parameters expected. Without a work space the lookup answers as for
 * course 0.
 */
#include "race/clJump.h"

#include <gtest/gtest.h>

#include "race/clWorkSpace.h"

namespace {

struct stParam {
    int riseFrames;
    int height;
    float riseAdd;
    float fallAdd;
    float limit;
};

constexpr stParam HIGH = {20, 0, -0.05f, 0.2f, 5.0f};
constexpr stParam SHORT = {10, 0, -0.12f, 0.2f, 5.0f};

struct Case {
    int course;
    float x0, z0, x1, z1;  // a movement
    const stParam* jump;   // the jump it crosses, or null
};

// Asks both lookups about the same movement, since check must be true exactly when check2 gives a
// jump. The parameters are compared by value, field by field.
void ExpectJump(const Case& c)
{
    const stJumpParam* jump = clJump::check2(c.x0, c.z0, c.x1, c.z1);
    EXPECT_EQ(clJump::check(c.x0, c.z0, c.x1, c.z1), jump != nullptr);
    if (c.jump == nullptr) {
        EXPECT_EQ(jump, nullptr);
        return;
    }
    // Ends this function before the reads below go through a null pointer; the caller's loop still
    // goes on to its next case.
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->riseFrames, c.jump->riseFrames);
    EXPECT_EQ(jump->height, c.jump->height);
    EXPECT_FLOAT_EQ(jump->riseAdd, c.jump->riseAdd);
    EXPECT_FLOAT_EQ(jump->fallAdd, c.jump->fallAdd);
    EXPECT_FLOAT_EQ(jump->limit, c.jump->limit);
}

}  // namespace

TEST(JumpTest, AMovementAcrossAJumpLineOfTheWorkSpacesCourseGivesThatJump)
{
    // Differs from SHORT only in fallAdd, 0.1 against 0.2.
    const stParam FACTORY_SHORT = {10, 0, -0.12f, 0.1f, 5.0f};
    const Case cases[] = {
        {0, -4250.0f, -1500.0f, -4250.0f, -1300.0f, &HIGH},
        {0, -600.0f, -4630.0f, -500.0f, -4630.0f, &SHORT},
        {0, 1880.0f, 4200.0f, 1880.0f, 4400.0f, &SHORT},
        {3, 18300.0f, 1950.0f, 18400.0f, 1850.0f, &HIGH},
        {4, -1000.0f, -3500.0f, -900.0f, -3500.0f, &HIGH},
        {4, -2000.0f, -3500.0f, -1900.0f, -3500.0f, &FACTORY_SHORT},
        // Touching a line's end counts.
        {4, -1951.815f, -3436.0f, -1900.0f, -3300.0f, &FACTORY_SHORT},
        // Along a line, or beside it, does not.
        {4, -932.68f, -3600.0f, -932.68f, -3300.0f, nullptr},
        {4, -1000.0f, -3400.0f, -900.0f, -3400.0f, nullptr},
        // Another course's jump.
        {0, -1000.0f, -3500.0f, -900.0f, -3500.0f, nullptr},
    };
    clWorkSpace work;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.course << ": " << c.x0 << ',' << c.z0 << " - " << c.x1 << ',' << c.z1);
        work.setCourse(c.course);
        ExpectJump(c);
    }
}

TEST(JumpTest, TheSnowAndTownCoursesHaveNoJumps)
{
    clWorkSpace work;
    for (int course : {1, 2}) {
        work.setCourse(course);
        // The first movement gives HIGH on course 0; the other two run 200000 units through the
        // origin, along x and along z.
        for (const Case& c :
             {Case{course, -4250.0f, -1500.0f, -4250.0f, -1300.0f, nullptr},
              Case{course, -1e5f, 0.0f, 1e5f, 0.0f, nullptr}, Case{course, 0.0f, -1e5f, 0.0f, 1e5f, nullptr}}) {
            SCOPED_TRACE(course);
            ExpectJump(c);
        }
    }
}

TEST(JumpTest, WithoutAWorkSpaceTheHighwaysJumpsCount)
{
    // A work space still alive here would supply its own course to the lookup.
    ASSERT_EQ(clWorkSpace::getInstance(), nullptr);
    // The leading 0 has no effect, as ExpectJump does not read the course.
    ExpectJump({0, -4250.0f, -1500.0f, -4250.0f, -1300.0f, &HIGH});
}
