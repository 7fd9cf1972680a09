// Who takes part in a battle, read alike on every cabinet from the members' own records:
// whatever screen this cabinet shows, however late, twice or out of order their
// datagrams come, and whatever group a member shows once its race has started.
#include "network/clBattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/clBattleWaits.h"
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

// Seat 2's word on the battle: its number, stage and, at a race's end, ranks.
_battlemenudata Saying(_battlemenudata menu, int number, _battlemenudata::emBattleStage stage, int rank = 0)
{
    menu.setBattleNumber(number);
    menu.setBattleStage(stage);
    menu.setBattleRank(0, rank);
    return menu;
}

// This cabinet, seat 2, is a member of a battle of seats 0, 1 and 2 that seat 0 serves
// and masters under a number of its own.
class SeatZeroMastersTest : public LinkedBattleTest {
protected:
    static constexpr int NUMBER = 9;

    // The battle lined up, seat 0's word as it opened it heard.
    void lineUp()
    {
        start(2);
        m_battle->getMenuData().setEntryRequest(true);
        peerMenu(1, Gathering(1));
        peerServesAndMasters({1, 1, 1, -1});
        frames(SETTLE_FRAMES);
        m_battle->setEntry(0);
        m_battle->setScene(SCENE_COURSE);
        m_peer[0] = [this] { return SealedPacket(masterWord(ALL_THREE, _battlemenudata::BATTLE_LINING_UP, NUMBER)); };
        peerMenu(1, Member(1, ENTRY_STATE, SCENE_COURSE));
        frames(5);
        ASSERT_EQ(m_battle->getMenuData().getBattleNumber(), NUMBER);
    }
    // Seat 0's menu record with its word on a battle, seat 0 ranked fourth.
    _battlemenudata masterWord(uint8_t seats, _battlemenudata::emBattleStage stage, int number) const
    {
        _battlemenudata menu = Member(0, ENTRY_STATE, SCENE_LINE_UP, seats);
        menu.setMaster(true);
        menu.frame = m_frame;
        return Saying(menu, number, stage, 3);
    }
    void endCase()
    {
        m_battle.reset();
        m_link.reset();
        m_peer[0] = m_peer[1] = nullptr;
    }
};

// A member says in its word which members of the battle its own link lost, which the
// master, hearing all, cannot see: while the battle lines up the master drops one of the
// two (the higher seat, or the member that lost the master itself) and the other two
// race; once the seats are fixed it calls the battle off. Every line-up would otherwise
// wait for a seat its own link cannot hear.
TEST_F(BattleMembersTest, ALossBetweenTwoMembersIsActedOnByTheMaster)
{
    const struct {
        const char* what;
        int reporter;
        int lost;
        int dropped;
    } cases[] = {
        {"seat 1 lost seat 2", 1, 2, 2},
        {"seat 2 lost seat 1", 2, 1, 2},
        {"seat 2 lost the master", 2, 0, 2},
        {"seat 1 lost the master", 1, 0, 1},
    };
    for (const bool fixed : {false, true}) {
        for (const auto& c : cases) {
            lineUpThree();
            m_battle->setScene(SCENE_LINE_UP);
            if (fixed) {
                m_battle->selectCourse();
            }
            const int number = m_battle->getMenuData().getBattleNumber();
            const auto stage = fixed ? _battlemenudata::BATTLE_SEATS_FIXED : _battlemenudata::BATTLE_LINING_UP;
            _battlemenudata word = Saying(Member(c.reporter, ENTRY_STATE, SCENE_LINE_UP), number, stage);
            word.setLineUp(ALL_THREE, 1 << c.lost);
            peerMenu(c.reporter, word);
            frames(10);
            const std::string at = std::string(c.what) + (fixed ? ", the seats fixed" : ", lining up");
            EXPECT_EQ(m_battle->hasLeft(c.dropped), !fixed) << at;
            EXPECT_EQ(m_battle->getBattleMember(), fixed ? 3 : 2) << at;
            EXPECT_EQ(m_battle->isCalledOff(), fixed) << at;
            m_battle.reset();
            m_link.reset();
            m_peer[1] = m_peer[2] = nullptr;
        }
    }
}

