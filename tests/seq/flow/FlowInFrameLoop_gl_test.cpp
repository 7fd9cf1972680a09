// The game flow as the sequence controller runs it: a board error that was there when
// the controller started does not end the flow's waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/app/AppMain.h"
#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clAppSystem.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

bool g_error_screen = false;

void GameEntry(clFiberManager& manager) { seqMainWith(manager, FlowHarness::children()); }

// Any other id: notes the I/O board error screen and ends the loop.
void OtherEntry(clFiberManager&)
{
    g_error_screen = clSeqControl::getInstance()->getSeqId() == SEQ_ID_JV_ERROR;
    clSeqControl::getInstance()->change(SEQ_ID_MAX);
}

TEST(FlowInFrameLoop, ABoardErrorPresentWhenTheControllerStartsIsIgnored)
{
    ASSERT_TRUE(InitSystem(false));
    TempWorkDir dir;
    PrepareScreenFolder(dir.path());
    clConfig::init();
    FlowHarness flow;
    flow.raise(stChildScript::BOARD_ERROR);
    stChildScript last;
    last.write = [](clWorkSpace&) { clSeqControl::getInstance()->change(SEQ_ID_MAX); };
    flow.script("seqTitle", last);
    stSeqCreatorTable table{};
    for (tSeqCreator& entry : table.entry) {
        entry = &OtherEntry;
    }
    table.entry[SEQ_ID_MAIN] = &GameEntry;
    g_error_screen = false;
    FakeClock clock;
    {
        clSeqControl control(table, clock);
        control.run();
    }
    EXPECT_FALSE(g_error_screen);
    EXPECT_EQ(flow.createdNames(), (std::vector<std::string>{"seqMakerLogo", "seqAttract", "seqTitle"}));
    clTestModeManager::destroy();
}

}  // namespace
