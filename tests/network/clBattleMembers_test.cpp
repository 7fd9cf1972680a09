// Who takes part in a battle, read alike on every cabinet from the members' own records:
// whatever screen this cabinet shows, however late, twice or out of order their
// datagrams come, and whatever group a member shows once its race has started.
#include "network/clBattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/network/LinkedBattleTest.h"
#include "tests/support/network/LinkPackets.h"

namespace {

constexpr int SCENE_GATHERING = 7;
constexpr int SCENE_COURSE = 13;
constexpr int SCENE_LINE_UP = 14;
constexpr int SCENE_START_WAIT = 16;
constexpr int SCENE_RACE = 18;
constexpr int SCENE_RACE_OVER = 19;
constexpr int SCENE_CONTINUE = 20;
constexpr int SCENE_CALLED_OFF = 24;
constexpr int ENTRY_STATE = 2;
constexpr uint8_t ALL_THREE = 0x07;
constexpr uint8_t MEMBER_LOST = 0x01;
constexpr uint8_t RACE_OVER = 0x02;

_battlemenudata Member(int seat, int state, int scene, uint8_t lineUp = ALL_THREE)
{
    _battlemenudata menu = MenuOf(seat, state);
    menu.setScene(scene);
    menu.lineUp = state >= ENTRY_STATE ? lineUp : 0;
    return menu;
}

_battlemenudata Stamped(_battlemenudata menu, uint32_t frame)
{
    menu.frame = frame;
    return menu;
}

// This cabinet, seat 0, serves and masters a battle of seats 0, 1 and 2 that it fixed
// with them while they gathered.
class BattleMembersTest : public LinkedBattleTest {
protected:
    void lineUpThree()
    {
        start(0);
        m_battle->getMenuData().setEntryRequest(true);
        frames(SETTLE_FRAMES);
        peerMenu(1, Gathering(1));
        peerMenu(2, Gathering(2));
        frames(5);
        m_battle->setEntry(0);
        m_battle->getMenuData().setEntryRequest(false);
        peerMenu(1, Member(1, ENTRY_STATE, SCENE_COURSE));
        peerMenu(2, Member(2, ENTRY_STATE, SCENE_COURSE));
        m_battle->setScene(SCENE_COURSE);
        frames(5);
        ASSERT_EQ(m_battle->getBattleMember(), 3);
    }
};

// The members' own records tell alike whether one left, whatever screen this cabinet
// shows (its selects, its line-up, its race's start wait, its race): a member whose
// records show it gone before its own race has left for good, and one whose records
// showed its race started never leaves (it goes back to its play at the race's end as a
// matter of course, the loser first).
TEST_F(BattleMembersTest, WhetherAMemberLeftIsReadFromItsRecordsWhateverScreenThisCabinetShows)
{
    struct Case {
        const char* what;
        std::vector<_battlemenudata> shown;  // each for ten frames, in order
        bool left;
    };
    const Case cases[] = {
        {"called off at its line-up", {Member(2, ENTRY_STATE, SCENE_LINE_UP), Member(2, 0, SCENE_CALLED_OFF)}, true},
        {"back at its play", {Member(2, ENTRY_STATE, SCENE_LINE_UP), Member(2, 0, 0)}, true},
        {"gathering anew", {Member(2, 0, SCENE_GATHERING)}, true},
        {"in another line-up", {Member(2, ENTRY_STATE + 1, SCENE_COURSE)}, true},
        {"at its start wait", {Member(2, ENTRY_STATE, SCENE_START_WAIT)}, false},
        {"lost its race and left its entry",
         {Member(2, ENTRY_STATE, SCENE_RACE), Member(2, 0, SCENE_RACE_OVER), Member(2, 0, SCENE_CONTINUE),
          Member(2, 0, 0)},
         false},
    };
    for (const int ownScene : {SCENE_COURSE, SCENE_LINE_UP, SCENE_START_WAIT, SCENE_RACE}) {
        for (const Case& c : cases) {
            lineUpThree();
            m_battle->setScene(ownScene);
            for (const _battlemenudata& shown : c.shown) {
                peerMenu(2, shown);
                frames(10);
            }
            EXPECT_EQ(m_battle->hasLeft(2), c.left) << c.what << ", this cabinet on scene " << ownScene;
            EXPECT_EQ(m_battle->getBattleMember(), c.left ? 2 : 3) << c.what << ", on scene " << ownScene;
            m_battle.reset();
            m_link.reset();
            m_peer[1] = m_peer[2] = nullptr;
        }
    }
}

// A member's datagrams come late, twice or out of order; among its current records
// come old ones from its join-in (gathering, no entry): a few frames old, which go as
// late, and a count started long before, which is taken as a count started over for a
// frame. None puts the member back in the join-in for more than that frame, and none
// marks it as having left: newer records contradict it at once.
TEST_F(BattleMembersTest, AMembersRecordsDelayedDuplicatedOrReorderedNeverMakeItLeave)
{
    lineUpThree();
    m_battle->setScene(SCENE_LINE_UP);
    frames(300);
    int taken = 0;
    int stale = 0;
    const _battlemenudata current = Member(2, ENTRY_STATE, SCENE_LINE_UP);
    const _battlemenudata old = Member(2, 0, SCENE_GATHERING);
    m_peer[2] = [&] {
        const uint32_t now = m_frame;
        std::string datagram = SealedPacket(Stamped(current, now));
        if (now % 3 == 0) {
            datagram += SealedPacket(Stamped(current, now));
        }
        if (now % 4 == 0) {
            datagram += SealedPacket(Stamped(old, now - 5));
        }
        if (now % 7 == 0) {
            datagram += SealedPacket(Stamped(old, now - 250));
            stale += 1;
        }
        if (now % 5 == 0) {
            datagram = SealedPacket(Stamped(current, now)) + SealedPacket(Stamped(current, now - 1));
        }
        return datagram;
    };
    for (int i = 0; i < 120; ++i) {
        frame();
        taken += m_battle->getReciveMenuData(2).getScene() == SCENE_GATHERING ? 1 : 0;
        ASSERT_EQ(m_battle->getBattleMember(), 3) << "frame " << i;
    }
    EXPECT_FALSE(m_battle->hasLeft(2));
    EXPECT_LE(taken, stale) << "only a count started long before is taken, for the frame it comes in";
}

// Each cabinet's record carries the seats of the line-up it holds. A member holding this
// cabinet's line-up without this cabinet (it fixed its line-up without it, or the others
// dropped it and fixed another with the same entry state) calls the battle off here,
// once its records showed it in a row; a member that left, or one record alone, does not.
TEST_F(BattleMembersTest, AMemberWhoseLineUpLeavesThisCabinetOutCallsTheBattleOffHere)
{
    lineUpThree();
    m_battle->setScene(SCENE_LINE_UP);
    frames(2);
    EXPECT_EQ(m_battle->getMenuData().lineUp, ALL_THREE) << "this cabinet's line-up goes out in its record";
    int sent = 0;
    m_peer[1] = [&] {
        const _battlemenudata shown = Member(1, ENTRY_STATE, SCENE_LINE_UP, sent++ == 0 ? 0x06 : ALL_THREE);
        return SealedPacket(Stamped(shown, m_frame));
    };
    frames(10);
    EXPECT_FALSE(m_battle->isCalledOff()) << "one record alone";
    peerMenu(1, Member(1, ENTRY_STATE, SCENE_LINE_UP, 0x06));
    frames(10);
    EXPECT_TRUE(m_battle->isCalledOff()) << "seat 1 holds the line-up of seats 1 and 2";
    m_battle->clearBattle();
    frames(2);
    EXPECT_FALSE(m_battle->isCalledOff());
    EXPECT_EQ(m_battle->getMenuData().lineUp, 0) << "out of a line-up";
}

// The master of a race stays its master for a cabinet still riding that race: the
// master that lost cancels its entry as it takes its results, and the server then lists
// it out of the battle's group a frame or two after its race-over, while a cabinet that
// draws few frames a second may still be riding. That cabinet never takes the role over
// (it would end the race on its own copy of the other rider and rank it itself): the
// race-over and ranks it holds are the master's.
TEST_F(LinkedBattleTest, TheMasterOfARaceStaysItsMasterForAMemberStillRidingOnceItLeavesItsGroup)
{
    start(2);
    bool over = false;
    bool lineUp = true;
    m_peer[0] = [&] {
        _battlemenuserver menuServer;
        menuServer.setSeat(0);
        const int8_t groups[4] = {static_cast<int8_t>(lineUp ? ENTRY_STATE : 0), -1, ENTRY_STATE, -1};
        std::copy(std::begin(groups), std::end(groups), menuServer.group);
        _battleserver server;
        SetFrame(server, m_frame);
        _battlemenudata menu = Member(0, lineUp ? ENTRY_STATE : 0, over ? SCENE_RACE_OVER : SCENE_RACE, 0x05);
        menu.setMaster(true);
        menu.frame = m_frame;
        std::string datagram = SealedPacket(menuServer) + SealedPacket(server) + SealedPacket(menu);
        if (lineUp) {
            _battlemaster master;
            clearBATTLEmaster(&master);
            SetFrame(master, m_frame);
            master.flags = over ? RACE_OVER : 0;
            master.rank[0] = 1;
            master.rank[2] = 0;
            datagram += SealedPacket(master);
        }
        return datagram;
    };
    frames(SETTLE_FRAMES);
    m_battle->setEntry(0);
    m_battle->setScene(SCENE_RACE);
    frames(10);
    ASSERT_EQ(m_battle->getBattleMember(), 2);
    ASSERT_FALSE(m_battle->isMaster());
    over = true;
    frames(2);
    lineUp = false;
    for (int i = 0; i < 60; ++i) {
        frame();
        ASSERT_FALSE(m_battle->isMaster()) << "frame " << i << " after seat 0 left its group";
        ASSERT_EQ(m_battle->getMasterID(), 0) << "frame " << i;
    }
    EXPECT_TRUE(m_battle->isMember(0));
    const teBattleRing<_battlemaster>& ring = m_battle->getMasterRing();
    EXPECT_EQ(ring.at(ring.getWrite() - 1).flags & (RACE_OVER | MEMBER_LOST), RACE_OVER);
    EXPECT_EQ(ring.at(ring.getWrite() - 1).rank[2], 0);
    EXPECT_FALSE(m_battle->isCalledOff());
}

// A seat asks to join only once its own records showed the join request a few fresh
// records in a row: a member of this battle that the link lost as it gathered sends a
// record or two of that gathering when it comes back, then shows its old line-up and
// learns it was left out. Those few records take nobody back to a join-in; a newcomer
// that keeps asking does.
TEST_F(BattleMembersTest, ASeatAsksToJoinOnlyOnceItsRecordsShowedTheRequestAFewInARow)
{
    lineUpThree();
    peerMenu(2, Member(2, ENTRY_STATE, SCENE_COURSE));
    frames(5);
    EXPECT_FALSE(m_battle->isAskingToJoin(2)) << "a member in its selects";
    peerMenu(2, Gathering(2));
    frames(2);
    EXPECT_FALSE(m_battle->isAskingToJoin(2)) << "two records of a gathering";
    peerMenu(2, Member(2, ENTRY_STATE, 8));
    frames(1);
    EXPECT_FALSE(m_battle->isAskingToJoin(2)) << "its old line-up fixed";
    m_peer[2] = [gathering = Gathering(2)]() {
        _battlemenudata stamped = gathering;
        stamped.frame = 7;  // one record, read again every frame
        return SealedPacket(stamped);
    };
    frames(5);
    EXPECT_FALSE(m_battle->isAskingToJoin(2)) << "one record, however often it comes";
    peerMenu(2, Gathering(2));
    frames(3);
    EXPECT_TRUE(m_battle->isAskingToJoin(2)) << "a newcomer that keeps asking";
    EXPECT_FALSE(m_battle->isAskingToJoin(0)) << "this cabinet";
}

}  // namespace