// The master (this cabinet) reads from a member's own records whether it went: while
// the battle lines up a member that went is dropped from its seats and the battle goes
// on with the other two; once the master fixed the seats its races are built with, the
// same records call the battle off. A member at its start wait stays, and one whose word
// is this battle's race over ended its race with it, however it went on: the master
// takes that end.
TEST_F(BattleMembersTest, AMemberThatWentIsDroppedWhileTheBattleLinesUpAndCallsItOffOnceItsSeatsAreFixed)
{
    enum emOutcome { STAYS, GONE, ENDED };
    struct Case {
        const char* what;
        std::vector<_battlemenudata> shown;  // each for ten frames, in order
        emOutcome outcome;
    };
    for (const bool fixed : {false, true}) {
        lineUpThree();
        const int number = m_battle->getMenuData().getBattleNumber();
        const Case cases[] = {
            {"called off at its line-up", {Member(2, ENTRY_STATE, SCENE_LINE_UP), Member(2, 0, SCENE_CALLED_OFF)}, GONE},
            {"back at its play", {Member(2, ENTRY_STATE, SCENE_LINE_UP), Member(2, 0, 0)}, GONE},
            {"gathering anew", {Member(2, 0, SCENE_GATHERING)}, GONE},
            {"in another line-up", {Member(2, ENTRY_STATE + 1, SCENE_COURSE)}, GONE},
            {"its word says it left",
             {Saying(Member(2, ENTRY_STATE, SCENE_LINE_UP), number, _battlemenudata::BATTLE_LEFT)},
             GONE},
            {"at its start wait", {Member(2, ENTRY_STATE, SCENE_START_WAIT)}, STAYS},
            {"its race over, back at its play",
             {Saying(Member(2, ENTRY_STATE, SCENE_RACE_OVER), number, _battlemenudata::BATTLE_RACE_OVER, 1),
              Saying(Member(2, 0, 0), number, _battlemenudata::BATTLE_RACE_OVER, 1)},
             ENDED},
        };
        for (const Case& c : cases) {
            if (&c != &cases[0]) {
                lineUpThree();
            }
            m_battle->setScene(SCENE_LINE_UP);
            if (fixed) {
                m_battle->selectCourse();
            }
            for (const _battlemenudata& shown : c.shown) {
                peerMenu(2, shown);
                frames(10);
            }
            const std::string at = std::string(c.what) + (fixed ? ", the seats fixed" : ", lining up");
            const bool dropped = c.outcome == GONE && !fixed;
            EXPECT_EQ(m_battle->hasLeft(2), dropped) << at;
            EXPECT_EQ(m_battle->getBattleMember(), dropped ? 2 : 3) << at;
            EXPECT_EQ(m_battle->isCalledOff(), c.outcome == GONE && fixed) << at;
            EXPECT_EQ(m_battle->isRaceOver(), c.outcome == ENDED) << at;
            EXPECT_EQ(m_battle->getMenuData().lineUp, dropped ? 0x03 : ALL_THREE) << at << ": the seats it sends";
            m_battle.reset();
            m_link.reset();
            m_peer[1] = m_peer[2] = nullptr;
        }
    }
}

