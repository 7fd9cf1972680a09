// The game flow as the sequence controller runs it: where it ends (the test mode on TEST,
// the I/O board error screen on a new board error, the end of the program on a mode it
// does not play), and a board error that was there when the controller started does not
// end its waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/io/clCoin.h"
#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clAppSystem.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

// The id the game switched to (−1 while none).
int g_switched = -1;

void GameEntry(clFiberManager& manager) { seqMainWith(manager, FlowHarness::children()); }

// Any other id: notes it and ends the loop.
void OtherEntry(clFiberManager&)
{
    g_switched = clSeqControl::getInstance()->getSeqId();
    clSeqControl::getInstance()->change(SEQ_ID_MAX);
}

class FlowInFrameLoop : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestWindow());
        PrepareScreenFolder(m_dir.path());
        clConfig::init();
        m_flow = std::make_unique<FlowHarness>();
        m_flow->coin().setCost(clCoin::COST_START, 1);
        g_switched = -1;
    }
    void TearDown() override
    {
        m_flow.reset();
        clTestModeManager::destroy();
    }

    // Runs the frame loop on the game until it ends; the id it ended with.
    int run()
    {
        stSeqCreatorTable table{};
        for (tSeqCreator& entry : table.entry) {
            entry = &OtherEntry;
        }
        table.entry[SEQ_ID_MAIN] = &GameEntry;
        FakeClock clock;
        clSeqControl control(table, clock);
        control.run();
        return control.getSeqId();
    }
    // A credit taken in the first attract scene and `mode` chosen.
    void creditFor(emGameModeID mode)
    {
        m_flow->script("seqAttract", Raising(200, stChildScript::CREDIT));
        stChildScript choice;
        choice.write = [mode](clWorkSpace& work) { work.setGameMode(mode); };
        m_flow->script("seqModeSelect", choice);
    }
    static stChildScript Raising(int frames, stChildScript::emCause cause)
    {
        stChildScript script;
        script.frames = frames;
        script.causes = {{2, cause}};
        return script;
    }

    TempWorkDir m_dir;
    std::unique_ptr<FlowHarness> m_flow;
};

TEST_F(FlowInFrameLoop, ABoardErrorPresentWhenTheControllerStartsIsIgnored)
{
    m_flow->raise(stChildScript::BOARD_ERROR);
    stChildScript last;
    last.write = [](clWorkSpace&) { clSeqControl::getInstance()->change(SEQ_ID_MAX); };
    m_flow->script("seqTitle", last);
    run();
    EXPECT_EQ(g_switched, -1);
    EXPECT_EQ(m_flow->createdNames(), (std::vector<std::string>{"seqMakerLogo", "seqAttract", "seqTitle"}));
}

TEST_F(FlowInFrameLoop, TestInAPlaySwitchesToTheTestMode)
{
    creditFor(GAME_MODE_SINGLE);
    m_flow->script("seqTips", Raising(60, stChildScript::TEST));
    run();
    EXPECT_EQ(g_switched, SEQ_ID_TEST_MODE);
}

TEST_F(FlowInFrameLoop, ANewBoardErrorSwitchesToItsScreen)
{
    m_flow->script("seqAttract", Raising(60, stChildScript::BOARD_ERROR));
    run();
    EXPECT_EQ(g_switched, SEQ_ID_JV_ERROR);
}

TEST_F(FlowInFrameLoop, AModeTheFlowDoesNotPlayEndsTheProgram)
{
    creditFor(GAME_MODE_BATTLE);
    EXPECT_EQ(run(), SEQ_ID_MAX);
    EXPECT_EQ(g_switched, -1);
}

}  // namespace
