#include "race/clLap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RoundCourse.h"

namespace {

constexpr int WINDOW = 4;
constexpr int START = -2;
// Runners move at most this much of a lap between two updates: under a point.
constexpr double FRAME_TURNS = 1.0 / 400.0;
// Far enough outside the line to pass beside any goal line.
constexpr double BESIDE_GOAL = 300.0;
// Entered here beside the goal line, a runner's next point is 3, held past the count.
constexpr double HELD_TURNS = 0.011;

// The lap tracker on a round course of 200 file points (201 line points) crossing the
// course's goal line, read by the race set-up from its centre-line file; runners are
// placed by laps from the goal line.
class LapTest : public testing::Test {
protected:
    void TearDown() override { clLap::destroy(); }

    void start(int course, int finalLap = 3, int filePoints = 200)
    {
        m_course.emplace(course, filePoints);
        m_set_up.reset();
        // Course 5 has no set-up of its own: its round course is read as course 1's,
        // whose goal line it does not cross, so its line stays as read.
        m_set_up = MakeRoundCourseSetUp(m_dir.path(), course < clEffCourseType::NUM ? course : 1, *m_course);
        ASSERT_TRUE(clLap::create(course, finalLap, false));
    }

    int enter(double turns, clLap::enOwnerID kind = clLap::OWNER_ENEMY, bool waiting = false, double wide = 0.0,
              bool action = false)
    {
        const stVector3 p = m_course->at(turns, wide);
        const int slot = clLap::entry(m_next_owner++, p.x, p.y, p.z, action, kind, waiting);
        m_turns[slot] = turns;
        m_wide[slot] = wide;
        place(slot, turns);
        return slot;
    }

    void place(int slot, double turns)
    {
        m_turns[slot] = turns;
        const clMatrix posture = m_course->posture(turns, m_wide[slot]);
        clLap::setPos(slot, &posture);
    }

    // Moves the runners by their numbers of laps, all together in small steps; after each
    // step every runner's position is set, as a race sets them, the tracker updated and
    // `each` run. A runner in `bursts` is placed only every so many steps and at the last,
    // as a bike placed from records that come in bursts jumps.
    void ride(const std::map<int, double>& moves, const std::function<void()>& each = {},
              const std::map<int, int>& bursts = {})
    {
        double longest = 0.0;
        for (const auto& [slot, turns] : moves) {
            longest = std::max(longest, std::abs(turns));
        }
        const int frames = std::max(1, static_cast<int>(std::ceil(longest / FRAME_TURNS)));
        const std::map<int, double> from = m_turns;
        for (int frame = 1; frame <= frames; ++frame) {
            for (const auto& [slot, turns] : from) {
                const auto burst = bursts.find(slot);
                if (burst != bursts.end() && frame % burst->second != 0 && frame != frames) {
                    continue;
                }
                const auto move = moves.find(slot);
                place(slot, move != moves.end() ? turns + move->second * frame / frames : turns);
            }
            clLap::update(WINDOW, START);
            if (each) {
                each();
            }
        }
    }

    // The distances from runner a forward to runner b along the line, by each of the
    // tracker's measures, against `turns` laps of the course.
    void expectAlong(int a, int b, double turns) const
    {
        const double lap = m_course->perimeter();
        const double tolerance = lap / 2000;
        EXPECT_NEAR(clLap::getLineLength(a, b), turns * lap, tolerance) << a << '-' << b;
        EXPECT_NEAR(clLap::getRunDistance(b) - clLap::getRunDistance(a), turns * lap, tolerance) << a << '-' << b;
        EXPECT_NEAR(clLap::calcDistance(b, a), turns * lap, tolerance) << a << '-' << b;
    }

    // A runner entered behind the goal line has its point found from point 0 on, a few
    // points ahead of it, and each update's search walks it back by two: these updates
    // bring every runner's point to where it rides.
    static void settle()
    {
        for (int update = 0; update < 10; ++update) {
            clLap::update(WINDOW, START);
        }
    }

    static const clLap::_stlap& record(int slot) { return *clLap::getStLap(slot); }

    TempWorkDir m_dir;
    std::optional<clRoundCourse> m_course;
    std::unique_ptr<clCPUSetUp> m_set_up;
    std::map<int, double> m_turns;
    std::map<int, double> m_wide;
    int m_next_owner = 0;
};

}  // namespace

