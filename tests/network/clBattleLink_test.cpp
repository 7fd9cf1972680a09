#include "network/clBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "common/io/clTestModeManager.h"
#include "network/clIPConflictChecker.h"
#include "network/clNBServer.h"
#include "network/clReciver.h"
#include "race/clRaceLink.h"
#include "tests/network/LinkedBattleTest.h"
#include "tests/support/network/ArpingWriter.h"
#include "tests/support/network/LinkPackets.h"

namespace {

// The frames, one tick each, in which refused role records are a role handed over after
// a change of the seats counted connected: the link's loss time and the margin past it.
constexpr int HAND_OVER_FRAMES = clNBServer::LOST_TICKS + clReciver::HAND_OVER_MARGIN_TICKS + 1;
// Frames of a seat sending records of a role it does not hold: two seconds past those.
constexpr int SPOOFED_FRAMES = HAND_OVER_FRAMES + 120;

TEST_F(LinkedBattleTest, ACabinetAloneBecomesServerAndMasterOnceItHearsItself)
{
    start(2);
    EXPECT_EQ(frame(), 1);
    EXPECT_FALSE(clBattle::s_server) << "no seat is connected yet";
    EXPECT_FALSE(m_battle->isConnect(2));
    frames(SETTLE_FRAMES);
    EXPECT_TRUE(m_battle->isConnect(2));
    EXPECT_TRUE(clBattle::s_server);
    EXPECT_TRUE(m_battle->isMaster());
    EXPECT_EQ(m_battle->getMasterID(), 2);
    EXPECT_EQ(m_battle->getReciveMenuData(2).getSeat(), 2) << "its own menu record came back";
    EXPECT_EQ(m_battle->getReciveMenuServer().getSeat(), 2);
    EXPECT_EQ(m_battle->getReciveMenuServer().group[1], -1) << "a seat not connected";
    ASSERT_NE(clRaceLink::getInstance(), nullptr);
    EXPECT_TRUE(clRaceLink::getInstance()->isMaster());
    EXPECT_TRUE(clRaceLink::battleExists());
}

TEST_F(LinkedBattleTest, CabinetsInTwoGroupsEachMasterTheirOwnAndTheLowerSeatServesBoth)
{
    // Seat 0 in group 2 and seat 2 in group 3, each seen from both seats: the other one
    // is stood in for by the records it sends.
    for (int own : {0, 2}) {
        const int other = 2 - own;
        start(own);
        m_battle->getMenuData().setEntryState(own == 0 ? 2 : 3);
        const _battlemenudata otherMenu = MenuOf(other, other == 0 ? 2 : 3);
        m_peer[other] = [this, otherMenu, other] {
            std::string bytes = SealedPacket(otherMenu);
            if (other == 0) {
                _battlemenuserver menuServer;
                menuServer.setSeat(0);
                const int8_t groups[4] = {2, -1, 3, -1};
                std::copy(std::begin(groups), std::end(groups), menuServer.group);
                _battleserver server;
                SetFrame(server, m_frame);
                bytes += SealedPacket(menuServer) + SealedPacket(server);
            }
            return bytes;
        };
        frames(SETTLE_FRAMES);
        EXPECT_EQ(clBattle::s_server, own == 0) << own;
        EXPECT_TRUE(m_battle->isMaster()) << own;
        EXPECT_FALSE(m_battle->isFieldMember(other)) << own;
        EXPECT_TRUE(m_battle->isFieldMember(own)) << own;
        EXPECT_EQ(m_battle->getGroup(0), 2) << own;
        EXPECT_EQ(m_battle->getGroup(2), 3) << own;
        EXPECT_FALSE(clRaceLink::getInstance()->isFieldMember(other)) << own;
        m_battle.reset();
        m_link.reset();
        m_peer[other] = nullptr;
    }
}

TEST_F(LinkedBattleTest, WhenTheMasterIsLostTheNextSeatOfTheGroupTakesOverFromItsLastMasterRecord)
{
    start(1);
    // Seat 0 serves and masters group 2 with seats 1 and 2.
    peerServesAndMasters({2, 2, 2, -1});
    peerMenu(2, MenuOf(2, 2));
    frames(SETTLE_FRAMES);
    ASSERT_TRUE(m_battle->isConnect(1));
    m_battle->setEntry(0);
    EXPECT_EQ(m_battle->getBattleMember(), 3);
    frames(2);
    EXPECT_FALSE(m_battle->isMaster());
    EXPECT_FALSE(clBattle::s_server);
    EXPECT_EQ(m_battle->getMasterID(), 0);
    const uint32_t lastFromMaster = m_frame - 1;
    m_peer[0] = nullptr;
    int silent = 0;
    while (m_battle->isConnect(0) && silent < 200) {
        frame();
        silent += 1;
    }
    EXPECT_EQ(silent, clNBServer::LOST_TICKS + 1) << "lost at its 151st silent tick";
    EXPECT_FALSE(m_battle->isOutsider(0));
    frame();
    EXPECT_TRUE(m_battle->isOutsider(0)) << "the lost seat is marked at once";
    EXPECT_TRUE(clBattle::s_server) << "the lowest seat still connected serves";
    frame();
    EXPECT_TRUE(m_battle->isMaster());
    EXPECT_EQ(m_battle->getMasterData().trafficSlot[0], static_cast<int16_t>(lastFromMaster));
    EXPECT_TRUE(m_battle->getMasterData().flags & 0x01) << "a battle member is no longer connected";
    EXPECT_EQ(m_battle->getReciveMenuServer().group[0], -1);
}

// The server and master records name no sender: from an address where no cabinet of
// the battle is, none of them calls the battle off, ends its race, joins the seat to the
// group, names a course or offers join-in seats, for five seconds on end, while the
// master's own records go on coming in. Past the link's loss time they are role errors.
TEST_F(LinkedBattleTest, RecordsFromASeatWithoutTheirRoleChangeNothingOfARunningBattle)
{
    start(1);
    peerServesAndMasters({2, 2, -1, -1});
    frames(SETTLE_FRAMES);
    m_battle->setEntry(0);
    frames(2);
    ASSERT_EQ(m_battle->getBattleMember(), 2);
    m_peer[2] = [this] {
        _battlemenuserver menuServer;
        menuServer.setSeat(2);
        const int8_t groups[4] = {2, 2, 2, -1};
        std::copy(std::begin(groups), std::end(groups), menuServer.group);
        _battleserver server;
        server.joins = 0x0f;
        SetFrame(server, m_frame + 1);
        _battlemaster master;
        clearBATTLEmaster(&master);
        master.flags = 0x03;
        master.setSeat(2);
        SetFrame(master, m_frame + 1);
        _battlemenumaster menuMaster;
        menuMaster.setCourse(4);
        menuMaster.setSeat(2);
        return SealedPacket(menuServer) + SealedPacket(server) + SealedPacket(master) + SealedPacket(menuMaster);
    };
    bool changed = false;
    for (int i = 0; i < SPOOFED_FRAMES; ++i) {
        frame();
        changed = changed || m_battle->isCalledOff() || (m_battle->getMasterRing().current().flags & 0x02) != 0 ||
                  m_battle->getServerSeats() != 0 || m_battle->getGroup(2) != -1 ||
                  m_battle->getReciveMenuMaster().getCourse() != 7;
    }
    EXPECT_FALSE(changed);
    // The game reads what came before the last frame: seat 0's record of the frame before.
    EXPECT_EQ(m_battle->getMasterRing().current().trafficSlot[0], static_cast<int16_t>(m_frame - 2));
    const clLinkFaults& faults = m_link->getFaults();
    EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 2), 4 * HAND_OVER_FRAMES);
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 2), 4 * (SPOOFED_FRAMES - HAND_OVER_FRAMES));
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE) + faults.count(clLinkFaults::HANDED_OVER), 4 * SPOOFED_FRAMES)
        << "none of seat 0's";
}

