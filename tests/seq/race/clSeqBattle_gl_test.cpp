// The linked battle race through the fiber manager on the synthetic data tree, with a
// scripted battle state standing in for the other cabinets.
#include "seq/race/clSeqBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/lua/clConfig.h"
#include "effect/clCarEffector.h"
#include "effect/clEffectManager.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "race/clEffCourseType.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "race_console/clConsoleGoalResult.h"
#include "seq/race/clBattleClock.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/effect/EffectTreeWriter.h"
#include "tests/support/effect/ShadowTreeWriter.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/BattleGridWriter.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqBattleProbe.h"
#include "tests/support/seq/VehicleLights.h"

namespace {

constexpr int GROUP = 2;
constexpr int FRAME_LIMIT = 3000;
// The height of a hit mark over the bike.
constexpr float HIT_MARK_LIFT = 8.0f;
// The engine loops of the five traffic channels.
constexpr int FIRST_TRAFFIC_VOICE = 102;
constexpr int TRAFFIC_CHANNELS = 5;
// The data record's flag of a cabinet that has started its race.
constexpr uint8_t RACING_BIT = 0x08;

// What a cabinet under the master saw of its race.
struct stFollowed {
    std::vector<float> startThrottles;
    int delaysOtherThanThree = 0;
    int started = 0;
    int positiveAt = 0;
    int rankTaken = 0;
};

// When a race waited at the start, passed the wait and started, by frame (0 not yet),
// and the link's frame count at the start.
struct stStartSeen {
    int waitedFrom = 0;
    int countFrom = 0;
    int started = 0;
    uint32_t linkFrameAtStart = 0;
};

// The frames in which a race's own bike showed a hit, whether its hub set a hit mark,
// and where one of its traffic cars stands.
struct stReportedHits {
    int ownHitFrames = 0;
    bool ownMarked = false;
    stVector3 car;
};

// A record the own cabinet sent after a frame, and whether the race had started and
// reached its goal by the frame's end.
struct stSent {
    _battledata record;
    bool started = false;
    bool goal = false;
};

class SeqBattleTest : public ScreenTest {
protected:
    void TearDown() override
    {
        m_probe.reset();
        ScreenTest::TearDown();
        clConfig::init();
        clConsole::Quit();
    }

    // The harness on HIGHWAY with this cabinet on `own` and the players of the group on
    // `seats`; `master` holds the master bit. Every other seat is out of the group.
    FakeBattle& start(int own, const std::vector<int>& seats, int master)
    {
        if (!m_treeWritten) {
            WriteRaceConsoleDataTree(m_dir.path());
            WriteShadowTree(m_dir.path());
            m_treeWritten = true;
        }
        WriteCpuConfigScripts(m_dir.path(), stCpuConfigFixture{});
        m_harness = std::make_unique<ScreenHarness>(true);
        m_harness->setDrawEvery(60);
        // The drawn frames run their draw calls; a test that reads the picture asks for pixels.
        m_harness->setRasterised(false);
        m_harness->work().setCourse(0);
        m_harness->work().setBikeType(0);
        FakeBattle& battle = *m_harness->battle();
        battle.setPCBID(own);
        for (int seat = 0; seat < 4; ++seat) {
            const bool member = std::find(seats.begin(), seats.end(), seat) != seats.end();
            battle.connect(seat, member);
            battle.setGroup(seat, member ? GROUP : -1);
            battle.setMember(seat, member);
            battle.setOutsider(seat, !member);
            battle.seat(seat).setMaster(seat == master);
        }
        battle.getMenuData().setMaster(own == master);
        battle.getMenuData().setSeat(own);
        return battle;
    }

    // The race from the factory; once it is built (frame 0) and after each frame
    // `afterFrame` sees the frame's number, and the race goes on until it answers true or
    // the fiber ends.
    void race(const std::function<bool(int)>& afterFrame)
    {
        ScreenHarness& h = *m_harness;
        m_fiber = seqRaceBattle(h.manager());
        ASSERT_NE(m_fiber, nullptr);
        m_probe = std::make_unique<clSeqBattleProbe>(*m_fiber);
        if (afterFrame(0)) {
            return;
        }
        h.runUntil([&] { return afterFrame(h.frameNumber()) || !h.manager().getMember(); }, FRAME_LIMIT);
    }

    stFollowed followMaster(int finalRank);
    // The race until its start, the other player's cabinet scripted by `other` before
    // each frame (given the frame and what is seen so far); the link's frame count runs
    // on by one a frame.
    stStartSeen watchStart(FakeBattle& battle, const std::function<void(int, const stStartSeen&)>& other);
    // How far seat `seat`'s grid slot lies from the own seat 0's, in x and z.
    stVector3 gridAside(int seat) const
    {
        const stVector3 a = m_probe->seatStart(0);
        const stVector3 b = m_probe->seatStart(seat);
        return {b.x - a.x, 0.0f, b.z - a.z};
    }
    // The own bike's record moved by `aside`, as seat `seat` sends it: a bike that rides
    // beside the own one.
    static _battledata Beside(FakeBattle& battle, const stVector3& aside, int seat)
    {
        _battledata other = battle.getData();
        other.posture[9] += aside.x;
        other.posture[11] += aside.z;
        other.player.position[0] += aside.x;
        other.player.position[2] += aside.z;
        other.setSeat(seat);
        return other;
    }
    stReportedHits reportHits(int current);

    // One row of a table of races: the last row's race ended, then a new harness with the
    // master on the first of `seats` and the other player's cabinet already racing.
    FakeBattle& startRow(const std::vector<int>& seats)
    {
        endRace();
        FakeBattle& battle = start(seats.front(), seats, seats.front());
        battle.seat(seats.back()).setScene(clSeqBattle::SCENE_RACE);
        return battle;
    }

    // The race of the harness ended and the harness gone, for another one.
    void endRace()
    {
        if (m_harness) {
            m_fiber = nullptr;
            m_probe.reset();
            m_harness->manager().killAll();
            m_harness->frames(2);
            m_harness.reset();
        }
    }
    std::vector<stSent> sendBeside();

    std::unique_ptr<clSeqBattleProbe> m_probe;
    clFiber* m_fiber = nullptr;
    bool m_treeWritten = false;
};

}  // namespace

namespace {

float PlanDistance(const stVector3& a, float x, float z) { return std::hypot(a.x - x, a.z - z); }

}  // namespace

TEST_F(SeqBattleTest, TheEmptySeatsGetTheRivalsAndThePlayersTakeTheGridInSeatOrder)
{
    struct Case {
        std::vector<int> seats;
        std::vector<int> rivalSeats;
    };
    const tBattleGrid grid = TreeBattleGrid();
    const clEffCourseType course(0);
    for (const Case& c : {Case{{1, 3}, {0, 2}}, Case{{0, 2, 3}, {1}}, Case{{0, 1, 2, 3}, {}}}) {
        m_probe.reset();
        m_harness.reset();
        start(c.seats.front(), c.seats, c.seats.front());
        race([](int) { return true; });
        const std::string row = ::testing::PrintToString(c.seats);
        ASSERT_EQ(m_probe->rivalCount(), static_cast<int>(c.rivalSeats.size())) << row;
        for (std::size_t slot = 0; slot < c.seats.size(); ++slot) {
            const int seat = c.seats[slot];
            ASSERT_TRUE(m_probe->present(seat)) << row;
            const stBattleGridOffset& at = grid[0][slot];
            EXPECT_LT(PlanDistance(m_probe->seatStart(seat), course.getX() + at.x, course.getZ() + at.z), 1.0f)
                << row << " seat " << seat;
        }
        for (int i = 0; i < m_probe->rivalCount(); ++i) {
            const int seat = c.rivalSeats[static_cast<std::size_t>(i)];
            EXPECT_EQ(m_probe->rivalSeat(i), seat) << row;
            EXPECT_FALSE(m_probe->present(seat)) << row;
            const stBattleGridOffset& at = grid[0][static_cast<std::size_t>(seat)];
            EXPECT_LT(PlanDistance(m_probe->rivalPosition(i), course.getX() + at.x, course.getZ() + at.z), 1.0f)
                << row << " rival " << i;
        }
        m_harness->frames(1);
    }
}

TEST_F(SeqBattleTest, WithoutTheGridScriptEveryBikeStartsOnTheCourseStartAndTheFailureIsPrinted)
{
    start(0, {0, 1}, 0);
    std::filesystem::remove(m_dir.path() / "data/lua/battleDefaultPos.lua");
    ::testing::internal::CaptureStdout();
    race([](int) { return true; });
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/battleDefaultPos.lua"), std::string::npos) << out;
    const clEffCourseType course(0);
    EXPECT_LT(PlanDistance(m_probe->seatStart(1), course.getX(), course.getZ()), 1.0f);
    EXPECT_LT(PlanDistance(m_probe->rivalPosition(0), course.getX(), course.getZ()), 1.0f);
}