TEST(LapLineCrossTest, SegmentsMeetWhenTheyCrossOrTouchButNeverWhenParallelOrEmpty)
{
    struct Case {
        float x1, z1, x2, z2, x3, z3, x4, z4;
        bool cross;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 5, -5, 5, 5, true},    // across
        {0, 0, 10, 0, 10, -5, 10, 5, true},  // through an end
        {0, 0, 10, 0, 5, 0, 5, 5, true},     // from a point on it
        {0, 0, 10, 0, 10, 0, 20, 5, true},   // end to end
        {0, 0, 10, 0, 10.01f, -5, 10.01f, 5, false},
        {0, 0, 10, 0, 5, 0.01f, 5, 5, false},
        {0, 0, 10, 0, 0, 1, 10, 1, false},  // parallel
        {0, 0, 10, 0, 2, 0, 8, 0, false},   // overlapping on one line
        {0, 0, 0, 0, 0, -5, 0, 5, false},   // no length
        {0, 0, 10, 0, 5, 0, 5, 0, false},
        {0, 0, 10, 10, 0, 10, 10, 0, true},
        {10, 10, 0, 0, 0, 10, 10, 0, true},  // either direction
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clLap::checkLineCross(c.x1, c.z1, c.x2, c.z2, c.x3, c.z3, c.x4, c.z4), c.cross)
            << c.x1 << ',' << c.z1 << '-' << c.x2 << ',' << c.z2 << " / " << c.x3 << ',' << c.z3 << '-' << c.x4 << ','
            << c.z4;
        EXPECT_EQ(clLap::checkLineCross(c.x3, c.z3, c.x4, c.z4, c.x1, c.z1, c.x2, c.z2), c.cross);
    }
}

TEST_F(LapTest, WithoutACourseEveryOperationDoesNothing)
{
    EXPECT_EQ(clLap::entry(0, 0, 0, 0, true, clLap::OWNER_PLAYER, false), -1);
    EXPECT_EQ(clLap::getStLap(0), nullptr);
    EXPECT_EQ(clLap::searchStLap(0), nullptr);
    EXPECT_EQ(clLap::getPoint(0), 0);
    EXPECT_EQ(clLap::getRunDistance(0), 0.0f);
    EXPECT_EQ(clLap::getLineLength(0, 1), 0.0f);
    EXPECT_EQ(clLap::calcDistance(0, 1), 0.0f);
    EXPECT_FALSE(clLap::checkGoal(0));
    EXPECT_FALSE(clLap::checkGoal());
    EXPECT_FALSE(clLap::checkGoalAll());
    EXPECT_EQ(clLap::getTopLap(), 0);
    EXPECT_EQ(clLap::getFinalLap(), 0);
    EXPECT_EQ(clLap::getCenterMax(), 0);
    EXPECT_FALSE(clLap::checkGoalLine(-2234.5f, 3000.0f, -2234.5f, 3100.0f));
    clLap::update(WINDOW, START);
}

TEST_F(LapTest, CreateTakesCourses0To5WithASetUpAndItsCentreLineOnce)
{
    start(0);
    clLap::destroy();
    for (int course : {-1, 6, 99}) {
        EXPECT_FALSE(clLap::create(course, 3, false)) << course;
    }
    for (int course = 0; course <= 5; ++course) {
        EXPECT_TRUE(clLap::create(course, 3, false)) << course;
        EXPECT_FALSE(clLap::create(course, 3, false)) << course;
        EXPECT_EQ(clLap::getCenterMax(), 201);
        clLap::destroy();
    }
    m_set_up.reset();
    EXPECT_FALSE(clLap::create(0, 3, false));
    // A set-up whose centre-line file is missing.
    const TempWorkDir empty;
    testing::internal::CaptureStdout();
    m_set_up = std::make_unique<clCPUSetUp>(0, clCPUSetUp::MODE_NORMAL, false);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(clLap::create(0, 3, false));
}

TEST_F(LapTest, EntryTakesTheFirstFreeSlotAndFindsThePointAhead)
{
    start(0);
    const int first = enter(0.25);
    EXPECT_EQ(first, 0);
    const clLap::_stlap& lap = record(first);
    // Point 1 is half a step on from the goal line, so a quarter lap (50 steps) on the
    // next point ahead is 51.
    EXPECT_EQ(lap.point, 51);
    EXPECT_EQ(lap.lap, 0);
    EXPECT_EQ(lap.rank, 9);
    EXPECT_EQ(lap.prevRank, 9);
    EXPECT_EQ(lap.action, -1);
    EXPECT_EQ(lap.overtaken, -1);
    EXPECT_EQ(lap.overtakeCount, 10);
    EXPECT_EQ(lap.state, clLap::LAP_STATE_RACE);
    EXPECT_NEAR(lap.length, 0.5 * m_course->perimeter() / 200, 1.0);
    for (int slot = 1; slot < clLap::ENTRY_MAX; ++slot) {
        EXPECT_EQ(enter(0.1 * slot), slot);
    }
    EXPECT_EQ(clLap::entry(99, 0, 0, 0, false, clLap::OWNER_ENEMY, false), -1);
    EXPECT_EQ(clLap::entry(-1, 0, 0, 0, false, clLap::OWNER_ENEMY, false), -1);
    clLap::del(4);
    EXPECT_EQ(enter(0.5), 4);
    EXPECT_EQ(clLap::searchStLap(0), clLap::getStLap(0));
    EXPECT_EQ(clLap::searchStLap(8), clLap::getStLap(8));
    EXPECT_EQ(clLap::searchStLap(99), nullptr);
    EXPECT_EQ(clLap::getStLap(-1), nullptr);
    EXPECT_EQ(clLap::getStLap(9), nullptr);
}

