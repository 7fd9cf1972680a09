// One frame of the attract film on the synthetic data tree (course 0, as the game flow
// plays it): the film's turn on its fiber (the scene, the posed bikes, their sparks and
// effects) and its drawing at 1360 × 768 through the sequence buffer and the sprite
// lists, finished by GL (Mesa's llvmpipe under Xvfb). Goal: within a frame of 16.7 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clWorkSpace.h"
#include "seq/attract/seqAttract.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/DataTree.h"

namespace {

struct stAttractStage {
    stAttractStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        LinkProgramData(dir.path());
        WriteSeqDataTree(dir.path());
        stack = std::make_unique<GraphicFrameStack>();
        work.setCourse(0);
    }
    TempWorkDir dir;
    std::unique_ptr<GraphicFrameStack> stack;
    clDrawManager draw;
    clLightControl lights;
    clWorkSpace work;
};

// The frame loop's turn and drawing of the film.
void Frame(clFiberManager& manager)
{
    clGraphicFrame& frame = *clGraphicFrame::getInstance();
    frame.beginSprite();
    manager.run();
    frame.bindSequence();
    manager.drawList();
    frame.drawFader();
    frame.endSprite();
    frame.getSpriteManager()->draw();
    frame.getFrontSpriteManager()->draw();
    if (frame.isMainScreen()) {
        frame.unbindMainScreen();
        frame.flipMainScreen();
    } else {
        frame.unbindSequence();
        frame.flipSequence(false);
    }
    glFinish();
}

void BM_AttractFrame(benchmark::State& state)
{
    static stAttractStage stage;
    clFiberManager manager;
    for (auto _ : state) {
        // The tree's film ends after some twenty seconds: a new one starts untimed.
        if (!manager.getMember()) {
            state.PauseTiming();
            seqAttract(manager);
            state.ResumeTiming();
        }
        Frame(manager);
    }
    manager.killAll();
    manager.run();
}
BENCHMARK(BM_AttractFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
