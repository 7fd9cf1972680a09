#include "network/clBattle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/network/FakeBattle.h"

namespace {

// A stamp in a record's header: the sender's count epoch and frame.
struct stStamp {
    uint32_t frame;
    uint8_t epoch = 0;
};

_battledata DataFrom(int seat, stStamp stamp)
{
    _battledata record;
    record.setSeat(seat);
    record.frame = stamp.frame;
    record.epoch = stamp.epoch;
    return record;
}

_battlemaster MasterAt(stStamp stamp, int seat = 0)
{
    _battlemaster record;
    clearBATTLEmaster(&record);
    record.setSeat(seat);
    record.header[1] = stamp.epoch;
    std::memcpy(record.header + 4, &stamp.frame, sizeof(stamp.frame));
    return record;
}

uint32_t FrameOf(const _battlemaster& record)
{
    uint32_t frame = 0;
    std::memcpy(&frame, record.header + 4, sizeof(frame));
    return frame;
}

// The frames of a ring's entries from the one being read to the newest.
template <class T, class tFrame>
std::vector<uint32_t> Frames(const teBattleRing<T>& ring, tFrame frameOf)
{
    std::vector<uint32_t> frames;
    for (int i = 0; i <= ring.waiting(); ++i) {
        frames.push_back(frameOf(ring.at(ring.getRead() + i)));
    }
    return frames;
}

std::vector<uint32_t> DataFrames(const clBattle& battle, int seat)
{
    return Frames(battle.getDataRing(seat), [](const _battledata& record) { return record.frame; });
}

std::vector<uint32_t> MasterFrames(const clBattle& battle) { return Frames(battle.getMasterRing(), FrameOf); }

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
    record.setPlayFlag(true);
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
    battle.getMenuData().setPlayFlag(true);
    battle.cancelEntry();
    EXPECT_EQ(battle.getMenuData().getEntryState(), 0);
    EXPECT_FALSE(battle.getMenuData().isEntryRequest());
    EXPECT_TRUE(battle.getMenuData().isPlayFlag()) << "the play flag is not part of the entry";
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
    battle.seat(2).setPlayFlag(true);
    battle.seat(3).setPlayFlag(true);
    EXPECT_EQ(battle.getBattlePlayer(), 2) << "seat 0 by its group, seat 2 by its play flag";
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

// The field is the group until this cabinet's line-up is fixed, and from then on only
// the seats of the line-up that have not left it, whatever group they show: a seat that
// comes into the group later (any address can, by what its own menu record says) is not
// in it, and a member that leaves the group by its entry alone is still (the master that
// lost a race cancels its entry while a slower cabinet still rides that race); one that
// left by its own records is not. Each way of leaving the entry ends the line-up, and
// the group is the field again.
TEST(clBattle, WhileTheLineUpIsFixedTheFieldIsItsMembersWhateverGroupTheyShow)
{
    struct Case {
        const char* leaving;
        void (*leave)(clBattle&);
    };
    for (const Case& c : {
             Case{"cancelEntry", [](clBattle& b) { b.cancelEntry(); }},
             Case{"cancelContinue", [](clBattle& b) { b.cancelContinue(); }},
             Case{"clearBattle", [](clBattle& b) { b.clearBattle(); }},
             Case{"a join-in gathering again", [](clBattle& b) { b.getMenuData().setEntryState(0); }},
         }) {
        FakeBattle battle;
        battle.setPCBID(1);
        for (int seat = 0; seat < 4; ++seat) {
            battle.connect(seat);
            battle.setGroup(seat, seat < 3 ? 1 : 0);
            battle.seat(seat).setScene(5);
        }
        battle.setEntry(0);
        const auto field = [&battle] {
            std::vector<int> seats;
            for (int seat = 0; seat < 4; ++seat) {
                if (battle.isFieldMember(seat)) {
                    seats.push_back(seat);
                }
            }
            EXPECT_EQ(battle.getFieldMember(), static_cast<int>(seats.size()));
            EXPECT_EQ(battle.getSceneCount(5, true), static_cast<int>(seats.size()));
            return seats;
        };
        for (int seat = 0; seat < 4; ++seat) {
            battle.setGroup(seat, 2);
        }
        EXPECT_EQ(field(), (std::vector<int>{0, 1, 2})) << "seat 3 came into group 2 after the line-up";
        battle.setGroup(0, 0);
        EXPECT_EQ(field(), (std::vector<int>{0, 1, 2})) << "seat 0 left the group by its entry alone";
        battle.leave(2);
        EXPECT_EQ(field(), (std::vector<int>{0, 1})) << "seat 2 left the battle";
        c.leave(battle);
        EXPECT_EQ(field(), (std::vector<int>{1, 3})) << c.leaving;
    }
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

TEST(BattleMenuData, ThePlayFlagIsBitThirteenAndTheWinCountBitsTwentyTwoToTwentyEight)
{
    struct Case {
        int wins;
        bool play;
        uint32_t bits;
    };
    for (const Case& c : {Case{0, true, 1u << 13}, Case{1, false, 1u << 22}, Case{127, true, (127u << 22) | (1u << 13)},
                          Case{128, false, 0u}}) {
        _battlemenudata record;
        record.setWinCount(c.wins);
        record.setPlayFlag(c.play);
        EXPECT_EQ(record.word & ~_battlemenudata::DEFAULT_WORD, c.bits) << c.wins;
        EXPECT_EQ(record.getWinCount(), c.wins & 127) << c.wins;
        EXPECT_EQ(record.word & (1u << 11), 0u) << "bit 11 stays spare";
        // A receiver reads the join-in offer where the play flag lies: 0x20 of byte 9.
        unsigned char bytes[16];
        std::memcpy(bytes, &record, sizeof(bytes));
        EXPECT_EQ((bytes[9] & 0x20) != 0, c.play) << c.wins;
    }
}

TEST(clBattle, AfterAClearEveryRingHoldsItsDefaultEntryAndEverySeatIsAnOutsider)
{
    FakeBattle battle;
    battle.reciveBATTLEmaster(MasterAt({5}));
    battle.reciveBATTLEdata(DataFrom(1, {9}));
    battle.reciveBATTLEmenuData(_battlemenudata{});
    battle.connect(0);
    battle.setGroup(0, 1);
    battle.setEntry(0);
    battle.readReciveBuffer();
    battle.clear();
    EXPECT_EQ(battle.getServerRing().getWrite(), 1);
    EXPECT_EQ(battle.getServerRing().getRead(), 0);
    EXPECT_EQ(MasterFrames(battle), std::vector<uint32_t>{0});
    EXPECT_EQ(battle.getMasterRing().current().header[0], nsBattleRecord::MASTER_ID);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(DataFrames(battle, seat), std::vector<uint32_t>{0}) << seat;
        EXPECT_EQ(battle.getDataRing(seat).getCapacity(), 64);
        EXPECT_EQ(battle.getGroup(seat), 0) << seat;
        EXPECT_FALSE(battle.isMember(seat)) << seat;
        EXPECT_TRUE(battle.isOutsider(seat)) << seat;
    }
    EXPECT_EQ(battle.getReciveMenuServer().timer, 15.0f);
    EXPECT_EQ(battle.getReciveMenuServer().getSeat(), 7);
    battle.readReciveBuffer();
    EXPECT_EQ(MasterFrames(battle), std::vector<uint32_t>{0}) << "the network side was reset too";
    EXPECT_EQ(DataFrames(battle, 1), std::vector<uint32_t>{0});
}

TEST(clBattle, ADataRecordReplacesTheOneWaitingFromItsSeatUnlessItIsOlder)
{
    struct Case {
        std::vector<stStamp> arriving;
        std::vector<uint32_t> frames;
    };
    for (const Case& c : {Case{{{3}}, {0, 3}}, Case{{{3}, {4}}, {0, 4}}, Case{{{4}, {3}}, {0, 4}},
                          Case{{{4}, {4}}, {0, 4}}}) {
        clBattle battle;
        for (const stStamp& stamp : c.arriving) {
            battle.reciveBATTLEdata(DataFrom(2, stamp));
        }
        battle.readReciveBuffer();
        EXPECT_EQ(DataFrames(battle, 2), c.frames) << c.arriving.size();
    }
    // After a copy each record takes an entry, but one that comes late still goes however
    // far behind it is, and one of a count started over (the next epoch, at a play's or a
    // race's start) is taken; one of the epoch before is late.
    for (const Case& c : {Case{{{3}, {1}}, {0, 3}}, Case{{{3}, {4}}, {0, 3, 4}}, Case{{{300}, {1}}, {0, 300}},
                          Case{{{300}, {1, 1}}, {0, 300, 1}}, Case{{{300, 1}, {1}}, {0, 300}},
                          Case{{{300, 1}, {1, 0}}, {0, 300}}}) {
        clBattle battle;
        for (const stStamp& stamp : c.arriving) {
            battle.reciveBATTLEdata(DataFrom(2, stamp));
            battle.readReciveBuffer();
        }
        EXPECT_EQ(DataFrames(battle, 2), c.frames) << c.arriving.front().frame << ", " << c.arriving.back().frame;
    }
}

// A menu or menu server record older than the one held for its seat, by the stamp its
// sender gave it, is dropped, however far back its count; one of a count started over
// (the next epoch) is taken.
TEST(clBattle, AMenuOrMenuServerRecordOlderThanTheOneHeldForItsSeatIsDropped)
{
    struct Case {
        std::vector<stStamp> arriving;
        uint32_t held;
    };
    for (const Case& c : {Case{{{5}, {9}}, 9}, Case{{{9}, {5}}, 9}, Case{{{9}, {9}}, 9}, Case{{{9}, {5}, {10}}, 10},
                          Case{{{400}, {2}}, 400}, Case{{{400}, {2, 1}}, 2}, Case{{{400, 1}, {2, 0}}, 400},
                          Case{{{400, 255}, {2, 0}}, 2}}) {
        clBattle battle;
        for (const stStamp& stamp : c.arriving) {
            const uint32_t frame = stamp.frame;
            _battlemenudata menu;
            menu.setSeat(1);
            menu.frame = frame;
            menu.epoch = stamp.epoch;
            menu.setScene(static_cast<int>(frame % 20));
            battle.reciveBATTLEmenuData(menu);
            _battlemenuserver menuServer;
            menuServer.setSeat(1);
            menuServer.frame = frame;
            menuServer.epoch = stamp.epoch;
            menuServer.group[2] = static_cast<int8_t>(frame % 6);
            battle.reciveBATTLEmenuServer(menuServer);
        }
        battle.readReciveBuffer();
        EXPECT_EQ(battle.getReciveMenuData(1).frame, c.held) << c.arriving.front().frame << ", " << c.arriving[1].frame;
        EXPECT_EQ(battle.getReciveMenuData(1).getScene(), static_cast<int>(c.held % 20));
        EXPECT_EQ(battle.getGroup(2), static_cast<int>(c.held % 6)) << c.arriving.front().frame;
    }
}

TEST(clBattle, RecordsFromASeatAboveThreeOrWithANumberThatIsNotFiniteAreDropped)
{
    clBattle battle;
    battle.reciveBATTLEdata(DataFrom(4, {1}));
    battle.reciveBATTLEdata(DataFrom(7, {1}));
    _battledata nan = DataFrom(1, {2});
    nan.posture[4] = std::numeric_limits<float>::quiet_NaN();
    battle.reciveBATTLEdata(nan);
    _battledata infinite = DataFrom(1, {3});
    infinite.player.position[1] = std::numeric_limits<float>::infinity();
    battle.reciveBATTLEdata(infinite);
    _battlemaster master = MasterAt({4});
    master.enemy[1].lean = std::numeric_limits<float>::quiet_NaN();
    battle.reciveBATTLEmaster(master);
    _battlemenuserver menuServer;
    menuServer.setSeat(2);
    menuServer.group[0] = 3;
    menuServer.timer = std::numeric_limits<float>::infinity();
    battle.reciveBATTLEmenuServer(menuServer);
    _battlemenuserver stray;
    stray.group[0] = 3;  // seat bits 7
    battle.reciveBATTLEmenuServer(stray);
    _battlemenumaster menuMaster;
    menuMaster.setSeat(0);
    menuMaster.timer = std::numeric_limits<float>::quiet_NaN();
    battle.reciveBATTLEmenuMaster(menuMaster);
    _battlemenumaster unnamed;  // seat bits 7
    unnamed.timer = 9.0f;
    battle.reciveBATTLEmenuMaster(unnamed);
    battle.reciveBATTLEmaster(MasterAt({5}, 4));
    battle.readReciveBuffer();
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(DataFrames(battle, seat), std::vector<uint32_t>{0}) << seat;
    }
    EXPECT_EQ(MasterFrames(battle), std::vector<uint32_t>{0});
    EXPECT_EQ(battle.getGroup(0), 0);
    EXPECT_EQ(battle.getReciveMenuMaster().timer, 15.0f);
}