// The race's end the master decided is taken by its own result once every other member
// the link counts took it too: one still racing is waited for, one that left or went
// on is not, and members whose word is this battle's call-off decided it while the
// master stood still just after its end, before any record of it left: the master's
// battle is called off as theirs, with no result taken.
TEST_F(BattleMembersTest, TheMastersRaceEndIsHeardOnceItsMembersTookItOrCalledOffWhereTheyCalledItOff)
{
    struct Case {
        const char* what;
        _battlemenudata::emBattleStage seat1;
        _battlemenudata::emBattleStage seat2;
        bool heard;
        bool calledOff;
    };
    const Case cases[] = {
        {"both took it", _battlemenudata::BATTLE_RACE_OVER, _battlemenudata::BATTLE_RACE_OVER, true, false},
        {"one still racing", _battlemenudata::BATTLE_RACE_OVER, _battlemenudata::BATTLE_SEATS_FIXED, false, false},
        {"one left", _battlemenudata::BATTLE_RACE_OVER, _battlemenudata::BATTLE_LEFT, true, false},
        {"one called it off", _battlemenudata::BATTLE_RACE_OVER, _battlemenudata::BATTLE_CALLED_OFF, false, true},
    };
    for (const Case& c : cases) {
        lineUpThree();
        const int number = m_battle->getMenuData().getBattleNumber();
        m_battle->setScene(SCENE_RACE);
        m_battle->selectCourse();
        frames(2);
        _battlemaster& own = m_battle->getMasterData();
        for (int seat = 0; seat < 4; ++seat) {
            own.rank[seat] = static_cast<int8_t>(3 - seat);
        }
        own.flags |= RACE_OVER;
        frames(2);
        ASSERT_TRUE(m_battle->isRaceOver()) << c.what;
        peerMenu(1, Saying(Member(1, ENTRY_STATE, SCENE_RACE_OVER), number, c.seat1, 2));
        peerMenu(2, Saying(Member(2, ENTRY_STATE, SCENE_RACE_OVER), number, c.seat2, 1));
        frames(5);
        EXPECT_EQ(m_battle->isRaceOverHeard(), c.heard) << c.what;
        EXPECT_EQ(m_battle->isCalledOff(), c.calledOff) << c.what;
        EXPECT_EQ(m_battle->isRaceOver(), !c.calledOff) << c.what;
        EXPECT_EQ(m_battle->getRaceRank(1), 2) << c.what << ": the ranks it decided";
        m_battle.reset();
        m_link.reset();
        m_peer[1] = m_peer[2] = nullptr;
    }
}

// A member's datagrams come late, twice or out of order; among its current records
// come old ones from its join-in (gathering, no entry), a few frames or long before by
// its count: its epoch says they are late, and none is taken, so none puts the member
// back in the join-in or marks it as having gone.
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
    EXPECT_GT(stale, 0);
    EXPECT_EQ(taken, 0);
}

// A member's process is switched off and started again while this cabinet's main loop
// stands still: its network thread counts the member lost and then hears the new
// process, whose count starts afresh below the old one's. This cabinet's next update acts
// on that loss as if it had seen it: the new process's records are read, not dropped as
// late behind the old process's, and the battle, a member lost, is called off rather than
// waiting at its line-up for a seat that will never come.
TEST_F(BattleMembersTest, AMemberLostAndBackAsANewProcessWhileTheMainLoopStoodStillIsReadAnew)
{
    constexpr int SCENE_ATTRACT = 3;
    lineUpThree();
    m_battle->setScene(SCENE_LINE_UP);
    peerMenu(1, Member(1, ENTRY_STATE, SCENE_LINE_UP));
    frames(300);
    const clBattleWaits waits(*m_battle);
    ASSERT_EQ(waits.lineUpArrivals(), clBattleWaits::WAIT) << "seat 2 still at its course select";
    m_peer[2] = nullptr;
    hitchedFrames(clNBServer::LOST_TICKS + 10);
    uint32_t newCount = 0;
    m_peer[2] = [&newCount] { return SealedPacket(Stamped(Member(2, 0, SCENE_ATTRACT), newCount++)); };
    hitchedFrames(10);
    frames(2);
    EXPECT_EQ(m_battle->getReciveMenuData(2).getScene(), SCENE_ATTRACT);
    EXPECT_EQ(waits.lineUpArrivals(), clBattleWaits::CALLED_OFF);
}