// The master alone with a second player whose cabinet shows the race's scenes: the start
// waits for it, the countdown runs on the master's clock, the other player's finish
// ends the race, and a win is counted.
TEST_F(SeqBattleTest, TheMasterWaitsForTheGroupCountsDownOnItsClockAndEndsAtTheFirstFinish)
{
    FakeBattle& battle = start(0, {0, 2}, 0);
    std::vector<int> scenes;
    int started = 0;
    int waitedFrom = 0;
    bool finished = false;
    race([&](int done) {
        const int frame = done + 1;
        ScreenHarness& h = *m_harness;
        battle.setFrame(static_cast<uint32_t>(frame));
        if (scenes.empty() || scenes.back() != battle.getMenuData().getScene()) {
            scenes.push_back(battle.getMenuData().getScene());
        }
        if (waitedFrom == 0 && battle.getMenuData().getScene() == clSeqBattle::SCENE_WAIT) {
            waitedFrom = frame;
        }
        // The other cabinet reaches the start ten frames after this one.
        if (waitedFrom != 0 && frame == waitedFrom + 10) {
            battle.seat(2).setScene(clSeqBattle::SCENE_WAIT);
        }
        if (started == 0 && h.work().isStart()) {
            started = frame - 1;
        }
        // The other player finishes a while after the start.
        if (!finished && started != 0 && frame == started + 30) {
            clLap::getStLap(m_probe->seatRunner(2))->goal = true;
            finished = true;
        }
        return false;
    });
    if (scenes.back() != battle.getMenuData().getScene()) {
        scenes.push_back(battle.getMenuData().getScene());
    }
    EXPECT_EQ(scenes, (std::vector<int>{clSeqBattle::SCENE_BUILD, clSeqBattle::SCENE_WAIT, clSeqBattle::SCENE_RACE,
                                        clSeqBattle::SCENE_OVER, clSeqBattle::SCENE_END}));
    const std::vector<int> count = framesOf("play 143");
    const std::vector<int> last = framesOf("play 144");
    ASSERT_EQ(count.size(), 1u);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_GE(count[0], waitedFrom + 10);
    // The counter goes from 150 to 25 in 125 steps, the first in the frame of 143.
    EXPECT_EQ(last[0] - count[0], 150 - 25 - 1);
    // The clock runs from -2.5 in 1/60 s steps: positive in the 151st countdown frame.
    EXPECT_EQ(started - count[0], 151);
    EXPECT_TRUE(m_harness->work().isGoal());
    EXPECT_EQ(battle.getMasterData().flags & 0x02, 0x02);
    EXPECT_FALSE(m_harness->manager().getMember());
}

// The master crosses the line, and the other player a few frames after it on its own
// cabinet, which the race-over had not reached yet: the master's result takes that
// player's finish time from the record that comes after (none before it did).
TEST_F(SeqBattleTest, AFinishTimeThatComesAfterTheRaceEndedStandsInTheMastersResult)
{
    // A few frames after the master's own finish.
    constexpr float FINISH_TIME = 0.75f;
    FakeBattle& battle = startRow({0, 2});
    int raceFrames = 0;
    int overFrames = 0;
    float timeBefore = 0.0f;
    race([&](int done) {
        const uint32_t frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(frame);
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        if (raceFrames == 30) {
            clLap::getStLap(m_probe->seatRunner(0))->lap = m_harness->work().getMaxLap() + 1;
        }
        overFrames += (battle.getMasterData().flags & 0x02) != 0 ? 1 : 0;
        if (overFrames == 10) {
            timeBefore = m_harness->work().getGoalTime(2);
            _battledata finish = Beside(battle, {1.0f, 0.0f, 0.0f}, 2);
            finish.goalTime = FINISH_TIME;
            finish.frame = frame;
            battle.receive(2, finish);
        }
        return false;
    });
    EXPECT_GT(overFrames, 10);
    EXPECT_LT(timeBefore, 0.0f) << "the result was taken before the finish record came";
    EXPECT_EQ(m_harness->work().getGoalTime(2), FINISH_TIME);
    EXPECT_EQ(m_harness->work().getRank(), 0) << "the master first";
}

// Another player's bike, placed from its cabinet's records, rides a lap of the master's
// course and comes over the goal line there a while before those records report its
// finish, as a copy of a bike stepped on from late records, or from a cabinet that draws
// a few frames a second, runs ahead of the bike itself. The master's lap tracking counts
// the laps the records report, not its copy's crossings: the race ends at the reported
// finish, with that player first and its finish time in the master's result.
TEST_F(SeqBattleTest, TheMasterEndsTheRaceOnAnotherPlayersFinishWhenItsRecordsReportIt)
{
    constexpr int POINTS_A_FRAME = 2;
    // The bike starts this many points short of the line, and stands as many past it
    // after its lap while its records still report the lap before.
    constexpr int SHORT_OF_LINE = 6;
    constexpr int AHEAD_FRAMES = 20;
    constexpr float FINISH_TIME = 31.5f;
    FakeBattle& battle = startRow({0, 2});
    clWorkSpace& work = m_harness->work();
    work.setGameMode(GAME_MODE_BATTLE);
    work.setBattleMaxLap(1);
    int raceFrames = 0;
    int along = 0;  // points ridden from the start
    int ahead = 0;  // frames over the line before the finish is reported
    int overAt = 0;
    int reportedAt = 0;
    race([&](int done) {
        const auto frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(frame);
        raceFrames += work.isStart() ? 1 : 0;
        if (overAt == 0 && (battle.getMasterData().flags & 0x02) != 0) {
            overAt = raceFrames;
        }
        // The race's set-up is gone with its end.
        const clCPUSetUp* setUp = clCPUSetUp::getInstance();
        if (raceFrames == 0 || setUp == nullptr) {
            return false;
        }
        const std::vector<stVector3>& line = setUp->getLineData(false).point;
        const int count = static_cast<int>(line.size());
        const int lapEnd = count + SHORT_OF_LINE;
        // Where its cabinet has the bike, and the lap its tracking counts there.
        along = std::min(along + POINTS_A_FRAME, lapEnd + SHORT_OF_LINE);
        ahead += along > lapEnd ? 1 : 0;
        const stVector3& at = line[static_cast<std::size_t>((along - SHORT_OF_LINE + count) % count)];
        _battledata record = Beside(battle, {0.0f, 0.0f, 0.0f}, 2);
        record.posture[9] = record.player.position[0] = at.x;
        record.posture[10] = record.player.position[1] = at.y;
        record.posture[11] = record.player.position[2] = at.z;
        record.trackLap = along > SHORT_OF_LINE + POINTS_A_FRAME ? 1 : 0;
        if (ahead > AHEAD_FRAMES) {
            record.trackLap = 2;
            record.goalTime = FINISH_TIME;
            reportedAt = reportedAt == 0 ? raceFrames : reportedAt;
        }
        record.frame = frame;
        battle.receive(2, record);
        return false;
    });
    ASSERT_GT(reportedAt, 0) << "the lap was ridden";
    EXPECT_GT(overAt, reportedAt) << "no end before the finish was reported";
    // The report is read in the next frame, where the lap tracking takes it; the master's
    // clock takes the new lap in the frame after, and the finish in the one after that.
    EXPECT_LE(overAt, reportedAt + 3) << "and the end with it";
    EXPECT_EQ(work.getRank(2), 0);
    EXPECT_EQ(work.getGoalTime(2), FINISH_TIME);
}

// A cabinet with fewer frames a second than the master reads the master's records one a
// frame and falls behind them, and a master that lost the race leaves its group a frame or
// two after the end, sending no more. The master record that ends the race comes in
// behind the ones still waiting: the race ends with it, and the result takes the ranks
// from it, not from the older record the frames read. This cabinet wins (its own finish
// first), or the master does while this cabinet still races.
TEST_F(SeqBattleTest, TheRaceEndsAndTheResultRanksByTheNewestMasterRecordHeld)
{
    struct Case {
        bool ownFinish;
        int8_t ended[4];  // the ranks of the record that ends the race
        int rank;
        int wins;
    };
    for (const Case& c : {Case{true, {1, -1, 0, -1}, 0, 1}, Case{false, {0, -1, 1, -1}, 1, 0}}) {
        SCOPED_TRACE(c.ownFinish ? "own finish" : "the master's finish");
        m_probe.reset();
        m_harness.reset();
        FakeBattle& battle = start(2, {0, 2}, 0);
        battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
        battle.getMenuData().setEntryState(2);
        clWorkSpace& work = m_harness->work();
        _battledata data;
        data.flags |= RACING_BIT;
        data.raceClock = 0.5f;
        _battlemaster master;
        const int8_t running[4] = {0, -1, 1, -1};
        std::copy(std::begin(running), std::end(running), master.rank);
        int raceFrames = 0;
        int queuedAt = 0;
        int goalAt = 0;
        race([&](int done) {
            const auto frame = static_cast<uint32_t>(done + 1);
            battle.setFrame(frame);
            raceFrames += work.isStart() ? 1 : 0;
            goalAt = goalAt == 0 && work.isGoal() ? raceFrames : goalAt;
            if (c.ownFinish && raceFrames == 30) {
                clLap::getStLap(m_probe->seatRunner(2))->lap = work.getMaxLap() + 1;
            }
            data.frame = frame;
            battle.receive(0, data);
            master.counter = static_cast<uint8_t>(frame % 200 + 1);
            const bool ended = c.ownFinish ? work.isGoal() : raceFrames >= 30;
            if (!ended) {
                battle.receive(master);
            } else if (queuedAt == 0) {
                _battlemaster over = master;
                over.flags |= 0x02;
                std::copy(std::begin(c.ended), std::end(c.ended), over.rank);
                battle.queue(over);
                queuedAt = raceFrames;
            }
            return false;
        });
        ASSERT_GT(queuedAt, 0);
        ASSERT_GT(goalAt, 0);
        if (!c.ownFinish) {
            EXPECT_LE(goalAt, queuedAt + 2) << "the race ends with the record";
        }
        EXPECT_EQ(work.getRank(), c.rank);
        EXPECT_EQ(work.getRank(0), c.ended[0]);
        EXPECT_EQ(work.getBattleWin(), c.wins);
    }
}