// A master's records go in its order behind the entry being read, each master's after
// those of the one before (a master handed over goes on from where the last left); one
// older than the newest its master sent goes only where a newer one of its waits, so
// that the newest is never one that newer ones followed.
TEST(clBattle, AMasterRecordGoesInItsMastersOrderButNeverBeforeTheEntryBeingRead)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, stStamp>> arriving;  // seat, stamp
        std::vector<uint32_t> frames;
    };
    const Case cases[] = {
        {"held back behind a newer one", {{0, {10}}, {0, {30}}, {0, {20}}}, {0, 10, 20, 30}},
        {"sent twice", {{0, {10}}, {0, {10}}}, {0, 10, 10}},
        {"a master handed over", {{0, {10}}, {0, {12}}, {1, {3}}, {0, {11}}, {1, {4}}}, {0, 10, 11, 12, 3, 4}},
        {"older than its master's one waiting", {{0, {10}}, {0, {5}}}, {0, 5, 10}},
        {"of the epoch before, behind the race's first ones", {{0, {1, 1}}, {0, {5000}}, {0, {2, 1}}},
         {0, 5000, 1, 2}},
    };
    for (const Case& c : cases) {
        clBattle battle;
        for (const auto& [seat, stamp] : c.arriving) {
            battle.reciveBATTLEmaster(MasterAt(stamp, seat));
        }
        battle.readReciveBuffer();
        EXPECT_EQ(MasterFrames(battle), c.frames) << c.what;
    }
}

