// The linked battle's race clock, rank taking and master ranking from scripted frames.
#include "seq/race/clBattleClock.h"

#include <gtest/gtest.h>

#include "seq/race/clBattleRankFilter.h"
#include "seq/race/clSeqBattle.h"

namespace {

constexpr float ADD_REST = 30.0f;
constexpr float START_REST = 60.0f;

clBattleClock::stFrame MasterFrame(int highestLap, bool goal = false)
{
    clBattleClock::stFrame f;
    f.master = true;
    f.highestLap = highestLap;
    f.memberGoal = goal;
    f.lapping = highestLap > 0;
    f.started = true;
    f.addRest = ADD_REST;
    f.startRest = START_REST;
    return f;
}

}  // namespace

TEST(BattleClock, TheFirstPlayerIntoANewLapPutsTheMastersClockBackOnceAndTheNextOneNot)
{
    clBattleClock clock;
    EXPECT_FLOAT_EQ(clock.getClock(), -2.5f);
    clock.step(MasterFrame(1));
    const float before = clock.getClock();
    clock.step(MasterFrame(2));
    EXPECT_FLOAT_EQ(clock.getClock(), before - ADD_REST);
    // A second player reaching lap 2 leaves the highest lap at 2: the clock runs on.
    clock.step(MasterFrame(2));
    EXPECT_FLOAT_EQ(clock.getClock(), before - ADD_REST + clBattleClock::FRAME_SECONDS);
    clock.step(MasterFrame(3));
    EXPECT_FLOAT_EQ(clock.getClock(), before - 2.0f * ADD_REST + clBattleClock::FRAME_SECONDS);
}

TEST(BattleClock, AFinishLeavesFifteenSecondsOnTheMastersClockOnce)
{
    clBattleClock clock;
    clock.step(MasterFrame(1));
    EXPECT_TRUE(clock.step(MasterFrame(1, true)));
    EXPECT_TRUE(clock.isFinishSeen());
    EXPECT_FLOAT_EQ(clock.getRest(START_REST), 15.0f);
    clock.step(MasterFrame(1, true));
    EXPECT_FLOAT_EQ(clock.getRest(START_REST), 15.0f - clBattleClock::FRAME_SECONDS);
}

TEST(BattleClock, AnotherCabinetTakesTheMastersClockFromEachNewRecordAndRunsOnBetween)
{
    clBattleClock clock;
    clBattleClock::stFrame f;
    f.newMaster = true;
    f.masterStarted = true;
    f.masterClock = 4.0f;
    clock.step(f);
    EXPECT_FLOAT_EQ(clock.getClock(), 4.0f);
    f.newMaster = false;
    clock.step(f);
    EXPECT_FLOAT_EQ(clock.getClock(), 4.0f + clBattleClock::FRAME_SECONDS);
    // The master's race-over bit counts as a finish: seen, no clock step in that frame.
    f.raceOver = true;
    EXPECT_TRUE(clock.step(f));
    EXPECT_TRUE(clock.isFinishSeen());
    EXPECT_FLOAT_EQ(clock.getClock(), 4.0f + clBattleClock::FRAME_SECONDS);
}

// A master that has not started yet (late to a race this cabinet runs) sends its start
// clock: it is not taken, and the clock runs on; a late cabinet joins a running clock.
TEST(BattleClock, AMasterNotStartedSetsNoClockAndALateCabinetJoinsTheRunningOne)
{
    clBattleClock clock;
    clock.join(95.0f);
    EXPECT_FLOAT_EQ(clock.getClock(), 95.0f);
    clBattleClock::stFrame f;
    f.newMaster = true;
    f.masterClock = clBattleClock::START_CLOCK;
    clock.step(f);
    EXPECT_FLOAT_EQ(clock.getClock(), 95.0f + clBattleClock::FRAME_SECONDS);
    f.masterStarted = true;
    f.masterClock = 95.0f;
    clock.step(f);
    EXPECT_FLOAT_EQ(clock.getClock(), 95.0f);
}

TEST(BattleRank, ARankIsTakenAfterFiveEqualFramesAndAFlippingOneNever)
{
    struct Case {
        std::vector<int> received;
        int takenAt;  // 1-based frame, 0 never
    };
    for (const Case& c : {Case{{2, 1, 1, 1, 1, 1}, 6}, Case{{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}, 0},
                          Case{{-1, 9, 100, 2, 2, 2, 2, 2}, 8}, Case{{0}, 1}}) {
        clBattleRankFilter filter;
        int takenAt = 0;
        for (std::size_t i = 0; i < c.received.size() && takenAt == 0; ++i) {
            int rank = -1;
            if (filter.take(c.received[i], rank)) {
                takenAt = static_cast<int>(i) + 1;
                EXPECT_EQ(rank, c.received[i]);
            }
        }
        EXPECT_EQ(takenAt, c.takenAt) << ::testing::PrintToString(c.received);
    }
}

TEST(BattleRank, TheMasterRanksFinishedSeatsByTimeThenRunnersByPlaceEqualKeysBySeat)
{
    struct Case {
        float finish[4];
        int place[4];
        int8_t expected[4];
    };
    for (const Case& c : {
             Case{{-1, -1, -1, -1}, {2, 0, 3, 1}, {2, 0, 3, 1}},
             Case{{50.0f, -1, 50.0f, -1}, {-1, 1, -1, 0}, {0, 3, 1, 2}},
             Case{{-1, 40.0f, -1, -1}, {0, -1, -1, 1}, {1, 0, -1, 2}},
         }) {
        int8_t rank[4] = {-1, -1, -1, -1};
        OrderBattleRanks(c.finish, c.place, rank);
        for (int seat = 0; seat < 4; ++seat) {
            EXPECT_EQ(rank[seat], c.expected[seat]) << "seat " << seat;
        }
    }
}

TEST(BattleDelay, ARecordsAgeIsItsStampBehindTheOwnCountWithinTheBound)
{
    EXPECT_EQ(clSeqBattle::linkDelay(10, 7), 3);
    EXPECT_EQ(clSeqBattle::linkDelay(10, 10), 0);
    EXPECT_EQ(clSeqBattle::linkDelay(10, 12), 0);
    EXPECT_EQ(clSeqBattle::linkDelay(0x7fffffffu, 0), clSeqBattle::DELAY_MAX);
    EXPECT_EQ(clSeqBattle::linkDelay(0, 0x7fffffffu), 0);
    EXPECT_EQ(clSeqBattle::linkDelay(5, 0xffffffffu), 0);
}

// A cabinet that takes the master's role over from a master that ended the race (it was
// switched off once its race was over) starts from the newest master record it held,
// race-over bit and all: its race ends there too, with 15 s left, as on a master.
TEST(BattleClock, AMasterHoldingTheRaceOverBitEndsTheRace)
{
    clBattleClock clock;
    clBattleClock::stFrame f;
    f.master = true;
    f.startRest = 60.0f;
    clock.step(f);
    EXPECT_FALSE(clock.isFinishSeen());
    f.raceOver = true;
    EXPECT_TRUE(clock.step(f));
    EXPECT_TRUE(clock.isFinishSeen());
    EXPECT_FLOAT_EQ(clock.getRest(f.startRest), clBattleClock::FINISH_REST);
}