// A member follows its master's word: the seats the master sends are the battle's (a
// seat the master dropped is no member here, whatever this cabinet read of it), and a
// cabinet the master's seats leave out has left the battle; the master's fixing of the
// seats, its race's end with its ranks and its call-off are this cabinet's, whatever
// screen it shows. The word of an earlier battle of the same cabinets says nothing.
TEST_F(SeatZeroMastersTest, AMemberFollowsItsMastersWord)
{
    struct Case {
        const char* what;
        uint8_t seats;
        _battlemenudata::emBattleStage stage;
        int number;
        bool member1;
        bool calledOff;
        bool fixed;
        bool over;
    };
    const Case cases[] = {
        {"lining up", 0x07, _battlemenudata::BATTLE_LINING_UP, NUMBER, true, false, false, false},
        {"seat 1 dropped", 0x05, _battlemenudata::BATTLE_LINING_UP, NUMBER, false, false, false, false},
        {"this cabinet left out", 0x03, _battlemenudata::BATTLE_LINING_UP, NUMBER, true, true, false, false},
        {"the seats fixed", 0x07, _battlemenudata::BATTLE_SEATS_FIXED, NUMBER, true, false, true, false},
        {"the race over", 0x07, _battlemenudata::BATTLE_RACE_OVER, NUMBER, true, false, true, true},
        {"called off", 0x07, _battlemenudata::BATTLE_CALLED_OFF, NUMBER, true, true, false, false},
        {"an earlier battle called off", 0x07, _battlemenudata::BATTLE_CALLED_OFF, NUMBER + 1, true, false, false,
         false},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(lineUp()) << c.what;
        m_peer[0] = [&] { return SealedPacket(masterWord(c.seats, c.stage, c.number)); };
        frames(5);
        EXPECT_EQ(m_battle->isMember(1), c.member1) << c.what;
        EXPECT_EQ(m_battle->isCalledOff(), c.calledOff) << c.what;
        EXPECT_EQ(m_battle->isSeatsFixed(), c.fixed) << c.what;
        EXPECT_EQ(m_battle->isRaceOver(), c.over) << c.what;
        EXPECT_EQ(m_battle->getRaceRank(0), c.over ? 3 : 0) << c.what;
        endCase();
    }
}

// A member belongs to its battle from the seats fixed until the battle ends for it: it
// takes no join-in meanwhile, its race's end included until it took its results (a loser
// cancels its entry then, a winner's battle is cleared after its result), but does while
// the battle still lines up and once it was called off or left.
TEST_F(SeatZeroMastersTest, AMemberTakesNoJoinInWhileItsBattlesSeatsAreFixed)
{
    enum emAfter { STAYS, LEAVES, CANCELS_ENTRY, CLEARS_BATTLE };
    struct Case {
        const char* what;
        _battlemenudata::emBattleStage stage;
        emAfter after;
        bool takes;
    };
    const Case cases[] = {
        {"lining up", _battlemenudata::BATTLE_LINING_UP, STAYS, true},
        {"the seats fixed", _battlemenudata::BATTLE_SEATS_FIXED, STAYS, false},
        {"the race over, its results not taken", _battlemenudata::BATTLE_RACE_OVER, STAYS, false},
        {"the race over, a loser's results taken", _battlemenudata::BATTLE_RACE_OVER, CANCELS_ENTRY, true},
        {"the race over, a winner's battle cleared", _battlemenudata::BATTLE_RACE_OVER, CLEARS_BATTLE, true},
        {"called off", _battlemenudata::BATTLE_CALLED_OFF, STAYS, true},
        {"left once the seats were fixed", _battlemenudata::BATTLE_SEATS_FIXED, LEAVES, true},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(lineUp()) << c.what;
        m_peer[0] = [&] { return SealedPacket(masterWord(ALL_THREE, c.stage, NUMBER)); };
        frames(5);
        if (c.after == LEAVES) {
            m_battle->leave();
        } else if (c.after == CANCELS_ENTRY) {
            m_battle->cancelEntry();
        } else if (c.after == CLEARS_BATTLE) {
            m_battle->clearBattle();
        }
        frames(5);
        EXPECT_EQ(clBattleWaits(*m_battle).takesJoinIns(), c.takes) << c.what;
        endCase();
    }
}