// The master's count starts over at its race's start: a record of its count before,
// held back on the way behind the race's records up to its race-over, never stands as
// the newest, however far back its count, and the race-over stays the newest the link
// holds.
TEST(clBattle, AMasterRecordFromBeforeTheRaceStartArrivingLateNeverStaysTheNewest)
{
    clBattle battle;
    for (const stStamp stamp : {stStamp{1, 1}, stStamp{2, 1}, stStamp{3, 1}, stStamp{5000}}) {
        _battlemaster record = MasterAt(stamp);
        record.flags |= stamp.epoch == 1 ? 0x02 : 0;
        battle.reciveBATTLEmaster(record);
    }
    battle.readReciveBuffer();
    const teBattleRing<_battlemaster>& ring = battle.getMasterRing();
    EXPECT_EQ(FrameOf(ring.at(ring.getWrite() - 1)), 3u) << "the newest";
    EXPECT_NE(ring.at(ring.getWrite() - 1).flags & 0x02, 0) << "the race-over";
}

// A master's race-over from an earlier battle, held on the line, comes once this cabinet
// (seat 1) fixed its next line-up with that master. It was sent before the menu record
// the master had sent by the line-up, however many starts of its count lie between:
// it ends no race of the new battle and takes no place in its master records, before
// or behind the new ones. A race-over sent after the line-up is this battle's.
TEST(clBattle, AMastersRaceOverSentBeforeTheLineUpIsNoRaceEndOfIt)
{
    struct Case {
        const char* what;
        stStamp lineUp;               // the master's newest menu record at the line-up
        std::vector<stStamp> before;  // the new battle's master records that came first
        stStamp raceOver;
        std::vector<uint32_t> frames;
        bool ends;
    };
    const Case cases[] = {
        {"its race before the line-up's play", {40, 1}, {}, {900, 0}, {0}, false},
        {"behind the new battle's first records", {40, 1}, {{41, 1}, {42, 1}}, {900, 0}, {0, 41, 42}, false},
        {"behind the new race's first records", {40, 1}, {{41, 1}, {5, 2}}, {900, 0}, {0, 41, 5}, false},
        {"a play and a race before the line-up's play", {40, 3}, {}, {900, 0}, {0}, false},
        {"its race before its continue joined the line-up", {1200, 2}, {}, {900, 2}, {0}, false},
        {"the new battle's race", {40, 1}, {{41, 1}}, {5, 2}, {0, 41, 5}, true},
    };
    for (const Case& c : cases) {
        FakeBattle battle;
        battle.setPCBID(1);
        for (int seat : {0, 1}) {
            battle.connect(seat);
            battle.setGroup(seat, 1);
        }
        _battlemenudata master;
        master.setSeat(0);
        master.frame = c.lineUp.frame;
        master.epoch = c.lineUp.epoch;
        battle.reciveBATTLEmenuData(master);
        battle.readReciveBuffer();
        battle.setEntry(0);
        for (const stStamp& stamp : c.before) {
            battle.reciveBATTLEmaster(MasterAt(stamp));
        }
        _battlemaster raceOver = MasterAt(c.raceOver);
        raceOver.flags |= 0x02;
        battle.reciveBATTLEmaster(raceOver);
        battle.readReciveBuffer();
        battle.deliver();
        EXPECT_EQ(MasterFrames(battle), c.frames) << c.what;
        EXPECT_EQ(battle.isRaceOver(), c.ends) << c.what;
    }
}