TEST_F(LapTest, CrossingTheGoalLineBackAndForthCountsOneLap)
{
    start(0);
    const int runner = enter(-0.01);
    ride({{runner, 0.02}});
    EXPECT_EQ(record(runner).lap, 1);
    for (int i = 0; i < 3; ++i) {
        ride({{runner, -0.02}});
        ride({{runner, 0.02}});
    }
    EXPECT_EQ(record(runner).lap, 1);
    // Once past the middle third, the next crossing counts.
    ride({{runner, 0.98}});
    EXPECT_EQ(record(runner).lap, 1);
    ride({{runner, 0.02}});
    EXPECT_EQ(record(runner).lap, 2);
}

// A bike placed from another cabinet's records moves in jumps of many frames' travel
// (its records come in bursts and are stepped on by their age): its point follows it past
// the search window, so that it keeps its running order and does not stay behind it.
TEST_F(LapTest, ARunnerThatJumpsFurtherThanTheWindowKeepsItsPointAndItsPlace)
{
    start(0);
    const int jumper = enter(0.30);
    const int steady = enter(0.32);
    clLap::update(WINDOW, START);
    ASSERT_EQ(record(jumper).point, 61);
    ASSERT_EQ(record(steady).rank, 0);
    struct Case {
        double to;  // laps from the goal line
        int point;
    };
    // Jumps of 10, 20 and 40 points; the window reaches 3 on.
    for (const Case& c : {Case{0.35, 71}, Case{0.45, 91}, Case{0.65, 131}}) {
        place(jumper, c.to);
        clLap::update(WINDOW, START);
        EXPECT_EQ(record(jumper).point, c.point) << c.to;
        EXPECT_EQ(record(jumper).rank, 0) << c.to;
        EXPECT_EQ(record(jumper).lap, 0) << c.to;
    }
}

// A runner whose laps another cabinet counts counts no crossing of the goal line here,
// however it comes over it; it takes a reported lap at once, wherever its copy is, never
// goes back to a lower report, and finishes when the report passes the final lap.
TEST_F(LapTest, AReportedRunnerTakesItsLapsFromTheReports)
{
    start(0, 1);
    const int runner = enter(-0.01);
    clLap::setReportedLap(runner, 0);
    ride({{runner, 0.02}});
    EXPECT_EQ(record(runner).lap, 0) << "a crossing counts no lap";
    // Round through the middle third and over the line again, then back and forth over it.
    ride({{runner, 0.98}});
    ride({{runner, 0.02}});
    ride({{runner, -0.02}});
    ride({{runner, 0.02}});
    EXPECT_EQ(record(runner).lap, 0);
    EXPECT_FALSE(clLap::checkGoal(runner));
    // On round to three points short of the line, where lap 1 is reported: taken at once,
    // and not again as the runner comes over the line.
    ride({{runner, 0.975}});
    ASSERT_EQ(record(runner).point, 198);
    clLap::setReportedLap(runner, 1);
    clLap::update(WINDOW, START);
    EXPECT_EQ(record(runner).lap, 1) << "short of the line";
    ride({{runner, 0.02}});
    EXPECT_EQ(record(runner).lap, 1);
    EXPECT_LT(record(runner).point, 201) << "no longer held past the count";
    // Lower reports change nothing; the final lap passed finishes at once.
    clLap::setReportedLap(runner, 0);
    ride({{runner, 0.5}});
    EXPECT_EQ(record(runner).lap, 1);
    clLap::setReportedLap(runner, 2);
    clLap::update(WINDOW, START);
    EXPECT_EQ(record(runner).lap, 2);
    EXPECT_TRUE(clLap::checkGoal(runner));
}