// An address where no cabinet of the battle is claims the running battle's group: its
// menu records carry the battle's entry state, so this cabinet, the server, lists it in
// group 2 beside itself and seat 1, with which it entered the battle, as it lists any
// seat by what that seat says. The seat still takes no part in the battle: not in the
// field, the scene counts or the master's sends, and its master and menu master records
// (the battle called off, the race over, a course) are not taken, for five seconds on
// end: role errors past the link's loss time.
TEST_F(LinkedBattleTest, AnAddressThatNeverJoinedClaimingTheRunningBattlesGroupChangesNothingOfIt)
{
    start(0);
    peerMenu(1, Gathering(1));
    m_battle->getMenuData().setEntryRequest(true);
    frames(SETTLE_FRAMES);
    ASSERT_EQ(m_battle->getGroup(1), 1);
    m_battle->setEntry(0);
    m_battle->getMenuData().setEntryRequest(false);
    peerMenu(1, MenuOf(1, 2));
    frames(2);
    ASSERT_EQ(m_battle->getBattleMember(), 2);
    ASSERT_TRUE(m_battle->isMaster());
    m_peer[2] = [this] {
        _battlemenudata menu = MenuOf(2, 2);
        menu.setMaster(true);
        _battlemaster master;
        clearBATTLEmaster(&master);
        master.flags = 0x03;
        master.setSeat(2);
        const int8_t ranks[4] = {2, 1, 0, 3};
        std::copy(std::begin(ranks), std::end(ranks), master.rank);
        SetFrame(master, m_frame + 1);
        _battlemenumaster menuMaster;
        menuMaster.setCourse(4);
        menuMaster.setSeat(2);
        return SealedPacket(menu) + SealedPacket(master) + SealedPacket(menuMaster);
    };
    m_net->clearSent();
    std::set<std::string> changed;
    for (int i = 0; i < SPOOFED_FRAMES; ++i) {
        frame();
        const _battlemaster& master = m_battle->getMasterRing().current();
        const std::pair<bool, const char*> changes[] = {
            {m_battle->isCalledOff(), "called off"},
            {(master.flags & 0x02) != 0 || master.rank[2] == 0, "race over"},
            {m_battle->isFieldMember(2) || m_battle->getFieldMember() != 2, "a seat of the field"},
            {m_battle->getSceneCount(0, true) != 2, "counted in the field's scenes"},
            {m_battle->getMasterID() != 0 || !m_battle->isMaster(), "the master"},
            {m_battle->getReciveMenuMaster().getCourse() != 7, "a course named"},
        };
        for (const auto& [seen, what] : changes) {
            if (seen) {
                changed.insert(what);
            }
        }
    }
    EXPECT_EQ(changed, std::set<std::string>{});
    EXPECT_EQ(m_battle->getGroup(2), 2) << "the server lists the address in the group its records ask for";
    for (const std::vector<stPacket>& datagram : sentTo(2)) {
        for (const stPacket& packet : datagram) {
            EXPECT_TRUE(packet.id != 0x05 && packet.id != 0x06) << "the master sends it its records";
        }
    }
    const clLinkFaults& faults = m_link->getFaults();
    EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 2), 2 * HAND_OVER_FRAMES) << "its master and menu master records";
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 2), 2 * (SPOOFED_FRAMES - HAND_OVER_FRAMES));
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE) + faults.count(clLinkFaults::HANDED_OVER), 2 * SPOOFED_FRAMES)
        << "none of seat 1's";
}