TEST(clBattle, TwoHundredMasterRecordsWithoutAnUpdateOverwriteNoEntryBeingRead)
{
    clBattle battle;
    for (uint32_t frame = 1; frame <= 200; ++frame) {
        battle.reciveBATTLEmaster(MasterAt({frame}));
    }
    battle.readReciveBuffer();
    const std::vector<uint32_t> frames = MasterFrames(battle);
    ASSERT_EQ(frames.size(), 64u);
    EXPECT_EQ(frames.front(), 0u) << "the entry being read";
    EXPECT_EQ(frames[1], 138u) << "the oldest waiting ones went";
    EXPECT_EQ(frames.back(), 200u);
}

TEST(clBattle, AServersMenuRecordHoldsThirtyFramesAfterItsLastArrival)
{
    clBattle battle;
    _battlemenuserver first;
    first.setSeat(0);
    first.setAttract(5);
    first.group[0] = 2;
    first.group[1] = 2;
    first.timer = 12.0f;
    battle.reciveBATTLEmenuServer(first);
    _battlemenuserver second;
    second.setSeat(2);
    second.setAttract(9);
    std::fill(std::begin(second.group), std::end(second.group), int8_t{3});
    for (int frame = 1; frame <= 31; ++frame) {
        battle.reciveBATTLEmenuServer(second);
        battle.readReciveBuffer();
        const _battlemenuserver& merged = battle.getReciveMenuServer();
        const bool held = frame <= 30;
        EXPECT_EQ(merged.getAttract(), held ? 5 : 9) << frame;
        EXPECT_EQ(merged.getSeat(), held ? 0 : 2) << frame;
        EXPECT_EQ(std::vector<int>(merged.group, merged.group + 4),
                  held ? (std::vector<int>{2, 2, 3, 3}) : (std::vector<int>{3, 3, 3, 3}))
            << frame << ": the later server fills only the groups still 0";
        EXPECT_EQ(merged.timer, 15.0f) << "the largest timer heard";
    }
}

