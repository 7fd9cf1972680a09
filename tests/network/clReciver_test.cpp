#include "network/clReciver.h"

#include <gtest/gtest.h>

#include <limits>

#include "network/clBattle.h"
#include "network/clLinkFaults.h"
#include "network/clNetwork.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/network/RecordingLinkBattle.h"

namespace {

const std::string Alive(clNetwork::AlivePacket, sizeof(clNetwork::AlivePacket));

std::string MenuFrom(int seat)
{
    _battlemenudata record;
    record.word = (record.word & ~3u) | static_cast<uint32_t>(seat);
    return SealedPacket(record);
}

std::string DataFrom(int seat)
{
    _battledata record;
    record.setSeat(seat);
    return SealedPacket(record);
}

class ReciverTest : public testing::Test {
protected:
    bool take(int seat, const std::string& bytes)
    {
        return m_reciver.recive(static_cast<unsigned int>(seat), bytes.data(), static_cast<int>(bytes.size()));
    }
    std::vector<std::string> records() { return m_battle->records(); }

    long faults(clLinkFaults::emKind kind) const { return m_faults.count(kind); }

    std::unique_ptr<RecordingLinkBattle> m_battle = std::make_unique<RecordingLinkBattle>();
    FakeClock m_clock;
    clLinkFaults m_faults{m_clock};
    clReciver m_reciver{4, 40960, m_faults};
};

TEST_F(ReciverTest, PacketsOfOneDatagramAreDispatchedInTheirOrder)
{
    EXPECT_TRUE(take(2, Alive + MenuFrom(2) + DataFrom(2) + SealedPacket(_battleserver{})));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 2", "client 2", "server"}));
}

TEST_F(ReciverTest, EveryRecordKindReachesItsHandler)
{
    _battlemenuserver menuServer;
    menuServer.setSeat(2);
    _battlemenumaster menuMaster;
    menuMaster.setSeat(2);
    take(2, SealedPacket(_battleserver{}) + SealedPacket(menuServer) + SealedPacket(menuMaster));
    _battlemaster master;
    clearBATTLEmaster(&master);
    master.setSeat(2);
    take(2, SealedPacket(master));
    EXPECT_EQ(records(), (std::vector<std::string>{"server", "menu server 2", "menu master", "master"}));
}

TEST_F(ReciverTest, ASplitPacketIsDispatchedWhenItsRestArrives)
{
    const std::string packet = DataFrom(3);
    for (std::size_t cut : {std::size_t{1}, std::size_t{8}, std::size_t{431}}) {
        m_battle->clear();
        take(3, packet.substr(0, cut));
        EXPECT_TRUE(records().empty()) << cut;
        take(3, packet.substr(cut) + MenuFrom(3));
        EXPECT_EQ(records(), (std::vector<std::string>{"client 3", "menu client 3"})) << cut;
    }
}

TEST_F(ReciverTest, APacketWithAWrongChecksumIsSkippedAlone)
{
    std::string spoilt = DataFrom(1);
    spoilt[200] ^= 0x01;
    take(1, MenuFrom(1) + spoilt + DataFrom(1));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1", "client 1"}));
    EXPECT_EQ(faults(clLinkFaults::BAD_CHECKSUM), 1);
}

TEST_F(ReciverTest, AnUnknownFirstByteDropsTheRestOfThatSeatsBytesOnly)
{
    testing::internal::CaptureStdout();
    take(1, MenuFrom(1) + std::string(1, '\x07') + MenuFrom(1) + DataFrom(1).substr(0, 20));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "recive error code : 7 .network/reciver-285\n");
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1"}));
    EXPECT_EQ(faults(clLinkFaults::UNKNOWN_ID), 1);
    // The next datagram starts afresh, and the other seats lost nothing.
    take(1, MenuFrom(1));
    take(2, MenuFrom(2));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1", "menu client 1", "menu client 2"}));
}

TEST_F(ReciverTest, LinkPacketsNeedNoChecksumAndTheConflictPacketsBodyIsIgnored)
{
    const std::string conflict = std::string("\xFE") + "abcdef";
    take(0, conflict + std::string(1, '\xFC') + MenuFrom(0));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 0"}));
}

TEST_F(ReciverTest, WithoutABattleStateNothingIsTaken)
{
    m_battle.reset();
    EXPECT_FALSE(take(0, MenuFrom(0)));
    m_battle = std::make_unique<RecordingLinkBattle>();
    EXPECT_TRUE(take(1, MenuFrom(1)));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1"}));
}

