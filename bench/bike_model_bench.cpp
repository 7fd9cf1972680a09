// One frame of posing for the eight bike models of a race (tyres, suspension, handlebar,
// wheelie, the rider's layers and blend, the rider's matrices) and, under Xvfb, drawing
// them.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "common/app/AppMain.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "race/clBikeModel.h"
#include "race/scene/clFrameBike.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"

namespace {

constexpr int MODELS = 8;

// Eight models of the five bikes in a working folder of their own, leaning through a
// curve with a wheelie and a hit under way on some.
class BikeModelScene {
public:
    BikeModelScene()
    {
        LinkProgramData(m_work.path());
        for (int type = 0; type < 5; ++type) {
            WriteBikeModelFiles(m_work.path(), type, 1);
        }
        for (int i = 0; i < MODELS; ++i) {
            m_models[i] = std::make_unique<clBikeModel>(i % 5, 1, false, false, i % 5, false, false);
            m_models[i]->m_matrix.m[12] = static_cast<float>(i * 8 - 28);
        }
    }

    void pose()
    {
        m_frame += 1;
        const float tilt = 0.5f * static_cast<float>((m_frame % 120) - 60) / 60.0f;
        for (int i = 0; i < MODELS; ++i) {
            clBikeModel& model = *m_models[i];
            model.rotateFrontTire(-0.6f);
            model.rotateRearTire(-0.6f);
            model.setSus(&m_bike);
            model.setHandleAngle(tilt);
            if (m_frame % 90 == i) {
                model.setRiderAction(i % 2 == 0 ? RIDER_HIT_L : RIDER_LOOKBACK_R);
            }
            model.setBurningTurn(m_frame % 150 == i, false, false, false);
            model.setupRider(150.0f, 214.0f, 0, 0, 0, tilt, 1.0f);
        }
    }
    void draw()
    {
        for (auto& model : m_models) {
            model->draw(false);
        }
    }

private:
    TempWorkDir m_work;
    clFrameBike m_bike{0, "nofile", false, 0, 10};
    std::array<std::unique_ptr<clBikeModel>, MODELS> m_models;
    int m_frame = 0;
};

void BM_PoseEightBikeModels(benchmark::State& state)
{
    BikeModelScene scene;
    for (auto _ : state) {
        scene.pose();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PoseEightBikeModels)->Unit(benchmark::kMicrosecond);

// Posed and drawn, then finished by GL (Mesa's llvmpipe under Xvfb): wall and CPU time.
void BM_PoseAndDrawEightBikeModels(benchmark::State& state)
{
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    mmCreateTextureControler();
    {
        clDrawManager manager;
        BikeModelScene scene;
        glViewport(0, 0, 1360, 768);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glpackOrtho(-40.0, 40.0, -22.5, 22.5, -20.0, 20.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            scene.pose();
            scene.draw();
            glFinish();
        }
    }
    mmDestoryTextureControler();
}
BENCHMARK(BM_PoseAndDrawEightBikeModels)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
