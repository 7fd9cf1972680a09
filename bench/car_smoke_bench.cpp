#include <benchmark/benchmark.h>

#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/glpack.h"
#include "effect/clCarSmoke.h"
#include "race/clBikeModel.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/SmokeModelWriter.h"

namespace {

// One bike's smoke with its pools nearly full, as in a long wipe-out on snow ground:
// the frame's update (`range(0)` 0) or its draw, finished by GL (1; Mesa's llvmpipe
// under Xvfb, so the figure is of the whole pipeline on the CPU).
void BM_SmokeFullPools(benchmark::State& state)
{
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteSmokeModels(work.path());
    {
        GraphicFrameStack stack;
        clDrawManager manager;
        clBikeModel bike;
        stCarEffectorParam param;
        param.model = &bike;
        clCarSmoke smoke(param);
        smoke.setGroundAttribute(clCarSmoke::GROUND_SNOW);
        const auto fill = [&smoke] {
            for (int i = 0; i < clCarSmoke::SMOKE_NUM / 12 + 1; ++i) {
                smoke.createLandingSmoke(100.0f);
            }
            for (int i = 0; i < clCarSmoke::SNOW_NUM; ++i) {
                smoke.createSmoke(100.0f, clCarSmoke::GROUND_DUST, true, true);
                smoke.update();
            }
        };
        glViewport(0, 0, 1360, 768);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glpackOrtho(-40.0, 40.0, -22.5, 22.5, -10.0, 10.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        fill();
        const bool draw = state.range(0) == 1;
        for (auto _ : state) {
            if (draw) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                smoke.draw();
                glFinish();
            } else {
                smoke.update();
                state.PauseTiming();
                fill();
                state.ResumeTiming();
            }
        }
    }
}
BENCHMARK(BM_SmokeFullPools)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
