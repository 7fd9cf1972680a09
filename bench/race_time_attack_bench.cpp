// The time attack's frame on the generated game tree's loop, with its effects, and with
// the player, the course's best ghost (a run recorded first by the test factory) and one
// lap ghost shown, the obstacles and the HUD, at 1360 x 768 under the GL driver in use:
// a drawn frame (the race's step and yield, its drawing with the ghost pass into frame
// buffer 12 and the flip to the screen), the same with every effect pass off, the same
// timed pass by pass, and an update-only catch-up frame (step and yield). Needs a GL
// window (run under Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ProcessCpu.h"
#include "bench/RaceFrames.h"
#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clAutoRun.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "seq/race/clRacePass.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

// Frames until the recorded run is over, and until the player is on lap 2.
constexpr int RUN_LIMIT = 12000;
constexpr int LAP_GHOST_LAP = 2;
// Enough rest time and few enough frames that the race is still on when measured.
constexpr float REST_SECONDS = 1000.0f;
constexpr int DRAWN_FRAMES = 300;
// Each pass finished by GL: fewer frames for the same time.
constexpr int PASS_FRAMES = 100;
// Drawn before the drawn frames are measured: the first ones make the HUD's sprite
// buffers and GL objects.
constexpr int WARM_FRAMES = 3;
constexpr int UPDATE_FRAMES = 300;

// The window, the graphic frame and the race on the fixtures in a folder of their own,
// ridden at full throttle, run up to its racing part.
struct stRaceStage {
    stRaceStage()
    {
        if (!InitSystem(false)) {
            std::abort();
        }
        WriteGameDataTree(dir.path());
        stCpuConfigFixture config;
        config.enemyMax = 0;
        WriteCpuConfigScripts(dir.path(), config);
        MakeSaveArea(dir.path().string());
        stack = std::make_unique<GraphicFrameStack>();
        input.setAccel(1.0f);
        work.setGameMode(GAME_MODE_TIME_ATTACK);
        work.setUseGhost(false);
        // The best ghost: a whole run, written and installed by the test factory.
        if (seqRaceTimeAttackTest(manager) == nullptr) {
            std::abort();
        }
        for (int i = 0; i < RUN_LIMIT && manager.getMember(); ++i) {
            updateFrame();
        }
        work.setUseGhost(true);
        driver.reset();
        if (seqRaceTimeAttack(manager) == nullptr) {
            std::abort();
        }
        for (int i = 0; i < RUN_LIMIT && work.getLap() < LAP_GHOST_LAP; ++i) {
            updateFrame();
        }
        work.setRestTime(REST_SECONDS);
    }
    ~stRaceStage() { manager.killAll(); }

    // The race is on in lap 2, where the best ghost and lap ghost 1 are shown.
    bool racing() const { return work.getLap() == LAP_GHOST_LAP && !work.isGoal() && !work.isTimeUp(); }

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
        } else {
            driver.reset();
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
    clFiberManager manager;
    std::unique_ptr<clAutoRun> driver;
    int warmFrames = 0;
};

stRaceStage& Stage()
{
    static stRaceStage stage;
    return stage;
}

// `range(0)` 1: in light mode.
void BM_RaceTimeAttackDrawnFrame(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    const auto lightMode = nsRaceFrames::LightModeOf(state);
    nsRaceFrames::Drawn(state, stage);
    // The sprites of the last drawn frame: a sequence drawn twice shows as twice as many.
    state.counters["sprites"] =
        static_cast<double>(clGraphicFrame::getInstance()->getSpriteManager()->getFramePackets().size());
}
BENCHMARK(BM_RaceTimeAttackDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

// The same frame with every effect pass off: the course, the bikes, the ghosts and the
// HUD.
void BM_RaceTimeAttackDrawnFrameEffectsOff(benchmark::State& state)
{
    clRacePass::setEffectsOff(true);
    BM_RaceTimeAttackDrawnFrame(state);
    clRacePass::setEffectsOff(false);
}
BENCHMARK(BM_RaceTimeAttackDrawnFrameEffectsOff)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

// The drawn frame timed pass by pass.
void BM_RaceTimeAttackFramePasses(benchmark::State& state) { nsRaceFrames::Passes(state, Stage()); }
BENCHMARK(BM_RaceTimeAttackFramePasses)->Unit(benchmark::kMillisecond)->Iterations(PASS_FRAMES);

void BM_RaceTimeAttackUpdateOnlyFrame(benchmark::State& state)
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
BENCHMARK(BM_RaceTimeAttackUpdateOnlyFrame)->Unit(benchmark::kMillisecond)->Iterations(UPDATE_FRAMES);

}  // namespace