// A bike placed from another cabinet's records comes over the goal line here up to a
// second or so before that cabinet reports the lap: its copy is stepped on ahead of
// records that come late, in bursts from a cabinet drawing a few frames a second. It
// counts no lap until the report, yet keeps its place on the road ahead of a runner it
// leads, past the held points too, by the ranks and by the distances.
TEST_F(LapTest, AReportedRunnerOverTheLineBeforeItsReportKeepsItsPlaceAhead)
{
    constexpr double LEAD = 0.03;  // six points, more than a burst of placings rides
    struct Case {
        double on;  // laps past the line the copy rides before its report
        int burst;  // steps between its placings
    };
    for (const Case& c : {Case{0.04, 1}, Case{0.12, 1}, Case{0.2, 1}, Case{0.12, 8}, Case{0.2, 8}}) {
        SCOPED_TRACE(testing::Message() << c.on << " burst " << c.burst);
        start(0);
        const int copy = enter(-0.01);
        const int rider = enter(-0.01 - LEAD);
        clLap::setReportedLap(copy, 0);
        settle();
        int behind = 0;
        ride({{copy, c.on + 0.01}, {rider, c.on + 0.01}}, [&] { behind += record(copy).rank != 0 ? 1 : 0; },
             {{copy, c.burst}});
        EXPECT_EQ(behind, 0) << "steps the copy ranked behind";
        EXPECT_EQ(record(copy).lap, 0);
        EXPECT_EQ(record(rider).lap, 1);
        EXPECT_EQ(record(rider).rank, 1);
        expectAlong(rider, copy, LEAD);
        // The report: its lap, and its place as it was.
        clLap::setReportedLap(copy, 1);
        ride({{copy, 0.01}, {rider, 0.01}});
        EXPECT_EQ(record(copy).lap, 1);
        EXPECT_EQ(record(copy).rank, 0);
        expectAlong(rider, copy, LEAD);
        clLap::destroy();
    }
}

// Its cabinet reports the lap while the copy here is still short of the line (a copy
// runs behind its bike until it is stepped on from late records): the lap is taken at
// once, but the copy keeps its place behind a runner just ahead of it on the road, over
// the line and on, by the ranks and by the distances, until it passes that runner.
TEST_F(LapTest, AReportedRunnerReportedBeforeItCrossesKeepsItsPlaceBehind)
{
    constexpr double GAP = 0.01;  // two points
    struct Case {
        double shortOf;  // laps short of the line the copy is at the report
        int burst;       // steps between its placings
    };
    for (const Case& c : {Case{0.1, 1}, Case{0.05, 1}, Case{0.02, 1}, Case{0.1, 8}}) {
        SCOPED_TRACE(testing::Message() << c.shortOf << " burst " << c.burst);
        start(0);
        const int copy = enter(-c.shortOf);
        const int rider = enter(-c.shortOf + GAP);
        clLap::setReportedLap(copy, 0);
        settle();
        ASSERT_EQ(record(rider).rank, 0);
        clLap::setReportedLap(copy, 1);
        int wrong = 0;
        ride({{copy, c.shortOf + 0.1}, {rider, c.shortOf + 0.1}},
             [&] { wrong += record(copy).rank != 1 || record(copy).lap != 1 ? 1 : 0; }, {{copy, c.burst}});
        EXPECT_EQ(wrong, 0) << "steps the copy ranked ahead or its lap waited";
        EXPECT_EQ(record(rider).lap, 1);
        EXPECT_EQ(record(rider).rank, 0);
        expectAlong(copy, rider, GAP);
        ride({{copy, 2 * GAP}});
        EXPECT_EQ(record(copy).rank, 0);
        expectAlong(rider, copy, GAP);
        clLap::destroy();
    }
}

// A copy set back over the line (a burst of records behind where it had been stepped on
// to) rides on the lap before along the line again, behind a runner still short of it,
// while its lap stays the reported one; coming back over the line it is ahead again.
TEST_F(LapTest, AReportedRunnerBackOverTheLineRanksOnTheLapBeforeAgain)
{
    start(0);
    const int copy = enter(-0.01);
    const int rider = enter(-0.015);
    clLap::setReportedLap(copy, 0);
    settle();
    ride({{copy, 0.025}, {rider, 0.01}});
    clLap::setReportedLap(copy, 1);
    clLap::update(WINDOW, START);
    ASSERT_EQ(record(copy).rank, 0);
    ride({{copy, -0.035}});
    EXPECT_EQ(record(copy).lap, 1);
    EXPECT_EQ(clLap::getRoadLap(copy), 0);
    EXPECT_EQ(record(copy).rank, 1);
    expectAlong(copy, rider, 0.015);
    ride({{copy, 0.035}});
    EXPECT_EQ(clLap::getRoadLap(copy), 1);
    EXPECT_EQ(record(copy).rank, 0);
    expectAlong(rider, copy, 0.02);
}