// The master crosses the line first: the record that ends the race ranks it first, and
// so does its own result.
TEST_F(SeqBattleTest, TheMastersOwnFinishRanksItFirstInTheRecordThatEndsTheRace)
{
    FakeBattle& battle = start(0, {0, 2}, 0);
    battle.seat(2).setScene(clSeqBattle::SCENE_WAIT);
    int raceFrames = 0;
    int overRank = -9;
    race([&](int done) {
        battle.setFrame(static_cast<uint32_t>(done + 1));
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        if (raceFrames == 30) {
            clLap::getStLap(m_probe->seatRunner(0))->lap = m_harness->work().getMaxLap() + 1;
        }
        const _battlemaster& master = battle.getMasterData();
        if (overRank == -9 && (master.flags & 0x02) != 0) {
            overRank = master.rank[0];
        }
        return false;
    });
    EXPECT_EQ(overRank, 0) << "the race-over record's rank of the master";
    EXPECT_EQ(m_harness->work().getRank(), 0);
    EXPECT_EQ(m_harness->work().getBattleWin(), 1);
}

// Another cabinet (seat 1) under the master on seat 0, whose records arrive three frames
// old: the master's clock jumps past the start during the countdown, its rank for this
// seat arrives as 3 and then `finalRank`, and its race-over bit comes ten frames into the
// race.
stFollowed SeqBattleTest::followMaster(int finalRank)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    m_harness->work().setBikeType(2);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    battle.getMenuData().setEntryState(2);
    stFollowed seen;
    _battledata data;
    _battlemaster master;
    float masterClock = -2.5f;
    int rankFrom = 0;
    const std::vector<int> ranks = {3, finalRank, finalRank, finalRank, finalRank, finalRank};
    race([&](int done) {
        const int frame = done + 1;
        const clWorkSpace& work = m_harness->work();
        // From the countdown's first frame (its one-shot) until the start.
        if (done > 0 && !work.isStart() && !framesOf("play 143").empty()) {
            seen.startThrottles.push_back(battle.getData().throttleInput);
            seen.delaysOtherThanThree += m_probe->seatDelay(0) != 3 ? 1 : 0;
        }
        if (seen.started == 0 && work.isStart()) {
            seen.started = done;
            rankFrom = frame;
        }
        masterClock = seen.positiveAt == 0 && seen.startThrottles.size() > 20 ? 0.5f : masterClock;
        if (seen.positiveAt == 0 && masterClock > 0.0f) {
            seen.positiveAt = frame;
        }
        const int rankFrame = frame - rankFrom;
        if (rankFrom != 0 && rankFrame < static_cast<int>(ranks.size())) {
            master.rank[1] = static_cast<int8_t>(ranks[static_cast<std::size_t>(rankFrame)]);
        }
        if (seen.rankTaken == 0 && rankFrom != 0 && work.getRank() == finalRank && done > rankFrom) {
            seen.rankTaken = done - rankFrom + 1;
        }
        if (rankFrom != 0 && rankFrame == 10) {
            master.flags |= 0x02;
        }
        battle.setFrame(static_cast<uint32_t>(frame));
        data.frame = static_cast<uint32_t>(frame - 3);
        data.raceClock = masterClock;
        data.flags |= RACING_BIT;
        battle.receive(0, data);
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        battle.receive(master);
        return false;
    });
    return seen;
}

// The countdown of every cabinet ends with the master's clock (the start flag follows
// after the frame that sets the music going), the own bike rolls at 0.9 whatever its type
// before it, the rank is taken once it holds, and the master's race-over bit ends the
// race: a win is counted and marked.
TEST_F(SeqBattleTest, AnotherCabinetStartsOnTheMastersClockTakesItsRankAndCountsAWin)
{
    const stFollowed seen = followMaster(0);
    ASSERT_FALSE(seen.startThrottles.empty());
    EXPECT_TRUE(std::all_of(seen.startThrottles.begin(), seen.startThrottles.end(), [](float t) { return t == 0.9f; }));
    EXPECT_EQ(seen.delaysOtherThanThree, 0);
    EXPECT_EQ(seen.started, seen.positiveAt + 1);
    EXPECT_EQ(seen.rankTaken, 6);
    EXPECT_TRUE(m_harness->work().isGoal());
    EXPECT_EQ(m_harness->work().getBattleWin(), 1);
    EXPECT_TRUE(m_harness->battle()->getMenuData().isPlayFlag()) << "the winner bit";
    EXPECT_EQ(m_harness->battle()->getMenuData().getEntryState(), 2);
    EXPECT_FALSE(m_harness->manager().getMember());
}

TEST_F(SeqBattleTest, ALossUnderTheMasterCountsNoWinAndCancelsTheEntry)
{
    const stFollowed seen = followMaster(2);
    EXPECT_EQ(seen.rankTaken, 6);
    EXPECT_TRUE(m_harness->work().isGoal());
    EXPECT_EQ(m_harness->work().getBattleWin(), 0);
    EXPECT_FALSE(m_harness->battle()->getMenuData().isPlayFlag());
    EXPECT_EQ(m_harness->battle()->getMenuData().getEntryState(), 0);
    EXPECT_FALSE(m_harness->manager().getMember());
}

// On another cabinet the rivals come with the master's records three frames old: each
// is placed from its record and then owes catch-up steps, before each of which it is told
// of the bikes around it, so that after every frame a rival knows the players near it.
TEST_F(SeqBattleTest, ARivalCaughtUpOnAnotherCabinetKnowsThePlayersAroundIt)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    _battledata data;
    _battlemaster master;
    int countdown = 0;
    int raceFrames = 0;
    int blind = 0;
    race([&](int done) {
        const int frame = done + 1;
        countdown += !framesOf("play 143").empty() && !m_harness->work().isStart() ? 1 : 0;
        if (m_harness->work().isStart()) {
            raceFrames += 1;
            for (int i = 0; i < m_probe->rivalCount(); ++i) {
                blind += clEnemyProbe(m_probe->rival(i)).nearCar(cchc::CAR_TYPE_PLAYER) == nullptr ? 1 : 0;
            }
        }
        data.raceClock = countdown > 10 ? 0.5f : -2.5f;
        data.flags |= RACING_BIT;
        data.frame = static_cast<uint32_t>(frame - 3);
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        std::memcpy(master.header + 4, &data.frame, sizeof(data.frame));
        battle.setFrame(static_cast<uint32_t>(frame));
        battle.receive(0, data);
        battle.receive(master);
        return raceFrames > 30;
    });
    ASSERT_EQ(m_probe->rivalCount(), 2);
    EXPECT_GT(raceFrames, 30);
    EXPECT_EQ(blind, 0);
}

// A cabinet that comes to the start after the master has started without it counts its
// link frames on from the master's count, so that the master's records are as old to it
// as they are; when the master's records do not say it has started, the count starts
// over at the common start.
TEST_F(SeqBattleTest, ACabinetLateAtTheStartCountsOnFromTheMastersCount)
{
    constexpr uint32_t MASTER_AHEAD = 900;
    for (const bool masterStarted : {true, false}) {
        m_probe.reset();
        m_harness.reset();
        FakeBattle& battle = start(1, {0, 1}, 0);
        battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
        int racing = 0;
        int64_t gap = -1;
        race([&](int done) {
            _battledata data;
            data.setSeat(0);
            data.flags |= masterStarted ? RACING_BIT : 0;
            data.frame = MASTER_AHEAD + static_cast<uint32_t>(done);
            battle.receive(0, data);
            if (battle.getMenuData().getScene() == clSeqBattle::SCENE_RACE && ++racing == 10) {
                gap = static_cast<int64_t>(data.frame) - static_cast<int64_t>(battle.getFrame());
                return true;
            }
            battle.setFrame(battle.getFrame() + 1);
            return false;
        });
        ASSERT_GE(gap, 0) << masterStarted;
        if (masterStarted) {
            EXPECT_LE(gap, 1) << "the master's count taken";
        } else {
            EXPECT_GT(gap, static_cast<int64_t>(MASTER_AHEAD) - 20) << "a count of its own from the start";
        }
    }
}

// A master that comes to the start after the other player's cabinet has started
// without it joins that cabinet's running clock, as it counts on from its frame count:
// it skips the countdown and runs out of time with the other cabinet rather than 7.5 s
// after it.
TEST_F(SeqBattleTest, AMasterLateAtTheStartJoinsTheRunningClock)
{
    constexpr uint32_t OTHER_AHEAD = 900;
    constexpr float OTHER_CLOCK = 5.0f;
    FakeBattle& battle = start(0, {0, 1}, 0);
    battle.seat(1).setScene(clSeqBattle::SCENE_RACE);
    int racing = 0;
    int startedAt = 0;
    float worstGap = 0.0f;
    float otherClock = OTHER_CLOCK;
    race([&](int done) {
        // The other cabinet's clock as it sends it in this frame.
        otherClock = OTHER_CLOCK + static_cast<float>(done) * clBattleClock::FRAME_SECONDS;
        const bool clockStepped = racing > 0 && !framesOf("play 143").empty();
        if (clockStepped) {
            worstGap = std::max(worstGap, std::fabs(m_probe->raceClock() - otherClock));
        }
        if (startedAt == 0 && m_harness->work().isStart()) {
            startedAt = racing;
        }
        _battledata data;
        data.setSeat(1);
        data.flags |= RACING_BIT;
        data.frame = OTHER_AHEAD + static_cast<uint32_t>(done);
        data.raceClock = otherClock;
        battle.receive(1, data);
        racing += battle.getMenuData().getScene() == clSeqBattle::SCENE_RACE ? 1 : 0;
        battle.setFrame(battle.getFrame() + 1);
        return racing > 60;
    });
    ASSERT_GT(startedAt, 0) << "the race started";
    EXPECT_LT(startedAt, 15) << "no countdown of its own";
    EXPECT_LE(worstGap, 2.0f * clBattleClock::FRAME_SECONDS) << "the other cabinet's clock";
    const clWorkSpace& work = m_harness->work();
    EXPECT_NEAR(work.getRestTime(), work.getStartRestTime() - otherClock, 2.0f * clBattleClock::FRAME_SECONDS)
        << "the time runs out with the other cabinet's";
}