// The master fixed its line-up with this cabinet, which still gathers in its join-in
// (asking for entry: its group 1, the master's group 2 once the server lists it so), and
// sends it its master and menu master records, as to every seat of its line-up. This
// cabinet takes none of them, having fixed no line-up, but its own records say the
// master sends them (its line-up holds this cabinet): for the ten seconds the gathering
// lasts, they are a role being handed over, not a role error. The master's datagrams are
// those a master cabinet sent on this link, recorded first.
TEST_F(LinkedBattleTest, AGatheringCabinetDropsTheRecordsOfAMasterWhoseLineUpHoldsItWithoutARoleError)
{
    constexpr int GATHERING_FRAMES = 600;
    start(0);
    peerMenu(1, Gathering(1));
    m_battle->getMenuData().setEntryRequest(true);
    m_battle->setScene(Gathering(0).getScene());
    std::vector<std::string> sent;
    const auto record = [&](int count) {
        for (int i = 0; i < count; ++i) {
            m_net->clearSent();
            frame();
            std::string& datagram = sent.emplace_back();
            for (const FakeUdpNet::stDatagram& each : m_net->sent()) {
                datagram += each.address == Seats[1] ? each.bytes : std::string();
            }
        }
    };
    record(SETTLE_FRAMES);
    m_battle->setEntry(0);
    m_battle->getMenuData().setEntryRequest(false);
    record(GATHERING_FRAMES);
    m_battle.reset();
    m_link.reset();
    start(1);
    std::size_t next = 0;
    m_peer[0] = [&sent, &next] { return sent[next++]; };
    m_peer[1] = nullptr;
    m_battle->getMenuData().setEntryRequest(true);
    m_battle->setScene(Gathering(1).getScene());
    testing::internal::CaptureStdout();
    // A tick's records are judged by the groups of the frame's copy before it, and copied
    // at the next frame: those judged with the master listed apart are the ones dropped.
    bool apart = false;
    bool taken = false;
    long refused = 0;
    while (next < sent.size()) {
        const float timer = m_battle->getReciveMenuMaster().timer;
        frame();
        const bool copied = m_battle->getMasterRing().waiting() > 0 || m_battle->getReciveMenuMaster().timer != timer;
        taken = taken || (apart && copied);
        apart = m_battle->getGroup(0) != m_battle->getGroup(1);
        refused += apart ? 2 : 0;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m_battle->getGroup(0), 2);
    EXPECT_EQ(m_battle->getGroup(1), 1);
    EXPECT_FALSE(taken) << "a record of the master, once the server listed it in its line-up's group";
    const clLinkFaults& faults = m_link->getFaults();
    EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 0), refused);
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE), 0);
    EXPECT_EQ(log.find("role error"), std::string::npos) << log;
}

