#include "seq/flow/clSeqMainThread.h"

#include "common/seq/clFiberManager.h"
#include "tests/seq/flow/FlowTest.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/FakeInputDevice.h"

namespace {

int l_result = -1;
int l_done_frame = 0;

// A flow that waits for one child (the logo) and keeps the wait's result.
class clWaitProbe : public clSeqMainThread {
public:
    static inline bool sm_attract = true;

    void run(void* manager)
    {
        setManager(static_cast<clFiberManager*>(manager));
        setAttractCoinHandling(sm_attract);
        createThread(FlowHarness::children().child[CHILD_LOGO].create, "seqLogo");
        l_result = waitThread();
    }
};

class FlowWaitTest : public FlowTest {
protected:
    // Runs one wait for a logo that plays `script`; its result.
    int waitFor(const stChildScript& script, bool attract = true)
    {
        m_harness->script("seqLogo", script);
        clWaitProbe::sm_attract = attract;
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
    };
    for (const stPriorityCase& c : cases) {
        make(2);
        EXPECT_EQ(waitFor(Raising(60, c.causes)), c.result) << c.what;
        m_harness.reset();
    }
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