// Its finish is its cabinet's report too: a copy over the final line before it finishes
// nothing and keeps its place on the road, and the report finishes it wherever the copy
// is, first of those still racing (its cabinet had it cross first), the others behind.
TEST_F(LapTest, AReportedRunnerFinishesOnItsReportWhereverItsCopyIs)
{
    struct Case {
        double copyAt, riderAt;  // laps from the line
        double copyOn, riderOn;  // ridden before the report
    };
    // Over the line 20 points before the report, the rider 10 points short of it; then
    // reported 20 points short of the line, two points behind the rider.
    for (const Case& c : {Case{-0.01, -0.1, 0.11, 0.05}, Case{-0.1, -0.09, 0.0, 0.0}}) {
        SCOPED_TRACE(c.copyAt);
        start(0, 0);
        const int copy = enter(c.copyAt);
        const int rider = enter(c.riderAt);
        clLap::setReportedLap(copy, 0);
        settle();
        const int road = c.copyAt + c.copyOn > c.riderAt + c.riderOn ? 0 : 1;
        int wrong = 0;
        ride({{copy, c.copyOn}, {rider, c.riderOn}},
             [&] { wrong += record(copy).rank != road || clLap::checkGoal() ? 1 : 0; });
        EXPECT_EQ(wrong, 0) << "steps ranked off the road or finished";
        clLap::setReportedLap(copy, 1);
        clLap::update(WINDOW, START);
        EXPECT_TRUE(clLap::checkGoal(copy));
        EXPECT_EQ(record(copy).rank, 0);
        EXPECT_EQ(record(rider).rank, 1);
        ride({{copy, 0.05}, {rider, 0.15}});
        EXPECT_TRUE(clLap::checkGoalAll());
        EXPECT_EQ(record(copy).rank, 0);
        EXPECT_EQ(record(rider).rank, 1);
        clLap::destroy();
    }
}