// A member leaves the battle when its own record shows no entry once this cabinet is past
// its join-in. Seat 2 leaves a battle of seats 0, 1 and 2 on this cabinet (seat 0: server
// and master) for a join-in anew: its course vote no longer counts, it is no member of
// the battle or its field, and switched off later it is no member lost; seat 1 switched
// off is, though it showed no entry once its race had started (a loser leaves the battle
// at its race's end as a matter of course). While this cabinet confirms its members, one
// still finishing the join-in (no entry yet), or gathering again within it, has not left.
TEST_F(LinkedBattleTest, AMemberThatLeftTheLineUpCountsNoLongerAndIsNoMemberLostWhenSwitchedOff)
{
    constexpr int SCENE_GATHERING = 7;
    constexpr int SCENE_FIXED = 8;
    constexpr int SCENE_COURSE = 13;
    constexpr int SCENE_RACE = 18;
    constexpr int SCENE_CONTINUE = 20;
    const auto member = [](int seat, int state, int scene, int course) {
        _battlemenudata menu = MenuOf(seat, state, state == 0);
        menu.setScene(scene);
        menu.setCourse(course);
        return menu;
    };
    start(0);
    m_battle->getMenuData().setEntryRequest(true);
    frames(SETTLE_FRAMES);
    peerMenu(1, member(1, 0, SCENE_GATHERING, 3));
    peerMenu(2, member(2, 0, SCENE_GATHERING, 4));
    frames(5);
    m_battle->setEntry(0);
    m_battle->getMenuData().setEntryRequest(false);
    m_battle->getMenuData().setCourse(3);
    m_battle->setScene(SCENE_FIXED);
    ASSERT_EQ(m_battle->getBattleMember(), 3);
    frames(5);
    EXPECT_EQ(m_battle->getBattleMember(), 3) << "members still finishing the join-in";
    peerMenu(2, member(2, 2, SCENE_FIXED, 4));
    frames(5);
    peerMenu(2, member(2, 0, SCENE_GATHERING, 4));
    frames(5);
    EXPECT_EQ(m_battle->getBattleMember(), 3) << "a member gathering again within the join-in";
    peerMenu(1, member(1, 2, SCENE_COURSE, 3));
    peerMenu(2, member(2, 2, SCENE_COURSE, 4));
    frames(5);
    m_battle->setScene(SCENE_COURSE);
    frames(5);
    EXPECT_EQ(m_battle->getBattleMember(), 3);
    peerMenu(2, member(2, 0, SCENE_GATHERING, 4));
    frames(5);
    EXPECT_EQ(m_battle->getBattleMember(), 2);
    EXPECT_FALSE(m_battle->isMember(2));
    EXPECT_TRUE(m_battle->hasLeft(2));
    EXPECT_FALSE(m_battle->isFieldMember(2));
    for (int vote = 0; vote < 50; ++vote) {
        m_battle->selectCourse();
        ASSERT_EQ(m_battle->getMenuMaster().getCourse(), 3) << "seats 0 and 1 voted 3; seat 2 voted 4 and left";
    }
    m_peer[2] = nullptr;
    frames(clNBServer::LOST_TICKS + 5);
    ASSERT_FALSE(m_battle->isConnect(2));
    EXPECT_EQ(m_battle->getMasterData().flags & 0x01, 0) << "seat 2 left before it was switched off";
    EXPECT_TRUE(m_battle->hasLeft(2));
    peerMenu(1, member(1, 2, SCENE_RACE, 3));
    frames(5);
    peerMenu(1, member(1, 0, SCENE_CONTINUE, 3));
    frames(5);
    EXPECT_TRUE(m_battle->isMember(1)) << "once its race started, a member that shows no entry is still counted";
    m_peer[1] = nullptr;
    frames(clNBServer::LOST_TICKS + 5);
    ASSERT_FALSE(m_battle->isConnect(1));
    EXPECT_EQ(m_battle->getMasterData().flags & 0x01, 0x01) << "seat 1 was lost in the battle";
}

