/*
 * Exercises how a rival follows its driving lines: stepping the point index, looking ahead,
 * changing line, avoiding vehicles and reacting to the player. Most tests plant a state through
 * clEnemyProbe, call a single step such as updateDist or moveNormal, and read the state back; a
 * few run whole frames as update followed by hitMove. Other vehicles enter through
 * setOtherCarPosture, which has to come before the step that reacts to them. The race flags in
 * m_world's work space are shared by the rivals of a test and decide which behaviour applies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "race/clEnemy.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/stCPULine.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/RivalFixtures.h"

namespace {

// Factor from km/h to the units per frame of m_abs_spd. The speed handed to setOtherCarPosture
// stays in plain km/h, so the two must not be mixed.
constexpr float KMH = clEnemy::KMH_TO_UNIT;

// A straight line of `count` points along +z from the origin, `spacing` apart, point i
// with speed 100 + i.
stCPULine StraightCPULine(int count, float spacing)
{
    stCPULine line;
    for (int i = 0; i < count; ++i) {
        // The speed that differs at each point lets a test tell from an interpolated value which
        // two points it came from: 103.8 lies between points 3 and 4.
        line.point.push_back({{0.0f, 0.0f, spacing * static_cast<float>(i)}, {0.0f, 0.0f, 1.0f}, 100.0f + i});
    }
    line.num = count;
    return line;
}

class EnemyLineTest : public testing::Test {
protected:
    std::unique_ptr<clEnemy> make(int no)
    {
        return std::make_unique<clEnemy>(no, m_world.playerStart(), &m_world.setUp());
    }
    const stCPULine& line(int k) const { return m_world.setUp().getCPULineData(true)[static_cast<size_t>(k)]; }
    const stCPULinePoint& point(int k, int i) const { return line(k).point[static_cast<size_t>(i)]; }
    // A position `ahead` units past point i of line k along its direction.
    stVector3 past(int k, int i, float ahead) const
    {
        const stCPULinePoint& p = point(k, i);
        return {p.pos.x + p.dir.x * ahead, p.pos.y, p.pos.z + p.dir.z * ahead};
    }
    static clMatrix At(const stVector3& p)
    {
        // The rotation stays identity, so the matrix carries a place only; the direction of travel
        // is passed separately to setOtherCarPosture.
        clMatrix m = clMatrix::identity();
        m.m[12] = p.x;
        m.m[13] = p.y;
        m.m[14] = p.z;
        return m;
    }
    // The start frame's forward and sideways axes.
    stVector3 forward() const { return {m_world.playerStart().m[8], 0.0f, m_world.playerStart().m[10]}; }
    stVector3 ahead(const stVector3& from, float along, float side = 0.0f) const
    {
        const stVector3 f = forward();
        // The sideways axis is (f.z, -f.x): with forward along +z a positive side moves toward +x,
        // a negative one toward -x.
        return {from.x + f.x * along + f.z * side, from.y, from.z + f.z * along - f.x * side};
    }

    // Declared before m_world because the world is built from this folder's path and has to be
    // destroyed before the folder is.
    TempWorkDir m_dir;
    clRivalWorld m_world{m_dir.path()};
};

// The rival is put one unit past the last point of a line, so the next step has to leave it. The
// index then goes to the line's loop point instead of 0, which keeps the lead-in points from being
// driven a second time.
TEST_F(EnemyLineTest, ALeadInIsRunOnceAndPastTheLastPointALineGoesOnAtItsLoopPoint)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    for (int k = 0; k < RIVAL_START_LINE; ++k) {
        const stCPULine& l = line(k);
        // The loop point must differ from 0, or a wrap to the start of the line would pass the
        // check below as well.
        ASSERT_EQ(l.loop, RIVAL_LEAD_IN + 2) << k;
        probe.indexList()[static_cast<size_t>(k)] = l.num - 1;
        probe.pos() = past(k, l.num - 1, 1.0f);
        probe.line() = k;
        EXPECT_TRUE(rival->updateDist()) << k;
        EXPECT_EQ(probe.indexList()[static_cast<size_t>(k)], l.loop) << k;
        // Far past a point the index still moves one point a frame.
        probe.pos() = past(k, l.loop, 500.0f);
        rival->updateDist();
        EXPECT_EQ(probe.indexList()[static_cast<size_t>(k)], l.loop + 1) << k;
    }
}

TEST_F(EnemyLineTest, OnTheLastLineTheRivalTurnsToItsOwnLineWhenThePointNearsTheEnd)
{
    const auto rival = make(0);
    clEnemyProbe probe(*rival);
    ASSERT_EQ(probe.line(), RIVAL_START_LINE);
    const int count = line(RIVAL_START_LINE).num;
    struct Case {
        int index;
        int lineAfter;
    };
    for (const Case& c : {Case{count - 6, RIVAL_START_LINE}, Case{count - 5, RIVAL_START_LINE}, Case{count - 4, 0}}) {
        // The line is put back in each case since the same rival is used throughout and a case may
        // have moved it.
        probe.line() = RIVAL_START_LINE;
        probe.indexList()[RIVAL_START_LINE] = c.index;
        probe.pos() = past(RIVAL_START_LINE, c.index, 1.0f);
        rival->updateDist();
        EXPECT_EQ(probe.line(), c.lineAfter) << c.index;
    }
    // The aim points of the last line stop at its end.
    probe.line() = RIVAL_START_LINE;
    probe.indexList()[RIVAL_START_LINE] = count - 2;
    rival->moveNormal();
    // Two points before the end both aims would reach past the line, so they are held at the last
    // point. The last line does not wrap to a loop point here.
    EXPECT_EQ(probe.direct().z, point(RIVAL_START_LINE, count - 1).pos.z);
    EXPECT_EQ(probe.drawDirect().z, point(RIVAL_START_LINE, count - 1).pos.z);
}

// Looks ahead on a straight line with points at z 0, 10, 20 and so on up to 190. The place is the
// rival's own z plus the distance, while the speed is mixed from the two points around that place.
TEST_F(EnemyLineTest, TheLookAheadPointLiesAlongTheLineAndItsSpeedIsInterpolated)
{
    const std::vector<stCPULine> set = {StraightCPULine(20, 10.0f)};
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    rival->setLine(&set, 0);
    // A base speed of 1 leaves the line's speeds unscaled, so they can be compared after the unit
    // conversion alone.
    probe.baseSpd() = 1.0f;
    struct Case {
        int index;
        float z;  // the rival's
        float dist;
        float pointZ;
        float speed;  // km/h
    };
    // From z 5, 33 units lead to z 38, eight tenths of the way from point 3 to point 4, hence
    // 103.8. With distance 0 the speed is that of the indexed point, 101. In the last case 5 units
    // reach point 19 at z 190 and 95 remain of the 190 back to point 0: the speed is halfway
    // between 119 and 100, and the place lies 95 before point 0 along its direction, at -95.
    for (const Case& c : {Case{1, 5.0f, 33.0f, 38.0f, 103.8f}, Case{1, 5.0f, 35.0f, 40.0f, 104.0f},
                          Case{1, 5.0f, 0.0f, 5.0f, 101.0f}, Case{19, 185.0f, 100.0f, -95.0f, 109.5f}}) {
        probe.indexList()[0] = c.index;
        probe.pos() = {0.0f, 0.0f, c.z};
        clVector3d at;
        clVector3d dir;
        const float speed = rival->calcDirect(c.dist, 0, &at, &dir, false);
        EXPECT_NEAR(at.z, c.pointZ, 1e-4f) << c.index << "/" << c.dist;
        EXPECT_NEAR(speed, c.speed * KMH, 1e-5f) << c.index << "/" << c.dist;
        EXPECT_EQ(dir.z, 1.0f) << c.index << "/" << c.dist;
    }
    clVector3d at;
    // Without a place to write to, or with a line number outside the set, the result is speed 0.
    // The set holds one line, so -1 and 1 are the numbers just outside it.
    EXPECT_EQ(rival->calcDirect(10.0f, 0, nullptr, nullptr, false), 0.0f);
    EXPECT_EQ(rival->calcDirect(10.0f, -1, &at, nullptr, false), 0.0f);
    EXPECT_EQ(rival->calcDirect(10.0f, 1, &at, nullptr, false), 0.0f);
}

// With the points of a line on one spot, walking along it uses up no distance. A walk that ended
// on distance alone would run for ever, and dividing by a segment's length would give values that
// are not finite.
TEST_F(EnemyLineTest, CoincidentPointsEndTheWalksAfterOnePass)
{
    stCPULine stuck;
    for (int i = 0; i < 5; ++i) {
        stuck.point.push_back({{10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, 150.0f});
    }
    stuck.num = 5;
    const std::vector<stCPULine> set = {stuck, stuck};
    const stVector3 at = m_world.playerStart().getTranslation();
    // The centre line collapses too, onto the rival's starting area, so the frames below meet
    // zero-length segments there as well as on the driving line.
    WriteLineFile(m_dir.path(), 0, 0, {{{at.x, at.z, 0.0f}, {at.x, at.z, 0.0f}, {at.x, at.z, 0.0f}}});
    m_world.setUp().makeCenterLine("data/line/sy_centerline.bin", false);
    ASSERT_EQ(m_world.setUp().getLineData(false).getNum(), 3);
    m_world.setUp().setEnemyMovable(6);
    m_world.workSpace().setStart(true);
    const auto rival = make(1);
    rival->setLine(&set, 0);
    clVector3d point;
    // The distance of 1000 can't be covered on this line, so returning at all shows that the walk
    // is bounded.
    EXPECT_TRUE(std::isfinite(rival->calcDirect(1000.0f, 0, &point, nullptr, false)));
    for (int frame = 0; frame < 5; ++frame) {
        rival->update(-1, -1);
        rival->hitMove();
    }
    EXPECT_TRUE(std::isfinite(rival->getPos().x) && std::isfinite(rival->getPos().z));
}

// Tries the limits for entering a vehicle in the avoid list one at a time. The rival drives 150
// km/h, so a vehicle at 119.5 is closed on by 30.5 and listed, while one at 120.5 is not. The
// reach ends between 1199 and 1201 units, and a vehicle behind is left out.
TEST_F(EnemyLineTest, OnlyVehiclesClosedOnByMoreThan30KmhAheadAndNearAreListedUpTo12)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    rival->m_abs_spd = 150.0f * KMH;
    const stVector3 from = rival->getPos();
    const stVector3 f = forward();
    // A registered vehicle's matrix is kept until the rival's next update.
    std::vector<clMatrix> cars;
    // Pointers to the elements are handed to the rival, so the vector must not reallocate. The
    // test adds 21 matrices in all, within the 32 reserved.
    cars.reserve(32);
    struct Case {
        float along;
        float speed;
        float radius;
        bool listed;
    };
    for (const Case& c :
         {Case{100.0f, 120.5f, 6.0f, false}, Case{100.0f, 119.5f, 6.0f, true}, Case{100.0f, 0.0f, 0.0f, true},
          Case{100.0f, 200.0f, 6.0f, false}, Case{1199.0f, 0.0f, 6.0f, true}, Case{1201.0f, 0.0f, 6.0f, false},
          Case{-100.0f, 0.0f, 6.0f, false}}) {
        // The count is cleared by hand because setOtherCarPosture appends; without it the entries
        // of earlier cases would add up.
        probe.avoidNum() = 0;
        cars.push_back(At(ahead(from, c.along)));
        rival->setOtherCarPosture(&cars.back(), 2, {f.x, 0.0f, f.z}, c.speed, c.radius);
        ASSERT_EQ(probe.avoidNum(), c.listed ? 1 : 0) << c.along << "/" << c.speed;
        if (c.listed) {
            // A radius of 0 is stored as 4, so a vehicle without a size still takes up room.
            EXPECT_EQ(probe.avoid(0).radius, c.radius > 0.0f ? c.radius : 4.0f);
            // The stored velocity is the direction times the speed in km/h, without conversion to
            // units per frame.
            EXPECT_NEAR(probe.avoid(0).vz, f.z * c.speed, 1e-3f);
        }
    }
    probe.avoidNum() = 0;
    const size_t first = cars.size();
    // Thirteen vehicles, each one fit to be listed, overrun the list by one. The last slot must
    // hold the twelfth of them, so the thirteenth is dropped and replaces nothing.
    for (int i = 0; i < 13; ++i) {
        cars.push_back(At(ahead(from, 50.0f + 10.0f * static_cast<float>(i))));
    }
    for (size_t i = first; i < cars.size(); ++i) {
        rival->setOtherCarPosture(&cars[i], 2, {f.x, 0.0f, f.z}, 50.0f, 5.0f);
    }
    EXPECT_EQ(probe.avoidNum(), 12);
    EXPECT_NEAR(probe.avoid(11).x, cars[first + 11].m[12], 1e-3f);
    cars.push_back(At(from));
    rival->setOtherCarPosture(&cars.back(), 4, {f.x, 0.0f, f.z}, 0.0f, 5.0f);
    rival->setOtherCarPosture(&cars.back(), -1, {f.x, 0.0f, f.z}, 0.0f, 5.0f);
    EXPECT_EQ(probe.avoidNum(), 12);
}

TEST_F(EnemyLineTest, DuringALineChangeTheLineSpeedIsTheOwnLinesRawValue)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    const float base = probe.baseSpd();
    struct Case {
        int line;
        int change;
        float speed;  // units per frame
    };
    for (const Case& c : {Case{1, -1, RivalLineSpeed(1) * base * KMH}, Case{1, 3, RivalLineSpeed(1) * KMH},
                          Case{3, 1, RivalLineSpeed(1) * KMH}, Case{5, -1, RivalLineSpeed(1) * KMH}}) {
        probe.line() = c.line;
        probe.changeLine() = c.change;
        // A count of 1 with the arrival flag cleared is the state setChangeLine leaves behind for
        // a change that has just begun.
        probe.lineArrived() = false;
        probe.changeLineCnt() = 1;
        rival->moveNormal();
        EXPECT_NEAR(probe.lineSpd(), c.speed, 1e-5f) << c.line << "/" << c.change;
    }
}

// The five list values decide together whether updateDist refreshes the aims. One value outside 1
// to 5, such as the 0 or the 6 here, is enough to have them computed anew, whatever its neighbours
// are.
TEST_F(EnemyLineTest, ABehaviourListOfValuesOneToFiveWithNobodyInTheWayKeepsTheTargets)
{
    struct Case {
        std::array<int, 5> moves;
        bool kept;
    };
    m_world.workSpace().setStart(true);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    for (const Case& c : {Case{{1, 2, 3, 4, 5}, true}, Case{{2, 2, 2, 2, 2}, true}, Case{{5, 1, 1, 1, 1}, true},
                          Case{{1, 2, 0, 4, 5}, false}, Case{{1, 6, 1, 1, 1}, false}}) {
        probe.moveList() = c.moves;
        // Marker values far from a computed aim: finding them unchanged after the step shows that
        // the targets were left alone.
        probe.direct() = {1.0f, 2.0f, 3.0f};
        probe.drawDirect() = {4.0f, 5.0f, 6.0f};
        rival->updateDist();
        EXPECT_EQ(probe.direct().x == 1.0f && probe.drawDirect().x == 4.0f, c.kept) << c.moves[1] << c.moves[2];
        EXPECT_EQ(probe.state(), 0);
    }
    // Before the start the targets are always refreshed.
    m_world.workSpace().setStart(false);
    probe.moveList() = {2, 2, 2, 2, 2};
    probe.direct() = {1.0f, 2.0f, 3.0f};
    rival->updateDist();
    EXPECT_NE(probe.direct().x, 1.0f);
}

TEST_F(EnemyLineTest, AVehicleOnTheLineAheadSendsTheRivalToAFreeEvasiveLine)
{
    m_world.workSpace().setStart(true);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    rival->m_abs_spd = 200.0f * KMH;
    const int idx = probe.indexList()[1];
    std::vector<clMatrix> cars;  // kept until the rival's next update
    // Three cases add one matrix each, so the reserve keeps the pointers handed over valid.
    cars.reserve(3);
    struct Case {
        float side;  // of the vehicle, from the rival's line
        bool avoided;
    };
    for (const Case& c : {Case{0.0f, true}, Case{8.0f, true}, Case{12.0f, false}}) {
        // One rival serves the three cases, so what an earlier avoid left behind is cleared first;
        // a change still set would hide the outcome of the next case.
        probe.line() = 1;
        probe.changeLine() = -1;
        probe.avoidNum() = 0;
        probe.avoidPoints().clear();
        const stCPULinePoint& p = point(1, idx + 2);
        const stCPULinePoint& q = point(1, idx + 3);
        // Moving slowly, 4 wide, beside the middle of a segment ahead by `side`.
        const stVector3 middle = {(p.pos.x + q.pos.x) / 2.0f, 0.0f, (p.pos.z + q.pos.z) / 2.0f};
        cars.push_back(At({middle.x + p.dir.z * c.side, 0.0f, middle.z - p.dir.x * c.side}));
        // At 200 km/h against 60 the vehicle is closed on by 140, well over the 30 needed to be
        // listed.
        rival->setOtherCarPosture(&cars.back(), 2, {p.dir.x, 0.0f, p.dir.z}, 60.0f, 4.0f);
        ASSERT_EQ(probe.avoidNum(), 1) << c.side;
        rival->updateDist();
        EXPECT_EQ(probe.state(), c.avoided ? 1 : 0) << c.side;
        if (c.avoided) {
            EXPECT_TRUE(probe.changeLine() == 5 || probe.changeLine() == 6) << probe.changeLine();
            EXPECT_GE(probe.changeLineCnt(), 1);
            EXPECT_FALSE(probe.lineArrived());
            // Starts the wait before the rival may turn back to its own line: 120 frames.
            EXPECT_EQ(probe.avoidCnt(), 120);
            EXPECT_EQ(probe.avoidPoints().size(), 3u);
        } else {
            EXPECT_EQ(probe.changeLine(), -1);
        }
    }
}

TEST_F(EnemyLineTest, TwoSecondsAfterAnAvoidTheRivalTurnsBackToItsLineUnlessAVehicleIsInTheWay)
{
    m_world.workSpace().setStart(true);
    struct Case {
        int avoidCnt;
        bool blocked;
        int changeAfter;
    };
    for (const Case& c : {Case{0, false, 1}, Case{5, false, -1}, Case{0, true, -1}}) {
        const auto rival = make(1);
        clEnemyProbe probe(*rival);
        probe.line() = 5;
        // The 0 keeps the list out of the range 1 to 5, for which updateDist would leave the
        // targets as they are.
        probe.moveList() = {2, 2, 2, 2, 0};
        probe.avoidCnt() = c.avoidCnt;
        rival->m_abs_spd = 200.0f * KMH;
        if (c.blocked) {
            const clMatrix car = At(ahead(rival->getPos(), 60.0f, -10.0f));
            rival->setOtherCarPosture(&car, 2, {forward().x, 0.0f, forward().z}, 60.0f, 4.0f);
            ASSERT_EQ(probe.avoidNum(), 1);
        }
        rival->updateDist();
        EXPECT_EQ(probe.changeLine(), c.changeAfter) << c.avoidCnt << c.blocked;
        if (c.changeAfter >= 0) {
            // The change has just begun here: the line number stays at 5 and turns to the new one
            // on arrival.
            EXPECT_EQ(probe.line(), 5);
            EXPECT_EQ(probe.changeLineCnt(), 1);
            EXPECT_FALSE(probe.lineArrived());
        }
    }
}

// Follows one line change from its order to its arrival over whole frames. While it runs,
// changeLine names the target and the count does not fall; on arrival the line number becomes the
// target and the count returns to 0.
TEST_F(EnemyLineTest, ALineChangeSlidesTheAimAcrossAndEndsOnTheNewLine)
{
    m_world.setUp().setEnemyMovable(6);
    m_world.workSpace().setStart(true);
    m_world.workSpace().setTotalTime(10.0f);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    probe.moveList() = {2, 2, 2, 2, 0};
    probe.avoidCnt() = 100000;  // no return to the own line
    // A second of driving first lets the rival settle on its line before the change is ordered.
    for (int frame = 0; frame < 60; ++frame) {
        rival->update(1, m_world.playerRunner());
        rival->hitMove();
    }
    rival->setChangeLine(3);
    ASSERT_EQ(probe.changeLine(), 3);
    int frames = 0;
    int lastCnt = 1;
    // The limit of 600 frames turns a change that does not arrive into a failed check instead of
    // an endless loop.
    while (probe.changeLine() == 3 && frames < 600) {
        rival->update(1, m_world.playerRunner());
        rival->hitMove();
        if (probe.changeLine() == 3) {
            EXPECT_GE(probe.changeLineCnt(), lastCnt) << frames;
            lastCnt = probe.changeLineCnt();
        }
        ++frames;
    }
    EXPECT_LT(frames, 600);
    EXPECT_EQ(probe.line(), 3);
    EXPECT_EQ(probe.changeLineCnt(), 0);
    // A line change is refused while another has not arrived.
    rival->setChangeLine(0);
    rival->setChangeLine(2);
    EXPECT_EQ(probe.changeLine(), 0);
    rival->setChangeLine(3);
    EXPECT_EQ(probe.changeLine(), 0);
}

// Without an argument the change goes to the next line number: 1 gives 2 and 5 gives 6, while 6
// and 7 both go to 0. Nothing clears the previous change between cases, so this form replaces one
// that is still set, unlike the form with a line number.
TEST_F(EnemyLineTest, NextLineChangeWrapsBeforeTheLastLine)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    struct Case {
        int line;
        int change;
    };
    for (const Case& c : {Case{1, 2}, Case{5, 6}, Case{6, 0}, Case{7, 0}}) {
        probe.line() = c.line;
        rival->setChangeLine();
        EXPECT_EQ(probe.changeLine(), c.change) << c.line;
        EXPECT_EQ(probe.changeLineCnt(), 1);
    }
}

// The place of the player decides whether the rival is hidden. With the player ahead the limit
// lies between 60 and 62 units, with the player behind it between 2499 and 2501. In battle mode,
// or before the start, the rival stays visible at 500 units ahead.
TEST_F(EnemyLineTest, TheRivalIsUnseenFarBehindOrFarFromThePlayerOutsideALinkedBattle)
{
    // Lets rival 1 move by itself. A rival that has not entered is placed beside the player by the
    // very call used below, which would spoil the distances.
    m_world.setUp().setEnemyMovable(6);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    const stVector3 at = rival->getPos();
    std::vector<clMatrix> players;  // kept until the rival's next update
    players.reserve(8);
    struct Case {
        bool start;
        emGameModeID mode;
        float along;  // the player's place ahead of the rival
        bool unseen;
    };
    for (const Case& c : {Case{true, GAME_MODE_SINGLE, 60.0f, false}, Case{true, GAME_MODE_SINGLE, 62.0f, true},
                          Case{true, GAME_MODE_SINGLE, -2499.0f, false}, Case{true, GAME_MODE_SINGLE, -2501.0f, true},
                          Case{true, GAME_MODE_BATTLE, 500.0f, false}, Case{false, GAME_MODE_SINGLE, 500.0f, false}}) {
        m_world.workSpace().setStart(c.start);
        m_world.workSpace().setGameMode(c.mode);
        players.push_back(m_world.playerStart());
        const stVector3 p = ahead(at, c.along);
        players.back().m[12] = p.x;
        players.back().m[14] = p.z;
        rival->setOtherCarPosture(&players.back(), 0, {0.0f, 0.0f, 1.0f}, 100.0f, 0.0f);
        EXPECT_EQ(probe.unseen(), c.unseen) << c.along << "/" << c.mode << c.start;
    }
}

// Until it is let go, rival 2 takes the player's matrix and stands at its own offset within that
// frame. Once setEnemyMovable admits it, the later player posture no longer moves it.
TEST_F(EnemyLineTest, ARivalNotYetEnteredIsCarriedAtItsOffsetFromThePlayer)
{
    const auto rival = make(2);
    const clMatrix player = m_world.alongTrack(300.0f);
    rival->setOtherCarPosture(&player, 0, {0.0f, 0.0f, 1.0f}, 100.0f, 0.0f);
    stVector3 expected;
    const stVector3 offset = {clEnemyProbe(*rival).ofsX(), 0.0f, clEnemyProbe(*rival).ofsZ()};
    // The offset is turned by the player's rotation and added to its place, so the rival keeps its
    // side and distance when the road bends.
    player.calcVector(&expected, &offset);
    EXPECT_EQ(rival->getPos().x, expected.x);
    EXPECT_EQ(rival->getPostureMatrix().m[14], expected.z);
    EXPECT_EQ(rival->getPostureMatrix().m[8], player.m[8]);
    m_world.setUp().setEnemyMovable(2);
    const clMatrix later = m_world.alongTrack(600.0f);
    rival->setOtherCarPosture(&later, 0, {0.0f, 0.0f, 1.0f}, 100.0f, 0.0f);
    EXPECT_EQ(rival->getPos().x, expected.x);
}

// With the player 50 units ahead, moveCrash leaves the speed-up off at 7 units per frame and sets
// it at 9, together with the 120 frame wait.
TEST_F(EnemyLineTest, ThePlayerCloseAheadMakesTheCrashMoveSpeedUpAndPass)
{
    m_world.workSpace().setStart(true);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    const clMatrix player = At(ahead(rival->getPos(), 50.0f));
    rival->setOtherCarPosture(&player, 0, {forward().x, 0.0f, forward().z}, 100.0f, 0.0f);
    rival->m_abs_spd = 7.0f;
    rival->moveCrash();
    EXPECT_FALSE(probe.addSpd());  // not fast enough
    rival->m_abs_spd = 9.0f;
    rival->moveCrash();
    EXPECT_TRUE(probe.addSpd());
    EXPECT_EQ(probe.avoidCnt(), 120);
}

// Puts the rival 20 units to either side of a centre line point. The turned axis (dz, -dx) points
// to +x for travel along +z, and a place on that side counts as the left side.
TEST_F(EnemyLineTest, RunsLeftSideTellsTheSideOfTheCentreLine)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    const std::vector<stVector3>& centre = m_world.centreLine();
    // The segment is taken at the rival's own centre index, since the side is judged against the
    // part of the course the rival is on.
    const int c = probe.centerIndex();
    const stVector3& here = centre[static_cast<size_t>(c)];
    const stVector3& next = centre[static_cast<size_t>(c + 1)];
    const float length = std::hypot(next.x - here.x, next.z - here.z);
    // Along (next - here) turned to its right, as the oval's inside lies.
    const stVector3 right = {(next.z - here.z) / length, 0.0f, -(next.x - here.x) / length};
    for (const float side : {20.0f, -20.0f}) {
        probe.pos() = {here.x + right.x * side, 0.0f, here.z + right.z * side};
        EXPECT_EQ(rival->runsLeftSide(), side > 0.0f) << side;
    }
}

}  // namespace
