#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

#include "common/io/clTestModeManager.h"
#include "common/seq/clFiberManager.h"
#include "network/clNetwork.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/seq/flow/FlowTest.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"

namespace {

using tNames = std::vector<std::string>;
using enCause = stChildScript::emCause;

int l_result = -1;

// A linked cabinet's flow that runs one step and keeps its result.
class clLinkedProbe : public clSeqMainThread {
public:
    static inline std::function<int(clSeqMainThread&)> sm_step;

    void run(void* manager)
    {
        setManager(static_cast<clFiberManager*>(manager));
        setChildren(FlowHarness::children());
        setAttractCoinHandling(true);
        setLinked(true);
        l_result = sm_step(*this);
    }
};

class FlowLinkedTest : public FlowTest {
protected:
    void TearDown() override
    {
        FlowTest::TearDown();
        clLinkedProbe::sm_step = nullptr;
    }

    // Starts the probe on `step` in a fresh harness with the battle state made.
    FlowHarness& start(std::function<int(clSeqMainThread&)> step, int cost = 1)
    {
        FlowHarness& flow = make(cost);
        flow.battle();
        clLinkedProbe::sm_step = std::move(step);
        l_result = -1;
        clLinkedProbe* probe = nullptr;
        EXPECT_TRUE(flow.manager().createFiber(&probe, &flow.manager()));
        flow.manager().appendDrawList(probe);
        return flow;
    }

    // This cabinet as seat 0, linked with seat 1 in a group of two.
    static FakeBattle& pairedAsSeatZero(FlowHarness& flow)
    {
        FakeBattle& battle = flow.battle();
        battle.setPCBID(0);
        for (const int seat : {0, 1}) {
            battle.connect(seat);
            battle.setGroup(seat, 2);
        }
        return battle;
    }

    // Frames until the step ends, raising `cause` (when given) on its `at`th frame; the
    // frames the step took.
    int runStep(const enCause* cause = nullptr, int at = 0)
    {
        const int begin = m_harness->frameNumber();
        m_harness->runUntil(
            [&] {
                if (cause != nullptr && m_harness->frameNumber() - begin == at) {
                    m_harness->raise(*cause);
                }
                return l_result >= 0;
            },
            1000);
        return m_harness->frameNumber() - begin;
    }
};

}  // namespace

// In a linked battle the credit title is followed by the battle information; a coin
// short of a credit there shows the credit title again, and its plain end goes on to
// the next attract pass, not into a credit.
TEST_F(FlowLinkedTest, ACoinAtTheBattleInformationShowsTheCreditTitleAgain)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, enCause>> causes;
        tNames next;
    } cases[] = {
        {"coin",
         {{2, stChildScript::COIN}},
         {"seqBattleInformation", "seqCreditTitle", "seqBattleInformation", "seqLogo"}},
        {"ended", {}, {"seqBattleInformation", "seqLogo", "seqAttract", "seqTitle"}},
    };
    for (const auto& c : cases) {
        FlowHarness& flow = start([](clSeqMainThread& main) { return main.runTitle(); }, 3);
        flow.battle().setGroup(1, 2);  // another cabinet plays a battle
        flow.script("seqAttract", Raising(30, {{2, stChildScript::COIN}}));
        flow.script("seqBattleInformation", Raising(30, c.causes));
        flow.runUntil([&] { return NamesAfter(flow, "seqCreditTitle", c.next.size()).size() == c.next.size(); });
        EXPECT_EQ(NamesAfter(flow, "seqCreditTitle", c.next.size()), c.next) << c.what;
        EXPECT_EQ(l_result, -1) << c.what;  // no credit was started
        m_harness.reset();
    }
}

// The join-in steps at a continue wait for the link's records only so long: the choice
// 90 frames, the join-in itself 600, after which it leaves the battle's entry; TEST or
// a new board error ends either wait at once.
TEST_F(FlowLinkedTest, JoinInWaitsEndInTimeOrOnTheCabinetsCauses)
{
    const enCause test = stChildScript::TEST;
    const enCause board = stChildScript::BOARD_ERROR;
    const struct {
        const char* what;
        bool join;  // the join-in, or else the choice before it
        const enCause* cause;
        int result;
        int minFrames;
        int maxFrames;
    } cases[] = {
        {"choice", false, nullptr, 0, 90, 95},
        {"choice, TEST", false, &test, 1, 10, 13},
        {"choice, board error", false, &board, 7, 10, 13},
        {"join-in", true, nullptr, 0, 600, 605},
        {"join-in, TEST", true, &test, 1, 10, 13},
        {"join-in, board error", true, &board, 7, 10, 13},
    };
    for (const auto& c : cases) {
        FlowHarness& flow = start(
            [join = c.join](clSeqMainThread& main) { return join ? main.runIncursion() : main.runIncursionSelect(); });
        flow.work().setIncursion(true);
        flow.battle().getMenuData().setEntryRequest(true);
        const int frames = runStep(c.cause, 10);
        EXPECT_EQ(l_result, c.result) << c.what;
        EXPECT_GE(frames, c.minFrames) << c.what;
        EXPECT_LE(frames, c.maxFrames) << c.what;
        if (c.join && c.cause == nullptr) {
            EXPECT_EQ(flow.battle().getScene(), 0);
            EXPECT_FALSE(flow.battle().getMenuData().isEntryRequest());
        }
        m_harness.reset();
    }
}