TEST(clBattle, TheCourseVoteCountsMembersVotesUpToFourAndPicksAmongTheMostVoted)
{
    FakeBattle battle;
    battle.getMenuData().setMaster(true);
    const int votes[4] = {0, 1, 5, 7};
    for (int seat = 0; seat < 4; ++seat) {
        battle.setMember(seat, true);
        battle.seat(seat).setCourse(votes[seat]);
        battle.seat(seat).setRubberBand(false);
    }
    battle.seat(3).setRubberBand(true);
    int picked[8] = {};
    for (int run = 0; run < 10000; ++run) {
        battle.selectCourse();
        picked[battle.getMenuMaster().getCourse()] += 1;
    }
    EXPECT_EQ(picked[0] + picked[1], 10000) << "votes 1, 1, 0, 0, 0";
    EXPECT_GT(picked[0], 4500);
    EXPECT_GT(picked[1], 4500);
    EXPECT_TRUE(battle.getMenuMaster().isRubberBand());
    EXPECT_EQ(battle.getMenuMaster().getLapCode(), 0);

    for (int seat = 0; seat < 4; ++seat) {
        battle.setMember(seat, false);
    }
    bool seen[5] = {};
    for (int run = 0; run < 200; ++run) {
        battle.selectCourse();
        seen[battle.getMenuMaster().getCourse()] = true;
    }
    EXPECT_EQ(std::count(std::begin(seen), std::end(seen), true), 5) << "with no member any course may come";
    EXPECT_FALSE(battle.getMenuMaster().isRubberBand());

    battle.getMenuData().setMaster(false);
    battle.getMenuMaster().setCourse(7);
    battle.selectCourse();
    EXPECT_EQ(battle.getMenuMaster().getCourse(), 7) << "only a master votes";
}