// A pass of point 0 missed or counted twice here (a copy set far off) is put right by
// the reports: the road lap stays the lap, one more only in the first half of the line,
// one less only in the second half.
TEST_F(LapTest, AReportedRunnersRoadLapStaysByItsLapOnTheSideOfTheLineItRides)
{
    struct Case {
        double at;  // laps from the line
        int off;    // its road lap less its lap, as set
        int kept;   // and as kept
    };
    for (const Case& c :
         {Case{0.2, 1, 1}, Case{0.2, -1, 0}, Case{0.2, 2, 0}, Case{0.7, -1, -1}, Case{0.7, 1, 0}, Case{0.7, -2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.at << ' ' << c.off);
        start(0);
        const int copy = enter(c.at);
        clLap::setReportedLap(copy, 2);
        clLap::update(WINDOW, START);
        ASSERT_EQ(clLap::getRoadLap(copy), 2);
        clLap::getStLap(copy)->roadLap = 2 + c.off;
        clLap::update(WINDOW, START);
        EXPECT_EQ(clLap::getRoadLap(copy), 2 + c.kept);
        EXPECT_EQ(record(copy).lap, 2);
        clLap::destroy();
    }
}

TEST_F(LapTest, WithFinalLap3TheFourthCrossingFinishes)
{
    start(0, 3);
    EXPECT_EQ(clLap::getFinalLap(), 3);
    const int runner = enter(-0.01);
    for (int lap = 1; lap <= 3; ++lap) {
        ride({{runner, 1.0}});
        EXPECT_EQ(record(runner).lap, lap);
        EXPECT_FALSE(clLap::checkGoal(runner)) << lap;
    }
    EXPECT_FALSE(clLap::checkGoal());
    ride({{runner, 1.0}});
    EXPECT_EQ(record(runner).lap, 4);
    EXPECT_TRUE(clLap::checkGoal(runner));
    EXPECT_TRUE(clLap::checkGoal());
    EXPECT_TRUE(clLap::checkGoalAll());
    // A finished runner is left alone.
    ride({{runner, 1.0}});
    EXPECT_EQ(record(runner).lap, 4);
}

TEST_F(LapTest, RunnersRankByLapThenPointThenNearnessToThePoint)
{
    start(0);
    // Slots 0 and 1 share their next point (61); slot 1 is nearer it.
    const int behind = enter(0.2990);
    const int nearer = enter(0.2995);
    const int lapAhead = enter(0.2);
    const int lapBehind = enter(0.4);
    clLap::getStLap(lapAhead)->lap = 1;
    clLap::update(WINDOW, START);
    ASSERT_EQ(record(behind).point, 61);
    ASSERT_EQ(record(nearer).point, 61);
    EXPECT_EQ(record(lapAhead).rank, 0);
    EXPECT_EQ(record(lapBehind).rank, 1);
    EXPECT_EQ(record(nearer).rank, 2);
    EXPECT_EQ(record(behind).rank, 3);
    EXPECT_EQ(clLap::getTopLap(), 1);
    EXPECT_EQ(clLap::getEntryNum(), 4);
}

TEST_F(LapTest, AFinishedRunnerKeepsItsRankAndTheOthersRankBehindIt)
{
    start(0, 0);
    const int first = enter(-0.002);
    const int second = enter(-0.02);
    const int third = enter(-0.04);
    ride({{first, 0.01}});
    ASSERT_TRUE(clLap::checkGoal(first));
    EXPECT_EQ(record(first).rank, 0);
    // The others pass the finished runner's place, yet rank behind it.
    ride({{second, 0.05}, {third, 0.03}});
    EXPECT_TRUE(clLap::checkGoal(second));
    EXPECT_FALSE(clLap::checkGoal(third));
    EXPECT_EQ(record(first).rank, 0);
    EXPECT_EQ(record(second).rank, 1);
    EXPECT_EQ(record(third).rank, 2);
    EXPECT_FALSE(clLap::checkGoalAll());
    ride({{third, 0.02}});
    EXPECT_TRUE(clLap::checkGoalAll());
    EXPECT_EQ(record(third).rank, 2);
}

TEST_F(LapTest, AWaitingRunnerHasNoRankAndNeverFinishesUntilItRaces)
{
    start(0, 0);
    const int racer = enter(-0.1);
    const int waiting = enter(-0.01, clLap::OWNER_ENEMY, true);
    EXPECT_EQ(record(waiting).state, clLap::LAP_STATE_WAIT);
    ride({{waiting, 1.0}});
    EXPECT_EQ(record(waiting).lap, 1);
    EXPECT_FALSE(clLap::checkGoal(waiting));
    EXPECT_EQ(record(waiting).rank, 9);
    EXPECT_EQ(record(racer).rank, 0);
    EXPECT_EQ(clLap::getEntryNum(), 1);
    clLap::setState(waiting, clLap::LAP_STATE_RACE);
    clLap::update(WINDOW, START);
    EXPECT_TRUE(clLap::checkGoal(waiting));
    EXPECT_EQ(record(waiting).rank, 0);
    EXPECT_EQ(record(racer).rank, 1);
}

TEST_F(LapTest, APointHeldPastTheCountReadsBelowIt)
{
    start(0);
    // Beside the goal line: it passes the line's points without crossing the line.
    const int beside = enter(HELD_TURNS, clLap::OWNER_ENEMY, false, BESIDE_GOAL);
    EXPECT_EQ(record(beside).point, 201 + 3);
    EXPECT_EQ(clLap::getPoint(beside), 3);
    EXPECT_EQ(clLap::getOffset(clLap::getStLap(beside), 0), 3);
    EXPECT_EQ(clLap::getOffset(clLap::getStLap(beside), -4), 200);
    EXPECT_EQ(clLap::getOffset(clLap::getStLap(beside), 198), 0);
    // Past point 9 the hold ends; the lap did not count.
    ride({{beside, 0.05}});
    EXPECT_EQ(record(beside).point, 13);
    EXPECT_EQ(record(beside).lap, 0);
}

TEST_F(LapTest, DistancesAlongTheLineCountLapsAndHeldPoints)
{
    start(0);
    const int leader = enter(-0.01);
    const int chaser = enter(-0.06);
    // Held past the count on lap 0: level with a runner HELD_TURNS into lap 1.
    const int beside = enter(HELD_TURNS, clLap::OWNER_ENEMY, false, BESIDE_GOAL);
    ride({{leader, 0.3}, {chaser, 0.3}});
    EXPECT_EQ(record(leader).rank, 0);
    EXPECT_EQ(record(chaser).rank, 1);
    EXPECT_EQ(record(beside).rank, 2);
    const double lap = m_course->perimeter();
    const double tolerance = lap / 2000;
    struct Case {
        int a, b;
        double along;  // laps from a forward to b
    };
    for (const Case& c :
         {Case{chaser, leader, 0.05}, Case{leader, chaser, -0.05}, Case{leader, beside, HELD_TURNS - 0.29},
          Case{beside, chaser, 0.24 - HELD_TURNS}, Case{leader, leader, 0.0}}) {
        EXPECT_NEAR(clLap::getLineLength(c.a, c.b), c.along * lap, tolerance) << c.a << '-' << c.b;
        EXPECT_NEAR(clLap::getRunDistance(c.b) - clLap::getRunDistance(c.a), c.along * lap, tolerance)
            << c.a << '-' << c.b;
        // By rank; here the ranks run in the same order.
        EXPECT_NEAR(clLap::calcDistance(c.b, c.a), c.along * lap, tolerance) << c.a << '-' << c.b;
    }
    EXPECT_NEAR(clLap::getRunDistance(leader), 1.29 * lap, tolerance);
    EXPECT_NEAR(clLap::getRunDistance(beside), (1.0 + HELD_TURNS) * lap, tolerance);
}

TEST_F(LapTest, CalcDistanceIsZeroForASlotNotBelowTheRacingCount)
{
    start(0);
    enter(0.1);
    enter(0.2);
    enter(0.3);
    clLap::update(WINDOW, START);
    ASSERT_EQ(clLap::getEntryNum(), 3);
    for (const auto& [a, b] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 0}, std::pair{0, 3}}) {
        EXPECT_EQ(clLap::calcDistance(a, b), 0.0f) << a << '-' << b;
    }
    EXPECT_GT(clLap::calcDistance(2, 0), 0.0f);
}

