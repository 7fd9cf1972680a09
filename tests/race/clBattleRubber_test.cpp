/*
 * Checks which row of a float table clBattleRubber hands a runner. The choice rests on the course
 * set in clWorkSpace, the lap record clLap keeps for the slot and that record's final corner flag.
 * A slot without a record gets the course's first row, so getRubber(-1) serves as the origin from
 * which row() counts.
 */
#include "race/clBattleRubber.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RoundCourse.h"

namespace {

const std::vector<float> ROW = {100,  400,  1000, 1200, 1700, 1850,  0.25f, 0.31f, 2.6f,
                                2.6f, 2.6f, 2.6f, 2.6f, 0.6f, 0.55f, 0.4f,  0.5f};

std::vector<float> Values(const float* row) { return {row, row + clBattleRubber::VALUE_NUM}; }

// A lap tracker on a round course of the factory, with one runner.
class BattleRubberTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_work.setCourse(4);
        m_set_up = MakeRoundCourseSetUp(m_dir.path(), 4, m_course);
        ASSERT_TRUE(clLap::create(4, 3, false));
        const stVector3 start = m_course.at(-0.01);
        m_runner = clLap::entry(0, start.x, start.y, start.z, false, clLap::OWNER_PLAYER, false);
    }
    void TearDown() override { clLap::destroy(); }

    // The row the runner gets, counted from the course's first row.
    int row() const
    {
        // Both pointers have to lie in the same course's rows for the difference to mean anything;
        // 2 * VALUE_NUM floats past the first row is row 2.
        const auto offset = clBattleRubber::getRubber(m_runner) - clBattleRubber::getRubber(-1);
        return static_cast<int>(offset) / clBattleRubber::VALUE_NUM;
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    clRoundCourse m_course{4, 200};
    std::unique_ptr<clCPUSetUp> m_set_up;
    int m_runner = -1;
};

}  // namespace

TEST_F(BattleRubberTest, TheRowFollowsTheLapUntilTheFinalCorner)
{
    struct Case {
        int lap;
        bool finalCorner;
        int row;
    };
    // Laps 0 and 1 share row 0, then lap n gets row n - 1 up to row 9, so lap 12 still gets 9. The
    // final corner gives row 10 whatever the lap.
    for (const Case& c : {Case{0, false, 0}, Case{1, false, 0}, Case{2, false, 1}, Case{10, false, 9},
                          Case{12, false, 9}, Case{3, true, 10}, Case{0, true, 10}}) {
        clLap::_stlap* lap = clLap::getStLap(m_runner);
        lap->lap = c.lap;
        lap->finalCorner = c.finalCorner;
        EXPECT_EQ(row(), c.row) << c.lap << ' ' << c.finalCorner;
        // The rows checked here hold equal values, so only their offset tells them apart.
        EXPECT_EQ(Values(clBattleRubber::getRubber(m_runner)), ROW);
    }
}

TEST_F(BattleRubberTest, ASlotWithoutALapRecordGetsRow0OfTheCourse)
{
    clLap::getStLap(m_runner)->lap = 5;
    for (int slot : {-1, 9, 100}) {
        EXPECT_EQ(clBattleRubber::getRubber(slot), clBattleRubber::getRubber(-1)) << slot;
    }
    // With the tracker gone, the runner's own slot falls back to row 0 as well, although it was on
    // lap 5.
    clLap::destroy();
    EXPECT_EQ(row(), 0);
    // Each course has rows of its own.
    const float* factory = clBattleRubber::getRubber(-1);
    m_work.setCourse(0);
    EXPECT_NE(clBattleRubber::getRubber(-1), factory);
}

TEST(BattleRubberWithoutWorkSpaceTest, ItGivesRow0OfTheHighway)
{
    ASSERT_EQ(clWorkSpace::getInstance(), nullptr);
    const float* row = clBattleRubber::getRubber(0);
    EXPECT_EQ(Values(row), ROW);
    clWorkSpace work;
    EXPECT_EQ(clBattleRubber::getRubber(-1), row);
}