// A battle starts by telling the other cabinets, in this cabinet's menu record, its
// battle win count and course, before the bike is chosen.
TEST_F(FlowLinkedTest, ABattleWritesItsWinCountAndCourseIntoTheMenuRecord)
{
    struct Case {
        int wins;
        int course;
    };
    for (const Case& c : {Case{12, 3}, Case{0, 4}, Case{99, 0}}) {
        FlowHarness& flow = start([](clSeqMainThread& main) { return main.runBattle(); });
        flow.work().setBattleWin(c.wins);
        flow.work().setCourse(c.course);
        _battlemenudata& record = flow.battle().getMenuData();
        record.setWinCount(127);
        record.setCourse(7);
        flow.runToChildren(1);
        EXPECT_EQ(flow.createdNames(), tNames{"seqBikeSelect"}) << c.wins;
        EXPECT_EQ(record.getWinCount(), c.wins);
        EXPECT_EQ(record.getCourse(), c.course) << c.wins;
        m_harness.reset();
    }
}

// A linked credit whose battle is won and then joined again: the first race follows the
// entry that made its group and finds the link as that left it; after the battle the
// cabinet has left it (the race-over bit its master record carried is gone), and before
// the next race the master records, both master rings and the frame count start over.
TEST_F(FlowLinkedTest, NothingOfOneBattleCarriesIntoTheNext)
{
    constexpr uint8_t RACE_OVER = 0x02;
    constexpr uint32_t ENTRY_FRAME = 123;
    FlowHarness& flow = start([](clSeqMainThread& main) { return main.runLoop(); }, 1);
    FakeBattle& battle = pairedAsSeatZero(flow);
    battle.seat(1).setPlayFlag(true);
    flow.script("seqAttract", Raising(30, {{2, stChildScript::CREDIT}}));
    flow.script("seqIncursionSelect", Writing([](clWorkSpace& work) {
                    work.setIncursion(true);
                    work.setGameMode(GAME_MODE_BATTLE);
                }));
    // Each entry makes a group of two; the credit's first one with the link's frame count at
    // ENTRY_FRAME.
    const auto entered = [&battle] {
        battle.setEntry(0);
        battle.getMenuData().setPlayFlag(true);
        battle.deliver();
    };
    flow.script("seqIncursionEntry", Writing([&battle, entered](clWorkSpace&) {
                    entered();
                    battle.setFrame(ENTRY_FRAME);
                }));
    flow.script("seqIncursionEntry", Writing([entered](clWorkSpace&) { entered(); }));
    // A won race as the group master: its master record says the race is over, and so does
    // the one it received.
    flow.script("seqRaceBattle", Writing([&battle](clWorkSpace& work) {
                    work.setGoal(true);
                    work.setRank(0);
                    battle.getMasterData().flags |= RACE_OVER;
                    _battlemaster received;
                    received.flags = RACE_OVER;
                    battle.receive(received);
                    battle.setFrame(500);
                }));
    struct stAtRace {
        uint32_t frame;
        uint8_t ownFlags;
        uint8_t receivedFlags;
    };
    std::vector<stAtRace> races;
    flow.runUntil(
        [&] {
            const std::vector<std::string> names = flow.createdNames();
            const auto made = static_cast<std::size_t>(std::count(names.begin(), names.end(), "seqRaceBattle"));
            if (made > races.size()) {
                races.push_back(
                    {battle.getFrame(), battle.getMasterData().flags, battle.getMasterRing().current().flags});
            }
            return races.size() == 2;
        },
        3000);
    ASSERT_EQ(races.size(), 2u) << ::testing::PrintToString(flow.createdNames());
    EXPECT_EQ(races[0].frame, ENTRY_FRAME) << "the entry's group plays at once";
    EXPECT_EQ(races[1].frame, 0u);
    EXPECT_EQ(races[1].ownFlags & RACE_OVER, 0);
    EXPECT_EQ(races[1].receivedFlags & RACE_OVER, 0);
}

