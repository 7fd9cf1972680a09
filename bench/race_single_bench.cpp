// The single race's frame on the generated game tree's loop, with its effects, and with
// the player, five rivals, the obstacles and the HUD, at 1360 x 768 under the GL driver
// in use: a drawn frame (the race's step and yield, its drawing and the flip to the
// screen), the same with every effect pass off, the same timed pass by pass, and an
// update-only catch-up frame (step and yield). The attract's demo race, the same race
// driven by a recorded play: a drawn frame, and its hidden frames before the window,
// all computed within one turn. Needs a GL window (run under Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ProcessCpu.h"
#include "bench/RaceFrames.h"
#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/seq/clFiberManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clScreenEffectHDR.h"
#include "race/clAutoRun.h"
#include "race/clPlayDemoManager.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "seq/race/clRacePass.h"
#include "seq/race/clSeqPlayDemoSingle.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/PlayDemoWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

constexpr int RIVALS = 5;
// Frames until the start is over and the field is racing.
constexpr int START_LIMIT = 2000;
// Enough rest time and few enough frames that the race is still on when measured.
constexpr float REST_SECONDS = 1000.0f;
constexpr int DRAWN_FRAMES = 300;
// Each pass finished by GL: fewer frames for the same time.
constexpr int PASS_FRAMES = 100;
// Drawn before the drawn frames are measured: the first ones make the HUD's sprite
// buffers and GL objects.
constexpr int WARM_FRAMES = 3;
constexpr int UPDATE_FRAMES = 900;
// The demo's frames before its window in the hidden-frame run.
constexpr int HIDDEN_FRAMES = 600;
constexpr int HIDDEN_RUNS = 3;
constexpr const char* DEMO_GHOST = "gh_playdemo_sy.bin";

// The recorded play of HIGHWAY's record: its window from `startFrame`, its ghost at 0.9
// throttle throughout.
void WriteDemoPlay(const std::filesystem::path& root, int startFrame)
{
    stGhostFixture ghost;
    ghost.keys = {{0, 0.0f, 0.9f, 0.0f, 0, 0, 0}};
    WriteDefaultGhost(root, DEMO_GHOST, ghost);
    WriteSavedGhost(root, DEMO_GHOST, ghost);
    WritePlayDemo(root, 0, {0, 0, startFrame, startFrame + clPlayDemoManager::WINDOW_FRAMES, DEMO_GHOST});
}

// The race kinds a stage runs: the single race, the demo race from frame 0 and the demo
// race whose window starts HIDDEN_FRAMES in.
enum emStage { STAGE_SINGLE, STAGE_DEMO, STAGE_DEMO_HIDDEN };

// The window, the graphic frame and the race on the fixtures in a folder of their own,
// ridden at full throttle (or by the recorded play), run up to its racing part; the
// hidden-frame demo is only made, its first turn still to come.
struct stRaceStage {
    explicit stRaceStage(emStage kind)
    {
        static const bool window = InitSystem(false);
        if (!window) {
            std::abort();
        }
        WriteGameDataTree(dir.path());
        stCpuConfigFixture config;
        config.enemyMax = RIVALS + 1;  // the last one is the guest
        WriteCpuConfigScripts(dir.path(), config);
        MakeSaveArea(dir.path().string());
        stack = std::make_unique<GraphicFrameStack>();
        input.setAccel(1.0f);
        if (kind != STAGE_SINGLE) {
            WriteDemoPlay(dir.path(), kind == STAGE_DEMO ? 0 : HIDDEN_FRAMES);
            demo = std::make_unique<clPlayDemoManager>();
            demo->setDataNumber(0);
        }
        if ((kind == STAGE_SINGLE ? seqRaceSingle(manager) : seqPlayDemoSingle(manager)) == nullptr) {
            std::abort();
        }
        for (int i = 0; i < START_LIMIT && !work.isStart() && kind != STAGE_DEMO_HIDDEN; ++i) {
            updateFrame();
        }
        work.setRestTime(REST_SECONDS);
    }
    ~stRaceStage() { manager.killAll(); }

    // The race is on: started, neither at its goal nor out of time.
    bool racing() const { return work.isStart() && !work.isGoal() && !work.isTimeUp(); }

    // One frame of the race with the rider steering along the demo line.
    void updateFrame()
    {
        if (const clPlayerBike* bike = work.getPlayer()) {
            const clMatrix& at = bike->getPostureMatrix();
            if (driver == nullptr) {
                driver = std::make_unique<clAutoRun>(clAutoRun::LINE_DEMO_PLAYER, at.m[12], at.m[14]);
            }
            driver->update(1.0f, at);
            input.setHandle(driver->getSteer());
        }
        input.update();
        manager.run();
    }
    void warmDrawing()
    {
        for (; warmFrames < WARM_FRAMES; ++warmFrames) {
            drawnFrame();
        }
    }
    void drawnFrame()
    {
        updateFrame();
        draw();
        present();
    }
    // The drawn frame's parts after its update: the sequences' drawing, and the frame's
    // sprites, end and flip to the screen.
    void draw()
    {
        clGraphicFrame* frame = clGraphicFrame::getInstance();
        frame->beginSprite();
        frame->bindSequence();
        manager.drawList();
    }
    void present()
    {
        clGraphicFrame::getInstance()->endFrame(true);
        SDL_GL_SwapBuffers();
    }