// A cabinet whose start wait ran out races on its own clock; the records of a master
// that comes late and has not started yet do not set it back, and once that master has
// started (on this cabinet's clock) its clock is taken again, three frames late as its
// records are.
TEST_F(SeqBattleTest, ACabinetRacingAloneIsNotSetBackByALateMaster)
{
    constexpr int DELAY = 3;
    constexpr int MASTER_COMES = 60;
    constexpr int MASTER_STARTS = 90;
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_BUILD);
    std::vector<float> masterClocks;
    float last = 0.0f;
    float worstBack = 0.0f;
    float followed = -1.0f;
    int raceFrames = 0;
    race([&](int done) {
        const int frame = done + 1;
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        if (raceFrames > 1) {
            worstBack = std::max(worstBack, last - m_probe->raceClock());
        }
        last = m_probe->raceClock();
        battle.setFrame(static_cast<uint32_t>(frame));
        if (raceFrames < MASTER_COMES) {
            return false;
        }
        // The master's clock: its start clock while it builds and waits, then this
        // cabinet's as its record had it, running on.
        const bool masterRacing = raceFrames >= MASTER_STARTS;
        if (!masterRacing) {
            masterClocks.push_back(clBattleClock::START_CLOCK);
        } else if (raceFrames == MASTER_STARTS) {
            masterClocks.push_back(battle.getData().raceClock);
        } else {
            masterClocks.push_back(masterClocks.back() + clBattleClock::FRAME_SECONDS);
        }
        if (masterClocks.size() <= DELAY) {
            return false;
        }
        // The master's start reaches this cabinet three frames late, its scene with it.
        const bool masterStartSeen = masterClocks.size() > MASTER_STARTS - MASTER_COMES + DELAY;
        battle.seat(0).setScene(masterStartSeen ? clSeqBattle::SCENE_RACE : clSeqBattle::SCENE_WAIT);
        _battledata data;
        data.setSeat(0);
        data.flags |= masterStartSeen ? RACING_BIT : 0;
        data.frame = static_cast<uint32_t>(frame - DELAY);
        data.raceClock = masterClocks[masterClocks.size() - 1 - DELAY];
        battle.receive(0, data);
        _battlemaster master;
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        battle.receive(master);
        followed = data.raceClock;
        return raceFrames > MASTER_STARTS + 30;
    });
    ASSERT_GT(raceFrames, MASTER_STARTS + 30);
    EXPECT_LE(worstBack, (2 * DELAY + 1) * clBattleClock::FRAME_SECONDS);
    EXPECT_NEAR(m_probe->raceClock(), followed, 1.5f * clBattleClock::FRAME_SECONDS) << "the started master's clock";
}

stStartSeen SeqBattleTest::watchStart(FakeBattle& battle, const std::function<void(int, const stStartSeen&)>& other)
{
    stStartSeen seen;
    race([&](int done) {
        const int frame = done + 1;
        const int scene = battle.getMenuData().getScene();
        if (seen.waitedFrom == 0 && scene == clSeqBattle::SCENE_WAIT) {
            seen.waitedFrom = frame;
        }
        if (seen.countFrom == 0 && scene == clSeqBattle::SCENE_RACE) {
            seen.countFrom = frame;
        }
        if (m_harness->work().isStart()) {
            seen.started = frame;
            seen.linkFrameAtStart = battle.getFrame();
            return true;
        }
        other(frame, seen);
        battle.setFrame(battle.getFrame() + 1);
        return false;
    });
    return seen;
}

// Between two battles a cabinet leaves its group and enters again (its group 0, then 1,
// then the battle's); a player of the race that is at that moment is still waited for,
// and both count down together once it shows the start wait. Master and member alike.
TEST_F(SeqBattleTest, APlayerBetweenTwoBattlesIsWaitedForAndCountedDownWith)
{
    constexpr int AWAY_FRAMES = 30;
    // The countdown from -2.5 s: positive in its 151st frame.
    constexpr int COUNT_FRAMES = 150;
    const struct {
        const char* what;
        int group;
    } away[] = {{"left its group", 0}, {"asks to enter again", 1}};
    for (const auto& row : away) {
        for (const int own : {0, 2}) {
            const int otherSeat = 2 - own;
            const std::string at = std::string(row.what) + ", own seat " + std::to_string(own);
            m_probe.reset();
            m_harness.reset();
            FakeBattle& battle = start(own, {0, 2}, 0);
            battle.seat(otherSeat).setScene(clSeqBattle::SCENE_END);
            const stStartSeen seen = watchStart(battle, [&](int frame, const stStartSeen& sofar) {
                const bool back = sofar.waitedFrom != 0 && frame >= sofar.waitedFrom + AWAY_FRAMES;
                battle.setGroup(otherSeat, back ? GROUP : row.group);
                battle.seat(otherSeat).setScene(back ? clSeqBattle::SCENE_WAIT : clSeqBattle::SCENE_END);
            });
            ASSERT_GT(seen.waitedFrom, 0) << at;
            EXPECT_GT(seen.countFrom, seen.waitedFrom + AWAY_FRAMES) << at << ": waited for the other player";
            EXPECT_LE(seen.countFrom, seen.waitedFrom + AWAY_FRAMES + 2) << at << ": and went on with it";
            EXPECT_GE(seen.started - seen.countFrom, COUNT_FRAMES) << at << ": the whole countdown";
        }
    }
}

// A player still in the result of the battle before shows the race-over scene, and its
// records still carry the racing bit, the frame count and the clock of that race. When
// the start wait runs out on it, that is no race to join: the cabinet counts its own
// frames from the start and counts down from its own start clock, and a member does not
// take that master's old clock either.
TEST_F(SeqBattleTest, ARacingRecordLeftFromTheBattleBeforeIsNoStartOfThisRace)
{
    constexpr uint32_t OLD_FRAMES = 900;
    constexpr float OLD_CLOCK = 85.0f;
    constexpr int COUNT_FRAMES = 150;
    for (const int own : {0, 2}) {
        const int otherSeat = 2 - own;
        m_probe.reset();
        m_harness.reset();
        FakeBattle& battle = start(own, {0, 2}, 0);
        battle.seat(otherSeat).setScene(clSeqBattle::SCENE_OVER);
        const stStartSeen seen = watchStart(battle, [&](int frame, const stStartSeen&) {
            _battledata data;
            data.setSeat(otherSeat);
            data.flags |= RACING_BIT;
            data.frame = OLD_FRAMES + static_cast<uint32_t>(frame);
            data.raceClock = OLD_CLOCK;
            battle.receive(otherSeat, data);
            _battlemaster master;
            master.counter = static_cast<uint8_t>(frame % 200 + 1);
            battle.receive(master);
        });
        const std::string at = "own seat " + std::to_string(own);
        ASSERT_GT(seen.countFrom, 0) << at;
        EXPECT_GE(seen.countFrom - seen.waitedFrom, clSeqBattle::START_WAIT_MAX) << at << ": the whole wait";
        EXPECT_GE(seen.started - seen.countFrom, COUNT_FRAMES) << at << ": a countdown of its own";
        EXPECT_LE(seen.linkFrameAtStart, static_cast<uint32_t>(seen.started - seen.countFrom))
            << at << ": its own count";
    }
}

// A wild frame stamp (a record from far ahead or a corrupt one) is caught up no further
// than the bound, and the frame goes on.
TEST_F(SeqBattleTest, AWildStampCostsNoMoreThanTheBoundedCatchUp)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    int delay = -1;
    race([&](int done) {
        _battledata data;
        data.frame = 0;
        data.raceClock = -1.0f;
        battle.setFrame(0x7fffffffu);
        battle.receive(0, data);
        if (battle.getMenuData().getScene() == clSeqBattle::SCENE_RACE && done > 10) {
            delay = m_probe->seatDelay(0);
            return true;
        }
        return false;
    });
    EXPECT_EQ(delay, clSeqBattle::DELAY_MAX);
}