// A battle is left before the wait that follows it: once its race and continue screen
// are over, the battle step clears this cabinet's entry state and members and the
// race-over bit of its master record, before a won battle's join-in wait or a lost one's
// game over; the join-in wait clears them at its start.
TEST_F(FlowLinkedTest, ABattleIsLeftBeforeTheWaitThatFollowsIt)
{
    constexpr uint8_t RACE_OVER = 0x02;
    const auto inBattle = [](FakeBattle& battle) {
        battle.setEntry(0);
        battle.getMenuData().setPlayFlag(true);
        battle.getMasterData().flags |= RACE_OVER;
    };
    const struct {
        const char* what;
        bool battle;  // the battle step, or else the join-in wait alone
        bool won;
    } cases[] = {{"won battle", true, true}, {"lost battle", true, false}, {"join-in wait", false, false}};
    for (const auto& c : cases) {
        FlowHarness& flow = start(
            [battle = c.battle](clSeqMainThread& main) { return battle ? main.runBattle() : main.runIncursion(); });
        FakeBattle& battle = pairedAsSeatZero(flow);
        flow.work().setIncursion(true);
        if (c.battle) {
            flow.script("seqRaceBattle", Writing([&battle, &c, inBattle](clWorkSpace& work) {
                            inBattle(battle);
                            work.setGoal(c.won);
                            work.setRank(c.won ? 0 : 1);
                            work.setContinue(false);
                        }));
        } else {
            inBattle(battle);
        }
        const auto waits = [&] {
            const tNames names = flow.createdNames();
            return battle.getScene() == 5 || std::find(names.begin(), names.end(), "seqGameOver") != names.end();
        };
        flow.runUntil(waits, 1000);
        ASSERT_TRUE(waits()) << c.what << ::testing::PrintToString(flow.createdNames());
        EXPECT_EQ(battle.getMenuData().getEntryState(), 0) << c.what;
        EXPECT_EQ(battle.getBattleMember(), 0) << c.what;
        EXPECT_EQ(battle.getMasterData().flags & RACE_OVER, 0) << c.what;
        m_harness.reset();
    }
}

// A join-in agreed by two cabinets ends on this one before the other's play flag came in
// over the link: the battle it agreed on is raced all the same, not dropped for a single
// race.
TEST_F(FlowLinkedTest, AJoinInEndedBeforeTheOtherMembersPlayFlagCameInStillRacesTheBattle)
{
    FlowHarness& flow = start([](clSeqMainThread& main) { return main.runLoop(); }, 1);
    FakeBattle& battle = pairedAsSeatZero(flow);
    flow.script("seqAttract", Raising(30, {{2, stChildScript::CREDIT}}));
    flow.script("seqIncursionSelect", Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_BATTLE); }));
    flow.script("seqIncursionEntry", Writing([&battle](clWorkSpace&) {
                    battle.setEntry(0);
                    battle.getMenuData().setPlayFlag(true);
                }));
    const auto made = [&flow](const char* name) {
        const tNames names = flow.createdNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    flow.runUntil([&] { return made("seqRaceBattle") || made("seqModeSelect"); }, 3000);
    EXPECT_TRUE(made("seqRaceBattle")) << ::testing::PrintToString(flow.createdNames());
    EXPECT_FALSE(made("seqModeSelect"));
}

