// The single race's frame on the synthetic data tree's loop with the player, five
// rivals, the obstacles and the HUD, at 1360 x 768 under the GL driver in use: a drawn
// frame (the race's step and yield, its drawing and the flip to the screen) and an
// update-only catch-up frame (step and yield). Needs a GL window (run under Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/seq/clFiberManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clScreenEffectHDR.h"
#include "race/clAutoRun.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"

namespace {

constexpr int RIVALS = 5;
// Frames until the start is over and the field is racing.
constexpr int START_LIMIT = 2000;
// Enough rest time and few enough frames that the race is still on when measured.
constexpr float REST_SECONDS = 1000.0f;
constexpr int DRAWN_FRAMES = 300;
constexpr int UPDATE_FRAMES = 900;

// The window, the graphic frame and the race on the fixtures in a folder of their own,
// ridden at full throttle, run up to its racing part.
struct stRaceStage {
    stRaceStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        WriteRaceConsoleDataTree(dir.path());
        stCpuConfigFixture config;
        config.enemyMax = RIVALS + 1;  // the last one is the guest
        WriteCpuConfigScripts(dir.path(), config);
        LinkProgramData(dir.path());
        MakeSaveArea(dir.path().string());
        stack = std::make_unique<GraphicFrameStack>();
        input.setAccel(1.0f);
        if (seqRaceSingle(manager) == nullptr) {
            std::abort();
        }
        for (int i = 0; i < START_LIMIT && !work.isStart(); ++i) {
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
    void drawnFrame()
    {
        clGraphicFrame* frame = clGraphicFrame::getInstance();
        updateFrame();
        frame->beginSprite();
        frame->bindSequence();
        manager.drawList();
        frame->endFrame(true);
        SDL_GL_SwapBuffers();
    }

    TempWorkDir dir;
    std::unique_ptr<GraphicFrameStack> stack;
    clWorkSpace work;
    FakeInputDevice input;
    clFiberManager manager;
    std::unique_ptr<clAutoRun> driver;
};

stRaceStage& Stage()
{
    static stRaceStage stage;
    return stage;
}

void BM_RaceSingleDrawnFrame(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    for (auto _ : state) {
        stage.drawnFrame();
        glFinish();
    }
    state.counters["racing"] = stage.racing() ? 1 : 0;
}
BENCHMARK(BM_RaceSingleDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

void BM_RaceSingleUpdateOnlyFrame(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    for (auto _ : state) {
        stage.updateFrame();
    }
    state.counters["racing"] = stage.racing() ? 1 : 0;
}
BENCHMARK(BM_RaceSingleUpdateOnlyFrame)->Unit(benchmark::kMillisecond)->Iterations(UPDATE_FRAMES);

// The race's screen post effects over its last picture at 1360 × 768, finished by GL:
// `range(0)` 0 the blur copy with the blur pass drawn at full strength, 1 the whole glow
// pass (glow, bright, two filters, mipmaps, tone map).
void BM_RaceSinglePostEffects(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    stage.drawnFrame();
    clScreenEffect& screen = *clScreenEffect::getInstance();
    // The game tree's blur rates and glow.
    const stCorrectionRow plain[6] = {};
    WriteScreenEffectScript(stage.dir.path().string(), plain);
    screen.init(0);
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
