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

// The network thread reports a silent seat lost again and again, whether it ever heard
// it or not; the battle state hears of a loss only of a seat the link counted, once.
TEST_F(ReciverTest, ASeatLostIsLostToTheBattleStateOnlyWhenTheLinkCountedIt)
{
    m_reciver.disconnect(1);
    m_reciver.connect(2);
    m_reciver.disconnect(2);
    m_reciver.disconnect(2);
    EXPECT_EQ(records(), (std::vector<std::string>{"lost 2"}));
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
// could know: its records are dropped, but not as a role error. Nor are the refused
// records of seats that just came up a role error: they are those of a role handed over.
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
            const bool connected = seat != c.seat || c.connected;
            battle.connect(seat, connected);
            if (connected) {
                reciver.connect(static_cast<unsigned int>(seat));
            }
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

// Seat 2 sends server and menu server records while seat 0 serves, on a link whose seats
// came up at tick 0 and talk every tick: runs of `burst` ticks (one record of each kind
// a tick), one every `period` ticks. Cabinets count different seats connected only around
// a change of the seats they count, so a record of a role refused within this cabinet's
// loss time and a margin after such a change (the link up; seat 3 up at `upAt`, or lost
// after its loss time of silence from `silentFrom`), or while a seat it counts has been
// silent past the margin (another cabinet may count it lost already), is a role handed
// over; any other is a role error, however sparse the seat sends them.
TEST(Reciver, RefusedRoleRecordsAreAHandOverOnlyAroundAChangeOfTheSeatsCountedConnected)
{
    struct Case {
        const char* what;
        int lostTicks;
        int start;  // the tick of the first record
        int burst;
        int period;
        int runs;
        int upAt;        // 0: seat 3 is up from the start
        int silentFrom;  // 0: seat 3 never falls silent
        long handedOver;
        long wrongRole;
    };
    // The margin is 30 ticks: a change covers the records of its tick and the loss time
    // and 30 ticks after it.
    for (const Case& c : {
             Case{"on end from the link's start, within", 150, 1, 180, 180, 1, 0, 0, 2 * 180, 0},
             Case{"on end from the link's start, beyond", 150, 1, 240, 240, 1, 0, 0, 2 * 180, 2 * 60},
             Case{"on end, a loss time of 20 ticks", 20, 1, 100, 100, 1, 0, 0, 2 * 50, 2 * 50},
             Case{"once every 1.5 s", 150, 200, 1, 90, 10, 0, 0, 0, 2 * 10},
             Case{"half-second runs a second apart", 150, 200, 30, 90, 5, 0, 0, 0, 2 * 150},
             Case{"once every 1.5 s, seat 3 coming up among them", 150, 200, 1, 90, 6, 400, 0, 2 * 2, 2 * 4},
             Case{"on end while seat 3 falls silent and is lost", 150, 200, 400, 400, 1, 0, 200, 2 * 301, 2 * 99},
         }) {
        FakeClock clock;
        clLinkFaults faults(clock);
        clReciver reciver(4, 40960, faults);
        FakeBattle battle;
        battle.setPCBID(1);
        const auto up = [&](int seat) {
            battle.connect(seat);
            reciver.connect(static_cast<unsigned int>(seat));
        };
        for (int seat = 0; seat < 4; ++seat) {
            if (seat != 3 || c.upAt == 0) {
                up(seat);
            }
        }
        const auto take = [&reciver](int seat, const std::string& bytes) {
            reciver.recive(static_cast<unsigned int>(seat), bytes.data(), static_cast<int>(bytes.size()));
        };
        _battlemenuserver menuServer;
        menuServer.setSeat(2);
        const std::string serving = SealedPacket(_battleserver{}) + SealedPacket(menuServer);
        const int end = c.start + (c.runs - 1) * c.period + c.burst;
        testing::internal::CaptureStdout();
        for (int tick = 1; tick < end; ++tick) {
            reciver.tick(c.lostTicks);
            for (int seat = 0; seat < 4; ++seat) {
                const bool silent = seat == 3 && c.silentFrom > 0 && tick >= c.silentFrom;
                if (battle.isConnect(seat) && !silent) {
                    take(seat, Alive);
                }
            }
            if (tick >= c.start && (tick - c.start) % c.period < c.burst) {
                take(2, serving);
            }
            if (tick == c.upAt) {
                up(3);
            }
            if (c.silentFrom > 0 && tick == c.silentFrom + c.lostTicks) {
                battle.connect(3, false);
                reciver.disconnect(3);
            }
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.wrongRole > 0 ? "role error:2\n" : "") << c.what;
        EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 2), c.handedOver) << c.what;
        EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 2), c.wrongRole) << c.what;
        battle.readReciveBuffer();
        EXPECT_FALSE(battle.isServerRecord()) << c.what;
    }
}

}  // namespace