// A cabinet whose battle has its seats fixed belongs to that battle until it ends: a
// newcomer that asks to join in between the line-up and the race, in its own records or
// in the server's, takes it into no join-in while it still accepts join-ins, and the
// battle is raced. Without a battle held the same request is a join-in.
TEST_F(FlowLinkedTest, ACabinetWhoseBattleHasItsSeatsFixedTakesNoJoinIn)
{
    constexpr int NEWCOMER = 2;
    const struct {
        const char* what;
        bool seatsFixed;
        bool listedByTheServer;
    } cases[] = {
        {"seats fixed, the newcomer's request", true, false},
        {"seats fixed, the server's list", true, true},
        {"no battle held, the newcomer's request", false, false},
        {"no battle held, the server's list", false, true},
    };
    for (const auto& c : cases) {
        FlowHarness& flow = start([](clSeqMainThread& main) { return main.runBattle(); });
        FakeBattle& battle = pairedAsSeatZero(flow);
        if (c.seatsFixed) {
            battle.setEntry(0);
            battle.selectCourse();
        }
        flow.work().setIncursionSwitch(true);
        battle.getMenuData().setPlayFlag(true);
        flow.script("seqDispBattlePlayer", Writing([&battle, &c](clWorkSpace&) {
                        battle.connect(NEWCOMER);
                        battle.setGroup(NEWCOMER, 1);
                        battle.seat(NEWCOMER).setEntryRequest(true);
                        if (c.listedByTheServer) {
                            battle.setServerSeats(1 << NEWCOMER);
                        }
                    }));
        flow.script("seqTips", Frames(30));
        const auto made = [&flow](const char* name) {
            const tNames names = flow.createdNames();
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        flow.runUntil([&] { return made("seqRaceBattle") || l_result >= 0; }, 1000);
        EXPECT_EQ(made("seqRaceBattle"), c.seatsFixed) << c.what << ::testing::PrintToString(flow.createdNames());
        EXPECT_EQ(l_result == clSeqMainThread::RESULT_JOIN, !c.seatsFixed) << c.what << " " << l_result;
        m_harness.reset();
    }
}

// With the link (the program runs with -netuse) the flow plays linked when the operator
// set linked operation: it resets the link on the cabinet's seat, up or down as set,
// starts the battle state over out of the test state the test mode left, on that seat,
// and its boot checks the link first.
TEST_F(FlowTest, WithTheLinkTheFlowPlaysLinkedWhenTheOperatorSetLinkedOperation)
{
    const std::array<std::string, 4> seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
    for (const char* folder : {"save0/tmp", "save1/tmp"}) {
        std::filesystem::create_directories(folder);
    }
    struct Case {
        bool linked;
        int cabinet;
        const char* interface;
    };
    for (const Case& c : {Case{true, 3, "su -c 'ifconfig eth0 up'"}, Case{false, 2, "su -c 'ifconfig eth0 down'"}}) {
        m_harness.reset();  // one harness at a time
        FlowHarness& flow = make();
        FakeBattle& battle = flow.battle();
        battle.setTestMode(true);
        battle.setScene(9);
        clTestModeManager settings;
        settings.m_pcb_id = c.cabinet;
        settings.m_is_battle = c.linked;
        LinkConfigScope config(m_dir.path() / "link", seats);
        FakeUdpNet net(seats[c.cabinet - 1]);
        FakeClock clock;
        // Made after the harness, whose shell records the link's commands.
        clNetwork link(net, clock, false);
        flow.shell().clear();
        ASSERT_NE(flow.start(), nullptr) << c.linked;
        EXPECT_FALSE(battle.isTestMode()) << c.linked;
        EXPECT_EQ(battle.getPCBID(), c.cabinet - 1) << c.linked;
        EXPECT_EQ(battle.getMenuData().getScene(), 0) << c.linked << ": the battle state started over";
        const std::vector<std::string> commands = flow.shell().entries();
        const std::string address = "su -c 'ifconfig eth0 " + seats[c.cabinet - 1] + "'";
        const auto at = std::find(commands.begin(), commands.end(), address);
        ASSERT_NE(at, commands.end()) << c.linked;
        ASSERT_NE(at + 1, commands.end()) << c.linked;
        EXPECT_EQ(*(at + 1), c.interface) << c.linked;
        flow.runToChildren(1);
        ASSERT_FALSE(flow.createdNames().empty()) << c.linked;
        EXPECT_EQ(flow.createdNames().front() == "seqNetworkCheck", c.linked) << c.linked;
    }
}

namespace {

// The scripted join-in of these cases: seats 0 and 1 (both asking, as the server lists
// them) fixed into this cabinet's group, then the join-in called off (scene 24), as a
// member that left during the confirmation makes it; seat 1 has left, and the server
// shows both idle again.
stChildScript FixedThenCalledOff(FakeBattle& battle)
{
    return FlowTest::Writing([&battle](clWorkSpace&) {
        battle.setGroup(0, 1);
        battle.setGroup(1, 1);
        battle.setEntry(0);
        battle.setScene(clSeqMainThread::SCENE_CALLED_OFF);
        battle.seat(1).setEntryRequest(false);
        battle.setGroup(0, 0);
        battle.setGroup(1, 0);
    });
}

// The first of `names` the flow made after the `nth` child named `after` (counted from
// 1); empty when none yet.
std::string FirstAfter(const FlowHarness& flow, const std::string& after, int nth, const tNames& names)
{
    const tNames made = flow.createdNames();
    int seen = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i] == after && ++seen == nth) {
            for (std::size_t j = i + 1; j < made.size(); ++j) {
                if (std::find(names.begin(), names.end(), made[j]) != names.end()) {
                    return made[j];
                }
            }
        }
    }
    return {};
}

}  // namespace

