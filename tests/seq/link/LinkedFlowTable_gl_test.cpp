// The game flow's table makes the six linked screens themselves.
#include <gtest/gtest.h>

#include "seq/flow/FlowChildren.h"
#include "seq/link/seqBattleInformation.h"
#include "seq/link/seqContinueBattle.h"
#include "seq/link/seqDispBattlePlayer.h"
#include "seq/link/seqIncursion.h"
#include "seq/link/seqNetworkCheck.h"
#include "tests/seq/continue/ContinueSceneTest.h"

namespace {

class LinkedFlowTableTest : public ContinueSceneTest {};

// The cast also accepts a class derived from T, and a null fiber gives false, so a factory that
// returns nothing fails the check.
template <class T>
bool Is(clFiber* fiber)
{
    return dynamic_cast<T*>(fiber) != nullptr;
}

}  // namespace

TEST_F(LinkedFlowTableTest, TheFlowsTableMakesTheSixLinkedScreensThemselves)
{
    struct Case {
        emFlowChild child;
        bool (*isScreen)(clFiber*);
    };
    ScreenHarness& h = start({}, true);
    // Both incursion children are made as the same class, so six table entries cover five screen
    // types.
    for (const Case& c :
         {Case{CHILD_NETWORK_CHECK, &Is<clSeqNetworkCheckThread>},
          Case{CHILD_BATTLE_INFORMATION, &Is<clSeqBattleInformationThread>},
          Case{CHILD_INCURSION_ENTRY, &Is<clSeqIncursionThread>}, Case{CHILD_INCURSION, &Is<clSeqIncursionThread>},
          Case{CHILD_DISP_BATTLE_PLAYER, &Is<clSeqDispBattlePlayerThread>},
          Case{CHILD_CONTINUE_BATTLE, &Is<clSeqContinueBattle>}}) {
        const stFlowChild& entry = FlowChildren.child[c.child];
        // Stops the test before a null factory would be called two lines down.
        ASSERT_NE(entry.create, nullptr) << entry.name;
        clFiber* screen = entry.create(h.manager());
        EXPECT_TRUE(c.isScreen(screen)) << entry.name;
        h.frame();
        // Each screen runs one frame and is then killed; the manager has to be empty before the
        // next entry is made, or screens would pile up in it.
        h.manager().killAll();
        h.runToEnd(10);
        ASSERT_FALSE(h.manager().getMember()) << entry.name;
    }
}