// This cabinet comes up on seat 0 below seats 1 and 3, seat 1 serving: it takes the server
// role once it hears itself, and seat 1, which serves until it hears seat 0, sends its
// server records of that frame and the next. They are dropped as from a seat without the
// role, but as a role handed over, not as a role error. Seat 3, which has claimed the role
// all along, is one once it keeps on past the link's loss time and margin after this
// cabinet counted itself connected, the last change of the seats it counts.
TEST_F(LinkedBattleTest, ACabinetComingUpBelowTheServerTakesItsRoleOverWithoutARoleErrorUnlikeASeatThatKeepsClaimingIt)
{
    start(0);
    int heardSeat0 = 0;
    m_peer[1] = [this, &heardSeat0] {
        heardSeat0 += m_link->getServer().isSendFlag() ? 1 : 0;
        return SealedPacket(MenuOf(1, 0)) + (heardSeat0 <= 2 ? servingRecords(1) : std::string());
    };
    m_peer[3] = [this] { return SealedPacket(MenuOf(3, 0)) + servingRecords(3); };
    testing::internal::CaptureStdout();
    int upAt = 0;
    while (!m_battle->isConnect(0)) {
        frame();
        upAt += 1;
    }
    frames(SPOOFED_FRAMES);
    const std::string log = testing::internal::GetCapturedStdout();
    const clLinkFaults& faults = m_link->getFaults();
    EXPECT_TRUE(clBattle::s_server);
    EXPECT_EQ(m_battle->getReciveMenuServer().getSeat(), 0);
    EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 1), 4) << "seat 1's last two frames of serving";
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 1), 0);
    EXPECT_EQ(log.find("role error:1"), std::string::npos) << log;
    // Seat 3's frames before the one this cabinet counted itself in, and the hand-over's
    // from there.
    const int handedOver = upAt - 1 + HAND_OVER_FRAMES;
    EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 3), 2 * handedOver);
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 3), 2 * (upAt + SPOOFED_FRAMES - handedOver));
    EXPECT_NE(log.find("role error:3"), std::string::npos) << log;
}

// A role handed over at a change of the seats counted connected. Seat 0 serves seats 1
// and 2 (this cabinet) and falls silent: seat 1 serves once it counts seat 0 lost, which
// may be before this cabinet does (a tick, or seconds when this cabinet's network thread
// is starved and counts late), and this cabinet drops its server records until it
// counts the loss too. Or seat 0 comes back while seat 1 serves: this cabinet counts it
// at once, seat 1 serves on until it hears it. The records dropped meanwhile, one server
// and one menu server record a frame, are a role handed over, never a role error.
TEST_F(LinkedBattleTest, ARoleHandedOverAtAChangeOfTheSeatsConnectedWritesNoRoleError)
{
    struct Case {
        bool back;   // seat 0 comes back, rather than falls silent
        int frames;  // frames of seat 1's server records that this cabinet drops
    };
    for (const Case& c : {Case{false, 1}, Case{false, 90}, Case{true, 1}, Case{true, 150}}) {
        start(2);
        bool serves[2] = {!c.back, c.back};
        const auto peer = [this, &serves](int seat) -> std::function<std::string()> {
            return [this, &serves, seat] {
                return SealedPacket(MenuOf(seat, 0)) + (serves[seat] ? servingRecords(seat) : std::string());
            };
        };
        m_peer[0] = c.back ? nullptr : peer(0);
        m_peer[1] = peer(1);
        frames(SETTLE_FRAMES + HAND_OVER_FRAMES);
        ASSERT_EQ(m_battle->getReciveMenuServer().getSeat(), c.back ? 1 : 0);
        testing::internal::CaptureStdout();
        if (c.back) {
            serves[0] = true;
            m_peer[0] = peer(0);
            frames(c.frames);
            serves[1] = false;
        } else {
            // This cabinet counts seat 0 lost at its 151st silent frame.
            m_peer[0] = nullptr;
            frames(clNBServer::LOST_TICKS - c.frames);
            serves[1] = true;
            frames(c.frames);
            ASSERT_TRUE(m_battle->isConnect(0)) << c.frames;
        }
        frames(SETTLE_FRAMES);
        const std::string log = testing::internal::GetCapturedStdout();
        const std::string at = (c.back ? "back, " : "lost, ") + std::to_string(c.frames);
        EXPECT_EQ(m_battle->getReciveMenuServer().getSeat(), c.back ? 0 : 1) << at;
        const clLinkFaults& faults = m_link->getFaults();
        EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 1), 2 * c.frames) << at;
        EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE), 0) << at;
        EXPECT_EQ(log, "") << at;
        m_battle.reset();
        m_link.reset();
        m_peer[0] = m_peer[1] = nullptr;
    }
}