// The master with a second player whose bike is sent where the own bike stands: the own
// record reports the bike hit (flag, partner, push and correction); sent far away, no
// hit and no partner. A car hit that seat reports waits while no local car has its id,
// and is applied to the car that has it.
// Each traffic car stands in the master record's table only in the first frame it is
// chosen.
TEST_F(SeqBattleTest, TheOwnRecordReportsBikeHitsCarReportsWaitForTheirCarAndTheMasterSendsEachCarOnce)
{
    // A car entry a record may carry (one byte, as the master record has it) that no
    // local car has.
    constexpr int UNKNOWN_CAR = 250;
    FakeBattle& battle = start(0, {0, 1}, 0);
    battle.seat(1).setScene(clSeqBattle::SCENE_RACE);
    m_harness->input().setAccel(1.0f);
    int raceFrames = 0;
    int hits = 0;
    int partnersWhenHit = 0;
    int forcedHits = 0;
    int misses = 0;
    std::vector<int> chosenFrames(64, 0);
    int carsChosenTwice = 0;
    int carsChosen = 0;
    int pendingKept = 0;
    int reportedCar = -1;
    int reportsApplied = 0;
    race([&](int done) {
        const clWorkSpace& work = m_harness->work();
        const _battledata& own = battle.getData();
        if (work.isStart()) {
            raceFrames += 1;
            if (own.bikeHit != 0) {
                hits += 1;
                partnersWhenHit += own.bikeHitSeat == 1 ? 1 : 0;
                const float push = std::abs(own.bikeHitForce[0]) + std::abs(own.bikeHitForce[2]) +
                                   std::abs(own.bikeHitCorrection[0]) + std::abs(own.bikeHitCorrection[1]);
                forcedHits += push > 0.0f ? 1 : 0;
            } else if (raceFrames > 30) {
                misses += own.bikeHitSeat == 0xff ? 1 : 0;
            }
            const _battlemaster& master = battle.getMasterData();
            for (int entry = 0; entry < _battlemaster::TRAFFIC_NUM; ++entry) {
                const int slot = master.trafficSlot[entry];
                if (slot >= 0 && slot < 64) {
                    carsChosenTwice += chosenFrames[static_cast<std::size_t>(slot)] != 0 &&
                                               chosenFrames[static_cast<std::size_t>(slot)] != done
                                           ? 1
                                           : 0;
                    chosenFrames[static_cast<std::size_t>(slot)] = done;
                    carsChosen += 1;
                }
            }
            if (reportedCar < 0) {
                pendingKept += m_probe->pendingCarHit(1) == UNKNOWN_CAR ? 1 : 0;
            } else {
                reportsApplied += m_probe->pendingCarHit(1) == 0xffff ? 1 : 0;
            }
        }
        // The first 30 race frames the own bike's record a little aside, then a standing
        // record far away.
        _battledata other = raceFrames <= 30 ? own : _battledata{};
        other.posture[9] += 1.0f;
        other.player.position[0] += 1.0f;
        other.setSeat(1);
        other.frame = static_cast<uint32_t>(done + 1);
        other.carHit = UNKNOWN_CAR;
        // From the 40th race frame on, a car hit on a car this cabinet has.
        for (int k = 0; raceFrames >= 40 && reportedCar < 0 && k < m_probe->trafficCount(); ++k) {
            reportedCar = m_probe->trafficId(k);
        }
        if (reportedCar >= 0) {
            other.carHit = static_cast<uint16_t>(reportedCar);
        }
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return raceFrames > 60;
    });
    EXPECT_GT(hits, 0);
    EXPECT_EQ(partnersWhenHit, hits);
    EXPECT_EQ(forcedHits, hits);
    EXPECT_GT(misses, 0);
    EXPECT_GT(carsChosen, 0);
    EXPECT_EQ(carsChosenTwice, 0);
    EXPECT_GE(pendingKept, 39) << "no local car has entry " << UNKNOWN_CAR;
    ASSERT_GE(reportedCar, 0);
    EXPECT_GT(reportsApplied, 0) << "applied to the car of that id";
}

// The frames the master's own bike shows a hit, and where its first traffic car stands,
// over the 15 frames after seat 1's record reported a hit on the own bike and on that
// car, the record kept current (no newer one coming) for `current` frames; with
// `current` 0 nothing is reported.
stReportedHits SeqBattleTest::reportHits(int current)
{
    constexpr int REPORT_AT = 30;
    FakeBattle& battle = startRow({0, 1});
    m_harness->input().setAccel(1.0f);
    stReportedHits seen{};
    int raceFrames = 0;
    int car = -1;
    race([&](int done) {
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        for (int k = 0; car < 0 && raceFrames == REPORT_AT && k < m_probe->trafficCount(); ++k) {
            car = m_probe->trafficId(k) >= 0 ? k : -1;
        }
        _battledata other;
        other.setSeat(1);
        other.frame = static_cast<uint32_t>(done + 1);
        if (raceFrames == REPORT_AT && current > 0 && car >= 0) {
            other.bikeHit = 1;
            other.bikeHitSeat = 0;
            other.bikeHitForce[0] = 12.0f;
            other.bikeHitForce[2] = 12.0f;
            other.carHit = static_cast<uint16_t>(m_probe->trafficId(car));
            other.carHitForce[0] = 12.0f;
            other.carHitForce[2] = 12.0f;
            other.carHitCorrection[0] = 4.0f;
        }
        battle.setFrame(static_cast<uint32_t>(done + 1));
        if (raceFrames <= REPORT_AT || raceFrames >= REPORT_AT + current) {
            battle.receive(1, other);
        }
        if (raceFrames > REPORT_AT) {
            seen.ownHitFrames += m_probe->seatBike(0).checkHit() ? 1 : 0;
        }
        if (raceFrames == REPORT_AT + 15 && car >= 0) {
            seen.car = m_probe->traffic(car).getPostureMatrix().getTranslation();
            seen.ownMarked = m_probe->seatEffector(0).getHitPosition().y == HIT_MARK_LIFT;
        }
        return raceFrames >= REPORT_AT + 15;
    });
    EXPECT_GE(car, 0) << "a car in play to report";
    return seen;
}

