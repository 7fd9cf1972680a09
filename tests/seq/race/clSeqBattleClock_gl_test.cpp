// The linked battle race's clock: the master's count-down and start, a cabinet late at
// the start, the catch-up on the master's records, the race's end at the first finish
// and the ranks, times and wins of its result.
#include "tests/seq/race/SeqBattleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/race/clBattleClock.h"
#include "tests/support/race/EnemyProbe.h"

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

// A member's own lap tracking sees its rider over the line long before its master ends
// the race (the master draws few frames a second, or its copy of the rider is behind):
// its result takes no results of its own, however many of its frames run, until the
// master's race-over comes, and then the ranks in it.
TEST_F(SeqBattleTest, AMembersResultWaitsForItsMastersRaceOverHoweverManyFramesItRuns)
{
    constexpr int OVER_AFTER_GOAL = 300;
    FakeBattle& battle = start(2, {0, 2}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    clWorkSpace& work = m_harness->work();
    _battledata data;
    data.flags |= RACING_BIT;
    data.raceClock = 0.5f;
    _battlemaster master;
    const int8_t running[4] = {0, -1, 1, -1};
    const int8_t ended[4] = {1, -1, 0, -1};
    std::copy(std::begin(running), std::end(running), master.rank);
    int raceFrames = 0;
    int goalAt = 0;
    int rankBeforeOver = -1;
    bool endedBeforeOver = false;
    race([&](int done) {
        const auto frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(frame);
        raceFrames += work.isStart() ? 1 : 0;
        if (raceFrames == 30) {
            clLap::getStLap(m_probe->seatRunner(2))->lap = work.getMaxLap() + 1;
        }
        goalAt = goalAt == 0 && work.isGoal() ? raceFrames : goalAt;
        const bool over = goalAt > 0 && raceFrames >= goalAt + OVER_AFTER_GOAL;
        if (goalAt > 0 && !over) {
            rankBeforeOver = work.getRank();
            endedBeforeOver = endedBeforeOver || !m_harness->manager().getMember();
        }
        if (over) {
            master.flags |= 0x02;
            std::copy(std::begin(ended), std::end(ended), master.rank);
        }
        data.frame = frame;
        battle.receive(0, data);
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        battle.receive(master);
        return false;
    });
    ASSERT_GT(goalAt, 0);
    EXPECT_EQ(rankBeforeOver, 1) << "the running rank until the master's end";
    EXPECT_FALSE(endedBeforeOver) << "the result waited";
    EXPECT_EQ(work.getRank(), 0) << "the master's end ranks it first";
    EXPECT_EQ(work.getBattleWin(), 1);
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
SeqBattleTest::stFollowed SeqBattleTest::followMaster(int finalRank)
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

// On another cabinet a rival, placed from the master's records, comes over the line first,
// and the master's race-over ranks it first. The result shows the finish time the master
// sent in its record, the same on every cabinet, however many frames this cabinet's copy
// of the rival took; where the master's record has none yet, the time this cabinet took
// on its own lap tracking of the rival.
class RivalFinishTimeTest : public SeqBattleTest, public testing::WithParamInterface<uint16_t> {};

INSTANTIATE_TEST_SUITE_P(SentOrNot, RivalFinishTimeTest, testing::Values(uint16_t{1234}, uint16_t{0}));

TEST_P(RivalFinishTimeTest, AnotherCabinetShowsTheMastersFinishTimeOfARivalThatWins)
{
    constexpr int RIVAL_FINISH_AT = 30;
    constexpr int OVER_AFTER = 10;
    const uint16_t sent = GetParam();
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    stHeardMaster heard;
    int raceFrames = 0;
    int winner = -1;
    race([&](int done) {
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        if (raceFrames == RIVAL_FINISH_AT) {
            winner = m_probe->rivalSeat(0);
            clLap::getStLap(m_probe->rivalRunner(0))->lap = m_harness->work().getMaxLap() + 1;
            heard.master.enemy[0].finishFrames = sent;
            // The rival first, the other seats after it in seat order.
            for (int seat = 0; seat < 4; ++seat) {
                heard.master.rank[seat] = static_cast<int8_t>(seat == winner ? 0 : seat < winner ? seat + 1 : seat);
            }
        }
        if (raceFrames == RIVAL_FINISH_AT + OVER_AFTER) {
            heard.master.flags |= 0x02;
        }
        hearMaster(battle, done + 1, heard);
        return false;
    });
    ASSERT_GE(winner, 0);
    EXPECT_EQ(m_harness->work().getRank(winner), 0);
    if (sent > 0) {
        EXPECT_FLOAT_EQ(m_harness->work().getGoalTime(winner), sent * clBattleClock::FRAME_SECONDS);
    } else {
        EXPECT_GT(m_harness->work().getGoalTime(winner), 0.0f) << "the winning rival's finish time in the result";
    }
}

// On another cabinet the rivals come with the master's records three frames old: each
// is placed from its record and then owes catch-up steps, before each of which it is told
// of the bikes around it, so that after every frame a rival knows the players near it.
TEST_F(SeqBattleTest, ARivalCaughtUpOnAnotherCabinetKnowsThePlayersAroundIt)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    stHeardMaster heard;
    int raceFrames = 0;
    int blind = 0;
    race([&](int done) {
        if (m_harness->work().isStart()) {
            raceFrames += 1;
            for (int i = 0; i < m_probe->rivalCount(); ++i) {
                blind += clEnemyProbe(m_probe->rival(i)).nearCar(cchc::CAR_TYPE_PLAYER) == nullptr ? 1 : 0;
            }
        }
        hearMaster(battle, done + 1, heard);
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

// A cabinet that started once its master showed the start wait, while the master's main
// loop then stood still there, races on its own clock; the records of the master, which
// has not started yet, do not set it back when they come again, and once that master has
// started (on this cabinet's clock) its clock is taken again, three frames late as its
// records are.
TEST_F(SeqBattleTest, ACabinetRacingBeforeItsStalledMasterIsNotSetBackByIt)
{
    constexpr int DELAY = 3;
    constexpr int MASTER_COMES = 60;
    constexpr int MASTER_STARTS = 90;
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_WAIT);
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

SeqBattleTest::stStartSeen SeqBattleTest::watchStart(FakeBattle& battle,
                                                     const std::function<void(int, const stStartSeen&)>& other)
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

// A member whose records show it gone once the master fixed the battle's seats, which
// every race of the battle is built with, is a member lost: the master calls the battle
// off within a few of its records, though two members are left, and every cabinet
// follows; the game flow then calls it off.
TEST_F(SeqBattleTest, AMemberThatGoesOnceTheSeatsAreFixedCallsTheBattleOff)
{
    constexpr int LEAVES_AT = 5;
    constexpr int SCENE_CALLED_OFF = 24;
    FakeBattle& battle = start(0, {0, 1, 2}, 0);
    battle.selectCourse();
    battle.seat(1).setScene(clSeqBattle::SCENE_WAIT);
    int calledOffAt = 0;
    race([&](int frame) {
        if (frame >= LEAVES_AT) {
            battle.seat(2).setEntryState(0);
            battle.seat(2).setScene(SCENE_CALLED_OFF);
            battle.seat(2).setBattleStage(_battlemenudata::BATTLE_LEFT);
            battle.seat(2).frame = static_cast<uint32_t>(frame);
        }
        if (calledOffAt == 0 && battle.isCalledOff()) {
            calledOffAt = frame;
        }
        return calledOffAt != 0 || frame > 3 * LEAVES_AT;
    });
    EXPECT_EQ(battle.getBattleMember(), 3);
    EXPECT_GT(calledOffAt, LEAVES_AT);
    EXPECT_LE(calledOffAt, LEAVES_AT + 4) << "called off once three of its records showed it gone";
    EXPECT_EQ(battle.getMenuData().getBattleStage(), _battlemenudata::BATTLE_CALLED_OFF) << "sent to the others";
    EXPECT_FALSE(m_harness->work().isStart());
}

// A player still in the result of the battle before shows the race-over scene, and its
// records still carry the racing bit, the frame count and the clock of that race: it is
// waited for, however long, and when it comes to this race's start that is no race to
// join: the cabinet counts its own frames from the start and counts down from its own
// start clock, and a member does not take that master's old clock either.
TEST_F(SeqBattleTest, ARacingRecordLeftFromTheBattleBeforeIsNoStartOfThisRace)
{
    constexpr uint32_t OLD_FRAMES = 900;
    constexpr float OLD_CLOCK = 85.0f;
    constexpr int COUNT_FRAMES = 150;
    constexpr int OLD_RESULT_FRAMES = 900;
    for (const int own : {0, 2}) {
        const int otherSeat = 2 - own;
        m_probe.reset();
        m_harness.reset();
        FakeBattle& battle = start(own, {0, 2}, 0);
        battle.seat(otherSeat).setScene(clSeqBattle::SCENE_OVER);
        const stStartSeen seen = watchStart(battle, [&](int frame, const stStartSeen& sofar) {
            const bool come = sofar.waitedFrom != 0 && frame >= sofar.waitedFrom + OLD_RESULT_FRAMES;
            battle.seat(otherSeat).setScene(come ? clSeqBattle::SCENE_WAIT : clSeqBattle::SCENE_OVER);
            // It lost the battle before and left it; it enters this one as it comes.
            battle.seat(otherSeat).setEntryState(come ? 2 : 0);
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
        EXPECT_GE(seen.countFrom - seen.waitedFrom, OLD_RESULT_FRAMES) << at << ": waited for it";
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