// This cabinet serves seats 1 and 2 when its whole process stands still (stopped, or
// starved): past the link's loss time the others count it lost and seat 1 serves. Back,
// this cabinet reads what seat 1 sent meanwhile and in the frames until seat 1 hears it
// again, its seats unchanged as its own network thread stood still too. Those server
// records are a role handed over, not a role error, once the stand-still is as long as
// the loss time less the margin (the others may count the loss from its last datagram,
// before its last tick); a shorter one loses it nowhere, so they are role errors.
TEST_F(LinkedBattleTest, ACabinetThatStoodStillDropsTheRecordsOfTheSeatThatServedMeanwhileAsAHandOver)
{
    constexpr int STILL_TICKS = clNBServer::LOST_TICKS - clReciver::HAND_OVER_MARGIN_TICKS;
    constexpr int QUEUED = 20;                         // datagrams seat 1 sent while this cabinet stood still
    constexpr int SERVED_ON = 2;                       // frames seat 1 serves on after this cabinet is back
    constexpr int DROPPED = 2 * (QUEUED + SERVED_ON);  // its server and menu server records
    struct Case {
        int ticks;  // the stand-still, in the network thread's ticks
        bool handedOver;
    };
    for (const Case& c : {Case{STILL_TICKS - 1, false}, Case{STILL_TICKS + 1, true}, Case{3 * STILL_TICKS, true}}) {
        start(0);
        bool serves = true;  // until this cabinet comes up below it
        m_peer[1] = [this, &serves] {
            return SealedPacket(MenuOf(1, 0)) + (serves ? servingRecords(1) : std::string());
        };
        peerMenu(2, MenuOf(2, 0));
        frames(SETTLE_FRAMES);
        serves = false;
        frames(HAND_OVER_FRAMES);
        ASSERT_TRUE(clBattle::s_server) << c.ticks;
        const clLinkFaults& faults = m_link->getFaults();
        const long handedOverBefore = faults.count(clLinkFaults::HANDED_OVER, 1);
        ASSERT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 1), 0) << c.ticks;
        testing::internal::CaptureStdout();
        serves = true;
        for (int i = 0; i < QUEUED; ++i) {
            m_net->deliver(Seats[1], m_peer[1]());
        }
        m_clock.advance(static_cast<double>(c.ticks * clNBServer::TICK_NS) * 1e-9);
        frames(SERVED_ON);
        serves = false;
        frames(SETTLE_FRAMES);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(clBattle::s_server) << c.ticks;
        EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 1) - handedOverBefore, c.handedOver ? DROPPED : 0) << c.ticks;
        EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, 1), c.handedOver ? 0 : DROPPED) << c.ticks;
        EXPECT_EQ(log.find("role error:1") == std::string::npos, c.handedOver) << c.ticks << log;
        m_battle.reset();
        m_link.reset();
        m_peer[1] = m_peer[2] = nullptr;
    }
}

// A cabinet started after the server hears the server's records before its own link is
// up: none of them is taken while it counts no seat connected, and none is a role
// error; once the link is up they are taken.
TEST_F(LinkedBattleTest, RecordsHeardBeforeTheLinkIsUpAreDroppedAsFromNoSeatConnectedNotAsRoleErrors)
{
    m_net = std::make_unique<FakeUdpNet>(Seats[2]);
    testing::internal::CaptureStdout();
    m_link = std::make_unique<clNetwork>(*m_net, m_clock, false);
    m_battle = std::make_unique<clBattle>();
    m_battle->setPCBID(2);
    peerServesAndMasters({2, -1, 2, -1});
    constexpr int EARLY_FRAMES = 30;
    frames(EARLY_FRAMES);
    const std::string early = testing::internal::GetCapturedStdout();
    const clLinkFaults& faults = m_link->getFaults();
    EXPECT_FALSE(m_battle->isServerRecord());
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE), 0) << early;
    EXPECT_EQ(faults.count(clLinkFaults::UNCONNECTED, 0), 3 * EARLY_FRAMES)
        << "its menu server, server and master records";
    EXPECT_EQ(early.find("role error"), std::string::npos) << early;
    EXPECT_NE(early.find("not connected:0"), std::string::npos) << early;
    testing::internal::CaptureStdout();
    m_link->reset(2, false, true);
    frames(2);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m_battle->isServerRecord());
    EXPECT_EQ(m_battle->getGroup(2), 2);
    EXPECT_EQ(faults.count(clLinkFaults::UNCONNECTED), 3 * EARLY_FRAMES);
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE), 0);
}

TEST_F(LinkedBattleTest, EachFrameEveryRecordGoesToItsSeatsInOrderWithTheFrameAndChecksum)
{
    start(0);
    peerMenu(2, Gathering(2));
    m_battle->getMenuData().setEntryRequest(true);
    frames(SETTLE_FRAMES);
    ASSERT_EQ(m_battle->getGroup(2), 1);
    m_battle->setEntry(0);
    frames(2);
    m_net->clearSent();
    const uint32_t sent = m_battle->getFrame();
    frame();
    struct Case {
        int seat;
        std::vector<int> ids;
    };
    const std::vector<int> group = {0x02, 0x01, 0x06, 0x05, 0x0B, 0x0A};
    const std::vector<int> others = {0x02, 0x01, 0x0B, 0x0A};
    for (const Case& c : {Case{0, group}, Case{1, others}, Case{2, group}, Case{3, others}}) {
        const auto datagrams = sentTo(c.seat);
        ASSERT_EQ(datagrams.size(), 1u) << c.seat;
        std::vector<int> ids;
        int bytes = 0;
        for (const stPacket& packet : datagrams[0]) {
            ids.push_back(packet.id);
            bytes += packet.length;
            EXPECT_EQ(packet.frame, sent) << c.seat << " " << packet.id;
            EXPECT_TRUE(packet.sealed) << c.seat << " " << packet.id;
        }
        EXPECT_EQ(ids, c.ids) << c.seat;
        EXPECT_EQ(bytes, c.ids.size() == 6 ? 1344 : 480) << c.seat;
    }
}