// A hit that another cabinet reports, on the own bike or on a traffic car, is taken once
// from the record that reports it, though that record stays current for frames while no
// newer one comes. The own bike shows the impact's hit mark.
TEST_F(SeqBattleTest, AReportedHitIsTakenOnceThoughItsRecordStaysCurrent)
{
    const auto apart = [](const stVector3& a, const stVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    const stReportedHits none = reportHits(0);
    const stReportedHits once = reportHits(1);
    const stReportedHits kept = reportHits(4);
    EXPECT_FALSE(none.ownMarked);
    EXPECT_TRUE(once.ownMarked);
    EXPECT_EQ(none.ownHitFrames, 0);
    EXPECT_EQ(once.ownHitFrames, 1) << "the push shows as a hit";
    EXPECT_EQ(kept.ownHitFrames, 1);
    EXPECT_GT(apart(once.car, none.car), 0.5f) << "the push moved the car";
    EXPECT_LT(apart(kept.car, once.car), 0.01f);
}

// The records the master on seat 0 sends while seat 1's bike rides right beside its own
// bike, its record holding a hit on seat 1 and a car hit left from the last battle, until
// seat 1 finishes (after a frame of contact, a while into the race) and 40 frames beyond.
std::vector<stSent> SeqBattleTest::sendBeside()
{
    constexpr int FINISH_AFTER = 30;
    constexpr int GOAL_FRAMES = 40;
    FakeBattle& battle = startRow({0, 1});
    m_harness->input().setAccel(1.0f);
    _battledata& left = battle.getData();
    left.bikeHit = 1;
    left.bikeHitSeat = 1;
    left.bikeHitForce[0] = 12.0f;
    left.carHit = 3;
    left.carHitForce[0] = 12.0f;
    std::vector<stSent> sent;
    int raceFrames = 0;
    int goalFrames = 0;
    race([&](int done) {
        const clWorkSpace& work = m_harness->work();
        sent.push_back({battle.getData(), work.isStart(), work.isGoal()});
        raceFrames += work.isStart() ? 1 : 0;
        goalFrames += work.isGoal() ? 1 : 0;
        if (raceFrames > FINISH_AFTER && goalFrames == 0 && sent.back().record.bikeHit != 0) {
            clLap::getStLap(m_probe->seatRunner(1))->goal = true;
        }
        _battledata other = Beside(battle, {1.0f, 0.0f, 0.0f}, 1);
        other.frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return goalFrames >= GOAL_FRAMES;
    });
    return sent;
}

// The own record reports a contact in the records of its frame only: a hit left from the
// last battle goes out neither while the race is built, waits nor counts down, and a
// contact in the last racing frame not after it. The other cabinet (seat 1, under that
// master), fed those records one a frame from its countdown on, takes each contact once:
// none after the goal.
TEST_F(SeqBattleTest, AContactIsReportedInItsOwnFrameAndTakenOnce)
{
    constexpr int FED_BEFORE_GOAL = 10;
    const auto reports = [](const _battledata& r) { return r.bikeHit != 0 || r.carHit != 0xffff; };
    const std::vector<stSent> sent = sendBeside();
    const auto goal = std::find_if(sent.begin(), sent.end(), [](const stSent& s) { return s.goal; });
    ASSERT_NE(goal, sent.begin());
    ASSERT_NE(goal, sent.end());
    const _battledata& lastRacing = (goal - 1)->record;
    ASSERT_EQ(lastRacing.bikeHit, 1) << "the last racing frame has its contact";
    EXPECT_EQ(lastRacing.bikeHitSeat, 1);
    const auto started = std::find_if(sent.begin(), sent.end(), [](const stSent& s) { return s.started; });
    EXPECT_EQ(std::count_if(sent.begin(), started, [&](const stSent& s) { return reports(s.record); }), 0)
        << "before the start";
    EXPECT_GT(std::count_if(started, goal, [&](const stSent& s) { return reports(s.record); }), 0);
    EXPECT_EQ(std::count_if(goal, sent.end(), [&](const stSent& s) { return reports(s.record); }), 0)
        << "after the goal";

    endRace();
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    auto next = goal - std::min<std::ptrdiff_t>(FED_BEFORE_GOAL, goal - sent.begin());
    const stSent* fed = nullptr;
    int hitsFed = 0;
    int impacts = 0;
    int impactsAfterGoal = 0;
    race([&](int done) {
        if (fed != nullptr && m_probe->ownImpacted()) {
            impacts += 1;
            impactsAfterGoal += fed >= &*goal ? 1 : 0;
        }
        fed = nullptr;
        if (!framesOf("play 143").empty() && next != sent.end()) {
            fed = &*next++;
            hitsFed += fed->record.bikeHit != 0 && fed->record.bikeHitSeat == 1 ? 1 : 0;
            _battledata record = fed->record;
            record.frame = static_cast<uint32_t>(done + 1);
            battle.receive(0, record);
        }
        battle.setFrame(static_cast<uint32_t>(done + 1));
        return next == sent.end() && fed == nullptr;
    });
    EXPECT_FALSE(m_harness->work().isStart()) << "fed within the countdown";
    EXPECT_GT(hitsFed, 0);
    EXPECT_EQ(impacts, hitsFed);
    EXPECT_EQ(impactsAfterGoal, 0);
}

namespace {

// Puts `car` in the middle of the first road sector of `course` after `sector` that holds
// its own middle; false when the course has no other such sector.
bool PutInAnotherSector(clOtherCar& car, int course, int sector)
{
    const clEffectManager::stModelParam& sectors = clEffectManager::ModelParam[course];
    for (int step = 1; step < sectors.count; ++step) {
        const int i = (std::max(sector, 0) + step) % sectors.count;
        const clEffectManager::stSector& s = sectors.sectors[i];
        const float x = 0.5f * (s.minX + s.maxX);
        const float z = 0.5f * (s.minZ + s.maxZ);
        if (clEffectManager::getInstance()->getSector(x, 0.0f, z, 0) == i) {
            car.synchro3(x, z, x, z + 1.0f, car.getCenterPoint(), car.getCruiseSpeed());
            return true;
        }
    }
    return false;
}

}  // namespace

// The master's rivals and traffic after the contacts, as the single race's: each rival's
// model turns its tyres and each rival and running car finds its road sector (the second
// car is put into the next sector a while into the race); every running car is heard on
// the traffic engine channels, and a car ahead of the rider the traffic follows comes
// into its sight (the first car is put where the own bike looks, the other player riding
// beside it).
TEST_F(SeqBattleTest, RivalsAndCarsArePosedHeardAndPlacedInTheirRoadSectors)
{
    constexpr int CAR_MOVED = 30;
    WriteEffectTree(m_dir.path());
    FakeBattle& battle = startRow({0, 1});
    m_harness->input().setAccel(1.0f);
    int raceFrames = 0;
    int rivalSectors = 0;
    int carsInASector = 0;
    int carsOutOfTheirSector = 0;
    int carsInSight = 0;
    int carsPlaced = 0;
    bool carMovedAway = false;
    float tyres = 0.0f;
    stVector3 aside{};
    race([&](int done) {
        if (done == 0) {
            aside = gridAside(1);
        }
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        for (int i = 0; i < m_probe->rivalCount(); ++i) {
            rivalSectors += m_probe->rivalSector(i) >= 0 ? 1 : 0;
            tyres += std::abs(m_probe->rivalTireScroll(i));
        }
        const clEffectManager& effects = *clEffectManager::getInstance();
        for (int k = 0; k < m_probe->trafficCount(); ++k) {
            if (m_probe->trafficId(k) >= 0) {
                const int holding = effects.getSector(m_probe->traffic(k).getPostureMatrix().getTranslation(), 0);
                carsPlaced += 1;
                carsInASector += holding >= 0 ? 1 : 0;
                carsOutOfTheirSector += m_probe->trafficSector(k) != holding ? 1 : 0;
                carsInSight += m_probe->traffic(k).isInSight() ? 1 : 0;
            }
        }
        for (int k = 0, placed = 0; raceFrames == CAR_MOVED && k < m_probe->trafficCount(); ++k) {
            if (m_probe->trafficId(k) >= 0 && ++placed == 2) {
                carMovedAway = PutInAnotherSector(m_probe->traffic(k), m_harness->work().getCourse().getIndex(),
                                                  m_probe->trafficSector(k));
            }
        }
        for (int k = 0; raceFrames == CAR_MOVED && k < m_probe->trafficCount(); ++k) {
            if (m_probe->trafficId(k) >= 0) {
                clVector3d eye;
                clVector3d gaze;
                m_probe->seatBike(0).getLookAt(&eye, &gaze, nullptr);
                clOtherCar& car = m_probe->traffic(k);
                car.synchro3(gaze.x, gaze.z, 2.0f * gaze.x - eye.x, 2.0f * gaze.z - eye.z, car.getCenterPoint(),
                             car.getCruiseSpeed());
                break;
            }
        }
        // The other player rides beside the own bike, on its own grid slot.
        _battledata other = Beside(battle, aside, 1);
        other.frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return raceFrames > 90;
    });
    int trafficVoices = 0;
    for (int channel = 0; channel < TRAFFIC_CHANNELS; ++channel) {
        trafficVoices += m_harness->soundCalls().count(nsAudio::stSndCall::POSITION, FIRST_TRAFFIC_VOICE + channel);
    }
    ASSERT_EQ(m_probe->rivalCount(), 2);
    ASSERT_GT(carsPlaced, 0);
    EXPECT_GT(tyres, 0.0f);
    EXPECT_GT(rivalSectors, 0);
    EXPECT_TRUE(carMovedAway);
    EXPECT_GT(carsInASector, 0);
    EXPECT_EQ(carsOutOfTheirSector, 0);
    EXPECT_GT(carsInSight, 0);
    EXPECT_GT(trafficVoices, 0);
}

// Each drawn frame: the demo camera before the start and after the goal, the own bike's
// camera while racing; the own bike drawn in every frame; the effect hubs in the two
// passes 0x16f and 0x090 only; no cut-in layer.
TEST_F(SeqBattleTest, EachDrawnFrameTakesItsCameraByPhaseDrawsTheOwnBikeAndNoCutIn)
{
    FakeBattle& battle = start(0, {0, 2}, 0);
    battle.seat(2).setScene(clSeqBattle::SCENE_WAIT);
    m_harness->setDrawEvery(15);
    RaceDrawProbe probe;
    struct stPhase {
        int frames = 0;
        int demo = 0;
        int player = 0;
    };
    stPhase before, racing, after;
    int ownBikeDrawn = 0;
    int drawn = 0;
    int otherEffects = 0;
    int cutIns = 0;
    int started = 0;
    race([&](int done) {
        const clWorkSpace& work = m_harness->work();
        const std::vector<std::string>& steps = probe.steps();
        if (!steps.empty()) {
            stPhase& phase = !work.isStart() ? before : (work.isGoal() ? after : racing);
            phase.frames += 1;
            phase.demo += StepsOf(steps, "view demo").size() == 1 ? 1 : 0;
            phase.player += StepsOf(steps, "view player").size() == 1 ? 1 : 0;
            drawn += 1;
            ownBikeDrawn += StepsOf(steps, "player").size() == 1 ? 1 : 0;
            for (const std::string& effect : StepsOf(steps, "effect")) {
                const bool known = effect.rfind("effect 367 ", 0) == 0 || effect.rfind("effect 144 ", 0) == 0;
                otherEffects += known ? 0 : 1;
            }
            cutIns += static_cast<int>(StepsOf(steps, "cut-in").size());
            probe.clear();
        }
        if (started == 0 && work.isStart()) {
            started = done;
        }
        if (started != 0 && done == started + 20) {
            clLap::getStLap(m_probe->seatRunner(2))->goal = true;
        }
        return after.frames >= 2;
    });
    EXPECT_GT(before.frames, 0);
    EXPECT_EQ(before.demo, before.frames);
    EXPECT_GT(racing.frames, 0);
    EXPECT_EQ(racing.player, racing.frames);
    EXPECT_GT(after.frames, 0);
    EXPECT_EQ(after.demo, after.frames);
    EXPECT_EQ(ownBikeDrawn, drawn);
    EXPECT_EQ(otherEffects, 0);
    EXPECT_EQ(cutIns, 0);
}

// The master with a second player whose record is the own bike's last one moved over to
// the next grid slot. A record's bike part is taken before its step and its posture
// after it, so the normal step brings the bike to the record's posture; each catch-up
// step then takes it one own step further. Stamped with this frame the bike stands
// where the record says, stamped three frames back three own steps ahead of it.
TEST_F(SeqBattleTest, ARecordThreeFramesOldGivesOneNormalAndThreeCatchUpSteps)
{
    FakeBattle& battle = start(0, {0, 1}, 0);
    battle.seat(1).setScene(clSeqBattle::SCENE_RACE);
    m_harness->input().setAccel(1.0f);
    stVector3 aside{};
    stVector3 sentAt{};
    bool sent = false;
    int raceFrames = 0;
    float ownWay = 0.0f;
    float way[2] = {0.0f, 0.0f};
    int frames[2] = {0, 0};
    race([&](int done) {
        if (done == 0) {
            aside = gridAside(1);
        }
        const int age = done % 2 == 0 ? 3 : 0;
        const bool racing = m_harness->work().isStart();
        raceFrames += racing ? 1 : 0;
        _battledata other = Beside(battle, aside, 1);
        other.frame = static_cast<uint32_t>(done + 1 - age);
        if (sent && raceFrames > 30) {
            // The record of this frame was sent after the last one, with the other age.
            const int k = age == 3 ? 0 : 1;
            way[k] += PlanDistance(m_probe->seatPosition(1), sentAt.x, sentAt.z);
            frames[k] += 1;
            ownWay += PlanDistance(sentAt, other.posture[9], other.posture[11]);
        }
        sentAt = {other.posture[9], 0.0f, other.posture[11]};
        sent = racing;
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return raceFrames > 70;
    });
    ASSERT_GT(frames[0], 10);
    ASSERT_GT(frames[1], 10);
    const float step = ownWay / static_cast<float>(frames[0] + frames[1]);
    ASSERT_GT(step, 0.5f);
    EXPECT_LT(way[0] / static_cast<float>(frames[0]), 0.1f * step);
    EXPECT_NEAR(way[1] / static_cast<float>(frames[1]) / step, 3.0f, 0.3f);
}

// Under the master, whose clock jumps past the rest time: time-up in the race's first
// frame, the bike braked; the result holds 340 frames below 40 km/h (and at least 200),
// then the picture goes black at once for the fiber's last 20 frames.
TEST_F(SeqBattleTest, AtTimeUpTheResultHolds340SlowFramesThenTwentyBlackOnes)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    _battledata data;
    _battlemaster master;
    float masterClock = clBattleClock::START_CLOCK;
    int countdown = 0;
    int timeUp = 0;
    std::map<int, float> speed;
    race([&](int done) {
        const int frame = done + 1;
        const clWorkSpace& work = m_harness->work();
        countdown += !framesOf("play 143").empty() && !work.isStart() ? 1 : 0;
        if (countdown > 20) {
            masterClock = work.getStartRestTime() + 5.0f;
        }
        if (timeUp == 0 && work.isTimeUp()) {
            timeUp = done;
        }
        if (timeUp != 0 && work.getPlayer() != nullptr) {
            speed[done] = work.getPlayer()->getSpeed();
        }
        battle.setFrame(static_cast<uint32_t>(frame));
        data.frame = static_cast<uint32_t>(frame);
        data.raceClock = masterClock;
        data.flags |= RACING_BIT;
        battle.receive(0, data);
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        battle.receive(master);
        return false;
    });
    ASSERT_GT(timeUp, 0);
    EXPECT_FALSE(m_harness->work().isGoal());
    const ScreenHarness& h = *m_harness;
    const int black = h.firstFrame([&](const stScreenFrame& f) { return f.frame > timeUp && f.fadeTarget == 0.0f; });
    ASSERT_GT(black, timeUp + 200);
    int slow = 0;
    for (const auto& [frame, kmh] : speed) {
        slow += frame >= timeUp && frame <= black && kmh < 40.0f ? 1 : 0;
    }
    EXPECT_EQ(slow, 340);
    const int ended = h.firstFrame([&](const stScreenFrame& f) { return f.frame > black && !f.running; });
    // The manager frees an ended slot two turns after its last.
    EXPECT_EQ(ended - black, 20 + 2);
}