TEST_F(LapTest, OnTheFinalLapPastTheFinalCornerTheFlagIsSet)
{
    // Final-corner points 163, 146, 120, 186 and 115; course 5 has none. With final lap
    // 1, the lap after the first crossing is the final one.
    struct Case {
        int course;
        double before, after;  // laps on the final lap just short of and past the point
    };
    for (const Case& c : {Case{0, 0.80, 0.82}, Case{3, 0.92, 0.93}, Case{4, 0.56, 0.58}, Case{5, 0.5, 0.99}}) {
        SCOPED_TRACE(c.course);
        start(c.course, 1);
        const int runner = enter(-0.01);
        ride({{runner, 0.02}});
        ASSERT_EQ(record(runner).lap, 1);
        EXPECT_FALSE(record(runner).finalCorner);
        ride({{runner, c.before - 0.01}});
        EXPECT_FALSE(record(runner).finalCorner);
        ride({{runner, c.after - c.before}});
        EXPECT_EQ(record(runner).finalCorner, c.course != 5);
        clLap::destroy();
    }
}

namespace {

// A rider at the origin facing +z, its side axis +x, and another at (x, z).
struct stPair {
    clMatrix self = clMatrix::identity();
    clMatrix other = clMatrix::identity();
    stPair(float x, float z)
    {
        other.m[12] = x;
        other.m[14] = z;
    }
};

}  // namespace

TEST(LapCueTest, ALookAnswersOnlyAt75To80UnitsWithTheOtherNotAhead)
{
    struct Case {
        float x, z;
        int cue;
    };
    const Case cases[] = {
        {0.0f, -74.9f, -1},  {0.0f, -80.1f, -1}, {0.0f, 77.0f, -1},  // too near, too far, ahead
        {-10.0f, -76.0f, 1}, {10.0f, -76.0f, 0},                     // behind, to either side
        {-75.0f, 0.0f, 1},   {80.0f, 0.0f, 0},                       // level, at the ends
        {0.0f, -75.0f, 0},   {-1.0f, 79.9f, -1},
    };
    for (const Case& c : cases) {
        const stPair pair(c.x, c.z);
        EXPECT_EQ(clLap::checkLook(&pair.self, &pair.other), c.cue) << c.x << ',' << c.z;
    }
    const stPair pair(-10.0f, -76.0f);
    EXPECT_EQ(clLap::checkLook(nullptr, &pair.other), -1);
}

TEST(LapCueTest, AStirIsTheSidePlus4WhereTheTableHolds1ElsePlus2)
{
    const int table[] = {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0};
    const stPair left(-30.0f, -60.0f);
    const stPair right(30.0f, -60.0f);
    for (int count = 0; count < 20; ++count) {
        EXPECT_EQ(clLap::checkStir(count, &left.self, &left.other), 1 + (table[count] == 1 ? 4 : 2)) << count;
        EXPECT_EQ(clLap::checkStir(count, &right.self, &right.other), table[count] == 1 ? 4 : 2) << count;
    }
    // Outside the table, its first entry.
    for (int count : {-1, 20, 99}) {
        EXPECT_EQ(clLap::checkStir(count, &left.self, &left.other), 3) << count;
    }
}

namespace {

// Race cues on the round course: a work space whose race has started.
class LapRaceCueTest : public LapTest {
protected:
    void SetUp() override { m_work.setStart(true); }

    // The cues the runner in `slot` got while the others moved by `moves`, one update a
    // frame, as many frames as `frames`.
    std::vector<int> cuesOf(int slot, const std::map<int, double>& moves, int frames)
    {
        std::vector<int> cues;
        for (int frame = 0; frame < frames; ++frame) {
            for (const auto& [moved, turns] : moves) {
                place(moved, m_turns[moved] + turns);
            }
            clLap::update(WINDOW, START);
            if (record(slot).action != -1) {
                cues.push_back(record(slot).action);
            }
        }
        return cues;
    }

    double units(double distance) const { return distance / m_course->perimeter(); }

    clWorkSpace m_work;
};

}  // namespace