TEST_F(LinkedBattleTest, InTestModeOnlyTheDefaultMenuAndDataRecordsGoOut)
{
    start(1);
    frames(SETTLE_FRAMES);
    m_battle->setTestMode(true);
    m_battle->setScene(5);
    m_battle->getData().speed = 1.0f;
    m_net->clearSent();
    EXPECT_EQ(frame(), 0);
    _battlemenudata menu;
    menu.setSeat(1);
    _battledata data;
    clearBATTLEdata(&data);
    data.setSeat(1);
    SetFrame(menu, m_battle->getFrame());
    SetFrame(data, m_battle->getFrame());
    for (int seat = 0; seat < 4; ++seat) {
        bool found = false;
        for (const FakeUdpNet::stDatagram& datagram : m_net->sent()) {
            if (datagram.address == Seats[seat] && datagram.bytes != Alive) {
                EXPECT_EQ(datagram.bytes, SealedPacket(menu) + SealedPacket(data)) << seat;
                found = true;
            }
        }
        EXPECT_TRUE(found) << seat;
    }
}

class ConflictedBattleTest : public LinkedBattleTest {
protected:
    // Another machine answers for this cabinet's address.
    void conflict()
    {
        WriteArping("save1/tmp/arping.txt", 1);
        m_link->setConflictCheck(true);
        while (m_link->getErrorID() == 0 && m_frame < 10 * clIPConflictChecker::CHECK_FRAMES) {
            frame();
        }
        ASSERT_NE(m_link->getErrorID(), 0);
    }
};

TEST_F(ConflictedBattleTest, DuringAnOwnAddressConflictUpdateCopiesWhatCameButSendsNothing)
{
    start(1);
    conflict();
    peerMenu(3, MenuOf(3, 4));
    frame();
    m_net->clearSent();
    const uint32_t frameBefore = m_battle->getFrame();
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m_battle->getReciveMenuData(3).getEntryState(), 4) << "the copy still runs";
    EXPECT_EQ(m_battle->getFrame(), frameBefore);
    for (const FakeUdpNet::stDatagram& datagram : m_net->sent()) {
        const bool linkPacket = datagram.bytes == Alive || datagram.bytes == std::string("\xFE\0\0\0\0\0\0", 7);
        EXPECT_TRUE(linkPacket) << "only the link's keep-alive and conflict packets";
    }
}

TEST_F(ConflictedBattleTest, DataRecordsPilingUpDuringAConflictOverwriteNoEntryBeingRead)
{
    start(1);
    conflict();
    const _battledata beingRead = m_battle->getDataRing(0).current();
    uint32_t sent = 0;
    m_peer[0] = [&sent] {
        _battledata data;
        data.setSeat(0);
        data.frame = ++sent;
        data.distance = static_cast<float>(sent);
        return SealedPacket(data);
    };
    frames(200);
    const teBattleRing<_battledata>& ring = m_battle->getDataRing(0);
    EXPECT_EQ(sent, 200u);
    EXPECT_EQ(std::memcmp(&ring.current(), &beingRead, sizeof(beingRead)), 0);
    EXPECT_EQ(ring.waiting(), 63);
    EXPECT_EQ(ring.at(ring.getWrite() - 1).frame, 199u) << "the newest copied is kept";
}

TEST_F(LinkedBattleTest, OnAMasterTheEntryTimerRunsWhileASeatAsksForEntry)
{
    start(0);
    frames(SETTLE_FRAMES);
    ASSERT_TRUE(m_battle->isMaster());
    EXPECT_EQ(m_battle->getMenuMaster().timer, 15.0f);
    peerMenu(2, MenuOf(2, 0, true));
    frames(2);
    float expected = m_battle->getMenuMaster().timer;
    EXPECT_LT(expected, 15.0f);
    for (int i = 0; i < 10; ++i) {
        frame();
        expected -= 0.016666668f;
        EXPECT_EQ(m_battle->getMenuMaster().timer, expected) << i;
    }
    // A seat at a continue screen in a battle starts it over, as does no request.
    _battlemenudata continuing = MenuOf(3, 2);
    continuing.setScene(clBattle::SCENE_CONTINUE);
    peerMenu(3, continuing);
    frames(2);
    EXPECT_EQ(m_battle->getMenuMaster().timer, 15.0f);
    peerMenu(3, MenuOf(3, 2));
    frames(2);
    EXPECT_LT(m_battle->getMenuMaster().timer, 15.0f);
    peerMenu(2, MenuOf(2, 0));
    frames(2);
    EXPECT_EQ(m_battle->getMenuMaster().timer, 15.0f);
}