// "LIGHT_MODE" leaves every screen effect, the blur copy and the vehicles' glows out of
// the battle race's picture; without it each drawn frame has them.
TEST_F(SeqBattleTest, InLightModeEachDrawnFrameLeavesOutTheScreenEffectsAndTheGlows)
{
    for (const int light : {0, 1}) {
        startRow({0, 2});
        const ConfigSwitch lightMode("LIGHT_MODE", light);
        m_harness->setDrawEvery(10);
        RaceDrawProbe probe;
        int drawn = 0;
        int withEffects = 0;
        race([&](int done) {
            if (!probe.steps().empty()) {
                drawn += 1;
                const std::size_t effects =
                    StepsOf(probe.steps(), "screen").size() + StepsOf(probe.steps(), "tyre").size() +
                    StepsOf(probe.steps(), "burning").size() + StepsOf(probe.steps(), "slipstream").size();
                withEffects += effects > 0 ? 1 : 0;
                EXPECT_EQ(StepsOf(probe.steps(), "player").size(), 1u) << light;
                probe.clear();
            }
            return done >= 40;
        });
        EXPECT_GE(drawn, 3) << light;
        EXPECT_EQ(withEffects, light == 1 ? 0 : drawn) << light;
    }
}

// Another cabinet's crash comes with its record: the seat's model goes into its wipe-out;
// without the flag it does not.
TEST_F(SeqBattleTest, AnotherSeatsCrashFlagPutsItsModelIntoTheWipeOut)
{
    for (const int crash : {0, 1}) {
        FakeBattle& battle = startRow({0, 1});
        int raceFrames = 0;
        int modelWiping = 0;
        race([&](int done) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            modelWiping += m_probe->seatModelWiping(1) ? 1 : 0;
            _battledata other = battle.getData();
            other.posture[9] += 20.0f;
            other.setSeat(1);
            other.player.crash = static_cast<uint8_t>(raceFrames == 5 ? crash : 0);
            other.frame = static_cast<uint32_t>(done + 1);
            battle.setFrame(static_cast<uint32_t>(done + 1));
            battle.receive(1, other);
            return raceFrames > 20;
        });
        EXPECT_EQ(modelWiping > 0, crash == 1);
        EXPECT_FALSE(m_probe->seatModelWiping(0));
    }
}

// Under the master, whose cabinet sends every third record with a NaN or an infinity in
// it (posture, motion, clock, hit push, a rival, a traffic car) and every fifth stamped
// far ahead: no such record is taken, every bike and rival stays on finite numbers, the
// start comes on the good records' clock and the master's race-over bit ends the race.
TEST_F(SeqBattleTest, APeersNaNRecordsAndWildStampsAreNotTakenAndTheRaceRunsToItsEnd)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    int countdown = 0;
    int raceFrames = 0;
    int nonFinite = 0;
    const auto finite = [](const stVector3& v) { return std::isfinite(v.x + v.y + v.z); };
    race([&](int done) {
        if (!m_harness->manager().getMember()) {
            return true;
        }
        const int frame = done + 1;
        const clWorkSpace& work = m_harness->work();
        countdown += !framesOf("play 143").empty() && !work.isStart() ? 1 : 0;
        raceFrames += work.isStart() ? 1 : 0;
        for (int seat = 0; seat < 2; ++seat) {
            nonFinite += finite(m_probe->seatPosition(seat)) ? 0 : 1;
        }
        for (int rival = 0; rival < m_probe->rivalCount(); ++rival) {
            nonFinite += finite(m_probe->rivalPosition(rival)) ? 0 : 1;
        }
        _battledata data;
        _battlemaster master;
        data.raceClock = countdown > 20 ? 0.5f + static_cast<float>(raceFrames) / 60.0f : -2.5f;
        data.flags |= RACING_BIT;
        master.flags = raceFrames > 60 ? 0x02 : 0x00;
        if (frame % 3 == 0) {
            data.posture[9] = nan;
            data.player.velocity[0] = inf;
            data.raceClock = nan;
            data.bikeHit = 1;
            data.bikeHitSeat = 1;
            data.bikeHitForce[0] = nan;
            master.enemy[0].posture[9] = nan;
            master.trafficPos[0][0] = nan;
            master.trafficSlot[0] = 0;
        }
        data.frame = frame % 5 == 0 ? 0xffffffffu : static_cast<uint32_t>(frame);
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        battle.setFrame(static_cast<uint32_t>(frame));
        battle.receive(0, data);
        battle.receive(master);
        return false;
    });
    EXPECT_EQ(nonFinite, 0);
    EXPECT_GT(raceFrames, 60);
    EXPECT_TRUE(m_harness->work().isGoal());
    EXPECT_FALSE(m_harness->manager().getMember());
}

// A battle race as its player sees it, in battle mode: the master with the other player's
// bike a little ahead on the next grid slot, read back twenty frames into the race. The
// course is drawn under the HUD; with SHOT_DIR set the picture is kept.
TEST_F(SeqBattleTest, ARacingFrameIsDrawnAndCanBeKept)
{
    FakeBattle& battle = start(0, {0, 2}, 0);
    battle.seat(2).setScene(clSeqBattle::SCENE_RACE);
    m_harness->work().setGameMode(GAME_MODE_BATTLE);
    m_harness->input().setAccel(1.0f);
    stVector3 aside{};
    int raceFrames = 0;
    stPicture shown;
    race([&](int done) {
        if (done == 0) {
            aside = gridAside(2);
        }
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        if (raceFrames == 19) {
            m_harness->setComposed(true);
            m_harness->setRasterised(true);
            m_harness->setDrawEvery(1);
        }
        if (raceFrames == 20) {
            shown = ReadScreenRegion(0, 0, 1360, 768);
        }
        // The own bike's record, half a grid row aside and some way ahead.
        _battledata other = battle.getData();
        for (const int axis : {0, 2}) {
            const float ahead = 12.0f * other.posture[6 + axis];
            other.posture[9 + axis] += 0.5f * (axis == 0 ? aside.x : aside.z) + ahead;
            other.player.position[axis] += 0.5f * (axis == 0 ? aside.x : aside.z) + ahead;
        }
        other.setSeat(2);
        other.frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(2, other);
        return raceFrames >= 20;
    });
    ASSERT_EQ(shown.width, 1360);
    EXPECT_GT(MeanLevel(ReadScreenRegion(0, 200, 1360, 300)), 10.0);
    EXPECT_TRUE(KeepShot(shown, "battle_race.png"));
}

// Each vehicle is drawn in a light of its own: the rivals and the traffic cars in the
// grey light over the own bike, raised by their fade into a head light's beam, the own
// bike in the bike light or, inside a beam, in its own light over it. A beam planted
// behind the own bike lights it and whatever races ahead of it.
TEST_F(SeqBattleTest, EachVehicleIsDrawnInALightOfItsOwnRaisedInsideABeam)
{
    constexpr int DRAWN = 30;
    FakeBattle& battle = start(0, {0, 2}, 0);
    battle.seat(2).setScene(clSeqBattle::SCENE_WAIT);
    m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    m_harness->input().setAccel(1.0f);
    std::unique_ptr<clPlantedBeam> beam;
    RaceDrawProbe probe;
    stLightTally rivals, cars, own;
    probe.setHook([&](const std::string& word) {
        const nsSystem::nsMath::clMatrix44f& at = m_probe->ownModelMatrix();
        if (word.rfind("rival ", 0) == 0) {
            const float rate = m_probe->rivalHeadLightRate(std::stoi(word.substr(6)));
            rivals.count(DrawnInOtherVehiclesLight(at, rate), rate);
        } else if (word.rfind("car ", 0) == 0) {
            cars.count(DrawnInOtherVehiclesLight(at, -1.0f), DrawnLightLevel() - 0.5f);
        } else if (word == "player") {
            const float rate = m_probe->ownHeadLightRate();
            own.count(DrawnInPlayerLight(at, rate), rate);
        }
    });
    int drawn = 0;
    race([&](int) {
        if (!m_harness->work().isStart()) {
            return false;
        }
        if (!beam) {
            beam = std::make_unique<clPlantedBeam>();
            m_harness->setDrawEvery(1);
        } else {
            ++drawn;
        }
        beam->aimAt(m_probe->ownModelMatrix(), 30.0f);
        return drawn == DRAWN;
    });
    EXPECT_GT(rivals.drawn, 0);
    EXPECT_EQ(rivals.inTheirLight, rivals.drawn);
    EXPECT_GT(rivals.inBeam, 0);
    EXPECT_GT(cars.drawn, 0);
    EXPECT_EQ(cars.inTheirLight, cars.drawn);
    EXPECT_EQ(own.drawn, DRAWN);
    EXPECT_EQ(own.inTheirLight, DRAWN);
    EXPECT_EQ(own.inBeam, DRAWN);
}

