// One frame of each rule-driven camera of the race views, and the rival scale matrices
// of a race's seven rivals.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "common/app/AppMain.h"
#include "common/draw/clConsole.h"
#include "race/camera/clDemoCamera.h"
#include "race/camera/clLineCamera.h"
#include "race/camera/clRaceCamera.h"
#include "race/camera/clRotateCamera.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "seq/util/nsSeqUtil.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/RaceCameraScriptWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// A frame moved along z by `step`, the way a bike's matrix moves.
clMatrix44f Moving(float step)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = 100.0f;
    m.m[14] = 100.0f + step;
    return m;
}

// A race view in the middle of a level-2 burning turn.
void BM_RaceCameraUpdate(benchmark::State& state)
{
    TempWorkDir work;
    WriteRaceCameraScript(work.path());
    clRaceCamera camera(0, 0, 1360, 768, 40.0f, 1.0f, 80000.0f, 0);
    camera.setBurningDash(true, 1, 2);
    for (auto _ : state) {
        camera.setBurningDash(false, 1, 2);
        camera.update();
        benchmark::DoNotOptimize(camera.getView().m_projection);
    }
}
BENCHMARK(BM_RaceCameraUpdate);

// A goal view: the eye coasting over a sloped ground, the gaze pinned to the moving bike.
void BM_DemoCameraUpdate(benchmark::State& state)
{
    const ScopedGround ground(RampGrid(-2000.0f, -2000.0f, 2000.0f, 2000.0f, -100.0f, 100.0f));
    const stVector3 gazeDatum{0.0f, 10.0f, 0.0f};
    clDemoCamera camera(0.95f, clDemoCamera::SWAY_LOOP, nullptr, &gazeDatum);
    const clMatrix44f start = Moving(0.0f);
    camera.update(&start);
    const stVector3 launch{0.5f, 0.0f, 3.0f};
    camera.setSpeedData(&launch, nullptr);
    camera.setMoveMode(clDemoCamera::PART_EYE, true);
    camera.setResistRate(1.0f);
    float step = 0.0f;
    for (auto _ : state) {
        step += 1.0f;
        if (step > 1000.0f) {
            step = 0.0f;
            camera.setPosData(&gazeDatum, nullptr);
        }
        const clMatrix44f bike = Moving(step);
        benchmark::DoNotOptimize(camera.update(&bike));
    }
}
BENCHMARK(BM_DemoCameraUpdate);

// The picture set-up of a swaying goal view: view, blended look-at, frustum. Run under
// Xvfb.
void BM_DemoCameraSetView(benchmark::State& state)
{
    static const bool window = InitSystem(false);
    if (!window) {
        state.SkipWithError("no OpenGL window: run under Xvfb");
        return;
    }
    const stVector3 gazeDatum{0.0f, 10.0f, 50.0f};
    clDemoCamera camera(0.95f, clDemoCamera::SWAY_LOOP, nullptr, &gazeDatum);
    const clMatrix44f bike = Moving(0.0f);
    camera.update(&bike);
    camera.setInterpolateData(clDemoCamera::PART_EYE, {0.0f, 30.0f, 0.0f}, 0.5f);
    for (auto _ : state) {
        camera.setView();
    }
}
BENCHMARK(BM_DemoCameraSetView);

// The ranking screen's camera on a 300-point round centre line over flat ground, the
// diagnostic console on its usual page.
void BM_LineCameraUpdate(benchmark::State& state)
{
    TempWorkDir work;
    WriteSetUpScripts(work.path());
    const float radius = 300.0f * 2.0f / (2.0f * std::numbers::pi_v<float>);
    WriteLineFile(work.path(), 0, nsSetUp::LINE_FILE_CENTER, {CircleLine(1000.0f, 1000.0f, radius, 300, 0.0f, 0.0f)});
    const ScopedGround ground(FlatGrid(0.0f, 0.0f, 2000.0f, 2000.0f, 5.0f));
    const clCPUSetUp setUp(0, clCPUSetUp::MODE_NORMAL, false);
    clConsole::Init();
    clLineCamera camera(0, 0, 1360, 768, 40.0f, 20.0f, 80000.0f, 0);
    for (auto _ : state) {
        camera.update();
        benchmark::DoNotOptimize(camera.getGaze());
    }
    clConsole::Quit();
}
BENCHMARK(BM_LineCameraUpdate);

void BM_RotateCameraUpdate(benchmark::State& state)
{
    clConsole::Init();
    clRotateCamera camera(0, 0, 1360, 768, 40.0f, 1.0f, 80000.0f);
    for (auto _ : state) {
        camera.update();
        benchmark::DoNotOptimize(camera.getGaze());
    }
    clConsole::Quit();
}
BENCHMARK(BM_RotateCameraUpdate);

// The scale matrices of seven rivals spread around the player, with the defaults.
void BM_EnemyScaleMatrixSevenRivals(benchmark::State& state)
{
    std::array<clMatrix44f, 7> rivals{};
    for (int i = 0; i < 7; ++i) {
        rivals[i] = Moving(250.0f * static_cast<float>(i));
        rivals[i].m[12] += 40.0f * static_cast<float>(i % 3);
    }
    const stVector3 player{100.0f, 0.0f, 50.0f};
    for (auto _ : state) {
        for (const clMatrix44f& rival : rivals) {
            benchmark::DoNotOptimize(nsSeqUtil::GetEnemyScaleMatrix(0, rival, player));
        }
    }
}
BENCHMARK(BM_EnemyScaleMatrixSevenRivals);

}  // namespace