// A join-in that called itself off (scene 24) goes back to the play it came from, though
// it fixed two members first: at a continue point after a won battle, at a join-in into
// a single race, and at the credit's first entry, where the members a join-in left
// before are not counted either (the entry starts its battle over). The play it goes back
// to shows no battle scene.
TEST_F(FlowLinkedTest, AJoinInThatCalledItselfOffGoesBackToThePlay)
{
    const tNames ends = {"seqRaceBattle", "seqDispBattlePlayer", "seqRaceSingle", "seqModeSelect"};
    const struct {
        const char* what;
        const char* join;  // the join-in child that is called off
        int nth;           // its visit
        const char* back;  // the play it goes back to
    } cases[] = {
        {"after a won battle", "seqIncursionEntry", 2, "seqModeSelect"},
        {"into a single race", "seqIncursion", 1, "seqRaceSingle"},
        {"members left from before the credit", "seqIncursionEntry", 1, "seqModeSelect"},
    };
    for (const auto& c : cases) {
        FlowHarness& flow = start([](clSeqMainThread& main) { return main.runLoop(); }, 1);
        FakeBattle& battle = flow.battle();
        battle.setPCBID(0);
        battle.connect(0);
        battle.connect(1);
        const std::string what = c.what;
        flow.script("seqAttract", Raising(30, {{2, stChildScript::CREDIT}}));
        if (what == "after a won battle") {
            flow.script("seqIncursionSelect", Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_BATTLE); }));
            flow.script("seqIncursionEntry", Writing([&battle](clWorkSpace&) {
                            battle.setGroup(0, 1);
                            battle.setGroup(1, 1);
                            battle.setEntry(0);
                            battle.seat(1).setPlayFlag(true);
                            battle.seat(0).setPlayFlag(true);
                        }));
            flow.script("seqRaceBattle", Writing([](clWorkSpace& work) {
                            work.setGoal(true);
                            work.setRank(0);
                        }));
            flow.script("seqIncursionEntry", FixedThenCalledOff(battle));
        } else if (what == "into a single race") {
            flow.script("seqTips", Raising(30, {{2, stChildScript::JOIN}}));
            flow.script("seqIncursion", FixedThenCalledOff(battle));
        } else {
            battle.setMember(0, true);
            battle.setMember(1, true);
            flow.script("seqIncursionSelect", Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_BATTLE); }));
        }
        int sceneBack = -1;
        flow.script(c.back, Writing([&battle, &sceneBack](clWorkSpace&) { sceneBack = battle.getScene(); }));
        flow.runUntil([&] { return !FirstAfter(flow, c.join, c.nth, ends).empty(); }, 3000);
        EXPECT_EQ(FirstAfter(flow, c.join, c.nth, ends), c.back)
            << c.what << ::testing::PrintToString(flow.createdNames());
        EXPECT_EQ(battle.getBattleMember(), 0) << c.what;
        flow.runUntil([&] { return sceneBack >= 0; }, 300);
        EXPECT_EQ(sceneBack, 0) << c.what << ": the play shows no join-in scene";
        m_harness.reset();
    }
}

// A join-in called off at the credit's first entry, after it had fixed seats 0 and 1,
// leaves seat 1 free to ask again: its next request, listed in the server's record while
// this cabinet plays a single race, is a join-in.
TEST_F(FlowLinkedTest, TheSeatsOfACalledOffEntryMayJoinAgain)
{
    FlowHarness& flow = start([](clSeqMainThread& main) { return main.runLoop(); }, 1);
    FakeBattle& battle = flow.battle();
    battle.setPCBID(0);
    battle.connect(0);
    battle.connect(1);
    flow.script("seqAttract", Raising(30, {{2, stChildScript::CREDIT}}));
    flow.script("seqIncursionSelect", Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_BATTLE); }));
    flow.script("seqIncursionEntry", FixedThenCalledOff(battle));
    // Back at its play, this cabinet is idle on the server (group 0); seat 1 asks again.
    flow.script("seqModeSelect", Writing([&battle](clWorkSpace&) {
                    battle.setGroup(0, 0);
                    battle.setGroup(1, 1);
                    battle.setServerSeats(0x2);
                }));
    const tNames ends = {"seqIncursion", "seqRaceSingle"};
    flow.runUntil([&] { return !FirstAfter(flow, "seqModeSelect", 1, ends).empty(); }, 3000);
    EXPECT_EQ(FirstAfter(flow, "seqModeSelect", 1, ends), "seqIncursion")
        << ::testing::PrintToString(flow.createdNames());
}
