/*
 * These tests pin down a 64-slot ring that a producer fills and a reader steps through once a
 * frame. They treat the entry being read as still held, so a reset ring has one entry and nothing
 * waiting, and reading past the newest repeats it. The write index stands one past the newest
 * entry, and the tests reset a ring before checking it. Overflow, insertion and removal may touch
 * only the entries still waiting.
 */
#include "network/teBattleRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tRing = teBattleRing<int>;

// The entries from the one being read to the newest.
std::vector<int> Held(const tRing& ring)
{
    std::vector<int> held;
    // The bound is inclusive because waiting() leaves out the entry being read.
    for (int i = 0; i <= ring.waiting(); ++i) {
        // The sum can pass 63, so this relies on at() wrapping its index: reading at 1 with 63
        // waiting, the last call is at(64).
        held.push_back(ring.at(ring.getRead() + i));
    }
    return held;
}

TEST(BattleRing, AResetRingHoldsExactlyItsDefaultEntry)
{
    tRing ring;
    ring.push(5);
    ring.advanceRead();
    ring.reset(-1);
    EXPECT_EQ(ring.getWrite(), 1);
    EXPECT_EQ(ring.getRead(), 0);
    EXPECT_EQ(ring.getCapacity(), 64);
    EXPECT_EQ(Held(ring), std::vector<int>{-1});
    ring.advanceRead();
    EXPECT_EQ(ring.current(), -1) << "the read index never reaches the write index";
}

TEST(BattleRing, RecordsThatCameTogetherPlayBackOneAFrameAndTheNewestStays)
{
    tRing ring;
    ring.reset(0);
    for (int record = 1; record <= 3; ++record) {
        ring.push(record);
    }
    std::vector<int> read;
    // Two frames more than there are records, so the last two find nothing waiting and read 3
    // again.
    for (int frame = 0; frame < 5; ++frame) {
        ring.advanceRead();
        read.push_back(ring.current());
    }
    EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 3, 3}));
}

TEST(BattleRing, IndicesWrapAtSixtyFour)
{
    tRing ring;
    ring.reset(0);
    // Reset's default takes slot 0, so record n lands in slot n % 64: record 63 leaves read at 63
    // and write at 0.
    for (int record = 1; record <= 200; ++record) {
        ring.push(record);
        ring.advanceRead();
        ASSERT_EQ(ring.current(), record);
        ASSERT_EQ(ring.getRead(), record % 64);
        ASSERT_EQ(ring.getWrite(), (record + 1) % 64);
    }
}

TEST(BattleRing, AFullRingDropsItsOldestWaitingEntryAndNeverTheOneBeingRead)
{
    // One short of full, exactly full, the first drop, and several times round.
    for (int records : {62, 63, 64, 200}) {
        tRing ring;
        ring.reset(0);
        ring.push(1);
        ring.advanceRead();  // reading record 1
        for (int record = 2; record < 2 + records; ++record) {
            ring.push(record);
        }
        const std::vector<int> held = Held(ring);
        ASSERT_EQ(held.front(), 1) << records;
        EXPECT_EQ(ring.waiting(), std::min(records, 63)) << records;
        EXPECT_EQ(held.back(), records + 1) << records << ": the newest is kept";
        // Starts at 2 because a drop leaves a gap after the entry being read: 200 records leave 1,
        // then 139 to 201.
        for (std::size_t i = 2; i < held.size(); ++i) {
            EXPECT_EQ(held[i], held[i - 1] + 1) << records << ": in order, the oldest gone";
        }
    }
}

TEST(BattleRing, AnInsertedRecordGoesBeforeTheFirstLargerWaitingOneButNeverBeforeTheOneBeingRead)
{
    struct Case {
        std::vector<int> waiting;
        int arrived;
        std::vector<int> held;
    };
    for (const Case& c : {Case{{20, 30}, 25, {10, 20, 25, 30}}, Case{{20, 30}, 15, {10, 15, 20, 30}},
                          Case{{20, 30}, 5, {10, 5, 20, 30}}, Case{{20, 30}, 40, {10, 20, 30}},
                          Case{{}, 5, {10}}}) {
        tRing ring;
        ring.reset(0);
        ring.push(10);
        ring.advanceRead();
        for (int record : c.waiting) {
            ring.push(record);
        }
        const bool stored = ring.insertBefore(c.arrived, [&c](int waiting) { return waiting > c.arrived; });
        EXPECT_EQ(Held(ring), c.held) << c.arrived;
        // The 1 is the entry being read; with nothing larger waiting, insertBefore stores nothing
        // and returns false.
        EXPECT_EQ(stored, c.held.size() > c.waiting.size() + 1) << c.arrived;
    }
}

TEST(BattleRing, InsertingIntoAFullRingKeepsTheEntryBeingRead)
{
    tRing ring;
    ring.reset(0);
    ring.push(1000);
    ring.advanceRead();
    for (int record = 1; record <= 200; ++record) {
        // Even records climb from 2 and odd ones fall from 1999, so arrivals land amid the waiting
        // entries, on both sides of the 1000 being read.
        const int arrived = record % 2 == 0 ? record : 2000 - record;
        if (!ring.insertBefore(arrived, [arrived](int waiting) { return waiting > arrived; })) {
            ring.push(arrived);
        }
        ASSERT_EQ(ring.current(), 1000) << record;
        ASSERT_LE(ring.waiting(), 63) << record;
    }
}

TEST(BattleRing, DroppingTheNewestTakesBackOnlyAWaitingEntry)
{
    tRing ring;
    ring.reset(7);
    // Nothing waits here, so the entry being read must survive.
    ring.dropNewest();
    EXPECT_EQ(Held(ring), std::vector<int>{7});
    ring.push(8);
    ring.dropNewest();
    ring.push(9);
    EXPECT_EQ(Held(ring), (std::vector<int>{7, 9}));
}

}  // namespace
