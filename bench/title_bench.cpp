// One drawn frame of the title (the course under a pose of its camera track, the
// logo, notice and overlay over it) and of the single-race continue (the course, the
// two posed bikes and the console) at 1360 × 768, through the sequence buffer and the
// sprite lists as the frame loop draws them, finished by GL (Mesa's llvmpipe under
// Xvfb). Goal: each within a frame of 16.7 ms. And one frame of the attract film on the
// tree (course 0, as the game flow plays it): its turn on its fiber (the scene, the
// posed bikes, their sparks and effects) and its drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocationCount.h"
#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clLightControl.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clWorkSpace.h"
#include "seq/attract/seqAttract.h"
#include "seq/continue/seqContinue.h"
#include "seq/title/seqTitle.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/DataTree.h"

namespace {

// The window, the drawing objects and the synthetic data tree in a folder of its own.
struct stSceneStage {
    stSceneStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        LinkProgramData(dir.path());
        WriteSeqDataTree(dir.path());
        stack = std::make_unique<GraphicFrameStack>();
        work.setCourse(0);
        work.setBikeType(4);
        work.setBikeColor(1);
    }
    TempWorkDir dir;
    std::unique_ptr<GraphicFrameStack> stack;
    clDrawManager draw;
    clLightControl lights;
    clWorkSpace work;
};

stSceneStage& Stage()
{
    static stSceneStage stage;
    return stage;
}

// The frame loop's drawing of one sequence.
void DrawFrame(clFiber& sequence)
{
    clGraphicFrame& frame = *clGraphicFrame::getInstance();
    frame.beginSprite();
    frame.bindSequence();
    sequence.draw();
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

// The same frame with nothing in it: what the sequence buffer and its copies cost.
void BM_EmptyFrame(benchmark::State& state)
{
    Stage();
    clFiber nothing;
    for (auto _ : state) {
        DrawFrame(nothing);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TitleFrame(benchmark::State& state)
{
    Stage();
    clSeqTitleThread title;
    for (auto _ : state) {
        DrawFrame(title);
    }
    state.counters["track"] = title.getPathCount();
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContinueFrame(benchmark::State& state)
{
    Stage();
    clSeqContinueThread scene;
    for (auto _ : state) {
        DrawFrame(scene);
    }
}
BENCHMARK(BM_ContinueFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AttractFrame(benchmark::State& state)
{
    Stage();
    clFiberManager manager;
    clFiber* film = nullptr;
    nsAllocationCount::FrameAllocations allocations;
    for (auto _ : state) {
        // The tree's film ends after some twenty seconds: a new one starts untimed, with
        // its first turn and frame, which load its scenes and first draw its models; its
        // allocations are not the running film's.
        if (!manager.getMember()) {
            state.PauseTiming();
            allocations.pause();
            film = seqAttract(manager);
            manager.run();
            DrawFrame(*film);
            allocations.resume();
            state.ResumeTiming();
        }
        manager.run();
        if (manager.getMember()) {
            DrawFrame(*film);
        }
    }
    allocations.report(state);
    manager.killAll();
    manager.run();
}
BENCHMARK(BM_AttractFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
