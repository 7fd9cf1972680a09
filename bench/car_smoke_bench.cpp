#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "effect/clCarEffector.h"
#include "effect/clCarHeadLight.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clCarSmoke.h"
#include "effect/clEffectManager.h"
#include "race/clBikeModel.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/EffectTreeWriter.h"
#include "tests/support/effect/GroundPose.h"
#include "tests/support/effect/HeadLightTreeWriter.h"
#include "tests/support/effect/SmokeModelWriter.h"

namespace {

// The one window of the process; a benchmark without it is skipped.
bool HaveWindow(benchmark::State& state)
{
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
    }
    return window;
}

// One bike's smoke with its pools nearly full, as in a long wipe-out on snow ground:
// the frame's update (`range(0)` 0) or its draw, finished by GL (1; Mesa's llvmpipe
// under Xvfb, so the figure is of the whole pipeline on the CPU).
void BM_SmokeFullPools(benchmark::State& state)
{
    if (!HaveWindow(state)) {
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

// One race frame of the effect core: the road's light-map passes over HIGHWAY's sectors 0
// and 1 (`range(0)` 0, finished by GL), or nine hubs' `setup` and `update` (1), with the
// heap allocations a frame made.
void BM_EffectFrame(benchmark::State& state)
{
    if (!HaveWindow(state)) {
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteSmokeModels(work.path());
    WriteEffectTree(work.path());
    {
        GraphicFrameStack stack;
        clDrawManager manager;
        clEffectManager effects(0, true);
        clMMVIEW view(0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f);
        std::vector<std::unique_ptr<clBikeModel>> bikes;
        std::vector<std::unique_ptr<clCarEffector>> hubs;
        for (int i = 0; i < 9; ++i) {
            bikes.push_back(std::make_unique<clBikeModel>());
            stCarEffectorParam param;
            param.model = bikes.back().get();
            param.owner = i == 0 ? stCarEffectorParam::OWNER_PLAYER : stCarEffectorParam::OWNER_RIVAL2;
            hubs.push_back(std::make_unique<clCarEffector>(param));
        }
        clCarEffector::stUpdateParam frame;
        frame.gear = 3;
        frame.speed = 160.0f;
        frame.force = {0.0f, 0.0f, 40.0f};
        const bool passes = state.range(0) == 0;
        const uint64_t allocated = nsAllocationCount::Total();
        for (auto _ : state) {
            if (passes) {
                view.setupView();
                glpackTranslatef(3000.0f, -10.0f, 0.0f);
                effects.drawMap2ndPass();
                glFinish();
            } else {
                for (std::unique_ptr<clCarEffector>& hub : hubs) {
                    hub->setInput(1.0f, 0.0f);
                    hub->setup(frame);
                    hub->update();
                }
            }
        }
        // A race frame of the effect core must not touch the heap.
        nsAllocationCount::ReportPerFrame(state, allocated);
    }
}
BENCHMARK(BM_EffectFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Nine bikes' head lights on HIGHWAY's sectors 0 and 1, as a full race has them: the
// road's light-map passes with four of them chosen and projected (`range(0)` 0), or the
// head-light map laid over the picture (1); each finished by GL.
void BM_HeadLights(benchmark::State& state)
{
    if (!HaveWindow(state)) {
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteEffectTree(work.path());
    WriteHeadLightTree(work.path());
    {
        GraphicFrameStack stack;
        clDrawManager manager;
        clEffectManager effects(0, true);
        clMMVIEW view(0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f);
        std::vector<std::unique_ptr<clCarHeadLight>> lights;
        for (int i = 0; i < clCarHeadLightManager::LIGHT_MAX; ++i) {
            lights.emplace_back(effects.m_head_lights->createLight(i == 0, i % 5));
            lights.back()->m_pose =
                GroundPose(-3000.0f + 4.0f * static_cast<float>(i), 20.0f * static_cast<float>(i), 180.0f);
            lights.back()->update();
        }
        const bool passes = state.range(0) == 0;
        clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
        view.setupView();
        glpackTranslatef(3000.0f, -10.0f, -200.0f);
        effects.drawMap2ndPass();
        for (auto _ : state) {
            if (passes) {
                effects.drawMap2ndPass();
            } else {
                sequence.bind();
                effects.m_head_lights->flipScreen(effects.m_map_target.get());
                sequence.unbind();
            }
            glFinish();
        }
    }
}
BENCHMARK(BM_HeadLights)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