// The HUD ends a race in battle mode with the battle's part: the final position of the
// rank the race took (and after a win the battle wins); outside battle mode the race's
// HUD has no such part.
TEST_F(SeqBattleTest, InBattleModeTheHudEndsWithTheBattlePositionOfTheRankTaken)
{
    for (const emGameModeID mode : {GAME_MODE_SINGLE, GAME_MODE_BATTLE}) {
        startRow({0, 2});
        m_harness->work().setGameMode(mode);
        int started = 0;
        bool battlePart = false;
        int shownRank = -1;
        int goalFrames = 0;
        race([&](int done) {
            if (!m_harness->manager().getMember()) {
                return true;
            }
            const clWorkSpace& work = m_harness->work();
            started = started == 0 && work.isStart() ? done : started;
            if (started != 0 && done == started + 20) {
                clLap::getStLap(m_probe->seatRunner(2))->goal = true;
            }
            const stBattleGoal* battle = m_probe->goalResult().getBattle();
            battlePart = battlePart || battle != nullptr;
            if (battle != nullptr && battle->state >= 2) {
                shownRank = battle->rank;
                return true;
            }
            // The results are taken by the result's 120th frame.
            goalFrames += work.isGoal() ? 1 : 0;
            return goalFrames > 130;
        });
        const std::string row = mode == GAME_MODE_BATTLE ? "battle" : "single";
        EXPECT_EQ(battlePart, mode == GAME_MODE_BATTLE) << row;
        EXPECT_EQ(shownRank, mode == GAME_MODE_BATTLE ? m_harness->work().getRank() : -1) << row;
    }
}

// The other player's bike sent where the own bike stands: the own record reports the
// hits, unless the own bike is in a wipe-out, which neither takes nor gives one.
TEST_F(SeqBattleTest, ABikeInAWipeOutTakesNoHitFromAnotherBike)
{
    for (const bool wiping : {false, true}) {
        FakeBattle& battle = startRow({0, 1});
        m_harness->input().setAccel(1.0f);
        int raceFrames = 0;
        int hits = 0;
        int partners = 0;
        race([&](int done) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            if (wiping && raceFrames == 1) {
                m_probe->startOwnWipeOut();
            }
            const _battledata& own = battle.getData();
            if (raceFrames > 5) {
                hits += own.bikeHit != 0 ? 1 : 0;
                partners += own.bikeHitSeat != 0xff ? 1 : 0;
            }
            _battledata other = own;
            other.posture[9] += 1.0f;
            other.player.position[0] += 1.0f;
            other.setSeat(1);
            other.frame = static_cast<uint32_t>(done + 1);
            battle.setFrame(static_cast<uint32_t>(done + 1));
            battle.receive(1, other);
            return raceFrames > 30;
        });
        EXPECT_EQ(hits > 0, !wiping) << wiping;
        EXPECT_EQ(partners, hits) << wiping;
    }
}

// Between two turns the own bike meets a rival or a running traffic car at its own place,
// every other vehicle far off: it hands the contact over (the rival takes the player's
// hit, the car the player's push, and the own record names the car for the other
// cabinets) unless it is wiping out, when the partner takes nothing and nothing is sent.
TEST_F(SeqBattleTest, ABikeInAWipeOutNeitherGivesNorTakesAHitWithARivalOrACar)
{
    enum enPartner { RIVAL, CAR };
    for (const enPartner partner : {RIVAL, CAR}) {
        FakeBattle& battle = startRow({0, 1});
        int raceFrames = 0;
        int car = -1;
        race([&](int) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            for (int k = 0; raceFrames > 0 && car < 0 && k < m_probe->trafficCount(); ++k) {
                car = m_probe->trafficId(k) >= 0 ? k : -1;
            }
            return car >= 0 || raceFrames > 300;
        });
        ASSERT_GE(car, 0);
        clPlayerBike& own = m_probe->seatBike(0);
        const clMatrix at = own.getPostureMatrix();
        const auto placed = [&](int vehicle, bool met) {
            clMatrix m = at;
            m.m[12] += met ? -1.0f : 2000.0f * static_cast<float>(vehicle + 1);
            m.m[14] += met ? 0.0f : 3000.0f;
            return m;
        };
        for (const bool wiping : {false, true}) {
            const std::string row = std::string(partner == RIVAL ? "rival" : "car") + (wiping ? " wiping" : "");
            clPlayerBikeProbe(m_probe->seatBike(1)).setPostureMatrix(placed(0, false));
            for (int i = 0; i < m_probe->rivalCount(); ++i) {
                clEnemyProbe rival(m_probe->rival(i));
                rival.setPostureMatrix(placed(1 + i, partner == RIVAL && i == 0));
                rival.crashedId() = -1;
                rival.hitCheck().getState().hitFlag = false;
            }
            for (int k = 0; k < m_probe->trafficCount(); ++k) {
                clOtherCar& other = m_probe->traffic(k);
                other.setPostureMatrix(placed(3 + k, partner == CAR && k == car));
                other.setClashedCarType(cchc::CAR_TYPE_OTHER);
                other.getHitCheck().getState().hitFlag = false;
            }
            clPlayerBikeProbe(own).setWipeGuard(wiping);
            ASSERT_EQ(own.checkWipe(), wiping) << row;
            own.getCar().getHitCheck()->getState().hitFlag = false;
            battle.getData().carHit = 0xffff;
            m_probe->checkHitAll();
            // The bike's own test finds the contact either way.
            EXPECT_TRUE(own.getHitCheck()) << row;
            if (partner == RIVAL) {
                EXPECT_EQ(clEnemyProbe(m_probe->rival(0)).crashedId(), wiping ? -1 : 0) << row;
                EXPECT_EQ(battle.getData().carHit, 0xffff) << row;
            } else {
                const clOtherCar& met = m_probe->traffic(car);
                EXPECT_EQ(met.getClashedCarType() == cchc::CAR_TYPE_PLAYER, !wiping) << row;
                EXPECT_EQ(battle.getData().carHit, wiping ? 0xffff : met.getEntry()) << row;
            }
        }
    }
}

// Every vehicle casts a shadow entered with the race's shadow manager: the own bike from
// the course lamps, the other player's bike and each rival a blob under its model (the
// player's at the display scale its tyre marks take), each running traffic car, once
// drawn, a car blob on the car. A drawn frame renders the shadow maps, but not in light
// mode.
TEST_F(SeqBattleTest, EveryVehicleCastsAShadowAndLightModeRendersNoShadowMap)
{
    const auto near = [](const nsSystem::nsMath::clMatrix44f& at, const stVector3& p) {
        return std::hypot(at.m[12] - p.x, at.m[14] - p.z) < 0.5f;
    };
    for (const int light : {0, 1}) {
        startRow({0, 2});
        const ConfigSwitch lightMode("LIGHT_MODE", light);
        int raceFrames = 0;
        race([&](int) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            // The last frame drawn.
            if (raceFrames == 9) {
                m_harness->setDrawEvery(1);
            }
            return raceFrames >= 10;
        });
        const clShadowManager* shadows = clShadowManager::getInstance();
        ASSERT_NE(shadows, nullptr) << light;
        const std::vector<clShadow*>& casters = shadows->getCasters();
        const auto entered = [&](const clShadow& s) {
            return std::find(casters.begin(), casters.end(), &s) != casters.end();
        };
        ASSERT_EQ(m_probe->rivalCount(), 2);
        EXPECT_EQ(casters.size(), static_cast<std::size_t>(2 + 2 + m_probe->trafficCount())) << light;
        const clShadow& own = m_probe->seatShadow(0);
        EXPECT_TRUE(entered(own) && own.isLampLight() && own.m_enable) << light;
        const clShadow& other = m_probe->seatShadow(2);
        EXPECT_TRUE(entered(other) && other.hasBikeBlob()) << light;
        EXPECT_TRUE(near(other.getMatrix(), m_probe->seatPosition(2))) << light;
        EXPECT_EQ(other.m_blob_scale, m_probe->seatTireLineRate(2)) << light;
        for (int i = 0; i < 2; ++i) {
            const clShadow& blob = m_probe->rivalShadow(i);
            EXPECT_TRUE(entered(blob) && blob.hasBikeBlob() && blob.m_enable) << light << " rival " << i;
            EXPECT_TRUE(near(blob.getMatrix(), m_probe->rivalPosition(i))) << light << " rival " << i;
        }
        int cars = 0;
        for (int k = 0; k < m_probe->trafficCount(); ++k) {
            const clShadow& caster = m_probe->trafficShadow(k);
            EXPECT_TRUE(entered(caster)) << light << " car " << k;
            if (m_probe->trafficId(k) >= 0) {
                cars += 1;
                EXPECT_TRUE(caster.hasCarBlob()) << light << " car " << k;
                EXPECT_TRUE(near(caster.getMatrix(), m_probe->traffic(k).getPostureMatrix().getTranslation()))
                    << light << " car " << k;
            } else {
                EXPECT_FALSE(caster.m_enable) << light << " car " << k;
            }
        }
        EXPECT_GT(cars, 0) << light;
        // The main light's view is taken when the maps are rendered.
        EXPECT_EQ(shadows->getLightProjection(0) == nsSystem::nsMath::clMatrix44f::identity(), light == 1) << light;
    }
}
