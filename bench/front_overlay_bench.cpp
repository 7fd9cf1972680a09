// The game flow's per-frame and per-child costs: one frame of the front overlays (update
// and draw with every element showing), which run in every frame of the game, and the
// flow's creation of a child on the main thread (runProc with its release of the images
// of the 59 scenes not kept), measured as one cycle of a child that ends at once. Needs a
// GL window (run under Xvfb).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/io/clCoin.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/clAppSystem.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/front/clErrorDisp.h"
#include "seq/front/clFrontDispObject.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/DataTree.h"

namespace {

struct stFlowStage {
    stFlowStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        LinkProgramData(dir.path());
        WriteFrontOverlayAnimations(dir.path());
        MakeSaveArea(dir.path().string());
        stack = std::make_unique<GraphicFrameStack>();
        clAppSystem::create();
        clCoin::create();
        clTestModeManager::create()->m_is_battle = true;
    }
    TempWorkDir dir;
    FakeShell shell;
    std::unique_ptr<GraphicFrameStack> stack;
    clWorkSpace work;
    clBattle battle;
};

stFlowStage& Stage()
{
    static stFlowStage stage;
    return stage;
}

void BM_FrontOverlaysFrame(benchmark::State& state)
{
    stFlowStage& stage = Stage();
    stage.work.setIncursion(true);
    stage.work.setBattleWin(12);
    stage.work.setCreditCost(12);
    clErrorDisp::setBackupError(true);
    clErrorDisp::setClockError(true);
    clFrontDispObject front;
    front.setDispErrorCoinFlag(true);
    front.setDispAtrCoinFlag(true);
    front.setDispIncursionFlag(true);
    front.setTitleBattleMessage(true);
    clSpriteManager& list = *clGraphicFrame::getInstance()->getSpriteManager();
    for (auto _ : state) {
        list.begin();
        front.update();
        front.draw();
        list.end();
    }
    clErrorDisp::setBackupError(false);
    clErrorDisp::setClockError(false);
}
BENCHMARK(BM_FrontOverlaysFrame);

int l_children = 0;

// A child that ends in its first turn.
class clEmptyChild : public clFiber {
public:
    void run(void*) {}
};

clFiber* EmptyChild(clFiberManager& manager)
{
    clEmptyChild* child = nullptr;
    if (!manager.createFiber(&child, nullptr)) {
        return nullptr;
    }
    manager.appendDrawList(child);
    l_children += 1;
    return child;
}

// A flow that names one empty child after another.
class clChildLoop : public clSeqMainThread {
public:
    void run(void* manager)
    {
        setManager(static_cast<clFiberManager*>(manager));
        for (;;) {
            createThread(&EmptyChild, "seqBench");
            waitThread();
        }
    }
};

void BM_FlowCreatesAChild(benchmark::State& state)
{
    Stage();
    clFiberManager manager;
    clChildLoop* flow = nullptr;
    manager.createFiber(&flow, &manager);
    manager.appendDrawList(flow);
    for (auto _ : state) {
        const int before = l_children;
        while (l_children == before) {
            manager.run();
            manager.drawList();
        }
    }
}
BENCHMARK(BM_FlowCreatesAChild);

}  // namespace
