#include "race/clGap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "race/clWorkSpace.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GapWriter.h"

namespace {

// The synthetic gap files in a working folder of their own, read afresh by the gap table
// whatever an earlier test of the process had it read, and a work space on `course`.
class GapTest : public testing::Test {
protected:
    void onCourse(int course) { m_work.setCourse(course); }

    TempWorkDir m_dir;
    ScopedGapFiles m_gaps{m_dir.path().string()};
    clWorkSpace m_work;
};

}  // namespace

TEST(GapTableTest, TheCoursesHoldTheirCountsOfSegments)
{
    const int counts[] = {7, 0, 0, 21, 38};
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        EXPECT_EQ(clGap::getCount(course), counts[course]) << course;
        EXPECT_EQ(clGap::getFileName(course) != nullptr, counts[course] > 0) << course;
    }
    EXPECT_EQ(clGap::getCount(-1), 0);
    EXPECT_EQ(clGap::getCount(5), 0);
    EXPECT_EQ(clGap::getSegments(5).size(), 0u);
}

TEST_F(GapTest, EachCourseReadsAsManySegmentsAsItsTableHolds)
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        EXPECT_EQ(clGap::getSegments(course).size(), static_cast<std::size_t>(clGap::getCount(course))) << course;
    }
    const stLineSegment known = clGap::getSegments(0)[1];
    EXPECT_FLOAT_EQ(known.x1, -1812.356f);
    EXPECT_FLOAT_EQ(known.z1, 3655.373f);
    EXPECT_FLOAT_EQ(known.x2, -1970.191f);
    EXPECT_FLOAT_EQ(known.z2, 3778.697f);
}

TEST_F(GapTest, AMovementCountsWhenItCrossesOrTouchesAGapOfTheWorkSpacesCourse)
{
    struct Case {
        int course;
        float x0, z0, x1, z1;
        bool crosses;
    };
    const Case cases[] = {
        // Across the highway's known segment, and touching each of its ends.
        {0, -1900.0f, 3650.0f, -1880.0f, 3780.0f, true},
        {0, -1970.191f, 3778.697f, -1970.191f, 3900.0f, true},
        {0, -1812.356f, 3600.0f, -1812.356f, 3655.373f, true},
        // Just short of it.
        {0, -1970.2f, 3778.7f, -1990.0f, 3790.0f, false},
        // The same movement on a course without gaps.
        {1, -1900.0f, 3650.0f, -1880.0f, 3780.0f, false},
        // Through the factory's row, between two of its gaps and across the first.
        {4, 1997.05f - 65.0f, -3600.0f, 1997.05f - 65.0f, -3400.0f, false},
        {4, 1990.0f, -3500.0f, 2010.0f, -3500.0f, true},
    };
    for (const Case& c : cases) {
        onCourse(c.course);
        EXPECT_EQ(clGap::check(c.x0, c.z0, c.x1, c.z1), c.crosses)
            << c.course << ": " << c.x0 << ',' << c.z0 << " - " << c.x1 << ',' << c.z1;
    }
}

TEST(GapFileTest, AMissingOrWrongSizedFileLeavesTheCourseWithoutGaps)
{
    ExpectAtProcessStart([] {
        TempWorkDir dir;
        const std::vector<stLineSegment> factory = SyntheticGaps(4);
        WriteGapFile(dir.path().string(), 4, {factory.begin(), factory.end() - 1});
        std::vector<unsigned char> highway = BuildGapFile(SyntheticGaps(0));
        highway.push_back(0);
        WriteFixtureFile(dir.path().string(), clGap::getFileName(0), highway);
        testing::internal::CaptureStdout();
        for (int course : {0, 3, 4}) {
            EXPECT_EQ(clGap::getSegments(course).size(), 0u) << course;
        }
        // Reported once each, and not read again.
        WriteGapFiles(dir.path().string());
        EXPECT_EQ(clGap::getSegments(4).size(), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "gap file error - data/coll/gap_highway.bin\n"
                  "gap file error - data/coll/gap_wangan.bin\n"
                  "gap file error - data/coll/gap_factory.bin\n");
        // Once forgotten, each course reads its file again.
        clGap::forget();
        for (int course : {0, 3, 4}) {
            EXPECT_EQ(clGap::getSegments(course).size(), static_cast<std::size_t>(clGap::getCount(course))) << course;
        }
    });
}

TEST(GapFileTest, WithoutAWorkSpaceTheHighwaysGapsCount)
{
    ExpectAtProcessStart([] {
        TempWorkDir dir;
        WriteGapFiles(dir.path().string());
        ASSERT_EQ(clWorkSpace::getInstance(), nullptr);
        EXPECT_TRUE(clGap::check(-1900.0f, 3650.0f, -1880.0f, 3780.0f));
    });
}
