#include <functional>

#include "common/seq/clFiberManager.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/seq/flow/FlowTest.h"
#include "tests/support/network/FakeBattle.h"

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
