// The time attack's frame on the synthetic data tree's loop with the player, the course's
// best ghost (a run recorded first by the test factory) and one lap ghost shown, the
// obstacles and the HUD, at 1360 x 768 under the GL driver in use: a drawn frame (the
// race's step and yield, its drawing with the ghost pass into frame buffer 12 and the
// flip to the screen) and an update-only catch-up frame (step and yield). Needs a GL
// window (run under Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocationCount.h"
#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clAutoRun.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// Frames until the recorded run is over, and until the player is on lap 2.
constexpr int RUN_LIMIT = 12000;
constexpr int LAP_GHOST_LAP = 2;
// Enough rest time and few enough frames that the race is still on when measured.
constexpr float REST_SECONDS = 1000.0f;
constexpr int DRAWN_FRAMES = 300;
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
        WriteRaceConsoleDataTree(dir.path());
        stCpuConfigFixture config;
        config.enemyMax = 0;
        WriteCpuConfigScripts(dir.path(), config);
        LinkProgramData(dir.path());
        MakeSaveArea(dir.path().string());
        WriteDataFile(dir.path().string(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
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
    int warmFrames = 0;
};

stRaceStage& Stage()
{
    static stRaceStage stage;
    return stage;
}

// `range(0)` 1: with "LIGHT_MODE" on for the measured frames, so that the passes the race
// leaves out in light mode are not drawn (the shadow maps keep the size they were made with).
void BM_RaceTimeAttackDrawnFrame(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    stage.warmDrawing();
    const std::unique_ptr<ConfigSwitch> lightMode =
        state.range(0) == 1 ? std::make_unique<ConfigSwitch>("LIGHT_MODE", 1) : nullptr;
    const nsAllocationCount::FrameAllocations allocations;
    for (auto _ : state) {
        stage.drawnFrame();
        glFinish();
    }
    allocations.report(state);
    state.counters["racing"] = stage.racing() ? 1 : 0;
    // The sprites of the last drawn frame: a sequence drawn twice shows as twice as many.
    state.counters["sprites"] =
        static_cast<double>(clGraphicFrame::getInstance()->getSpriteManager()->getFramePackets().size());
}
BENCHMARK(BM_RaceTimeAttackDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(DRAWN_FRAMES);

void BM_RaceTimeAttackUpdateOnlyFrame(benchmark::State& state)
{
    stRaceStage& stage = Stage();
    const nsAllocationCount::FrameAllocations allocations;
    for (auto _ : state) {
        stage.updateFrame();
    }
    allocations.report(state);
    state.counters["racing"] = stage.racing() ? 1 : 0;
}
BENCHMARK(BM_RaceTimeAttackUpdateOnlyFrame)->Unit(benchmark::kMillisecond)->Iterations(UPDATE_FRAMES);

}  // namespace