TEST(clBattle, EnteringAGroupTakesTheConnectedSeatsAskingOrInItAndOnlyOnce)
{
    FakeBattle battle;
    battle.setPCBID(1);
    const int groups[4] = {1, 0, 3, 3};
    for (int seat = 0; seat < 4; ++seat) {
        battle.setGroup(seat, groups[seat]);
        battle.connect(seat, seat != 3);
    }
    battle.setEntry(1);
    EXPECT_EQ(battle.getMenuData().getEntryState(), 3);
    const bool members[4] = {true, false, true, false};
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(battle.isMember(seat), members[seat]) << seat;
        EXPECT_EQ(battle.isOutsider(seat), !members[seat] && seat != 1) << seat << ": never its own";
    }
    EXPECT_EQ(battle.getBattleMember(), 2);
    battle.setGroup(1, 1);
    battle.setEntry(0);
    EXPECT_EQ(battle.getMenuData().getEntryState(), 3) << "an entered cabinet stays in its group";
    EXPECT_FALSE(battle.isMember(1));
    battle.cancelContinue();
    EXPECT_EQ(battle.getMenuData().getEntryState(), 0);
    EXPECT_EQ(battle.entryNum(), 2) << "seats 0 and 1 ask for entry";
}

TEST(clBattle, AnEntryRequestIsMadeOnlyWhileNoSeatIsInAGroup)
{
    FakeBattle battle;
    battle.entry(0);
    EXPECT_TRUE(battle.getMenuData().isEntryRequest());
    battle.setGroup(2, 1);
    battle.entry(0);
    EXPECT_FALSE(battle.getMenuData().isEntryRequest());
}

TEST(clBattle, ClearingTheBattleEndsTheEntryThePlayFlagAndTheMembership)
{
    FakeBattle battle;
    battle.connect(0);
    battle.setGroup(0, 1);
    battle.setEntry(0);
    battle.getMenuData().setPlayFlag(true);
    battle.getMasterData().flags = 0x07;
    battle.clearBattle();
    EXPECT_EQ(battle.getMenuData().getEntryState(), 0);
    EXPECT_FALSE(battle.getMenuData().isPlayFlag());
    EXPECT_EQ(battle.getMasterData().flags, 0x04);
    EXPECT_EQ(battle.getBattleMember(), 0);
    EXPECT_TRUE(battle.isOutsider(0));
}

// A master opens its battle under its seat and a count that no seat's last word
// carries, its own last count among them: a cabinet that already fixed its next line-up
// (no number yet) may still have records of its last word on the way. Another master's
// numbers leave every count free.
TEST(clBattle, AMasterOpensItsBattleUnderACountNoSeatsLastWordCarries)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> heard;  // seat, number, in the order sent
        int opened;
        int number;
    };
    for (const Case& c : {
             Case{"none", {}, 0, 1},
             Case{"seat 1 sends count 1", {{1, 1}}, 0, 2},
             Case{"seat 1 fixed its next line-up", {{1, 1}, {1, 0}}, 0, 2},
             Case{"counts 1 to 3 sent", {{1, 1}, {2, 2}, {3, 3}}, 0, 4},
             Case{"count 1 sent after seven opened", {{2, 1}}, 7, 2},
             Case{"another master's battles", {{1, 1 << 3 | 1}, {2, 2 << 3 | 2}}, 0, 1},
         }) {
        FakeBattle battle;
        battle.connect(1);
        battle.setGroup(1, 1);
        for (int opened = 0; opened < c.opened; ++opened) {
            battle.setEntry(0);
            battle.clearBattle();
        }
        uint32_t frame = 0;
        for (const auto& [seat, number] : c.heard) {
            _battlemenudata record;
            record.setSeat(seat);
            record.frame = ++frame;
            record.setBattleNumber(number);
            battle.reciveBATTLEmenuData(record);
        }
        battle.setEntry(0);
        battle.deliver();
        EXPECT_EQ(battle.getMenuData().getBattleNumber(), c.number) << c.what;
    }
}