    TempWorkDir dir;
    std::unique_ptr<GraphicFrameStack> stack;
    clWorkSpace work;
    FakeInputDevice input;
    std::unique_ptr<clPlayDemoManager> demo;
    clFiberManager manager;
    std::unique_ptr<clAutoRun> driver;
    int warmFrames = 0;
};

// One stage at a time: asking for another kind ends the one before. The last one ends in
// main, not at exit: the model and motion pools its files go back to are made on first
// use, while the first stage is made, and so are destroyed at exit before this owner.
std::unique_ptr<stRaceStage> l_stage;
emStage l_stage_kind = STAGE_SINGLE;

stRaceStage& Stage(emStage kind = STAGE_SINGLE)
{
    if (l_stage == nullptr || l_stage_kind != kind) {
        l_stage.reset();
        l_stage = std::make_unique<stRaceStage>(kind);
        l_stage_kind = kind;
    }
    return *l_stage;
}

// `range(0)` 1: in light mode.
void BM_RaceSingleDrawnFrame(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    const auto lightMode = nsRaceFrames::LightModeOf(state);
    nsRaceFrames::Drawn(state, stage);
}
BENCHMARK(BM_RaceSingleDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

// The same frame with every effect pass off: the course, the vehicles and the HUD.
void BM_RaceSingleDrawnFrameEffectsOff(benchmark::State& state)
{
    clRacePass::setEffectsOff(true);
    nsRaceFrames::Drawn(state, Stage());
    clRacePass::setEffectsOff(false);
}
BENCHMARK(BM_RaceSingleDrawnFrameEffectsOff)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

// The drawn frame timed pass by pass.
void BM_RaceSingleFramePasses(benchmark::State& state) { nsRaceFrames::Passes(state, Stage()); }
BENCHMARK(BM_RaceSingleFramePasses)->Unit(benchmark::kMillisecond)->Iterations(PASS_FRAMES);

void BM_RaceSingleUpdateOnlyFrame(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    const nsAllocationCount::FrameAllocations allocations;
    const FrameProcessCpu cpu;
    for (auto _ : state) {
        stage.updateFrame();
    }
    allocations.report(state);
    cpu.report(state);
    state.counters["racing"] = stage.racing() ? 1 : 0;
}
BENCHMARK(BM_RaceSingleUpdateOnlyFrame)->Unit(benchmark::kMillisecond)->Iterations(UPDATE_FRAMES);

void BM_PlayDemoDrawnFrame(benchmark::State& state) { nsRaceFrames::Drawn(state, Stage(STAGE_DEMO)); }
BENCHMARK(BM_PlayDemoDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

// The first turn of a demo race whose window starts HIDDEN_FRAMES in: every hidden frame
// and the first shown one, in wall time (the race runs on its own thread); items are
// the hidden frames.
void BM_PlayDemoHiddenFrames(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        l_stage.reset();
        stRaceStage& stage = Stage(STAGE_DEMO_HIDDEN);
        state.ResumeTiming();
        stage.updateFrame();
    }
    state.SetItemsProcessed(state.iterations() * HIDDEN_FRAMES);
    l_stage.reset();
}
BENCHMARK(BM_PlayDemoHiddenFrames)->Unit(benchmark::kMillisecond)->Iterations(HIDDEN_RUNS)->UseRealTime();

// The race's screen post effects over its last picture at 1360 × 768, finished by GL:
// `range(0)` 0 the blur copy with the blur pass drawn at full strength, 1 the whole glow
// pass (glow, bright, two filters, mipmaps, tone map).
void BM_RaceSinglePostEffects(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    stage.drawnFrame();
    clScreenEffect& screen = *clScreenEffect::getInstance();
    clGraphicFrame& frame = *clGraphicFrame::getInstance();
    const bool glow = state.range(0) == 1;
    screen.setBlurForce(1.0f);
    frame.bindSequence();
    for (auto _ : state) {
        if (glow) {
            screen.draw(clScreenEffect::ID_HDR);
        } else {
            screen.draw(clScreenEffect::ID_BLUR);
            screen.flipBlur();
        }
        glFinish();
    }
    frame.unbindSequence();
    state.counters["glow_on"] = screen.getHDR().isEnabled() ? 1 : 0;
}
BENCHMARK(BM_RaceSinglePostEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

}  // namespace

// The benchmark library's main, with the last stage ended while everything it gives back
// to still exists.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    l_stage.reset();
    benchmark::Shutdown();
    return 0;
}