// The master dropped this cabinet (seat 2) while the battle lined up, and the other two
// raced: a race's end, or seats fixed, whose seats leave it out, in the master's word
// with its race-over or in a member's word while the master's since it opened the
// battle is not heard, is no race of this cabinet's. It never holds that race's end or
// those seats, and states that it left.
TEST_F(SeatZeroMastersTest, ARaceEndWhoseSeatsLeaveThisCabinetOutIsNoRaceOfIts)
{
    constexpr uint8_t WITHOUT_THIS = 0x03;
    struct Case {
        const char* what;
        uint8_t masterSeats;
        _battlemenudata::emBattleStage masterStage;
        bool masterRaceOver;
        _battlemenudata::emBattleStage memberStage;
    };
    const Case cases[] = {
        {"the master's race-over and its word on it", WITHOUT_THIS, _battlemenudata::BATTLE_RACE_OVER, true,
         _battlemenudata::BATTLE_RACE_OVER},
        {"the master's race-over, its word a frame behind", WITHOUT_THIS, _battlemenudata::BATTLE_SEATS_FIXED, true,
         _battlemenudata::BATTLE_SEATS_FIXED},
        {"a member's word on the race's end", ALL_THREE, _battlemenudata::BATTLE_LINING_UP, false,
         _battlemenudata::BATTLE_RACE_OVER},
        {"a member's word on the seats fixed", ALL_THREE, _battlemenudata::BATTLE_LINING_UP, false,
         _battlemenudata::BATTLE_SEATS_FIXED},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(lineUp()) << c.what;
        m_peer[0] = [&] {
            std::string datagram = SealedPacket(masterWord(c.masterSeats, c.masterStage, NUMBER));
            if (c.masterRaceOver) {
                _battlemaster master;
                clearBATTLEmaster(&master);
                SetFrame(master, m_frame);
                master.flags = RACE_OVER;
                master.rank[0] = 0;
                master.rank[1] = 1;
                datagram += SealedPacket(master);
            }
            return datagram;
        };
        peerMenu(1, Saying(Member(1, ENTRY_STATE, SCENE_RACE_OVER, WITHOUT_THIS), NUMBER, c.memberStage));
        bool heldEnd = false;
        bool heldSeats = false;
        for (int i = 0; i < 10; ++i) {
            frame();
            heldEnd = heldEnd || m_battle->isRaceOver();
            heldSeats = heldSeats || m_battle->isSeatsFixed();
        }
        EXPECT_FALSE(heldEnd) << c.what;
        EXPECT_FALSE(heldSeats) << c.what;
        EXPECT_TRUE(m_battle->isCalledOff()) << c.what;
        EXPECT_EQ(m_battle->getMenuData().getBattleStage(), _battlemenudata::BATTLE_LEFT) << c.what;
        endCase();
    }
}