TEST_F(LapRaceCueTest, ARiderAheadOfThePlayerLooksBackOnceItsOvertakeWaitIsOver)
{
    struct Case {
        double behind;  // how far the player's bike rides behind
        double wide;    // and how far outside the rider's line
        int cue;
    };
    for (const Case& c : {Case{77.0, -10.0, 1}, Case{77.0, 10.0, 0}, Case{85.0, 0.0, -1}, Case{70.0, 0.0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.behind << ' ' << c.wide);
        start(0);
        const int rider = enter(0.3, clLap::OWNER_ENEMY, false, 0.0, true);
        const int player = enter(0.3 - units(c.behind), clLap::OWNER_PLAYER, false, c.wide);
        // The wait of 10 updates passes without a cue.
        EXPECT_EQ(cuesOf(rider, {}, 10), std::vector<int>{});
        EXPECT_EQ(record(rider).overtakeCount, 0);
        clLap::update(WINDOW, START);
        EXPECT_EQ(record(rider).action, c.cue);
        EXPECT_EQ(record(rider).lookTimer, c.cue == -1 ? 0 : 240);
        EXPECT_EQ(record(player).action, -1);
        clLap::destroy();
    }
}

TEST_F(LapRaceCueTest, ARiderThatOvertookThePlayerStirsOnce50UnitsAhead)
{
    struct Case {
        double wide;  // the side the rider passes on
        int cue;
    };
    for (const Case& c : {Case{10.0, 3}, Case{-10.0, 2}}) {
        SCOPED_TRACE(c.wide);
        start(0);
        const int player = enter(0.3, clLap::OWNER_PLAYER);
        const int rider = enter(0.3 + units(40.0), clLap::OWNER_ENEMY, false, c.wide, true);
        // The rider leads through its wait, then the player passes it.
        EXPECT_EQ(cuesOf(rider, {}, 10), std::vector<int>{});
        EXPECT_EQ(cuesOf(rider, {{player, units(20.0)}}, 4), std::vector<int>{});
        ASSERT_EQ(record(rider).rank, 1);
        // 25 units a frame: ahead after the second frame, 50 units ahead after the fourth.
        EXPECT_EQ(cuesOf(rider, {{rider, units(25.0)}}, 2), std::vector<int>{});
        EXPECT_EQ(record(rider).rank, 0);
        EXPECT_EQ(record(rider).overtaken, player);
        EXPECT_EQ(cuesOf(rider, {{rider, units(25.0)}}, 1), std::vector<int>{});
        EXPECT_EQ(cuesOf(rider, {{rider, units(25.0)}}, 1), std::vector<int>{c.cue});
        EXPECT_EQ(record(rider).overtaken, -1);
        EXPECT_EQ(record(rider).stirCount, 1);
        clLap::destroy();
    }
}

TEST_F(LapRaceCueTest, ARiderWithoutActionsOrAwayFromThePlayerGetsNoCue)
{
    start(0);
    const int quiet = enter(0.3, clLap::OWNER_ENEMY, false, -10.0, false);
    enter(0.3 - units(77.0), clLap::OWNER_PLAYER);
    const int rival = enter(0.2, clLap::OWNER_ENEMY, false, -10.0, true);
    enter(0.2 - units(77.0), clLap::OWNER_ENEMY);
    EXPECT_EQ(cuesOf(quiet, {}, 20), std::vector<int>{});
    EXPECT_EQ(cuesOf(rival, {}, 20), std::vector<int>{});
}

TEST_F(LapRaceCueTest, AfterTheGoalNoRiderLooks)
{
    m_work.setGoal(true);
    start(0);
    const int rider = enter(0.3, clLap::OWNER_ENEMY, false, -10.0, true);
    enter(0.3 - units(77.0), clLap::OWNER_PLAYER);
    EXPECT_EQ(cuesOf(rider, {}, 20), std::vector<int>{});
}

TEST_F(LapTest, BeforeTheStartADemoRiderPassingThePlayerLooksToItsSide)
{
    struct Case {
        double wide;
        int cue;
    };
    clWorkSpace work;
    for (const Case& c : {Case{10.0, 1}, Case{-10.0, 0}}) {
        SCOPED_TRACE(c.wide);
        start(0);
        enter(0.3, clLap::OWNER_PLAYER);
        const int demo = enter(0.3 - 20.0 / m_course->perimeter(), clLap::OWNER_ENEMY_SUB, false, c.wide, true);
        clLap::update(WINDOW, START);
        ASSERT_EQ(record(demo).rank, 1);
        place(demo, 0.3 + 20.0 / m_course->perimeter());
        clLap::update(WINDOW, START);
        EXPECT_EQ(record(demo).action, c.cue);
        EXPECT_EQ(record(demo).overtaken, -1);
        clLap::destroy();
    }
}