TEST(clBattle, ClearingTheMasterAndTheFrameStartsTheMasterRingsOver)
{
    clBattle battle;
    battle.reciveBATTLEmaster(MasterAt({3}));
    battle.readReciveBuffer();
    battle.reciveBATTLEmaster(MasterAt({4}));
    battle.getMasterData().flags = 1;
    battle.getMenuMaster().setCourse(2);
    battle.clearFrame();
    EXPECT_EQ(battle.getFrame(), 0u);
    EXPECT_EQ(battle.getMasterRing().getWrite(), 1);
    EXPECT_EQ(battle.getMasterData().flags, 1) << "the own records stay";
    battle.clearMaster();
    battle.readReciveBuffer();
    EXPECT_EQ(MasterFrames(battle), std::vector<uint32_t>{0});
    EXPECT_EQ(battle.getMasterData().flags, 0);
    EXPECT_EQ(battle.getMenuMaster().getCourse(), 7);
    battle.getServerData().joins = 3;
    battle.getData().speed = 2.0f;
    battle.clearServer();
    EXPECT_EQ(battle.getServerData().joins, 0);
    EXPECT_EQ(battle.getData().speed, 0.0f);
}

// A race joined late starts its count twice in one frame (at its start, then at the count
// of the member it joins): the records after carry one epoch more than those before, not
// two, so that a start-wait record arriving after the race's first ones is still late.
TEST(clBattle, AStartOfTheCountSetAgainBeforeAnythingWentOutStepsTheEpochOnce)
{
    clBattle battle;
    const auto sentEpoch = [&battle] {
        _battlemenudata record;
        battle.send(0, reinterpret_cast<char*>(&record), sizeof(record));
        return static_cast<int>(record.epoch);
    };
    const int before = sentEpoch();
    battle.clearFrame();
    battle.clearFrame(500);
    EXPECT_EQ(sentEpoch(), before + 1);
    EXPECT_EQ(battle.getFrame(), 500u);
    battle.clearFrame();
    EXPECT_EQ(sentEpoch(), before + 2) << "the next start after a record went out";
}

}  // namespace

// A cabinet that leaves its battle on its own reads it as called off until it leaves its
// line-up; the next battle it enters is not.
TEST(clBattle, ABattleLeftReadsAsCalledOffUntilTheCabinetLeavesItsLineUp)
{
    const struct {
        const char* what;
        void (*leave)(clBattle&);
    } cases[] = {
        {"cancelEntry", [](clBattle& b) { b.cancelEntry(); }},
        {"clearBattle", [](clBattle& b) { b.clearBattle(); }},
        {"clear", [](clBattle& b) { b.clear(); }},
    };
    for (const auto& c : cases) {
        FakeBattle battle;
        const auto gather = [&battle] {
            for (int seat : {0, 1}) {
                battle.connect(seat);
                battle.setGroup(seat, 1);
            }
        };
        gather();
        battle.setEntry(0);
        EXPECT_FALSE(battle.isCalledOff()) << c.what;
        battle.leave();
        EXPECT_TRUE(battle.isCalledOff()) << c.what;
        c.leave(battle);
        EXPECT_FALSE(battle.isCalledOff()) << c.what;
        gather();
        battle.setEntry(0);
        EXPECT_FALSE(battle.isCalledOff()) << c.what << ", the next battle";
    }
}

// A battle that keeps fewer than two members (the others left it before their races)
// reads as called off, whatever screen this cabinet shows: none is raced alone. Out of a
// line-up there is no battle to call off.
TEST(clBattle, ABattleThatKeepsFewerThanTwoMembersReadsAsCalledOff)
{
    constexpr int SCENE_LINE_UP = 14;
    constexpr int SCENE_RACE = 18;
    FakeBattle battle;
    for (int seat : {0, 1, 2}) {
        battle.connect(seat);
        battle.setGroup(seat, 1);
    }
    battle.setEntry(0);
    battle.setScene(SCENE_LINE_UP);
    battle.leave(1);
    EXPECT_FALSE(battle.isCalledOff()) << "seats 0 and 2 race";
    battle.leave(2);
    EXPECT_TRUE(battle.isCalledOff()) << "seat 0 alone";
    battle.setScene(SCENE_RACE);
    EXPECT_TRUE(battle.isCalledOff()) << "alone in the race too";
    battle.clearBattle();
    EXPECT_FALSE(battle.isCalledOff()) << "out of the line-up";
}