TEST(Reciver, BytesBeyondTheAreaAreDroppedWithTheUnfinishedPacket)
{
    RecordingLinkBattle battle;
    FakeClock clock;
    clLinkFaults faults(clock);
    clReciver reciver(1, 40, faults);
    const std::string bytes =
        MenuFrom(0) + SealedPacket(_battleserver{}) + SealedPacket(_battlemenumaster{}) + MenuFrom(0);
    EXPECT_TRUE(reciver.recive(0, bytes.data(), static_cast<int>(bytes.size())));
    const std::string next = MenuFrom(0);
    reciver.recive(0, next.data(), static_cast<int>(next.size()));
    EXPECT_EQ(battle.records(), (std::vector<std::string>{"menu client 0", "server", "menu client 0"}));
    EXPECT_TRUE(reciver.recive(7, bytes.data(), 16)) << "a seat it was not made for is ignored";
}

// No cabinet sends another's records: a record whose seat bits name another seat than
// the address it came from is dropped; whether a record that names no sender came from
// the right seat is the battle state's to say (below).
TEST_F(ReciverTest, ARecordNamingAnotherSeatThanItsSendersIsDropped)
{
    _battlemenuserver menuServer;
    menuServer.setSeat(0);
    _battlemaster master;
    clearBATTLEmaster(&master);
    master.setSeat(0);
    _battlemenumaster menuMaster;
    menuMaster.setSeat(3);
    for (const std::string& packet :
         {MenuFrom(0), DataFrom(3), SealedPacket(menuServer), SealedPacket(master), SealedPacket(menuMaster)}) {
        take(2, packet);
    }
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(faults(clLinkFaults::WRONG_SEAT), 5);
    menuServer.setSeat(2);
    take(2, MenuFrom(2) + DataFrom(2) + SealedPacket(menuServer));
    master.setSeat(1);
    menuMaster.setSeat(1);
    take(1, SealedPacket(_battleserver{}) + SealedPacket(master) + SealedPacket(menuMaster));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 2", "client 2", "menu server 2", "server", "master",
                                                   "menu master"}));
    EXPECT_EQ(faults(clLinkFaults::WRONG_SEAT), 5);
}

TEST(Reciver, ARecordTheBattleStateRefusesIsCountedAndTheNextStillTaken)
{
    FakeClock clock;
    clLinkFaults faults(clock);
    clReciver reciver(4, 40960, faults);
    clBattle battle;
    _battledata wild;
    clearBATTLEdata(&wild);
    wild.setSeat(1);
    wild.frame = 5;
    wild.speed = std::numeric_limits<float>::max();
    _battledata fine = wild;
    fine.speed = 0.0f;
    fine.frame = 6;
    const std::string bytes = SealedPacket(wild) + SealedPacket(fine);
    testing::internal::CaptureStdout();
    reciver.recive(1, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "record refused:1\n");
    EXPECT_EQ(faults.count(clLinkFaults::REFUSED), 1);
    battle.readReciveBuffer();
    EXPECT_EQ(battle.getDataRing(1).at(1).frame, 6u);
}

