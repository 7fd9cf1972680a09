/*
 * Pins the contents of the course and bike tables and the links between them. A course or bike
 * object is made from a plain index, and its getters are compared with rows written out here in
 * index order. The small place type gathers three coordinate getters, so that a whole start
 * position is compared and printed at once. The last test follows the links both ways, from a bike
 * to its home course and from there back to its rival bike.
 */
#include "race/clEffCourseType.h"

#include <gtest/gtest.h>

#include <string>

#include "race/clEffBikeType.h"

namespace {

// A start position as the course table gives it.
struct stPlace {
    float x;
    float z;
    float r;
    // Compares the floats exactly, which suits fixed table values that go through no arithmetic.
    bool operator==(const stPlace&) const = default;
};

// Lets a failed comparison print the numbers. It has to live in the same namespace as the type,
// where the test library's lookup finds it.
std::ostream& operator<<(std::ostream& out, const stPlace& place)
{
    return out << '(' << place.x << ", " << place.z << ", " << place.r << ')';
}

// The helpers take the course by value, so a test can pass a bare index and have it converted.
stPlace Start(clEffCourseType c) { return {c.getX(), c.getZ(), c.getR()}; }
stPlace Continue(clEffCourseType c) { return {c.getContinueX(), c.getContinueZ(), c.getContinueR()}; }
stPlace TimeAttack(clEffCourseType c) { return {c.getTimeAttackX(), c.getTimeAttackZ(), c.getTimeAttackR()}; }
stPlace Expert(clEffCourseType c) { return {c.getExpertX(), c.getExpertZ(), c.getExpertR()}; }

}  // namespace

TEST(CourseTableTest, EachCourseNamesItsModelsAndRival)
{
    struct stCase {
        const char* name;
        const char* road;
        const char* object;
        const char* lightWall;
        int rival;
    };
    const stCase cases[] = {
        {"HIGHWAY", "ROOT_michi.bin", "ROOT_other.bin", "cs_LightWall.bin", 0},
        {"YUKIYAMA", "ym_michi.bin", "ym_other.bin", "0", 4},
        {"HONMACHI", "hm_michi.bin", "hm_other.bin", "hm_LightWall.bin", 2},
        {"WANGAN", "wg_michi.bin", "wg_other.bin", "wg_LightWall.bin", 1},
        {"FACTORY", "fc_michi.bin", "fc_other.bin", "fc_LightWall.bin", 3},
    };
    // The bound comes from the class and not from the local rows, so a new course needs a row here
    // as well.
    for (int index = 0; index < clEffCourseType::NUM; ++index) {
        const stCase& c = cases[index];
        const clEffCourseType course = index;
        EXPECT_STREQ(course.getName(), c.name) << index;
        EXPECT_STREQ(course.getModel(), c.road) << index;
        // Both getters must return the same road file.
        EXPECT_STREQ(course.getRoadModel(), c.road) << index;
        EXPECT_STREQ(course.getObjectModel(), c.object) << index;
        // The second course has the text "0" for its light wall, not a null pointer, so a string
        // comparison works for each row.
        EXPECT_STREQ(course.getLightWallModel(), c.lightWall) << index;
        EXPECT_EQ(course.getRivalBike()->getIndex(), c.rival) << index;
    }
}

TEST(CourseTableTest, EachCourseHasItsFourStartPositions)
{
    struct stCase {
        stPlace start;
        stPlace continueStart;
        stPlace timeAttack;
        stPlace expert;
    };
    const stCase cases[] = {
        {{-1448.8081f, 4552.8213f, -152}, {-2041, 3433, 210}, {-1448.8081f, 4552.8213f, -152},
         {-1448.8081f, 4552.8213f, -152}},
        {{-7290, 5220, 140}, {-5189, 2672.7f, 143}, {-7290, 5220, 140}, {-7290, 5220, 138}},
        {{1048, -14, -89.9f}, {1556, 0, 270}, {1048, -14, -89.9f}, {1048, -14, -89.9f}},
        {{3743, 4005, 105}, {7204, 3047, 107}, {3743, 4005, 105}, {3743, 4005, 104}},
        {{-7363, -1256, 180}, {-6295, -4296, 92}, {-7363, -2386, 180}, {-7363, -1256, 180}},
    };
    // The four positions are not copies of one another: the last course starts its time attack at
    // z -2386 instead of -1256, and the second and fourth courses turn the expert start by 2 and 1
    // degrees.
    for (int index = 0; index < clEffCourseType::NUM; ++index) {
        const stCase& c = cases[index];
        EXPECT_EQ(Start(index), c.start) << index;
        EXPECT_EQ(Continue(index), c.continueStart) << index;
        EXPECT_EQ(TimeAttack(index), c.timeAttack) << index;
        EXPECT_EQ(Expert(index), c.expert) << index;
    }
}

TEST(BikeTableTest, EachBikeNamesItsModelAndModelType)
{
    struct stCase {
        const char* name;
        const char* model;
        int modelType;
    };
    const stCase cases[] = {
        {"NAKED", "bike_naked.bin", 0},
        {"SUPER_SPORTS", "bike_sports.bin", 3},
        {"BIG_SCOOTER", "bike_scooter.bin", 2},
        {"AMERICAN", "bike_naked.bin", 4},
        {"MOTARD", "bike_motard.bin", 1},
    };
    for (int index = 0; index < clEffBikeType::NUM; ++index) {
        const clEffBikeType bike = index;
        EXPECT_STREQ(bike.getName(), cases[index].name) << index;
        EXPECT_STREQ(bike.getModel(), cases[index].model) << index;
        // The file name does not settle the model type: bikes 0 and 3 share a file, yet their
        // types are 0 and 4.
        EXPECT_EQ(bike.getModelType(), cases[index].modelType) << index;
    }
}

TEST(BikeTableTest, EveryBikeIsTheRivalOfOneCourseItsHomeCourse)
{
    // The inverse of the rival column in the course table: course 3 has rival 1, so entry 1 is 3.
    const int home[clEffBikeType::NUM] = {0, 3, 2, 4, 1};
    for (int index = 0; index < clEffBikeType::NUM; ++index) {
        const clEffBikeType bike = index;
        int courses = 0;
        for (int course = 0; course < clEffCourseType::NUM; ++course) {
            // Counting over all courses catches a bike that is nobody's rival as well as one used
            // twice.
            courses += clEffCourseType(course).getRivalBike()->getIndex() == index ? 1 : 0;
        }
        EXPECT_EQ(courses, 1) << index;
        EXPECT_EQ(bike.getHomeCourse().getIndex(), home[index]) << index;
        EXPECT_EQ(clEffCourseType(home[index]).getRivalBike()->getIndex(), index) << index;
    }
}
