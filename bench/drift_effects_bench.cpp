#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/util/nsRand.h"
#include "effect/clCarEffector.h"
#include "effect/clCarSpark.h"
#include "effect/clEffectManager.h"
#include "effect/clTireLineDrawManager.h"
#include "race/clBikeModel.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/DriftModelWriter.h"
#include "tests/support/effect/SparkModelWriter.h"
#include "tests/support/effect/TireLineTreeWriter.h"

namespace {

constexpr int BIKES = 9;

// The one window of the process; a benchmark without it is skipped.
bool HaveWindow(benchmark::State& state)
{
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
    }
    return window;
}

// Nine leaning bikes in a boost, every pool kept full: 100 sparks, a tyre-mark ribbon
// at its budget, the fire trail, the burst's sparks and the back fire's flames. One
// frame of all nine hubs' `setup` and `update` (`range(0)` 0), or their two effect
// passes with the tyre marks and the burning-turn glow, finished by GL (1; Mesa's
// llvmpipe under Xvfb, so the figure is of the whole pipeline on the CPU).
void BM_NineBikesFullPools(benchmark::State& state)
{
    if (!HaveWindow(state)) {
        return;
    }
    TempWorkDir work;
    LinkProgramData(work.path());
    WriteSparkModel(work.path());
    WriteDriftModels(work.path());
    WriteTireLineTexture(work.path());
    WriteCarEffectorScript(work.path(), 1.0f);
    WriteModelFile(work.path(), "bench_bike.bin", DriftBikeModel());
    nsRand::Init(3);
    {
        GraphicFrameStack stack;
        clDrawManager manager;
        clEffectManager effects(0, false);
        clMMVIEW view(0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f);
        std::vector<std::unique_ptr<clBikeModel>> bikes;
        std::vector<std::unique_ptr<clCarEffector>> hubs;
        for (int i = 0; i < BIKES; ++i) {
            bikes.push_back(std::make_unique<clBikeModel>());
            bikes.back()->m_bike_object = std::make_unique<clDrawObject>("bench_bike.bin", false, false, false);
            stCarEffectorParam param;
            param.model = bikes.back().get();
            param.owner = i == 0 ? stCarEffectorParam::OWNER_PLAYER : stCarEffectorParam::OWNER_RIVAL2;
            param.bikeType = i % 5;
            hubs.push_back(std::make_unique<clCarEffector>(param));
        }
        clCarEffector::stUpdateParam frame;
        frame.gear = 3;
        frame.speed = 160.0f;
        frame.force = {0.0f, 0.0f, 40.0f};
        frame.leanFactor = 0.8f;
        frame.level = 2;
        frame.count = 30;
        frame.point = 100000;
        frame.chargeLevel = 1;
        int step = 0;
        const auto advance = [&] {
            ++step;
            for (int i = 0; i < BIKES; ++i) {
                clBikeModel& bike = *bikes[static_cast<std::size_t>(i)];
                bike.m_matrix.m[12] = 10.0f * static_cast<float>(i);
                bike.m_matrix.m[14] = 2.0f * static_cast<float>(step % 400);
                clCarEffector& hub = *hubs[static_cast<std::size_t>(i)];
                hub.getSpark()->createSpark(bike.m_matrix, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 40.0f},
                                            clCarSpark::POOL_SIZE, 3.0f, true, false);
                hub.setInput(1.0f, 0.0f);
                hub.setup(frame);
                hub.update();
            }
        };
        for (int i = 0; i < 60; ++i) {
            advance();
        }
        const bool draw = state.range(0) == 1;
        view.setupView();
        glpackTranslatef(-40.0f, -10.0f, -120.0f);
        for (auto _ : state) {
            if (draw) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                effects.m_tire_lines->draw();
                for (std::unique_ptr<clCarEffector>& hub : hubs) {
                    hub->draw(clCarEffector::ID_FIRST_PASS);
                }
                for (std::unique_ptr<clCarEffector>& hub : hubs) {
                    hub->draw(clCarEffector::ID_SECOND_PASS);
                }
                glFinish();
            } else {
                advance();
            }
        }
    }
}
BENCHMARK(BM_NineBikesFullPools)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
