#include "seq/flow/clSeqMainThread.h"

#include <functional>

#include "common/seq/clFiberManager.h"
#include "tests/seq/flow/FlowTest.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/network/FakeBattle.h"

namespace {

int l_result = -1;
int l_done_frame = 0;

// A flow that waits for one child (the logo) and keeps the wait's result; linked, it
// watches a battle being played.
class clWaitProbe : public clSeqMainThread {
public:
    static inline bool sm_attract = true;
    static inline bool sm_linked = false;
    // What the play sets before the wait (the flow's start resets the play).
    static inline std::function<void()> sm_before;

    void run(void* manager)
    {
        if (sm_before) {
            sm_before();
        }
        setManager(static_cast<clFiberManager*>(manager));
        setAttractCoinHandling(sm_attract);
        setLinked(sm_linked);
        setBattleWatch(sm_linked);
        createThread(FlowHarness::children().child[CHILD_LOGO].create, "seqLogo");
        l_result = waitThread();
    }
};

class FlowWaitTest : public FlowTest {
protected:
    // Runs one wait for a logo that plays `script`; its result.
    int waitFor(const stChildScript& script, bool attract = true, bool linked = false)
    {
        m_harness->script("seqLogo", script);
        clWaitProbe::sm_attract = attract;
        clWaitProbe::sm_linked = linked;
        l_result = -1;
        clWaitProbe* probe = nullptr;
        EXPECT_TRUE(m_harness->manager().createFiber(&probe, &m_harness->manager()));
        m_harness->manager().appendDrawList(probe);
        m_harness->runUntil([] { return l_result >= 0; }, 600);
        l_done_frame = m_harness->frameNumber();
        return l_result;
    }
};

using enCause = stChildScript::emCause;

struct stPriorityCase {
    const char* what;
    std::vector<std::pair<int, enCause>> causes;
    int result;
};

}  // namespace

TEST_F(FlowWaitTest, ResultsFollowTheirPriority)
{
    const stPriorityCase cases[] = {
        {"ended", {}, 0},
        {"coin", {{2, stChildScript::COIN}}, 6},
        {"credit", {{2, stChildScript::CREDIT}}, 5},
        {"test", {{2, stChildScript::TEST}}, 1},
        {"test with a coin", {{2, stChildScript::COIN}, {2, stChildScript::TEST}}, 1},
        {"test with a credit", {{2, stChildScript::CREDIT}, {2, stChildScript::TEST}}, 5},
        {"test with a board error", {{2, stChildScript::TEST}, {2, stChildScript::BOARD_ERROR}}, 7},
        {"credit with a board error", {{2, stChildScript::CREDIT}, {3, stChildScript::BOARD_ERROR}}, 7},
        {"join", {{2, stChildScript::JOIN}}, 2},
        {"called off", {{2, stChildScript::CALLED_OFF}}, 4},
        {"join with a coin", {{2, stChildScript::COIN}, {3, stChildScript::JOIN}}, 2},
        {"called off with a coin", {{2, stChildScript::COIN}, {3, stChildScript::CALLED_OFF}}, 4},
        {"join with a call-off", {{2, stChildScript::CALLED_OFF}, {2, stChildScript::JOIN}}, 2},
        {"test with a join", {{2, stChildScript::JOIN}, {2, stChildScript::TEST}}, 1},
        {"test with a call-off", {{2, stChildScript::CALLED_OFF}, {2, stChildScript::TEST}}, 1},
        {"credit with a join", {{2, stChildScript::CREDIT}, {3, stChildScript::JOIN}}, 5},
        {"board error with a call-off", {{2, stChildScript::CALLED_OFF}, {2, stChildScript::BOARD_ERROR}}, 7},
    };
    for (const stPriorityCase& c : cases) {
        make(2);
        // A linked cabinet playing a battle that is open to join-ins.
        m_harness->battle().getMenuData().setPlayFlag(true);
        EXPECT_EQ(waitFor(Raising(60, c.causes), true, true), c.result) << c.what;
        m_harness.reset();
    }
}

TEST_F(FlowWaitTest, AJoinEntersThisCabinetAndACallOffReportsItsScene)
{
    make(1);
    FakeBattle& battle = m_harness->battle();
    battle.getMenuData().setPlayFlag(true);
    EXPECT_EQ(waitFor(Raising(60, {{2, stChildScript::JOIN}}), false, true), 2);
    EXPECT_TRUE(battle.getMenuData().isEntryRequest());
    battle.getMenuData().setPlayFlag(false);
    EXPECT_EQ(waitFor(Raising(60, {{2, stChildScript::CALLED_OFF}}), false, true), 4);
    EXPECT_EQ(battle.getScene(), clSeqMainThread::SCENE_CALLED_OFF);
}