// The server and master records name no sender, so the seat of the address they come
// from decides: a server or menu server record is taken only from the lowest seat
// connected; a master or menu master record only from a connected seat of this
// cabinet's group until its line-up is fixed, from then on only from a seat of its
// line-up, and from the members of its battle whatever their group. Seat 1 (this
// cabinet) is in group 2 with seat 0, which serves, and seat 2: before the line-up one
// more cabinet entering, after it an address that never joined and claims the battle's
// group. Seat 3's address is heard though the cabinet there is in group 0: none
// entered, or one that took part in this battle and has left its group, as a master
// that lost does at the race's end, also once this cabinet has left the battle too (its
// members hold until it clears the battle). A seat the link does not count connected
// yet (every seat while this cabinet's own link is not up) holds no role that anyone
// could know: its records are dropped, but not as a role error. Nor are a connected
// seat's first refused records a role error: they are those of a role handed over.
TEST(Reciver, ServerAndMasterRecordsAreTakenOnlyFromTheSeatsHoldingTheirRoles)
{
    struct Case {
        int seat;
        bool connected;
        bool linedUp;  // this cabinet's line-up is fixed
        bool member;   // the seat is a member of this cabinet's battle
        bool server;   // the server and menu server records taken
        bool master;   // the master and menu master records taken
    };
    for (const Case& c : {
             Case{0, true, false, false, true, true},
             Case{0, true, true, true, true, true},
             Case{1, true, false, false, false, true},
             Case{2, true, false, false, false, true},
             Case{2, true, true, false, false, false},
             Case{2, true, true, true, false, true},
             Case{3, true, false, false, false, false},
             Case{3, true, true, true, false, true},
             Case{3, true, false, true, false, true},
             Case{2, false, true, true, false, false},
             Case{0, false, false, false, false, false},
         }) {
        FakeClock clock;
        clLinkFaults faults(clock);
        clReciver reciver(4, 40960, faults);
        FakeBattle battle;
        battle.setPCBID(1);
        const int8_t groups[4] = {2, 2, 2, 0};
        for (int seat = 0; seat < 4; ++seat) {
            battle.connect(seat, seat != c.seat || c.connected);
            battle.setGroup(seat, groups[seat]);
        }
        battle.getMenuData().setEntryState(c.linedUp ? 2 : 0);
        battle.setMember(1, c.linedUp);
        battle.setMember(c.seat, c.member);
        battle.readReciveBuffer();
        _battlemenuserver menuServer;
        menuServer.setSeat(c.seat);
        std::copy(std::begin(groups), std::end(groups), menuServer.group);
        _battlemaster master;
        clearBATTLEmaster(&master);
        master.flags = 0x01;
        master.setSeat(c.seat);
        _battlemenumaster menuMaster;
        menuMaster.timer = 7.5f;
        menuMaster.setSeat(c.seat);
        const std::string bytes =
            SealedPacket(_battleserver{}) + SealedPacket(menuServer) + SealedPacket(master) + SealedPacket(menuMaster);
        testing::internal::CaptureStdout();
        reciver.recive(static_cast<unsigned int>(c.seat), bytes.data(), static_cast<int>(bytes.size()));
        const int refused = (c.server ? 0 : 2) + (c.master ? 0 : 2);
        const std::string at = std::to_string(c.seat) + (c.connected ? "" : " not connected") +
                               (c.linedUp ? " lined up" : "") + (c.member ? " member" : "");
        const std::string line = !c.connected && refused > 0 ? "not connected:" + std::to_string(c.seat) + "\n" : "";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line) << at;
        battle.readReciveBuffer();
        EXPECT_EQ(battle.isServerRecord(), c.server) << at;
        EXPECT_EQ(battle.getReciveMenuServer().getSeat(), c.server ? c.seat : 7) << at;
        EXPECT_EQ(battle.getMasterRing().waiting(), c.master ? 1 : 0) << at;
        EXPECT_EQ(battle.getReciveMenuMaster().timer, c.master ? 7.5f : 15.0f) << at;
        EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, c.seat), c.connected ? refused : 0) << at;
        EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE), 0) << at;
        EXPECT_EQ(faults.count(clLinkFaults::UNCONNECTED, c.seat), c.connected ? 0 : refused) << at;
        EXPECT_EQ(faults.count(clLinkFaults::WRONG_SEAT) + faults.count(clLinkFaults::REFUSED), 0) << at;
    }
}

// Seat 2 sends its server and menu server records, one of each a tick, while seat 0
// serves: each is refused. Two cabinets may count different seats connected for up to
// this cabinet's loss time and a margin, so a run of them that short is a role handed
// over and writes no line; one that goes on is a role error. A run ends after a second
// without one, and each seat has its own.
TEST(Reciver, ASeatsRefusedRoleRecordsAreAHandOverForTheLossTimeAndAMarginThenARoleError)
{
    struct Case {
        int lostTicks;
        int first;   // ticks of the first burst
        int silent;  // ticks without a record
        int second;  // ticks of the second burst
        long handedOver;
        long wrongRole;
    };
    // The margin is 30 ticks: a run may last the loss time and 30 ticks past its first.
    for (const Case& c : {
             Case{150, 181, 0, 0, 2 * 181, 0},
             Case{150, 182, 0, 0, 2 * 181, 2},
             Case{20, 60, 0, 0, 2 * 51, 2 * 9},
             Case{150, 120, 60, 120, 2 * 240, 0},
             Case{150, 120, 59, 120, 2 * 122, 2 * 118},
         }) {
        FakeClock clock;
        clLinkFaults faults(clock);
        clReciver reciver(4, 40960, faults);
        FakeBattle battle;
        battle.setPCBID(1);
        for (int seat = 0; seat < 4; ++seat) {
            battle.connect(seat);
        }
        const auto serve = [&reciver](int seat) {
            _battlemenuserver menuServer;
            menuServer.setSeat(seat);
            const std::string bytes = SealedPacket(_battleserver{}) + SealedPacket(menuServer);
            reciver.recive(static_cast<unsigned int>(seat), bytes.data(), static_cast<int>(bytes.size()));
        };
        const auto ticks = [&](int count, bool sending) {
            for (int tick = 0; tick < count; ++tick) {
                reciver.tick(c.lostTicks);
                if (sending) {
                    serve(2);
                }
            }
        };
        testing::internal::CaptureStdout();
        ticks(c.first, true);
        ticks(c.silent, false);
        ticks(c.second, true);
        serve(3);
        const std::string at = std::to_string(c.lostTicks) + ": " + std::to_string(c.first) + ", " +
                               std::to_string(c.silent) + " silent, " + std::to_string(c.second);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.wrongRole > 0 ? "role error:2\n" : "") << at;
        EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 2), c.handedOver) << at;
        EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 2), c.wrongRole) << at;
        EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 3), 2) << at << ": seat 3's run is its own";
        battle.readReciveBuffer();
        EXPECT_FALSE(battle.isServerRecord()) << at;
    }
}

}  // namespace
