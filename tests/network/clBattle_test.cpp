#include "network/clBattle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/network/FakeBattle.h"

namespace {

TEST(BattleMenuData, StartsAtTheRecordDefaultsAndSetsEachFieldAlone)
{
    _battlemenudata record;
    EXPECT_EQ(record.id, 0x0B);
    EXPECT_EQ(record.getSeat(), 3);
    EXPECT_EQ(record.getCourse(), 2);
    EXPECT_EQ(record.word, 3u | (2u << 19) | (1u << 31)) << "rubber band on";
    record.setScene(13);
    record.setBikeType(4);
    record.setEntryRequest(true);
    record.setWinner(true);
    record.setEntryState(5);
    EXPECT_EQ(record.word, 3u | (5u << 2) | (1u << 5) | (13u << 6) | (1u << 13) | (4u << 14) | (2u << 19) | (1u << 31));
    record.setScene(32 + 7);  // five bits: the scene field keeps its low bits only
    EXPECT_EQ(record.getScene(), 7);
    EXPECT_EQ(record.getBikeType(), 4);
    record.word |= 7u << 14;  // a received field can hold any three bits
    EXPECT_EQ(record.getBikeType(), 7);
}

TEST(BattleMenuData, LiesInSixteenBytesAsOnTheWire)
{
    _battlemenudata record;
    record.setScene(9);
    unsigned char bytes[16];
    std::memcpy(bytes, &record, sizeof(bytes));
    EXPECT_EQ(bytes[0], 0x0B);
    const uint32_t word = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<uint32_t>(bytes[11]) << 24;
    EXPECT_EQ(word, record.word);
}

TEST(clBattle, AloneWithoutTheLinkNoSeatIsConnectedAndNothingCounts)
{
    clBattle battle;
    EXPECT_EQ(clBattle::getInstance(), &battle);
    for (int seat = -1; seat <= 4; ++seat) {
        EXPECT_FALSE(battle.isConnect(seat)) << seat;
        EXPECT_FALSE(battle.isMember(seat)) << seat;
    }
    EXPECT_EQ(battle.getBattlePlayer(), 0);
    EXPECT_EQ(battle.getSceneCount(0, false), 0);
    EXPECT_EQ(battle.getFieldMember(), 4) << "every seat's group is the idle 0, connected or not";
    EXPECT_EQ(battle.getReciveMenuData(7).word, _battlemenudata::DEFAULT_WORD);
}

TEST(clBattle, TheSeatSceneAndEntryAreThisCabinetsOwn)
{
    clBattle battle;
    battle.setPCBID(2);
    battle.setPCBID(4);
    EXPECT_EQ(battle.getPCBID(), 2) << "a seat outside 0..3 is ignored";
    battle.setScene(11);
    EXPECT_EQ(battle.getScene(), 11);
    EXPECT_EQ(battle.getMenuData().getScene(), 11);
    battle.getMenuData().setEntryState(3);
    battle.getMenuData().setEntryRequest(true);
    battle.getMenuData().setWinner(true);
    battle.cancelEntry();
    EXPECT_EQ(battle.getMenuData().getEntryState(), 0);
    EXPECT_FALSE(battle.getMenuData().isEntryRequest());
    EXPECT_TRUE(battle.getMenuData().isWinner()) << "the winner bit is not part of the entry";
}

TEST(clBattle, PlayersFieldAndSceneCountsFollowTheConnectedSeats)
{
    FakeBattle battle;
    battle.setPCBID(1);
    for (int seat : {0, 1, 2}) {
        battle.connect(seat);
    }
    battle.setGroup(0, 1);  // entering
    battle.setGroup(1, 2);
    battle.setGroup(2, 2);
    battle.setGroup(3, 2);  // not connected
    battle.seat(2).setWinner(true);
    battle.seat(3).setWinner(true);
    EXPECT_EQ(battle.getBattlePlayer(), 2) << "seat 0 by its group, seat 2 by its winner bit";
    EXPECT_EQ(battle.getFieldMember(), 3) << "seats 1, 2 and 3 share group 2";
    battle.seat(0).setScene(5);
    battle.seat(2).setScene(5);
    battle.seat(3).setScene(5);
    EXPECT_EQ(battle.getSceneCount(5, false), 2);
    EXPECT_EQ(battle.getSceneCount(5, true), 1);
    battle.setScene(5);
    battle.deliver();
    EXPECT_EQ(battle.getSceneCount(5, true), 2) << "this cabinet hears its own record";
}

TEST(clBattle, ClearingStartsEveryRecordOverAndKeepsTheSeat)
{
    FakeBattle battle;
    battle.setPCBID(3);
    battle.connect(0);
    battle.setGroup(0, 2);
    battle.seat(0).setScene(5);
    battle.setScene(7);
    battle.clear();
    EXPECT_EQ(battle.getPCBID(), 3);
    EXPECT_EQ(battle.getScene(), 0);
    EXPECT_EQ(battle.getMenuData().getScene(), 0);
    EXPECT_EQ(battle.getGroup(0), 0);
    EXPECT_EQ(battle.getReciveMenuData(0).getScene(), 0);
}

}  // namespace