TEST_F(FlowWaitTest, TheLinkEndsNoWaitWhenItCannotApply)
{
    const struct {
        const char* what;
        bool linked;
        bool accepting;
        int scene;
        enCause cause;
    } cases[] = {
        {"a single cabinet: join", false, true, 0, stChildScript::JOIN},
        {"a single cabinet: call-off", false, true, 0, stChildScript::CALLED_OFF},
        {"a play closed to join-ins", true, false, 0, stChildScript::JOIN},
    };
    for (const auto& c : cases) {
        make(1);
        m_harness->battle().getMenuData().setPlayFlag(c.accepting);
        m_harness->battle().setScene(c.scene);
        EXPECT_EQ(waitFor(Raising(30, {{2, c.cause}}), false, c.linked), 0) << c.what;
        m_harness.reset();
    }
}

// A battle called off ends the wait at whatever screen of it this cabinet shows: at its
// line-up, at its race's start, racing, and at its result before it took the race's end
// (the master stood still as it set the race over, and the next master called off).
TEST_F(FlowWaitTest, ACallOffEndsTheWaitAtEveryScreenOfTheBattleItsResultIncluded)
{
    for (const int scene : {14, 16, 18, 19}) {
        make(1);
        m_harness->battle().setScene(scene);
        EXPECT_EQ(waitFor(Raising(60, {{2, stChildScript::CALLED_OFF}}), false, true), 4) << "scene " << scene;
        m_harness.reset();
    }
}

// A seat outside the group joins; one that is a member of the battle this cabinet has
// entered, still shown on the join-in screen as it finishes the same join-in, does not.
// A member of a join-in that was called off (this cabinet entered nothing) may ask again.
TEST_F(FlowWaitTest, AServerRecordListingAnotherGroupJoinsWhileTheSwitchIsOn)
{
    const struct {
        int seats;
        bool on;
        bool member;
        int entryState;
        int result;
    } cases[] = {{0x5, true, false, 0, 2},
                 {0x5, false, false, 0, 0},
                 {0x3, true, false, 0, 0},
                 {0x5, true, true, 2, 0},
                 {0x5, true, true, 0, 2}};
    for (const auto& c : cases) {
        make(1);
        FakeBattle& battle = m_harness->battle();
        battle.setGroup(2, 3);  // seat 2 plays outside this cabinet's group, seat 1 in it
        battle.setMember(2, c.member);
        battle.setMember(battle.getPCBID(), c.member);
        battle.getMenuData().setEntryState(c.entryState);
        battle.setServerSeats(c.seats);
        clWaitProbe::sm_before = [this, on = c.on] { m_harness->work().setIncursionSwitch(on); };
        EXPECT_EQ(waitFor(Frames(30), false, true), c.result)
            << c.seats << " " << c.on << " " << c.member << " " << c.entryState;
        m_harness.reset();
    }
    clWaitProbe::sm_before = nullptr;
}

TEST_F(FlowWaitTest, OutsideTheAttractLoopCoinsEndNothing)
{
    make(1);
    EXPECT_EQ(waitFor(Raising(30, {{2, stChildScript::CREDIT}}), false), 0);
    EXPECT_EQ(m_harness->coin().getCoin(0, false), 1);
}

TEST_F(FlowWaitTest, AChildThatCannotBeMadeEndsTheWaitAtOnce)
{
    make(1);
    const int before = m_harness->frameNumber();
    EXPECT_EQ(waitFor(Refused()), 0);
    EXPECT_LE(l_done_frame - before, 4);
}

TEST_F(FlowWaitTest, ACreditCompleteAtTheStartNeedsStart)
{
    make(1);
    m_harness->raise(stChildScript::CREDIT);
    EXPECT_EQ(waitFor(Frames(40)), 0);
    EXPECT_EQ(m_harness->coin().getCoin(0, false), 1);
    EXPECT_EQ(waitFor(Raising(40, {{5, stChildScript::START}})), 5);
    EXPECT_EQ(m_harness->coin().getCoin(0, false), 0);
    const auto& calls = m_harness->sounds().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, nsAudio::stSndCall::PLAY);
    EXPECT_EQ(calls.back().id, 122);
}

TEST_F(FlowWaitTest, FreePlayTakesACreditWithStartAloneAndSeesNoCoin)
{
    make(1);
    m_harness->coin().setFreePlay(true);
    EXPECT_EQ(waitFor(Raising(40, {{3, stChildScript::COIN}})), 0);
    EXPECT_EQ(waitFor(Raising(40, {{3, stChildScript::START}})), 5);
}