TEST_F(LinkedBattleTest, TheServerSetsTheLapCodeJoinBitsAndAttractStepForAllSeats)
{
    struct Case {
        bool settings;
        int laps;
        int lapCode;
    };
    for (const Case& c : {Case{false, 5, 0}, Case{true, 3, 0}, Case{true, 5, 2}}) {
        std::unique_ptr<clTestModeManager> settings = c.settings ? std::make_unique<clTestModeManager>() : nullptr;
        if (settings) {
            settings->m_lap = c.laps;
            settings->m_pcb_id = 1;
        }
        start(0);
        frames(SETTLE_FRAMES);
        _battlemenudata attract = MenuOf(2, 0);
        attract.attract = 6;
        attract.setScene(3);
        peerMenu(2, attract);
        _battlemenudata join = MenuOf(3, 0);
        join.setScene(6);
        peerMenu(3, join);
        frames(3);
        EXPECT_EQ(m_battle->getMenuServer().getLapCode(), c.lapCode) << c.laps;
        EXPECT_EQ(m_battle->getMenuServer().getAttract(), 6) << c.laps;
        EXPECT_EQ(m_battle->getServerData().joins, 0x08) << c.laps;
        m_battle.reset();
        m_link.reset();
        m_peer[2] = m_peer[3] = nullptr;
    }
}

TEST_F(LinkedBattleTest, ACabinetWithTheStateAnswersTheRaceAndWithoutItNothingIsRegistered)
{
    start(0);
    EXPECT_EQ(clLinkBattle::getInstance(), m_battle.get());
    m_battle.reset();
    EXPECT_EQ(clRaceLink::getInstance(), nullptr);
    EXPECT_EQ(clLinkBattle::getInstance(), nullptr);
    const clBattle* created = clBattle::create(false);
    EXPECT_EQ(created, clBattle::getInstance());
    EXPECT_NE(clRaceLink::getInstance(), nullptr);
    EXPECT_TRUE(clBattle::destroy());
    EXPECT_FALSE(clBattle::destroy());
    EXPECT_EQ(clBattle::getInstance(), nullptr);
}

// The join-in offer (the play flag the flow sets while the play is open to join-ins)
// travels as 0x20 of the menu record's byte 9, the "winner" bit that a cabinet reading the
// record format looks at; bit 11 (0x08 of byte 9) is spare both ways.
TEST_F(LinkedBattleTest, AJoinInOfferGoesOutAndComesInAsBitThirteenOfTheMenuRecord)
{
    start(1);
    frames(SETTLE_FRAMES);
    m_battle->getMenuData().setPlayFlag(true);
    m_net->clearSent();
    frame();
    const std::vector<FakeUdpNet::stDatagram> sent = m_net->sent();
    for (int seat = 0; seat < 4; ++seat) {
        const auto datagram = std::find_if(sent.begin(), sent.end(), [seat](const FakeUdpNet::stDatagram& each) {
            return each.address == Seats[seat] && each.bytes != Alive;
        });
        ASSERT_NE(datagram, sent.end()) << seat;
        const std::string menu = PacketBytes(datagram->bytes, _battlemenudata::ID);
        ASSERT_EQ(menu.size(), 16u) << seat;
        EXPECT_EQ(static_cast<uint8_t>(menu[9]) & 0x28, 0x20) << seat;
    }
    m_battle->getMenuData().setPlayFlag(false);
    struct Case {
        uint8_t byte9;
        bool play;
        int players;
    };
    for (const Case& c : {Case{0x20, true, 1}, Case{0x08, false, 0}, Case{0x00, false, 0}}) {
        // Seat 3's menu record byte by byte as the format lays it out: seat 3, course
        // vote 2, rubber band on.
        std::string record(16, '\0');
        record[0] = static_cast<char>(_battlemenudata::ID);
        record[8] = 0x03;
        record[9] = static_cast<char>(c.byte9);
        record[10] = 0x10;
        record[11] = static_cast<char>(0x80);
        nsBattleRecord::Seal(record.data(), static_cast<int>(record.size()));
        m_peer[3] = [record] { return record; };
        frames(2);
        ASSERT_TRUE(m_battle->isConnect(3)) << int{c.byte9};
        EXPECT_EQ(m_battle->getReciveMenuData(3).isPlayFlag(), c.play) << int{c.byte9};
        EXPECT_EQ(m_battle->getReciveMenuData(3).getCourse(), 2) << int{c.byte9};
        EXPECT_EQ(m_battle->getBattlePlayer(), c.players) << int{c.byte9};
    }
}

}  // namespace