// A member that becomes its battle's master before it learnt the battle's number (the
// master went back to its play while the battle lined up, its word never heard) takes
// a number only from a word of this line-up still open. Seat 2, the winner of an earlier
// race still at its continue, shows the same entry with that battle's race over: it is
// no number of this battle, which goes on lining up under a number of this cabinet's
// that no seat sends.
TEST_F(LinkedBattleTest, AMasterThatTakesTheRoleOverTakesNoNumberFromAnEarlierBattlesWord)
{
    constexpr int EARLIER = 1 << 3 | 1;
    start(1);
    bool gone = false;
    m_peer[0] = [&] {
        _battlemenuserver menuServer;
        menuServer.setSeat(0);
        const int8_t groups[4] = {static_cast<int8_t>(gone ? 0 : ENTRY_STATE), ENTRY_STATE, ENTRY_STATE, -1};
        std::copy(std::begin(groups), std::end(groups), menuServer.group);
        _battleserver server;
        SetFrame(server, m_frame);
        _battlemenudata menu = Member(0, gone ? 0 : ENTRY_STATE, gone ? 0 : SCENE_COURSE);
        menu.setMaster(!gone);
        menu.frame = m_frame;
        return SealedPacket(menuServer) + SealedPacket(server) + SealedPacket(menu);
    };
    peerMenu(2, Saying(Member(2, ENTRY_STATE, SCENE_CONTINUE), EARLIER, _battlemenudata::BATTLE_RACE_OVER, 1));
    frames(SETTLE_FRAMES);
    m_battle->setEntry(0);
    m_battle->setScene(SCENE_COURSE);
    frames(5);
    ASSERT_EQ(m_battle->getBattleMember(), 3);
    ASSERT_FALSE(m_battle->isMaster());
    gone = true;
    frames(10);
    EXPECT_TRUE(m_battle->isMaster());
    EXPECT_TRUE(m_battle->hasLeft(0));
    EXPECT_FALSE(m_battle->isRaceOver());
    EXPECT_FALSE(m_battle->isCalledOff());
    EXPECT_EQ(m_battle->getMenuData().getBattleStage(), _battlemenudata::BATTLE_LINING_UP);
    EXPECT_NE(m_battle->getMenuData().getBattleNumber(), 0);
    EXPECT_NE(m_battle->getMenuData().getBattleNumber(), EARLIER);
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
        menu.lineUp = 0x05;
        menu.setBattleNumber(1);
        menu.setBattleStage(over ? _battlemenudata::BATTLE_RACE_OVER : _battlemenudata::BATTLE_SEATS_FIXED);
        menu.setBattleRank(0, 1);
        std::string datagram = SealedPacket(menuServer) + SealedPacket(server) + SealedPacket(menu);
        if (lineUp) {
            _battlemaster master;
            clearBATTLEmaster(&master);
            SetFrame(master, m_frame);
            master.flags = over ? RACE_OVER : 0;
            master.setSeat(0);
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

// A member takes its entry state from its group's master, so that one entry names the
// battle on every cabinet; not from a master that went on to a line-up of its own (the
// server lists it in another group), while this cabinet still rides the race they had.
TEST_F(LinkedBattleTest, AMemberTakesTheEntryStateOfItsGroupsMasterOnly)
{
    for (const int masterState : {ENTRY_STATE, ENTRY_STATE + 1}) {
        start(2);
        int8_t groups[4] = {static_cast<int8_t>(ENTRY_STATE), -1, static_cast<int8_t>(ENTRY_STATE), -1};
        m_peer[0] = [&] {
            _battlemenuserver menuServer;
            menuServer.setSeat(0);
            std::copy(std::begin(groups), std::end(groups), menuServer.group);
            _battleserver server;
            SetFrame(server, m_frame);
            _battlemenudata menu = Member(0, groups[0], SCENE_RACE, 0x05);
            menu.setMaster(true);
            menu.frame = m_frame;
            return SealedPacket(menuServer) + SealedPacket(server) + SealedPacket(menu);
        };
        frames(SETTLE_FRAMES);
        m_battle->setEntry(0);
        m_battle->setScene(SCENE_RACE);
        frames(5);
        groups[0] = static_cast<int8_t>(masterState);
        frames(40);
        EXPECT_EQ(m_battle->getMenuData().getEntryState(), ENTRY_STATE) << "its master on entry " << masterState;
        m_battle.reset();
        m_link.reset();
        m_peer[0] = nullptr;
    }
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
    m_peer[2] = [gathering = Gathering(2), once = m_frame]() {
        _battlemenudata stamped = gathering;
        stamped.frame = once;  // one record, read again every frame
        return SealedPacket(stamped);
    };
    frames(5);
    EXPECT_FALSE(m_battle->isAskingToJoin(2)) << "one record, however often it comes";
    peerMenu(2, Gathering(2));
    frames(3);
    EXPECT_TRUE(m_battle->isAskingToJoin(2)) << "a newcomer that keeps asking";
    EXPECT_FALSE(m_battle->isAskingToJoin(0)) << "this cabinet";
}

// A member this battle's master dropped as it lined up (its records showed it gathering
// anew, or its link lost another member) that asks to join again takes none of the
// battle's cabinets back to a join-in while the battle goes on: over a line that stays
// cut it would be dropped again, and the others would gather with it for ever. A
// newcomer still does.
TEST_F(BattleMembersTest, AMemberDroppedFromTheLineUpAskingAgainTakesNoCabinetOfItBackToAJoinIn)
{
    struct Case {
        const char* what;
        int seat;
        bool seen;
    };
    const Case cases[] = {
        {"the dropped member", 2, false},
        {"a newcomer", 3, true},
    };
    for (const Case& c : cases) {
        lineUpThree();
        m_battle->setScene(SCENE_COURSE);
        peerMenu(2, Gathering(2));
        peerMenu(3, c.seat == 3 ? Gathering(3) : Member(3, 0, 0));
        frames(10);
        ASSERT_TRUE(m_battle->hasLeft(2)) << c.what;
        ASSERT_TRUE(m_battle->isAskingToJoin(c.seat)) << c.what;
        EXPECT_EQ(clBattleWaits(*m_battle).seesJoinIn(true), c.seen) << c.what;
        m_battle.reset();
        m_link.reset();
        m_peer[1] = m_peer[2] = m_peer[3] = nullptr;
    }
}

}  // namespace
